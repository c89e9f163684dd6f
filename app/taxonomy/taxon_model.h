#pragma once

// Cl_Taxon: the model of the taxonomy, one per open base, over the table "Taxons".
//
// Ranks are 1 family, 2 genus, 3 species, 4 infraspecific. A taxon of rank r holds its
// own identifier in the hierarchy column of rank r, its ancestors' identifiers in the
// columns above and Null below; its rank is therefore the first column that holds its
// own identifier (4 when none does). A taxon is valid when "ID Valid" is Null, else a
// synonym of the taxon "ID Valid" names.
//
// The model keeps one table-type recordset open for its whole life; the record services
// use it too (module "Taxons"). Every lookup moves its current row, so a caller reads
// what it needs right after positioning. No member raises or reports an engine failure
// (RebuildNomComplet aside): each answers its neutral value (0, -1, "", "< Indéfini >",
// "Indetermineae").
//
// Signals: Change(ID) after a taxon was added or changed, Delete(ID) for each deleted
// taxon, Refresh(Done) with false before and true after a change of several taxa. The
// signal Delete shares its name with the member that deletes: connect it as
// qOverload<qint32>(&Cl_Taxon::Delete).

#include <QObject>
#include <QPointer>
#include <QString>

#include "editing/field_services.h"
#include "platform/db/database.h"
#include "models/model_table.h"

class Cl_Edition;
class Cl_Editions;
class QAbstractItemModel;

// The number of the failure of a full-name rebuild, as the user reads it in the reports.
inline constexpr int kErrNomComplet = 341001;

// A taxon as a tree of the taxonomy lists it under its parent.
struct TaxonChild
{
    qint32 id = 0;
    QString text; // its own name, "Taxon"; empty when Null
    bool synonym = false;
};

class Cl_Taxon : public QObject, public editing::TaxonNames
{
    Q_OBJECT

public:
    // Ensures the table (created, or completed with its missing columns and indexes) and
    // opens it on its last row.
    explicit Cl_Taxon(db::DatabasePtr base, QObject* parent = nullptr);
    ~Cl_Taxon() override;

    // The open recordset on "Taxons" (null when the table could not be opened).
    db::RecordsetPtr RefrsTaxon() const { return m_taxons; }

    // Positions the recordset on a taxon; when none has the identifier, no row is current.
    void setIDctaxon(qint32 id);
    // The identifier of the current row; 0 when there is none.
    qint32 IDctaxon() const;

    QString Auteurs(qint32 IDTaxon);
    // The taxon's comment.
    QString Memo(qint32 IDTaxon);
    // The taxon's rank 1 to 4; 0 when it does not exist.
    int OrdreTaxon(qint32 IDTaxon) override;
    // "Famille", "Genre", "Espèce", "Taxon infraspécifique"; "< Indéfini >" otherwise.
    QString Ordre(int iOrdre) override;
    // The bracketed hierarchy column of a rank ("[ID Famille]" ...); "" otherwise.
    static QString champ(int iOrdre);
    // The hierarchy column of rank RgTaxon in the taxon's row, 0 when Null; -1 when the
    // taxon does not exist or the rank is not 1 to 4.
    qint32 IDRangTaxon(qint32 IDTaxon, int RgTaxon) override;
    // The parent: 0 for a family; -1 for 0, a negative identifier or a missing taxon.
    qint32 IDparent(qint32 IDTaxon);
    // The taxa of rank Rank + 1 under the taxon IDTaxon of rank Rank (0 and 0: the
    // families), in the table's order; those read before a refusal of the engine.
    QList<TaxonChild> ChildTaxons(qint32 IDTaxon, int Rank);
    // The valid taxon: the taxon itself when valid, else its "ID Valid"; with Recursive
    // the end of the chain. -1 when the taxon, or a taxon of the chain, does not exist,
    // and when the chain comes back to a taxon already met.
    qint32 IDValid(qint32 IDTaxon, bool Recursive);

    // Display name. -2 is "< Taxon valide >"; any other negative identifier names the
    // taxon of its absolute value; a missing taxon is "Indetermineae". Formats: 0 the
    // full name, 1 the taxon's own name, 2 the full name and the authors, 3 as 2 with
    // " = " and the next valid taxon of a synonym, 4 the same with the last one of the
    // chain, 5 the next one in format 3, 6 the synonyms one per line; others as 0.
    QString NomTaxon(qint32 IDTaxon, int Format) override;
    QString TableName() override;
    void Search(QAbstractItemModel& list, const QString& text) override { SearchTaxons(list, text, -1); }

    // The synonyms of a taxon (those whose "ID Valid" is it, then theirs, and so on),
    // each as its full name, a blank and its authors, joined by Sep; "" when none.
    QString TaxonsSynonymes(qint32 IDTaxon, const QString& Sep);
    // The identifiers of the synonyms, level by level, joined by ","; each once.
    QString ListeIDSynonymes(qint32 IDTaxon);
    // The statement listing the synonyms (columns Taxon, DateSynonymie, AuteurSynonymie,
    // _IDTaxon); "" when there is none.
    QString SQLSynonymes(qint32 IDTaxon);

