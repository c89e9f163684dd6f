/*
 * Manages the Taxons table of an open base. It ensures the table's schema, keeps one recordset on
 * it, and answers lookups either by seeking that recordset or by running SQL on the base. A
 * taxon's rank is given by which of the four hierarchy columns holds its own identifier, and the
 * columns before that one hold its ancestors. Lookups by identifier move the shared recordset, so
 * a read through current() is valid only until the next seek. Each taxon stores its own name in
 * Taxon and a full name in Nom Complet, which RebuildNomComplet rewrites for a taxon and the taxa
 * below it.
 */
#include "taxonomy/taxon_model.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <climits>

#include "common/dates.h"
#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "common/table_schema.h"
#include "platform/db/jet_quote.h"
#include "platform/desktop/message_service.h"
#include "taxonomy/taxonomy_log.h"

namespace {

using schema::Counter;
using schema::Required;
using schema::ZeroLengthRefused;

// Each entry gives a column's name and type, with a size and flags where present. The constructor
// ensures the table with these specifications.
constexpr std::array<schema::Column, 17> kColumns = {{
    {"ID Taxons", db::dbLong, 0, Counter},
    {"Taxon", db::dbText, 255, Required | ZeroLengthRefused},
    {"ID Famille", db::dbLong},
    {"ID Genre", db::dbLong},
    {"ID Espèce", db::dbLong},
    {"ID Infra", db::dbLong},
    {"ID Valid", db::dbLong},
    {"Auteurs", db::dbText, 255, ZeroLengthRefused},
    {"DateOriginal", db::dbText, 30},
    {"TypeSpecimen", db::dbText, 255},
    {"Commentaire", db::dbMemo, 0, ZeroLengthRefused},
    {"Nom Complet", db::dbText, 255},
    {"AuteurSynonymie", db::dbText},
    {"DateSynonymie", db::dbText, 30},
    {"CommentSynonymie", db::dbMemo},
    {"DateCreate", db::dbText, 30},
    {"DateModify", db::dbText, 30},
}};

constexpr std::array<schema::Index, 2> kIndexes = {{
    {"PrimaryKey", "ID Taxons", true, true, false},
    {"Unique", "Nom Complet;Auteurs", false, true, false},
}};

constexpr schema::Table kTable = {.name = "Taxons", .columns = kColumns, .indexes = kIndexes, .fillAddedColumns = true};

// Rank names and hierarchy columns, by rank 1 to 4.
constexpr std::array<const char*, 4> kRankNames = {"Famille", "Genre", "Espèce", "Taxon infraspécifique"};
// Rank r uses entry r-1. A taxon of rank r stores its own identifier in that column and its
// ancestors in the columns before it. Example: species 57 of genus 12 and family 3 has ID Famille
// 3, ID Genre 12 and ID Espèce 57.
constexpr std::array<const char*, 4> kRankColumns = {"ID Famille", "ID Genre", "ID Espèce", "ID Infra"};

bool isRank(int rank)
{
    return rank >= 1 && rank <= 4;
}

QString column(int rank)
{
    // The rank must be 1 to 4. This helper does not check it, whereas champ does.
    return QString::fromUtf8(kRankColumns[size_t(rank - 1)]);
}

// The taxon a negative identifier names; the one identifier without a positive
// counterpart names none.
qint32 absoluteID(qint32 id)
{
    // Negating INT_MIN would overflow, so it maps to 0, which NomTaxon treats as no taxon.
    // Example: -57 names taxon 57.
    return id == INT_MIN ? 0 : (id < 0 ? -id : id);
}

const QString kIndetermineae = QStringLiteral("Indetermineae");

// The statements that rebuild the full names below a taxon of each rank, in the order
// they run: each reads the names that the one before it wrote.
enum class Head { Own, Species, Infra };

struct RebuildStep
{
    int rank;
    Head head;
    const char* where; // followed by the taxon's identifier
};

// For a genus, three statements run in order: its own full name, then its species as genus name +
// " " + epithet, then the infraspecific taxa under it as their species' new full name + " " + own
// name. A family only resets its own full name.
constexpr std::array<RebuildStep, 7> kRebuild = {{
    {1, Head::Own, " WHERE [ID Taxons]="},
    {2, Head::Own, " WHERE [ID Taxons]="},
    {2, Head::Species, " WHERE Taxons.[ID Taxons]=Taxons.[ID Espèce] And Taxons.[ID Genre]="},
    {2, Head::Infra, " WHERE Taxons.[ID Taxons]=[Taxons].[ID Infra] AND Taxons.[ID Genre]="},
    {3, Head::Species, " WHERE Taxons.[ID Taxons]="},
    {3, Head::Infra, " WHERE Taxons.[ID Taxons]=Taxons.[ID Infra] AND Taxons.[ID Espèce]="},
    {4, Head::Infra, " WHERE Taxons.[ID Taxons]="},
}};

QString rebuildHead(Head head, const QString& stamp)
{
    const QString blank = db::quoteJetText(QStringLiteral(" "));
    QString text;
    switch (head) {
    case Head::Own:
        text = QStringLiteral("UPDATE [Taxons] SET [Nom Complet]=[Taxon] ");
        break;
    case Head::Species:
        text = QStringLiteral("UPDATE Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID Genre] = Taxons_1.[ID Taxons] ")
            + QStringLiteral(" SET Taxons.[Nom Complet] = [Taxons_1].[Taxon] &") + blank + QStringLiteral(" &[Taxons].[Taxon]");
        break;
    case Head::Infra:
        text = QStringLiteral("UPDATE Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID Espèce] = Taxons_1.[ID Taxons] ")
            + QStringLiteral(" SET Taxons.[Nom Complet] = [Taxons_1].[Nom Complet] &") + blank + QStringLiteral(" &[Taxons].[Taxon]");
        break;
    }
    // Every statement also writes the same stamp into DateModify.
    return text + QStringLiteral(", [Taxons].[DateModify] = ") + db::quoteJetText(stamp);
}

} // namespace

