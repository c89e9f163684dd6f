#include "taxonomy/flora_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <utility>

#include "common/dates.h"
#include "common/pass_over.h"
#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "platform/shell/url_opener.h"
#include "taxonomy/taxon_model.h"
#include "taxonomy/taxonomy_log.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kBlockRows = 1000;
const QString kIndetermineae = QStringLiteral("Indetermineae");

// The opening of the paragraph that lists the sub-taxa of a taxon of rank r: indented by
// rank, in the style and size of the rank listed.
QString paragraph(int r)
{
    static const char* const styles[] = {"text-decoration: font-weight: bold;",
                                         "text-decoration: underline; font-weight: bold;", "",
                                         "text-decoration: underline;"};
    static const char* const sizes[] = {"+2", "+1", "+0", "-1"};
    return QStringLiteral("<p style=\"margin-left: ") + QString::number(30 * r) + QStringLiteral("px; ")
        + QString::fromLatin1(styles[r]) + QStringLiteral("\" ><font size=\"") + QString::fromLatin1(sizes[r])
        + QStringLiteral("\">") + kCrLf;
}

// text HTML-escaped as QString::toHtmlEscaped does it, without a text of its own.
void appendEscaped(QString& page, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char* entity = c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : c == u'&' ? "&amp;" : c == u'"' ? "&quot;" : nullptr;
        if (!entity)
            continue;
        page.append(text.sliced(from, i - from)).append(QLatin1StringView(entity));
        from = i + 1;
    }
    page.append(text.sliced(from));
}

qint32 idOf(const QVariant& value, bool* present = nullptr)
{
    const bool valid = value.isValid() && !value.isNull();
    if (present)
        *present = valid;
    return valid ? value.toInt() : 0;
}

} // namespace

FloraFacts CurrentFloraFacts(const QString& databasePath)
{
    return {QCoreApplication::applicationName(), QVersionNumber::fromString(QCoreApplication::applicationVersion()),
            databasePath, NowStamp()};
}

FloraPage::FloraPage(Cl_Taxon& taxa, db::Database& base) : m_taxa(taxa)
{
    // One statement for the whole taxonomy: the hierarchy columns have no index, so one
    // statement per taxon would scan the table for each. The identifier is read as an
    // expression, so that the rows are read-only: the data layer reads those about thirty
    // times faster than rows it could write back.
    const QString sql = QStringLiteral("SELECT [ID Taxons] + 0 AS Identifiant, [ID Famille], [ID Genre], [ID Espèce], "
                                       "[ID Infra], [ID Valid], [Nom Complet], [Auteurs] FROM [Taxons] "
                                       "ORDER BY [Nom Complet]");
    passOver(lcTaxonomy, QStringLiteral("flora query"), [&] {
        db::RecordsetPtr rows = base.OpenRecordset(sql, db::dbOpenDynaset);
        // In blocks of rows: reading value by value costs the data layer far more.
        for (QList<QVariantList> block; !(block = rows->GetRows(kBlockRows)).isEmpty();)
            for (const QVariantList& values : std::as_const(block))
                addRow(values);
    });
}

void FloraPage::addRow(const QVariantList& values)
{
    const qint32 id = idOf(values.at(0));
    Row row;
    bool ranked = false;
    qint32 above[5] = {};
    bool present[5] = {};
    for (int rank = 1; rank <= 4; ++rank)
        above[rank] = idOf(values.at(rank), &present[rank]);
    // Listed under its parent at every rank whose column holds its own identifier, as a
    // statement per rank would list it; its rank is the first of them.
    for (int rank = 1; rank <= 4; ++rank) {
        if (!present[rank] || above[rank] != id)
            continue;
        if (!ranked)
            row.rank = rank;
        ranked = true;
        if (rank == 1)
            m_children[{0, 0}].append(id);
        else if (present[rank - 1])
            m_children[{rank - 1, above[rank - 1]}].append(id);
    }
    row.valid = idOf(values.at(5), &row.hasValid);
    const QVariant& fullName = values.at(6);
    row.hasName = fullName.isValid() && !fullName.isNull();
    row.fullName = fullName.toString().trimmed();
    row.authors = values.at(7).toString();
    m_rows.insert(id, row);
}

int FloraPage::rankOf(qint32 id) const
{
    const auto row = m_rows.constFind(id);
    return row == m_rows.cend() ? 0 : row->rank;
}

// Written into a text kept from name to name: a whole flora lists tens of thousands.
QStringView FloraPage::listedName(qint32 id) const
{
    m_listed.resize(0);
    const auto row = m_rows.constFind(id);
    if (row == m_rows.cend() || !row->hasName)
        return QStringView();
    m_listed.append(row->fullName).append(u' ').append(row->authors);
    if (row->hasValid) {
        // The last valid taxon of the chain; a chain that ends nowhere or comes back on
        // itself has none.
        QSet<qint32> met;
        qint32 current = id;
        qint32 last = -1;
        for (;;) {
            const auto at = m_rows.constFind(current);
            if (at == m_rows.cend())
                break;
            met.insert(current);
            const qint32 next = at->hasValid ? at->valid : current;
            if (next == current) {
                last = current;
                break;
            }
            if (met.contains(next))
                break;
            current = next;
        }
        m_listed.append(QStringLiteral(" = "));
        if (last < 0) {
            m_listed.append(kIndetermineae);
        } else if (const auto valid = m_rows.constFind(last); valid->hasName) {
            const qsizetype from = m_listed.size();
            m_listed.append(valid->fullName).append(u' ').append(valid->authors);
            const QString name = QStringView(m_listed).sliced(from).trimmed().toString();
            m_listed.resize(from);
            m_listed.append(name);
        }
    }
    return QStringView(m_listed).trimmed();
}

