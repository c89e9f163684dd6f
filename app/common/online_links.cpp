/*
 * Turns a link template and its placeholder values into a web address and opens it. LinkAddress
 * percent-encodes each value, and OpenWebAddress hands only http or https addresses with a host to
 * the shell opener, reporting failures in a message.
 */
#include "common/online_links.h"

#include <QUrl>

#include "platform/desktop/message_service.h"
#include "platform/shell/url_opener.h"

// 'g' with 15 digits drops trailing zeros: 2.5 gives "2.5" and 3.0 gives "3".
QString LinkNumber(double value)
{
    // QString::number never follows the regional settings.
    return QString::number(value, 'g', 15);
}

QString LinkAddress(const QString& linkTemplate, const QList<LinkValue>& values)
{
    // The quotes first: an encoded value holds none, and the template keeps no other.
    QString address = linkTemplate;
    address.replace(QLatin1Char('"'), QLatin1String("%22"));
    for (const LinkValue& item : values)
        address.replace(item.placeholder, QString::fromLatin1(QUrl::toPercentEncoding(item.value)));
    return address;
}

bool OpenWebAddress(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // Requiring a host rejects forms such as "http:foo".
    if (url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        if (shell::openUrl(url))
            return true;
        desktop::MsgBox(QStringLiteral("Aucun navigateur n'a pu ouvrir cette adresse :\r\n") + address,
                        desktop::vbCritical, QStringLiteral("Liens Web"));
        return false;
    }
    desktop::MsgBox(QStringLiteral("Seules les adresses web (http ou https) peuvent être ouvertes. "
                                   "Ce lien n'est pas ouvert :\r\n")
                        + address,
                    desktop::vbCritical, QStringLiteral("Liens Web"));
    return false;
}
