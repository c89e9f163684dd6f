/*
 * Turns a comma-separated list of image keys into one HTML table of cards.
 * Vistrel::PhotographCards reads the keys and moves the image recordset to each; for every record
 * found, Card gathers the slide of its file, its plant parts, photographer and date into
 * CardValues, which CardHtml renders. A SlideStore made per request opens the thumbnail table at
 * the first slide asked for and closes it when the request ends, while each slide is written to a
 * new numbered file in a temporary folder that the module keeps.
 */
#include "photograph_cards.h"

#include <algorithm>
#include <limits>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "common/module_support.h"
#include "contract/host_interface.h"
#include "platform/db/database.h"
#include "platform/db/side_file.h"
#include "vistrel_module.h"

namespace vistrel {

namespace {

const QString kNL = QStringLiteral("\r\n");
const QString kIND = QStringLiteral("     ");
const QString kThumbnails = QStringLiteral("RVThumbnails");

// Text for HTML, quotes of both kinds included, as it also lands in attributes.
QString escaped(const QString& text)
{
    QString result = text.toHtmlEscaped();
    // toHtmlEscaped leaves single quotes alone, and the slide's src attribute is quoted with them.
    result.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return result;
}

// The first file that a "Nom de Fichier" value names, as the thumbnail table keys it.
QString firstFile(const QString& files)
{
    // Example: "a.jpg ; b.jpg" gives "a.jpg"; a text without ";" gives itself, trimmed.
    return files.section(QLatin1Char(';'), 0, 0).trimmed();
}

std::optional<QDate> dateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Values of any other type, numbers included, give no date, so the card leaves its date out.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return addins::ReadDate(value.toString());
}

} // namespace

std::optional<QList<qint32>> ReadCardKeys(const QString& list)
{
    QList<qint32> keys;
    // An empty list still splits into one empty item, which fails, so "" gives nullopt; " 3, 7"
    // gives 3 and 7.
    for (const QString& text : list.split(QLatin1Char(','))) {
        bool ok = false;
        const qlonglong key = text.trimmed().toLongLong(&ok);
        // Each key is read as a long long first, so that a value beyond a Long is refused rather
        // than wrapped.
        if (!ok || key < std::numeric_limits<qint32>::min() || key > std::numeric_limits<qint32>::max())
            return std::nullopt;
        keys << qint32(key);
    }
    return keys;
}

QString PlantParts(const QString& contenu, const QStringList& lsOrganes)
{
    QString parts;
    // Position i counts from 1 and maps to entry i of lsOrganes, so entry 0 is never shown: "011"
    // with entries x, p, q, r gives "q,r".
    for (qsizetype i = 1; i <= contenu.size(); ++i) {
        if (contenu.at(i - 1) != QLatin1Char('1'))
            continue;
        if (i >= lsOrganes.size())
            break;
        parts += QLatin1Char(',') + lsOrganes.at(i);
    }
    return parts.mid(1);
}

