/*
 * Wraps text for Jet SQL: a value goes between double quotes through the shared quoting helper,
 * and a name goes between brackets after a blank name, or one holding a bracket, is refused with
 * db::Error.
 */
#include "platform/db/jet_quote.h"

#include "platform/db/error.h"
#include "platform/db/internal/engine.h"

namespace db {

QString quoteJetText(const QString& value)
{
    return detail::quoteWith(value, u'"');
}

QString bracketJetName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.contains(u'[') || name.contains(u']'))
        throw Error(errInvalidName, QStringLiteral("« %1 » n'est pas un nom correct : il ne peut être vide ni contenir de crochet.")
                              .arg(name),
                    QStringLiteral("Jet SQL"));
    return u'[' + name + u']';
}

} // namespace db