QString FloraPage::RegroupementTaxons(qint32 T, const FloraProgress& progress)
{
    QString text;
    appendGrouping(T, progress, text);
    return text;
}

const QList<qint32>* FloraPage::childrenOf(qint32 T) const
{
    const int r = rankOf(T);
    if (r >= 4)
        return nullptr;
    const auto children = m_children.constFind({r, r == 0 ? 0 : T});
    return children == m_children.cend() || children->isEmpty() ? nullptr : &*children;
}

// Written into the page as it goes: a whole flora is millions of characters, which a text
// per level would copy again at every level.
void FloraPage::appendGrouping(qint32 T, const FloraProgress& progress, QString& text) const
{
    const QList<qint32>* children = childrenOf(T);
    if (!children)
        return;
    const int r = rankOf(T);
    const qsizetype n = children->size();
    const QString opening = paragraph(r);
    text += kCrLf + opening;
    if (progress.report)
        progress.report(0, QStringLiteral("Récursivité"));
    for (qsizetype i = 1; i <= n; ++i) {
        const qint32 child = children->at(i - 1);
        appendEscaped(text, listedName(child));
        text += QStringLiteral("<br>") + kCrLf;
        if (progress.report)
            progress.report(int(std::nearbyint(double(i) * 100.0 / double(n))), QStringLiteral("Regroupement des Taxons"));
        // A child of no deeper rank (a row whose hierarchy columns disagree) is listed
        // without its own sub-taxa, which would list it again without end.
        if (rankOf(child) <= r || !childrenOf(child)) {
            if (i == n)
                text += QStringLiteral("</font></p>");
            if (r <= 1)
                text += QStringLiteral("<br>");
        } else {
            text += QStringLiteral("</font></p>");
            appendGrouping(child, progress, text);
            if (i < n)
                text += kCrLf + opening;
        }
    }
}

QString FloraPage::PageFlore(qint32 T, const FloraFacts& facts, const FloraProgress& progress)
{
    if (progress.show)
        progress.show(true);
    QString title = QStringLiteral("Flore complète");
    QString heading = title;
    if (T > 0) {
        const QString rank = m_taxa.Ordre(m_taxa.OrdreTaxon(T)) + QStringLiteral(": ");
        title = rank + m_taxa.NomTaxon(T, 2);
        heading = rank + m_taxa.NomTaxon(T, 4);
    }
    const QString version = QString::number(facts.version.majorVersion()) + u'.'
        + QString::number(facts.version.minorVersion()) + u'.' + QString::number(facts.version.microVersion());
    QString page = QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    page += kCrLf + QStringLiteral("<html>");
    page += kCrLf + QStringLiteral("<head>");
    page += kCrLf + QStringLiteral("\t<meta content=\"text/html; charset=UTF-8\"");
    page += kCrLf + QStringLiteral("\thttp-equiv=\"content-type\">");
    page += kCrLf + QStringLiteral("<title>") + title.toHtmlEscaped() + QStringLiteral("</title>");
    page += kCrLf + QStringLiteral("</head>");
    page += kCrLf + QStringLiteral("<body>");
    page += kCrLf
        + QStringLiteral("<p style=\"margin-left: 0px; font-style: italic; text-align: right; height: 0px; "
                         "color: rgb(0, 0, 255);\"><font size=\"-1\">")
        + facts.programTitle.toHtmlEscaped() + QStringLiteral(", ver. ") + version + QStringLiteral(", DataBase: ")
        + facts.databasePath.toHtmlEscaped() + QStringLiteral(" (") + facts.stamp.toHtmlEscaped()
        + QStringLiteral(")</font></p>");
    page += kCrLf + QStringLiteral("<hr style=\"width: 100%; height: 2px;\">");
    page += kCrLf
        + QStringLiteral("<p style=\"margin-left: 0px; text-decoration: underline; font-weight: bold;\" > "
                         "<font size=\"+2\">")
        + heading.toHtmlEscaped() + QStringLiteral("</font></p>");
    page += kCrLf;
    appendGrouping(T, progress, page);
    page += kCrLf + QStringLiteral("</body>");
    page += kCrLf + QStringLiteral("</html>");
    if (progress.show)
        progress.show(false);
    return page;
}

QString FloraFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString WriteFloraPage(const QString& page, const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString path = QDir(folder).filePath(QStringLiteral("tmp.html"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(page.toUtf8());
    file.write("\r\n");
    return file.commit() ? path : QString();
}

bool ExportFlora(FloraPage& flora, qint32 T, const FloraFacts& facts, const FloraProgress& progress,
                 const QString& folder)
{
    const QString path = WriteFloraPage(flora.PageFlore(T, facts, progress), folder);
    if (path.isEmpty()) {
        desktop::MsgBox(QStringLiteral("La liste HTML n'a pas pu être écrite dans le dossier :\r\n") + folder,
                        desktop::vbCritical, QStringLiteral("Générer une liste HTML"));
        return false;
    }
    if (shell::openUrl(QUrl::fromLocalFile(path)))
        return true;
    desktop::MsgBox(QStringLiteral("La liste HTML est écrite, mais aucun navigateur n'a pu ouvrir le fichier :\r\n")
                        + QDir::toNativeSeparators(path),
                    desktop::vbCritical, QStringLiteral("Générer une liste HTML"));
    return false;
}