    // Fills a drop-down list with the taxa whose full name is like the pattern (every one
    // when it is empty), of one rank or of all (-1), by full name; a pattern without "*"
    // that matches nothing is tried again as a prefix. The item data is "ID Taxons".
    void SearchTaxons(QAbstractItemModel& Combo, const QString& sTextSearch, int iOrdre);

    // The entry of a new taxon under FromIdTaxon (0: a family) through the entry wizard:
    // the saved taxon's identifier, 0 when none was saved. Under an infraspecific taxon,
    // which can have no child, the user is told so and nothing opens.
    qint32 Add(qint32 FromIdTaxon);
    // The entry of an existing taxon: its identifier when it was saved, else 0.
    qint32 Edit(qint32 IDTaxon);
    // Fills the tab for its ModeEdit (0 modify the taxon IDItem, 1 add under it, 2 a taxon
    // field of the module NomModule, 3 no values) with the taxon's fields, their values in
    // mode 0, and its caption.
    void FillTabEdit(Cl_Editions& tbedit) override;
    // Writes a tab of mode 0 or 1 (IDItem below 1 adds a family): checks the fields and the
    // taxonomic duplicate rule, writes the row with its hierarchy columns and its final full
    // name, then rebuilds the full names below it. True when written or when nothing
    // changed; the tab then holds the taxon's identifier and Change has been raised.
    bool Save(Cl_Editions& tbedit, bool WithAlertMsg);
    // A taxon among those a child of IDparent must differ from whose name and authors are
    // Taxa and Auteurs (letter case ignored), or with Auteurs "-1" whose name alone is
    // Taxa; 0 when there is none.
    qint32 isNewTaxon(const QString& Taxa, qint32 IDparent, const QString& Auteurs);
    // Deletes each listed taxon (identifiers joined by Sep) with its whole sub-tree, after
    // the user's confirmation unless WithOutAlert, and unlinks the synonyms of every taxon
    // removed. An element that is not a whole number is skipped. The number of listed
    // taxa whose sub-tree was deleted.
    int Delete(const QString& sIDTaxons, bool WithOutAlert = false, const QString& Sep = QStringLiteral(","));
    // Puts each listed taxon (identifiers joined by Sep) with its sub-tree under IDTo, a
    // taxon exactly one rank above it, after one confirmation per call; the moved rows take
    // the target's ancestors too, and the full names are rebuilt, each taxon's move and
    // rebuild in one transaction: a refusal of either (reported as "Numéro d'erreur : ")
    // leaves that taxon as it was, as does a crash. A taxon under the rule's
    // refusal, already under the target, or of any other rank pair is skipped; the pairs
    // that make a synonymy instead (same rank, a species on an infraspecific taxon; an
    // infraspecific taxon on its own species or with ForceSynonymie) open the synonymy
    // entry, with no confirmation. The outcome of the last taxon moved or put into
    // synonymy; false when none was.
    bool Move(const QString& sIDFrom, qint32 IDTo, bool ForceSynonymie = false, const QString& Sep = QStringLiteral(","));
    // The synonym list of the last taxon tab built in mode 0; null when it had none.
    Cl_Edition* clSynonyme() const;

    // Rewrites "Nom Complet" and "DateModify" of the taxon and of every taxon whose full
    // name is built on its name. The first statement that fails stops the rebuild, is
    // shown to the user, and raises db::Error kErrNomComplet to the caller, which decides
    // what becomes of the statements already run.
    void RebuildNomComplet(qint32 ID);

signals:
    void Change(qint32 ID);
    void Delete(qint32 ID);
    void Refresh(bool Done);

private:
    qint32 EditTaxon(qint32 ID, int mode);
    // The synonymy entry: makes IDSynonyme a synonym of IDValide, or edits its synonymy,
    // through the wizard. False when not finished, not saved, or when IDValide is the
    // synonym or its chain of valid taxa reaches it (no cycle).
    bool EditSynonymie(qint32 IDSynonyme, qint32 IDValide);
    // The edit and removal commands of the synonym list clSynonyme.
    void clSynonyme_Edit(bool& Cancel);
    void clSynonyme_Delete(bool& Cancel);
    // Makes list the synonym list whose commands this model answers.
    void listenToSynonyms(Cl_Edition* list);
    // True when target is from or is met following "ID Valid" from it.
    bool reachesThroughValid(qint32 from, qint32 target);
    // The duplicate rule for a name under IDparent, ignoring the taxon ID: refuses a
    // duplicate, asks about a similar name. True when the name may be written.
    bool VerifRegleTaxon(const QString& Taxa, const QString& Auteurs, qint32 IDparent, qint32 ID);
    // Rank of the current row, as OrdreTaxon gives it.
    int currentRank() const;
    bool seek(qint32 id);
    QVariant current(const QString& column) const;
    // The format 2 name of the valid taxon that follows a synonym, or "Indetermineae".
    QString validPart(qint32 id, bool recursive, int format);

    db::DatabasePtr m_base;
    db::RecordsetPtr m_taxons;
    QPointer<Cl_Edition> m_synonyms;
};