Cl_Taxon::Cl_Taxon(db::DatabasePtr base, QObject* parent) : QObject(parent), m_base(std::move(base))
{
    // Without a base, no table is ensured or opened, and the methods that test m_base return their
    // empty results.
    if (!m_base)
        return;
    models::EnsureTable(*m_base, kTable);
    m_taxons = models::OpenModelTable(*m_base, QString::fromUtf8(kTable.name));
}

Cl_Taxon::~Cl_Taxon() = default;

bool Cl_Taxon::seek(qint32 id)
{
    return models::SeekID(m_taxons.get(), id);
}

QVariant Cl_Taxon::current(const QString& name) const
{
    return models::CurrentValue(m_taxons.get(), name);
}

void Cl_Taxon::setIDctaxon(qint32 id)
{
    seek(id);
}

qint32 Cl_Taxon::IDctaxon() const
{
    return models::CurrentID(m_taxons.get(), QStringLiteral("ID Taxons"));
}

QString Cl_Taxon::Auteurs(qint32 IDTaxon)
{
    return seek(IDTaxon) ? current(QStringLiteral("Auteurs")).toString() : QString();
}

QString Cl_Taxon::Memo(qint32 IDTaxon)
{
    return seek(IDTaxon) ? current(QStringLiteral("Commentaire")).toString() : QString();
}

int Cl_Taxon::currentRank() const
{
    const QVariant own = current(QStringLiteral("ID Taxons"));
    // With no current row, the rank is 0. A row whose identifier appears in none of the four
    // columns counts as rank 4. Example: row 57 with ID Espèce 57 stops at rank 3.
    if (!own.isValid())
        return 0;
    for (int rank = 1; rank <= 4; ++rank) {
        const QVariant value = current(column(rank));
        if (value.isValid() && value.toInt() == own.toInt())
            return rank;
    }
    return 4;
}

int Cl_Taxon::OrdreTaxon(qint32 IDTaxon)
{
    // An identifier that is not found gives 0, which isNewTaxon and VerifRegleTaxon treat as the
    // root, so the child they check is a family.
    return seek(IDTaxon) ? currentRank() : 0;
}

QString Cl_Taxon::Ordre(int iOrdre)
{
    return isRank(iOrdre) ? QString::fromUtf8(kRankNames[size_t(iOrdre - 1)]) : QStringLiteral("< Indéfini >");
}

QString Cl_Taxon::champ(int iOrdre)
{
    return isRank(iOrdre) ? u'[' + column(iOrdre) + u']' : QString();
}

qint32 Cl_Taxon::IDRangTaxon(qint32 IDTaxon, int RgTaxon)
{
    // This returns -1 for a bad rank or an unknown taxon. It returns 0 when the row holds nothing
    // in that column, such as a genus asked for its species.
    if (!isRank(RgTaxon) || !seek(IDTaxon))
        return -1;
    const QVariant value = current(column(RgTaxon));
    return value.isValid() ? value.toInt() : 0;
}

qint32 Cl_Taxon::IDparent(qint32 IDTaxon)
{
    if (IDTaxon <= 0 || !seek(IDTaxon))
        return -1;
    const int rank = currentRank();
    // A family's parent is 0, the root. A row with no rank gives -1.
    if (rank <= 1)
        return rank == 1 ? 0 : -1;
    return IDRangTaxon(IDTaxon, rank - 1);
}

