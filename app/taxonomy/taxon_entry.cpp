// The entry of a taxon: its editing tab, the wizard that shows it, and the save of the
// tab with the taxonomic duplicate rule.
#include <array>

#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "models/model_services.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/record_save.h"
#include "taxonomy/taxon_model.h"
#include "taxonomy/taxonomy_log.h"

namespace {

// The wordings of a tab by the 0-based rank of the taxon entered; 4 is the generic one.
struct Wording
{
    const char* title; // nullptr: none
    const char* rank;
};

// FillTabEdit picks the index n. When adding, n is the parent's rank, so adding under a genus
// (rank 2) gives "Nouvelle espèce". When editing, n is the taxon's own rank minus 1. Mode 3 uses
// the generic entry 4, and a taxon that is not found uses 0.
constexpr std::array<Wording, 5> kWordings = {{
    {"Nouvelle famille", "de la famille"},
    {"Nouveau genre", "du genre"},
    {"Nouvelle espèce", "de l'espèce"},
    {"Nouveau taxon infrasp.", "du taxon infraspécifique"},
    {nullptr, "du taxon"},
}};

// Each row becomes one field through Cl_Editions::Add: caption, field type, column, help and
// whether null is allowed. Columns starting with "@@" have no table column, and Save skips them.
struct TabRow
{
    const char* caption;
    TypeChamp type;
    const char* column;
    const char* help; // nullptr: made from the wording
    bool allowNull;
};

// The rank rows that a taxon field of another module starts with.
constexpr std::array<TabRow, 5> kRankRows = {{
    {"Famille", ct_lstaxons, "[ID Famille]", "Nom de la famille", true},
    {"Genre", ct_lstaxons, "[ID Genre]", "Nom du genre", true},
    {"Espèce", ct_lstaxons, "[ID Espèce]", "Nom de l'espèce", true},
    {"Rang Taxonomique", ct_lsitems, "@@RANGTAXON@@", "Sélectionnez le rang taxonomique du taxon", true},
    {"Valide", ct_boolean, "@@TAXONVALID@@", "Indiquez si le taxon est valide", true},
}};

// kTabFlag is added to the flags of every field of the tab. kSynonymsFlags replaces the synonym
// list's flags instead of adding to them.
constexpr qint32 kTabFlag = cf_Interface;
constexpr qint32 kOwnItemsFlag = cf_NoDescripteur;
constexpr qint32 kSynonymsFlags = cf_NoDescripteur | cf_NoAdd;

const QString kName = QStringLiteral("Nom Complet");
const QString kAuthors = QStringLiteral("Auteurs");
const QString kIdColumn = QStringLiteral("ID Taxons");

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

QString nameHelp(int n)
{
    // n must be 0 to 4. The species help warns against typing the genus because Save builds the
    // full name by prefixing the parent's full name.
    QString help = QStringLiteral("Indiquez le nom ") + u8(kWordings[size_t(n)].rank);
    if (n == 2)
        help += QStringLiteral(" - (N'inscrivez pas le nom de genre)");
    else if (n == 3)
        help += QStringLiteral(" précédé du rang (ex: 'var. alba')");
    return help;
}

QString valueText(const Cl_Editions::Field& field)
{
    // A field that is absent reads as empty text, so a tab without an Auteurs field is checked and
    // saved with no authors.
    if (!field)
        return QString();
    const Variant value = field->value();
    return value.isNull() ? QString() : value.toQVariant().toString();
}

Cl_Editions::Field fieldOfColumn(const Cl_Editions& tab, const QString& column)
{
    for (const Cl_Editions::Field& field : tab.items()) {
        // The column match ignores case, and the first matching field wins.
        if (field->champ().compare(column, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

// Each word's first letter in upper case, the rest in lower case.
QString properCase(const QString& text)
{
    // Example: "ROSACEAE nova" gives "Rosaceae Nova". A letter after a hyphen stays lower case, so
    // "x-ray" gives "X-ray", because `start` is true only just after whitespace.
    QString result = text.toLower();
    bool start = true;
    for (QChar& c : result) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return result;
}

QString column(int rank)
{
    // Cl_Taxon::champ returns "[ID Famille]" and so on for ranks 1 to 4, and the brackets are
    // stripped here. Any other rank gives an empty name.
    return StripBrackets(Cl_Taxon::champ(rank));
}

} // namespace

Cl_Edition* Cl_Taxon::clSynonyme() const
{
    return m_synonyms;
}

qint32 Cl_Taxon::Add(qint32 FromIdTaxon)
{
    // The hierarchy has no rank below the infraspecific one.
    if (FromIdTaxon > 0 && OrdreTaxon(FromIdTaxon) == 4) {
        desktop::MsgBox(QStringLiteral("Un taxon infraspécifique ne peut pas recevoir de taxon subordonné."),
                        desktop::vbCritical + desktop::vbOKOnly, QStringLiteral("Nouveau taxon"));
        return 0;
    }
    // Mode 1 adds under FromIdTaxon. An identifier of 0 adds a family, because Save treats an item
    // below 1 as a new top-level taxon.
    return EditTaxon(FromIdTaxon, 1);
}

qint32 Cl_Taxon::Edit(qint32 IDTaxon)
{
    return EditTaxon(IDTaxon, 0);
}

qint32 Cl_Taxon::EditTaxon(qint32 ID, int mode)
{
    if (ID < 0)
        return 0;
    // Filling and saving are passed as callbacks. The signals are emitted only when a non-zero
    // identifier comes back.
    const qint32 id = models::EnterRecord(
        ID, mode, [this](Cl_Editions& tab) { FillTabEdit(tab); }, [this](Cl_Editions& tab) { return Save(tab, false); });
    if (id == 0)
        return 0;
    emit Refresh(false);
    emit Change(id);
    emit Refresh(true);
    return id;
}

void Cl_Taxon::FillTabEdit(Cl_Editions& tbedit)
{
    tbedit.Clear();
    const int mode = tbedit.ModeEdit;
    const qint32 id = tbedit.IDItem;
    // A taxon counts as found only when the seek succeeds and the current identifier is non-zero.
    // For a new family with ID 0, found is false, so n stays 0.
    const bool found = seek(id) && IDctaxon() != 0;
    const int rank = found ? currentRank() : 0;
    int n = 0;
    if (found)
        n = mode == 1 ? rank : (mode == 3 ? 4 : rank - 1);
    const char* title = kWordings[size_t(n)].title;
    // When adding, the caption shows the parent's full name followed by the title. The generic
    // wording has no title, so that case leaves the caption as it is.
    if (found && mode == 1) {
        if (title)
            tbedit.Caption = NomTaxon(id, 0) + QStringLiteral(" (") + u8(title) + u8(")");
    } else if (found && mode != 3) {
        tbedit.Caption = NomTaxon(id, 0);
    } else if (!found && (mode == 0 || mode == 1)) {
        tbedit.Caption = u8(kWordings[0].title);
    }

    // Only when the tab belongs to another module do the rank rows come first, ahead of the
    // taxon's own fields. Their "@@" columns are never written to the table.
    if (mode == 2 && tbedit.NomModule != TableName()) {
        for (const TabRow& row : kRankRows)
            tbedit.Add(u8(row.caption), row.type, Variant::missing(), u8(row.help), u8(row.column), row.allowNull);
        if (const Cl_Editions::Field ranks = fieldOfColumn(tbedit, QStringLiteral("@@RANGTAXON@@"))) {
            // The rank list gets a fixed list of the four rank names in place of an SQL query.
            ranks->ChpEdition()->SQLlsItems = QStringLiteral("Famille;Genre;Espèce;Taxon Infra");
            ranks->setMenuFlags(ranks->MenuFlags() | kOwnItemsFlag);
        }
    }
    const QString rankWording = u8(kWordings[size_t(n)].rank);
    tbedit.Add(QStringLiteral("Nom"), ct_texte, Variant::missing(), nameHelp(n), kName, false);
    tbedit.Add(QStringLiteral("Auteur(s) "), ct_texte, Variant::missing(),
               QStringLiteral("Nom du ou des Auteur(s) ") + rankWording, kAuthors, true);
    tbedit.Add(QStringLiteral("Date Publication"), ct_date, Variant::missing(),
               QStringLiteral("Date de la publication originale"), QStringLiteral("DateOriginal"), true);
    tbedit.Add(QStringLiteral("Echantillon Type"), ct_texte, Variant::missing(),
               QStringLiteral("Indiquez le numéro de l'échantillon Type"), QStringLiteral("TypeSpecimen"), true);
    tbedit.Add(QStringLiteral("Commentaire"), ct_textRTF, Variant::missing(), QStringLiteral("Commentaire "),
               QStringLiteral("Commentaire"), true);
    // Every field added so far, including the rank rows, is tagged with this table's name and
    // kTabFlag. Fields added later for editing get the name at the end, and kTabFlag only where it
    // is set explicitly.
    for (const Cl_Editions::Field& field : tbedit.items()) {
        field->setNomModule(TableName());
        field->setMenuFlags(field->MenuFlags() | kTabFlag);
    }
    // Only editing (mode 0) loads the stored values and adds the valid-name and synonym fields.
    if (mode != 0)
        return;

    listenToSynonyms(nullptr);
    if (!found)
        return;
    // The own name, not the full one: a species is typed as its epithet.
    const std::array<std::pair<QString, QString>, 5> loads = {{
        {kName, QStringLiteral("Taxon")},
        {kAuthors, kAuthors},
        {QStringLiteral("DateOriginal"), QStringLiteral("DateOriginal")},
        {QStringLiteral("TypeSpecimen"), QStringLiteral("TypeSpecimen")},
        {QStringLiteral("Commentaire"), QStringLiteral("Commentaire")},
    }};
    // current() still reads taxon id's row, because since seek(id) the only lookups have been
    // NomTaxon(id, 0) on that same row.
    for (const auto& [field, source] : loads) {
        if (const Cl_Editions::Field f = fieldOfColumn(tbedit, field))
            f->ChpEdition()->setValue(Variant(current(source)));
    }
    // ID Valid is read here, before IDValid and NomTaxon move the recordset to the valid taxon's
    // row.
    const QVariant valid = current(QStringLiteral("ID Valid"));
    if (valid.isValid() && !valid.isNull()) {
        const QString validName = NomTaxon(IDValid(id, true), 2);
        tbedit.Add(QStringLiteral("Nom Valide"), ct_label, Variant(validName), QStringLiteral("Taxon Valide"),
                   QStringLiteral("ID Valid"), true);
        // Item(Count() - 1) is the field just added, and its flags are replaced by kTabFlag alone.
        tbedit.Item(tbedit.Count() - 1)->setMenuFlags(kTabFlag);
    }
    const QString synonyms = SQLSynonymes(id);
    if (!synonyms.isEmpty()) {
        tbedit.Add(QStringLiteral("Synonymes"), ct_lsitems, Variant::missing(), QStringLiteral("Liste des taxons synonymes"),
                   QStringLiteral("Synonymes"), true);
        const Cl_Editions::Field list = tbedit.Item(tbedit.Count() - 1);
        list->ChpEdition()->SQLlsItems = synonyms;
        list->setMenuFlags(kSynonymsFlags);
        list->setIDIndividu(id);
        listenToSynonyms(list.get());
    }
    // This tags the fields added after the first loop, such as "Nom Valide" and "Synonymes", with
    // the table name.
    for (const Cl_Editions::Field& field : tbedit.items())
        field->setNomModule(TableName());
}

qint32 Cl_Taxon::isNewTaxon(const QString& Taxa, qint32 IDparent, const QString& Auteurs)
{
    if (!m_base)
        return 0;
    // The new taxon's rank is one below its parent's. Species and infraspecific taxa are matched
    // only among the children of the same genus or species. Families and genera are matched across
    // every taxon of their rank, so two genera named Rosa in different families collide.
    const int rank = OrdreTaxon(IDparent) + 1;
    QString sql = QStringLiteral("Select [ID Taxons] from [Taxons] Where ");
    if (rank == 3)
        sql += QStringLiteral("[ID Genre]= ") + QString::number(IDparent);
    else if (rank == 4)
        sql += QStringLiteral("[ID Espèce]= ") + QString::number(IDparent);
    else
        sql += QStringLiteral("[ID Taxons]=") + champ(rank);
    // "-1" means compare the name alone. Otherwise Taxon and Auteurs are concatenated and compared
    // with Taxa+Auteurs, so "alba" with "L." matches a row whose Taxon is "alba" and whose Auteurs
    // is "L.".
    if (Auteurs != QLatin1String("-1"))
        sql += QStringLiteral(" AND [Taxon] & [Auteurs]=") + db::quoteJetText(Taxa + Auteurs);
    else
        sql += QStringLiteral(" AND [Taxon] =") + db::quoteJetText(Taxa);
    // A failed query counts as no match, and only the first matching row's identifier is returned.
    return passOverValue(lcTaxonomy, "looking for a taxon of the same name",
                         [&]() -> qint32 {
                             db::RecordsetPtr rows = m_base->OpenRecordset(sql, db::dbOpenDynaset);
                             return rows->IsEOF() ? 0 : rows->Fields(kIdColumn).Value().toInt();
                         })
        .value_or(0);
}

bool Cl_Taxon::VerifRegleTaxon(const QString& Taxa, const QString& Auteurs, qint32 IDparent, qint32 ID)
{
    QString shown = Taxa;
    // For species and infraspecific taxa, the shown name is prefixed with the parent's full name.
    // Example: genus "Rosa", Taxa "alba" and authors "L." give "Rosa alba L.".
    if (OrdreTaxon(IDparent) >= 2)
        shown = NomTaxon(IDparent, 0) + QLatin1Char(' ') + Taxa;
    shown = (shown + QLatin1Char(' ') + Auteurs).trimmed();
    const qint32 duplicate = isNewTaxon(Taxa, IDparent, Auteurs);
    // A match on both name and authors refuses the save, unless the match is taxon ID itself.
    if (duplicate >= 1 && duplicate != ID) {
        desktop::MsgBox(QStringLiteral("Impossible de valider ce nom de taxon\r\n\"") + NomTaxon(duplicate, 2)
                            + QStringLiteral("\" existe déjà"),
                        desktop::vbCritical + desktop::vbOKOnly, QStringLiteral("Violation des règles de taxonomie"));
        return false;
    }
    // A match on the name alone with other authors is only a warning: Yes accepts the similar
    // taxon.
    const qint32 similar = isNewTaxon(Taxa, IDparent, QStringLiteral("-1"));
    if (similar >= 1 && similar != ID) {
        return desktop::MsgBox(QLatin1Char('"') + shown + QStringLiteral("\" existe déjà sous une forme comparable \r\n\"")
                                   + NomTaxon(similar, 2)
                                   + QStringLiteral("\"\r\nEtes-vous sûr de vouloir valider ce taxon similaire ?"),
                               desktop::vbExclamation + desktop::vbYesNo,
                               QStringLiteral("Validation d'une règle taxonomique"))
            == desktop::vbYes;
    }
    return true;
}

bool Cl_Taxon::Save(Cl_Editions& tbedit, bool)
{
    // An empty tab fails. An unchanged tab succeeds without writing anything.
    if (tbedit.Count() == 0)
        return false;
    if (!tbedit.Changed())
        return true;
    if (!m_taxons)
        return false;
    const qint32 ID = tbedit.IDItem;
    qint32 parent = 0;
    int parentRank = 0;
    std::array<QVariant, 4> hierarchy;
    // An item below 1 is added as a family, with parent 0 and parentRank 0.
    if (ID < 1) {
        tbedit.ModeEdit = 1;
    } else {
        if (!seek(ID) || IDctaxon() == 0)
            return false;
        const int rank = currentRank();
        if (tbedit.ModeEdit == 1) {
            // Adding under ID makes ID the parent, and its hierarchy columns are copied. Example:
            // under genus 12 of family 3, hierarchy holds {3, 12}.
            parent = ID;
            parentRank = rank;
            for (int r = 1; r <= rank; ++r)
                hierarchy[size_t(r - 1)] = current(column(r));
        } else {
            // When editing, the parent is one rank above the taxon's own rank. IDparent seeks the
            // taxon again.
            parent = IDparent(ID);
            parentRank = rank - 1;
        }
    }
    const bool adding = tbedit.ModeEdit == 1;
    // No fifth rank: nothing can be added under an infraspecific taxon.
    if (adding && parentRank >= 4)
        return false;
    // A tab without the name field has no name to write.
    const Cl_Editions::Field nameField = fieldOfColumn(tbedit, kName);
    if (!nameField)
        return false;
    // A null name gets an error text so that the loop below refuses the save before anything is
    // written.
    if (nameField->value().isNull())
        nameField->setTextError(QStringLiteral("Impossible d'ajouter un Taxon nulle"));
    for (const Cl_Editions::Field& field : tbedit.items()) {
        if (!field->TextError().isEmpty())
            return false;
    }
    const QString name = valueText(nameField);
    const QString authors = valueText(fieldOfColumn(tbedit, kAuthors));
    if (!VerifRegleTaxon(name, authors, parent, ID))
        return false;

    const int rank = parentRank + 1;
    // Families and genera are stored in proper case, and species and infraspecific taxa in lower
    // case. Example: "ROSA" gives "Rosa" and "Alba" gives "alba". For species "alba" under "Rosa",
    // full is "Rosa alba".
    const QString own = rank <= 2 ? properCase(name) : name.toLower();
    // The row takes its final full name at once; the rebuild then carries it below.
    const QString full = rank <= 2 ? own : NomTaxon(parent, 0) + QLatin1Char(' ') + own;

    qint32 id = 0;
    bool saved = false;
    {
        // No new row or edit stays pending on the shared recordset after a failure.
        PendingRowGuard pending(*m_taxons);
        // VerifRegleTaxon and NomTaxon above seek the shared recordset, so they must run before
        // the row is opened for writing here.
        const bool ready = passOver(lcTaxonomy, adding ? "adding a taxon" : "editing a taxon", [&] {
            if (adding) {
                m_taxons->AddNew();
                for (int r = 1; r <= parentRank; ++r)
                    m_taxons->Fields(column(r)).setValue(hierarchy[size_t(r - 1)]);
                // The new row's own rank column takes its counter value, read straight after
                // AddNew. currentRank recognises the row's rank by that match.
                m_taxons->Fields(column(rank)).setValue(m_taxons->Fields(kIdColumn).Value());
            } else {
                // The seek is repeated because the lookups since the earlier seek moved the
                // recordset.
                seek(ID);
                m_taxons->Edit();
            }
        });
        // If AddNew or Edit failed, the guard drops whatever is pending when this scope ends.
        if (!ready)
            return false;
        // Display fields have no column of their own: "Nom Valide" and "Synonymes".
        for (const Cl_Editions::Field& field : tbedit.items()) {
            const QString target = field->champ();
            if (!field->valid() || target == QLatin1String("ID Valid") || target == QLatin1String("Synonymes")
                || target.startsWith(QLatin1String("@@")))
                continue;
            // Each column write is attempted on its own, so a failing column is logged and the
            // remaining columns are still written.
            passOver(lcTaxonomy, QStringLiteral("taxon column ") + target,
                     [&] { m_taxons->Fields(target).setValue(field->value().toQVariant()); });
        }
        passOver(lcTaxonomy, "taxon names", [&] {
            // Written after the field loop: the "Nom" field's column is "Nom Complet", so the raw
            // typed name that the loop wrote there is replaced by the built full name.
            m_taxons->Fields(QStringLiteral("Taxon")).setValue(own);
            m_taxons->Fields(kName).setValue(full);
            // When adding, this is the new row's counter. When editing, it is ID.
            id = m_taxons->Fields(kIdColumn).Value().toInt();
        });
        saved = SaveRecord(*m_taxons, false);
    }
    // Runs after the guard has ended and rebuilds full names below the taxon from its new one. An
    // engine error thrown by RebuildNomComplet is shown here with its number.
    passOver(lcTaxonomy, "rebuilding the full names", [&] { RebuildNomComplet(id); }, [](const db::Error& e) {
        desktop::MsgBox(QStringLiteral("Erreur N°") + QString::number(e.number())
                            + QStringLiteral("\r\nImpossibilité de reconstruire le nom complet du Taxon et de ses "
                                             "parents\r\nMerci de reporter ce Bug en indiquant le plus précisément le "
                                             "contexte"),
                        desktop::vbCritical + desktop::vbOKOnly, QStringLiteral("Bug dans la gestion de la taxinomie"));
    });
    if (saved) {
        // When adding, the tab held the parent's identifier until now. The recordset is left on
        // the saved taxon.
        tbedit.IDItem = id;
        seek(id);
        emit Change(id);
    }
    return saved;
}
