#pragma once

// The HTML flora of the taxon browser: a page listing, rank by rank and indented by
// rank, the sub-taxa of a taxon (every taxon of the base for the whole flora), each with
// its authors and, for a synonym, " = " and its final valid taxon. The page is UTF-8 and
// every text in it is HTML-escaped. It is written at once as "tmp.html" in the user's
// cache folder and handed to the desktop, which shows it in the user's browser.

#include <functional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <QVersionNumber>

class Cl_Taxon;

namespace db {
class Database;
}

// What the page's header says besides the taxa.
struct FloraFacts
{
    QString programTitle;
    QVersionNumber version; // major, minor, revision
    QString databasePath;
    QString stamp; // the moment of the export, as NowStamp gives it
};

// The running program's title and version, the given base path and the present moment.
FloraFacts CurrentFloraFacts(const QString& databasePath);

// The main window's progress area: show(true) before, show(false) after, report(percent,
// text) in between. Either may be left empty.
struct FloraProgress
{
    std::function<void(bool)> show;
    std::function<void(int, const QString&)> report;
};

class FloraPage
{
public:
    // Reads every taxon of the base at once, by full name; a statement the engine refuses
    // leaves the page without taxa.
    FloraPage(Cl_Taxon& taxa, db::Database& base);

    // The whole page for taxon T; for T not a taxon, the whole flora.
    QString PageFlore(qint32 T, const FloraFacts& facts, const FloraProgress& progress = {});
    // The sub-taxa of T of the next rank, each followed by its own sub-taxa; empty for a
    // taxon without any and for an infraspecific taxon. T not a taxon gives the families.
    QString RegroupementTaxons(qint32 T, const FloraProgress& progress = {});

private:
    struct Row
    {
        QString fullName;
        QString authors;
        qint32 valid = 0;
        bool hasValid = false;
        bool hasName = false;
        int rank = 4;
    };

    // Files one row of the statement: [ID Taxons], the four hierarchy columns, [ID Valid],
    // [Nom Complet], [Auteurs].
    void addRow(const QVariantList& values);
    // The name of the taxon with its authors, and for a synonym " = " and the name and
    // authors of the last valid taxon of its chain: the model's display format 4. Valid
    // until the next call.
    QStringView listedName(qint32 id) const;
    int rankOf(qint32 id) const;
    // The sub-taxa listed under T; null when there are none or T is infraspecific.
    const QList<qint32>* childrenOf(qint32 T) const;
    // RegroupementTaxons of T, added at the end of text.
    void appendGrouping(qint32 T, const FloraProgress& progress, QString& text) const;

    Cl_Taxon& m_taxa;
    QHash<qint32, Row> m_rows;
    // The identifiers listed under a taxon of a rank, by full name; key (rank, taxon),
    // rank 0 holding the families.
    QHash<QPair<int, qint32>, QList<qint32>> m_children;
    mutable QString m_listed;
};

// The folder of the page: the user's cache folder.
QString FloraFolder();

// Writes the page followed by a line end into "tmp.html" of folder (made when missing),
// replacing it at once. The file's path, or an empty text when it could not be written.
QString WriteFloraPage(const QString& page, const QString& folder);

// Builds the page of T, writes it into folder and opens it in the user's browser. A page
// that cannot be written is named in a critical message and nothing opens; a page written
// that the desktop could not hand to a browser is named in one too. True when the page
// was handed to the desktop.
bool ExportFlora(FloraPage& flora, qint32 T, const FloraFacts& facts, const FloraProgress& progress,
                 const QString& folder = FloraFolder());