QList<TaxonChild> Cl_Taxon::ChildTaxons(qint32 IDTaxon, int Rank)
{
    QList<TaxonChild> children;
    if (!m_base || Rank < 0 || Rank >= 4)
        return children;
    // Rank is the parent's rank. Rank 0 lists the families. For ranks 1 to 3, it lists the rows of
    // rank Rank+1 whose Rank column is the parent. The third value tells whether the child has an
    // ID Valid, that is, whether it is a synonym.
    QString sql = QStringLiteral("SELECT [ID Taxons],[Taxon],[ID Valid] FROM [Taxons] WHERE [ID Taxons] =") + champ(Rank + 1);
    if (Rank > 0)
        sql += QStringLiteral(" AND ") + champ(Rank) + QStringLiteral(" = ") + QString::number(IDTaxon);
    passOver(lcTaxonomy, "loading the children of a taxon", [&] {
        const db::RecordsetPtr rows = m_base->OpenRecordset(sql, db::dbOpenDynaset);
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const QVariant text = rows->Fields(1).Value();
            children.append({rows->Fields(0).Value().toInt(), text.isValid() ? text.toString() : QString(),
                             !rows->Fields(2).Value().isNull()});
        }
    });
    return children;
}

qint32 Cl_Taxon::IDValid(qint32 IDTaxon, bool Recursive)
{
    // A chain that comes back on itself has no valid taxon at its end.
    QSet<qint32> met;
    qint32 id = IDTaxon;
    for (;;) {
        if (!seek(id))
            return -1;
        met.insert(id);
        const QVariant valid = current(QStringLiteral("ID Valid"));
        // An absent ID Valid gives the taxon itself. Example: if 9 points to 5 and 5 has none, the
        // recursive result is 5. If 9 points to 5 and 5 points back to 9, the result is -1.
        const qint32 result = valid.isValid() ? valid.toInt() : id;
        if (!Recursive || result == id)
            return result;
        if (met.contains(result))
            return -1;
        id = result;
    }
}

QString Cl_Taxon::validPart(qint32 id, bool recursive, int format)
{
    const qint32 valid = IDValid(id, recursive);
    // -1 says that no valid taxon was found: it must not name taxon 1.
    return valid < 0 ? kIndetermineae : NomTaxon(valid, format);
}

QString Cl_Taxon::NomTaxon(qint32 IDTaxon, int Format)
{
    if (IDTaxon == -2)
        return QStringLiteral("< Taxon valide >");
    const qint32 id = absoluteID(IDTaxon);
    if (id == 0 || !seek(id))
        return kIndetermineae;
    const QVariant full = current(QStringLiteral("Nom Complet"));
    if (!full.isValid())
        return QString();
    const QString name = full.toString().trimmed();
    // Read before any call to validPart or TaxonsSynonymes, because those move the recordset
    // elsewhere.
    const QString withAuthors = name + u' ' + current(QStringLiteral("Auteurs")).toString();
    QString result;
    // Format 0 and unknown formats give the full name, 1 the own name and 2 the full name with
    // authors. Formats 3 to 5 append " = " and the valid name: 3 goes one step, 4 follows the
    // chain, and 5 names the valid taxon in format 3. Format 6 lists the synonyms one per line.
    switch (Format) {
    case 1:
        result = current(QStringLiteral("Taxon")).toString().trimmed();
        break;
    case 2:
        result = withAuthors;
        break;
    case 3:
    case 4:
    case 5:
        result = withAuthors;
        if (current(QStringLiteral("ID Valid")).isValid())
            result += QStringLiteral(" = ") + validPart(id, Format == 4, Format == 5 ? 3 : 2);
        break;
    case 6:
        result = TaxonsSynonymes(id, QStringLiteral("\r\n"));
        break;
    default:
        result = name;
        break;
    }
    return result.trimmed();
}

QString Cl_Taxon::TableName()
{
    return QString::fromUtf8(kTable.name);
}