QString CardsOpening()
{
    return kNL
           + QStringLiteral("<table border=\"2\" style=\"border-collapse: collapse\" bordercolor=\"#800000\" "
                            "width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
}

QString CardsClosing()
{
    return QStringLiteral("</table>");
}

QString CardHtml(const CardValues& card)
{
    const QString line = kNL + kIND;
    QString html = QStringLiteral("<tr>") + line + QStringLiteral("<td width=\"19%\"><p align=\"center\">")
                   + QStringLiteral("<a href=\"%1-Images\">").arg(card.key);
    if (!card.slideFile.isEmpty())
        html += QStringLiteral("<img border='4' src='") + escaped(card.slideFile) + QStringLiteral("'> ");
    html += QStringLiteral("</a></td>") + line;
    html += QStringLiteral("<td width=\"71%\">") + line;
    html += QStringLiteral("<table border=\"0\" width=\"100%\" >") + line;
    html += QStringLiteral("<tr>") + line;
    html += QStringLiteral("<td width=\"20%\">") + line;
    html += QStringLiteral("<p style=\"margin-top: 1; margin-bottom: 1\"><u><i>Contenu:</i></u></p>") + line;
    html += QStringLiteral("</td>") + line;
    html += QStringLiteral("<td width=\"80%\" align=\"right\"><b>") + escaped(card.parts) + QStringLiteral("</b></td>") + line;
    html += QStringLiteral("</tr>") + line;
    html += QStringLiteral("<tr>") + line;
    html += QStringLiteral("<td width=\"20%\">") + line;
    html += QStringLiteral("<p style=\"margin-top: 1; margin-bottom: 1\"><u><i>Photographe:</i></u></p>") + line;
    html += QStringLiteral("</td>") + line;
    // A missing photographer or date leaves that row with its label cell only.
    if (card.photographer)
        html += QStringLiteral("<td width=\"80%\" align=\"right\"><b>") + escaped(*card.photographer)
                + QStringLiteral("</b></td>") + line;
    html += QStringLiteral("</tr>") + line;
    html += QStringLiteral("<tr>") + line;
    html += QStringLiteral("<td width=\"20%\"><u><i>Date:</i></u></td>") + line;
    if (card.date)
        html += QStringLiteral("<td width=\"80%\" align=\"right\"><b>le ")
                + escaped(QLocale(QLocale::French).toString(*card.date, QStringLiteral("dd MMMM yyyy")))
                + QStringLiteral("</b></td>") + line;
    html += QStringLiteral("</tr>") + line;
    html += QStringLiteral("</table>") + line;
    html += QStringLiteral("</td>") + kNL;
    html += QStringLiteral("</tr>") + kNL;
    return html + kNL;
}

SlideStore::SlideStore(std::shared_ptr<db::Database> base) : m_base(std::move(base))
{
}

SlideStore::~SlideStore()
{
    // The table is closed before the side file that may hold it.
    if (m_table)
        addins::passOver("closing the thumbnail table", [&] { m_table->Close(); });
    if (m_side)
        addins::passOver("closing the side file", [&] { m_side->Close(); });
}

void SlideStore::open()
{
    // Marked before trying, so a failed or absent table is not searched again by this store.
    m_opened = true;
    if (!m_base)
        return;
    addins::passOver("opening the thumbnail table", [&] {
        const db::TableHome home = db::FindTableHome(*m_base, kThumbnails);
        std::shared_ptr<db::Database> holder = m_base;
        if (home.place == db::TableHome::Place::Nowhere)
            return;
        if (home.place == db::TableHome::Place::SideFile) {
            // Kept in m_side so that the destructor can close it after the table.
            m_side = db::OpenDatabase(home.sideFile);
            holder = m_side;
        }
        auto table = holder->OpenRecordset(kThumbnails, db::dbOpenTable);
        table->setIndex(QStringLiteral("Unique"));
        m_table = table;
    });
}

QByteArray SlideStore::Slide(const QString& file)
{
    if (!m_opened)
        open();
    QByteArray bytes;
    if (!m_table || file.isEmpty())
        return bytes;
    addins::passOver("reading a slide", [&] {
        // Keys are tried in order, and the first non-empty row wins.
        for (const QString& key : db::ThumbnailKeys(file)) {
            bytes = db::ReadThumbnailRow(*m_table, key);
            if (!bytes.isEmpty())
                return;
        }
    });
    return bytes;
}

std::optional<QString> Vistrel::PhotographCards(const QString& keys)
{
    // True for an empty text too, so "" and all-space texts give nullopt rather than an empty
    // block.
    if (std::all_of(keys.begin(), keys.end(), [](QChar c) { return c == QLatin1Char(' '); }))
        return std::nullopt;
    const std::optional<QList<qint32>> ids = ReadCardKeys(keys);
    QString cards;
    // Unreadable keys give the opening and closing tags with no card between them.
    if (ids) {
        // One store per request: the thumbnail table is opened at most once for all of the
        // request's cards and closed on return.
        SlideStore slides(addins::gDatabase);
        for (const qint32 id : *ids) {
            MoveToImage(id);
            if (IDimage() > 0)
                cards += Card(slides);
        }
    }
    return CardsOpening() + cards + CardsClosing();
}

QString Vistrel::Card(SlideStore& slides)
{
    CardValues card;
    card.key = IDimage();
    const auto field = [&](const char* column) {
        QVariant value;
        // A column that cannot be read yields an invalid QVariant, which every later test treats
        // as absent.
        addins::passOver(column, [&] { value = rsImages->Fields(QString::fromUtf8(column)).Value(); });
        return value;
    };

    // Every card takes the next number, with or without a slide.
    ++m_nImage;
    const QByteArray slide = slides.Slide(firstFile(field("Nom de Fichier").toString()));
    const QString file = slide.isEmpty() ? QString() : SlideFile();
    if (!file.isEmpty()) {
        QFile written(file);
        // A new file only: nothing that stands at the name is written through.
        if (written.open(QIODevice::WriteOnly | QIODevice::NewOnly) && written.write(slide) == slide.size()
            && written.flush())
            card.slideFile = file;
        else
            qCInfo(addins::lcAddins) << "slide not written to" << file << ":" << written.errorString();
    }

    const QVariant contenu = field("Contenu");
    if (contenu.typeId() == QMetaType::QString)
        card.parts = PlantParts(contenu.toString(), m_lsOrganes);

    const QVariant photographer = field("ID Photographe");
    bool isNumber = false;
    const qint32 botanist = photographer.toInt(&isNumber);
    // Null and non-numeric values skip the call to the host, leaving the photographer's value out.
    if (Base* host = addins::gBase; host && !photographer.isNull() && isNumber) {
        addins::passOver("Botaniste", [&] { card.photographer = host->Botaniste(botanist, fbnom); });
    }

    card.date = dateOf(field("Date Photo"));
    return CardHtml(card);
}

QString Vistrel::SlideFile()
{
    if (!m_slideFolder) {
        // Created once and kept by the module, so the numbered files of later requests land in the
        // same folder; it is removed with the QTemporaryDir.
        m_slideFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ombrel-cards-XXXXXX"));
        m_slideFolder->setAutoRemove(true);
    }
    // A folder that could not be made gives an empty name, so Card writes nothing and the card has
    // no picture.
    if (!m_slideFolder->isValid())
        return QString();
    return m_slideFolder->filePath(QStringLiteral("Img%1.jpg").arg(m_nImage));
}

} // namespace vistrel