QString Cl_Taxon::ListeIDSynonymes(qint32 IDTaxon)
{
    if (!m_base)
        return QString();
    // Each taxon is listed once, so that a cycle of synonymy ends the walk.
    QSet<qint32> met = {IDTaxon};
    QStringList levels;
    // The walk is breadth-first: each level holds the taxa whose ID Valid points into the level
    // before it. Example: if 8 and 9 point to 7 and 12 points to 9, the result is "8,9,12".
    QString sql = QStringLiteral("SELECT Taxons.[ID Taxons] From Taxons WHERE Taxons.[ID Valid]=") + QString::number(IDTaxon);
    for (;;) {
        QStringList level;
        const bool read = passOver(lcTaxonomy, QStringLiteral("synonyms query ") + sql, [&] {
            db::RecordsetPtr rows = m_base->OpenRecordset(sql, db::dbOpenDynaset);
            for (; !rows->IsEOF(); rows->MoveNext()) {
                const qint32 id = rows->Fields(0).Value().toInt();
                if (!met.contains(id)) {
                    met.insert(id);
                    level << QString::number(id);
                }
            }
        });
        // A failed query ends the walk, and the levels already found are kept.
        if (!read || level.isEmpty())
            break;
        levels << level.join(u',');
        sql = QStringLiteral("SELECT Taxons.[ID Taxons] From Taxons WHERE Taxons.[ID Valid] IN (") + level.join(u',') + u')';
    }
    return levels.join(u',');
}

QString Cl_Taxon::SQLSynonymes(qint32 IDTaxon)
{
    const QString ids = ListeIDSynonymes(IDTaxon);
    if (ids.isEmpty())
        return QString();
    // Each row shows the synonym's full name with its authors under the name Taxon, its synonymy
    // date and author, and its identifier under the name _IDTaxon.
    return QStringLiteral("SELECT Taxons.[Nom Complet] &") + db::quoteJetText(QStringLiteral(" "))
        + QStringLiteral(" &Taxons.Auteurs as Taxon, Taxons.DateSynonymie,Taxons.AuteurSynonymie, "
                         "Taxons.[ID Taxons] as _IDTaxon From Taxons ")
        + QStringLiteral("WHERE Taxons.[ID Taxons] IN (") + ids + u')';
}

QString Cl_Taxon::TaxonsSynonymes(qint32 IDTaxon, const QString& Sep)
{
    const QString sql = SQLSynonymes(IDTaxon);
    if (sql.isEmpty() || !m_base)
        return QString();
    QString result;
    // The names read before a refusal are kept.
    passOver(lcTaxonomy, QStringLiteral("synonyms names ") + sql, [&] {
        db::RecordsetPtr rows = m_base->OpenRecordset(sql, db::dbOpenDynaset);
        for (; !rows->IsEOF(); rows->MoveNext())
            result += rows->Fields(QStringLiteral("Taxon")).Value().toString() + Sep;
    });
    return TrimRightChar(result, Sep);
}

void Cl_Taxon::SearchTaxons(QAbstractItemModel& Combo, const QString& sTextSearch, int iOrdre)
{
    QList<models::ListItem> items;
    // A rank without a column finds nothing.
    if (m_base && (iOrdre <= -1 || isRank(iOrdre))) {
        auto statement = [iOrdre](const QString& pattern) {
            QStringList conditions;
            if (!pattern.isEmpty())
                conditions << QStringLiteral("[Nom Complet] LIKE ") + db::quoteJetText(pattern);
            // With a rank from 1 to 4, only taxa of that rank are kept, meaning those whose
            // identifier equals their rank column.
            if (iOrdre > -1)
                conditions << QStringLiteral("[ID Taxons] =") + champ(iOrdre);
            QString sql = QStringLiteral("SELECT [ID Taxons],[Nom Complet] From Taxons");
            if (!conditions.isEmpty())
                sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
            return sql + QStringLiteral(" ORDER BY [Nom Complet]");
        };
        items = models::SearchListItems(*m_base, sTextSearch, statement);
    }
    models::FillList(Combo, items);
}

void Cl_Taxon::RebuildNomComplet(qint32 ID)
{
    const int rank = OrdreTaxon(ID);
    // An unknown taxon has rank 0 and rebuilds nothing.
    if (!isRank(rank) || !m_base)
        return;
    // One stamp is shared by every statement of the rebuild.
    const QString stamp = NowStamp();
    for (const RebuildStep& step : kRebuild) {
        // Only the steps of this rank run, in table order, because each later statement reads full
        // names written by the one before.
        if (step.rank != rank)
            continue;
        try {
            m_base->Execute(rebuildHead(step.head, stamp) + QString::fromUtf8(step.where) + QString::number(ID),
                            db::dbFailOnError);
        } catch (const db::Error& e) {
            // The first failing statement shows the engine's error and then throws kErrNomComplet,
            // so the later steps do not run.
            desktop::MsgBox(QStringLiteral("Erreur dans la mise à jour des taxons !\r") + QString::number(e.number())
                                + u':' + e.description(),
                            desktop::vbCritical + desktop::vbOKOnly);
            throw db::Error(kErrNomComplet, QStringLiteral("Impossible de mettre à jour le nom du Taxon"),
                            QStringLiteral("Mise à jour des taxons"));
        }
    }
}
