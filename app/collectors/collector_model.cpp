/*
 * Cl_Collecteur owns the "Collecteurs" table: construction makes sure the table exists and opens
 * one shared recordset, whose position every seek moves and most readers then use. Names, single
 * rows and whole lists are read through that recordset or through queries on the base. Adding and
 * editing go through an editing tab: FillTabEdit fills it from kTabFields and the current row, and
 * Save writes it back through writeTab under a pending-row guard. Save then emits Change. Delete
 * runs one SQL deletion and emits Refresh(false), a Delete per identifier, then Refresh(true),
 * refreshing the module counts when rows were removed.
 */
#include "collectors/collector_model.h"

#include <QStringList>

#include <array>

#include "collectors/collectors_log.h"
#include "common/messages.h"
#include "common/pass_over.h"
#include "common/table_schema.h"
#include "registry/record_save.h"
#include "editing/fields.h"
#include "platform/db/jet_quote.h"
#include "platform/desktop/message_service.h"
#include "registry/module_counts.h"
#include "models/model_services.h"

namespace {

using schema::Counter;
using schema::Required;
using schema::ZeroLengthRefused;

// The table's shape as EnsureTable creates it. "Bot" carries the default "True", and "Collecteur"
// is required and refuses an empty string.
constexpr std::array<schema::Column, 7> kColumns = {{
    {"ID Collecteurs", db::dbLong, 0, Counter},
    {"Collecteur", db::dbText, 255, Required | ZeroLengthRefused},
    {"Initiales", db::dbText, 50, Required},
    {"Bot", db::dbBoolean, 0, Required, "True"},
    {"Organisme", db::dbText, 30},
    {"DateCreate", db::dbText, 30},
    {"DateModify", db::dbText, 30},
}};

constexpr std::array<schema::Index, 2> kIndexes = {{
    {"PrimaryKey", "ID Collecteurs", true, true, false},
    {"Unique", "Collecteur", false, true, false},
}};

constexpr schema::Table kTable = {.name = "Collecteurs", .columns = kColumns, .indexes = kIndexes, .fillAddedColumns = true};

// The fields of a collector's editing tab, in order.
struct TabField
{
    const char* caption;
    TypeChamp type;
    const char* column;
    const char* help;
    bool allowNull;
    bool startsTrue; // the initial value: true, else none
};

// Each column named here must exist in kColumns, because FillTabEdit reads the stored value
// through it. Only "Organisme" accepts no value, and only "Botaniste" starts as true in a new
// entry.
constexpr std::array<TabField, 4> kTabFields = {{
    {"Nom", ct_texte, "Collecteur", "Indiquez le nom du ou des collecteurs(s)", false, false},
    {"Initiales", ct_texte, "Initiales", "Indiquez les initiales", false, false},
    {"Botaniste", ct_boolean, "Bot", "S'agit il d'un botaniste?", false, true},
    {"Organisme", ct_texte, "Organisme", "Indiquez éventuellement le nom de l'organisme", true, false},
}};

const QString kIdColumn = QStringLiteral("ID Collecteurs");
const QString kUndefined = QStringLiteral("< Indéfini >");
const QString kCountsNotice = QStringLiteral("Botanistes");

// The column of a display format.
QString formatColumn(int format)
{
    // Format 1 gives the initials, 2 the organisation, and 0 or any other number, say 5, gives the
    // name.
    switch (format) {
    case 1: return QStringLiteral("Initiales");
    case 2: return QStringLiteral("Organisme");
    default: return QStringLiteral("Collecteur");
    }
}

// The number at the start of a list item, as the prompt names it; 0 when there is none.
qint32 itemNumber(const QString& item)
{
    // Leading and trailing spaces are dropped, but any other character makes it 0. For example, "
    // 12 " gives 12 and "12a" gives 0.
    bool ok = false;
    const qint32 id = item.trimmed().toInt(&ok);
    return ok ? id : 0;
}

} // namespace

Cl_Collecteur::Cl_Collecteur(db::DatabasePtr base, QObject* parent) : QObject(parent), m_base(std::move(base))
{
    // Without a base the recordset stays null; Count and ListRows then give nothing, and Save and
    // Delete refuse.
    if (!m_base)
        return;
    // The table is ensured before opening, so the recordset is opened on a table that exists.
    models::EnsureTable(*m_base, kTable);
    m_collecteurs = models::OpenModelTable(*m_base, QString::fromUtf8(kTable.name));
}

Cl_Collecteur::~Cl_Collecteur() = default;

bool Cl_Collecteur::seek(qint32 id)
{
    return models::SeekID(m_collecteurs.get(), id);
}

qint32 Cl_Collecteur::IDcBotaniste() const
{
    // After a seek, the rest of the class treats 0 here as no row found.
    return models::CurrentID(m_collecteurs.get(), kIdColumn);
}

void Cl_Collecteur::setIDcBotaniste(qint32 IDBotaniste)
{
    // A failed seek is ignored here; callers check IDcBotaniste afterwards.
    seek(IDBotaniste);
}

QString Cl_Collecteur::NomBotaniste(qint32 IDBotaniste, int Format)
{
    // This moves the shared recordset as a side effect; an identifier not found gives "< Indéfini
    // >".
    if (!seek(IDBotaniste))
        return kUndefined;
    return models::CurrentValue(m_collecteurs.get(), formatColumn(Format)).toString();
}

QString Cl_Collecteur::TableName()
{
    return QString::fromUtf8(kTable.name);
}

qint32 Cl_Collecteur::Add()
{
    // Mode 1 with identifier 0 opens the tab for a new collector. The module counts are refreshed
    // only when a positive identifier comes back.
    const qint32 id = EditCollecteur(0, 1);
    if (id > 0)
        RefreshModuleCounts(kCountsNotice);
    return id;
}

qint32 Cl_Collecteur::Edit(qint32 IDBotaniste)
{
    return EditCollecteur(IDBotaniste, 0);
}

qint32 Cl_Collecteur::EditCollecteur(qint32 IDBotaniste, int mode)
{
    // A negative identifier returns 0 without opening any tab.
    if (IDBotaniste < 0)
        return 0;
    // The tab is filled by FillTabEdit and saved with Save without a confirmation prompt.
    return models::EnterRecord(
        IDBotaniste, mode, [this](Cl_Editions& tab) { FillTabEdit(tab); },
        [this](Cl_Editions& tab) { return Save(tab, false); });
}

bool Cl_Collecteur::confirmDelete(const QStringList& items)
{
    QString prompt;
    // A single item is named through the number it starts with; several items are only counted.
    if (items.size() == 1)
        prompt = QStringLiteral("Vous allez SUPPRIMER le Collecteur \"") + NomBotaniste(itemNumber(items.first()), 0)
            + QStringLiteral("\"...!!!\r");
    else
        prompt = QStringLiteral("Vous allez SUPPRIMER les ") + QString::number(items.size())
            + QStringLiteral(" Collecteurs sélectionnés...!!!\r");
    prompt += QStringLiteral("La suppression d'un Collecteur entraîne la rupture définitive des liens\r\r"
                             "Supprimer les Collecteurs sélectionnés ?");
    // Only a Yes answer confirms; any other answer refuses the deletion.
    return desktop::MsgBox(prompt, desktop::vbYesNo + desktop::vbCritical, QStringLiteral("Suppression..."))
        == desktop::vbYes;
}

int Cl_Collecteur::Delete(QString& sIDBotanistes, bool WithOutAlert, const QString& Sep)
{
    if (sIDBotanistes.isEmpty())
        return 0;
    // With no separator the whole string is a single item.
    const QStringList items = Sep.isEmpty() ? QStringList{sIDBotanistes} : sIDBotanistes.split(Sep);
    if (!WithOutAlert && !confirmDelete(items))
        return 0;

    auto count = [this]() -> qint64 {
        return passOverValue(lcCollectors, "counting collectors",
                             [&]() -> qint64 { return m_collecteurs ? m_collecteurs->RecordCount() : 0; })
            .value_or(0);
    };
    // The count before deletion is taken so the result can be the rows actually removed, not the
    // identifiers requested.
    const qint64 before = count();
    emit Refresh(false);
    // The caller's string is rewritten in place with "," between identifiers.
    if (!Sep.isEmpty())
        sIDBotanistes.replace(Sep, QStringLiteral(","));

    // Only decimal identifiers reach the statement: a list holding anything else is
    // refused whole, as the engine refuses a list it cannot read.
    QStringList ids;
    // The confirmation has already been asked by this point, so an unreadable list like "3;x" with
    // ";" is refused after the user agreed. Both Refresh signals are still emitted, and 0 is
    // returned.
    for (const QString& item : items) {
        bool ok = false;
        const qint32 id = item.trimmed().toInt(&ok);
        if (!ok) {
            ids.clear();
            break;
        }
        ids << QString::number(id);
    }
    int deleted = 0;
    if (!ids.isEmpty() && m_base) {
        passOver(lcCollectors, "deleting collectors", [&] {
            // If the deletion fails, passOver skips the rest of the block: no Requery, no Delete
            // signals, and deleted stays 0.
            m_base->Execute(QStringLiteral("DELETE * FROM Collecteurs WHERE Collecteurs.[ID Collecteurs] IN (")
                                + ids.join(u',') + u')',
                            db::dbFailOnError);
            if (m_collecteurs)
                m_collecteurs->Requery();
            // A Delete signal goes out for every requested identifier, including one that matched
            // no row.
            for (const QString& id : ids)
                emit Delete(id.toInt());
            // For example, 10 rows before, a request for "4,7,99", and 99 missing leaves 8 rows,
            // so deleted is 2.
            deleted = int(before - count());
        });
    }
    // Refresh(true) is emitted whatever happened, closing the Refresh(false) sent before the
    // deletion.
    emit Refresh(true);
    if (deleted > 0)
        RefreshModuleCounts(kCountsNotice);
    return deleted;
}

int Cl_Collecteur::Count() const
{
    // Gives 0 both when there is no recordset and when reading the count fails.
    return passOverValue(lcCollectors, "counting collectors",
                         [&]() -> int { return m_collecteurs ? m_collecteurs->RecordCount() : 0; })
        .value_or(0);
}

namespace {

// The positions of a list's columns in a recordset, found once per list.
struct ListColumns
{
    // Holds references to the recordset's fields found once, so read() only takes values from the
    // current row. The struct must not outlive that recordset.
    explicit ListColumns(const db::Recordset& records)
        : id(records.Fields(kIdColumn)),
          name(records.Fields(QStringLiteral("Collecteur"))),
          initials(records.Fields(QStringLiteral("Initiales"))),
          bot(records.Fields(QStringLiteral("Bot"))),
          organisme(records.Fields(QStringLiteral("Organisme")))
    {
    }
    CollectorRow read() const
    {
        return CollectorRow{id.Value().toInt(), name.Value(), initials.Value(), bot.Value(), organisme.Value()};
    }

    db::Field& id;
    db::Field& name;
    db::Field& initials;
    db::Field& bot;
    db::Field& organisme;
};

} // namespace

bool Cl_Collecteur::ListRows(const QString& query, std::vector<CollectorRow>& rows)
{
    rows.clear();
    // An empty query on an empty table succeeds at once with no rows.
    if (query.isEmpty() && Count() == 0)
        return true;
    const bool read = passOver(lcCollectors, QStringLiteral("botanist list ") + query, [&] {
        // An empty query walks the shared recordset, leaving it at its end; a query opens its own
        // dynaset, or falls back to the shared recordset when there is no base.
        db::RecordsetPtr records = m_collecteurs;
        if (!query.isEmpty() && m_base)
            records = m_base->OpenRecordset(query, db::dbOpenDynaset);
        if (!records || (records->IsBOF() && records->IsEOF()))
            return;
        records->MoveFirst();
        const ListColumns columns(*records);
        for (; !records->IsEOF(); records->MoveNext())
            rows.push_back(columns.read());
    });
    // A failure partway through discards the rows already read, so the caller gets all rows or
    // none.
    if (!read)
        rows.clear();
    return read;
}

QList<QVariant> Cl_Collecteur::Organismes()
{
    QList<QVariant> values;
    if (!m_base)
        return values;
    passOver(lcCollectors, "organisations of the collectors", [&] {
        // GROUP BY gives each distinct organisation once.
        db::RecordsetPtr rows = m_base->OpenRecordset(
            QStringLiteral("SELECT Collecteurs.Organisme From Collecteurs GROUP BY Collecteurs.Organisme"), db::dbOpenDynaset);
        for (; !rows->IsEOF(); rows->MoveNext())
            values.append(rows->Fields(0).Value());
    });
    return values;
}

bool Cl_Collecteur::RowOf(qint32 IDBotaniste, CollectorRow& row)
{
    // The row is read from the shared recordset only after the seek has put it on the collector.
    if (!seek(IDBotaniste))
        return false;
    return passOver(lcCollectors, "reading a collector", [&] { row = ListColumns(*m_collecteurs).read(); });
}

void Cl_Collecteur::SearchBotanistes(QAbstractItemModel& Combo, const QString& sTextSearch)
{
    QList<models::ListItem> items;
    if (m_base) {
        auto statement = [](const QString& pattern) {
            QString sql = QStringLiteral("SELECT [ID Collecteurs],[Collecteur] From Collecteurs");
            // The pattern is quoted for Jet and matched against both name and initials. An empty
            // pattern lists every collector, always ordered by name.
            if (!pattern.isEmpty()) {
                const QString quoted = db::quoteJetText(pattern);
                sql += QStringLiteral(" WHERE [Collecteur] LIKE ") + quoted + QStringLiteral(" OR [Initiales] LIKE ") + quoted;
            }
            return sql + QStringLiteral(" ORDER BY [Collecteur]");
        };
        items = models::SearchListItems(*m_base, sTextSearch, statement);
    }
    // Without a base, the combo's model is filled with an empty list.
    models::FillList(Combo, items);
}

void Cl_Collecteur::FillTabEdit(Cl_Editions& tbedit)
{
    tbedit.Clear();
    for (const TabField& f : kTabFields)
        tbedit.Add(QString::fromUtf8(f.caption), f.type, f.startsTrue ? Variant(true) : Variant::missing(),
                   QString::fromUtf8(f.help), QString::fromUtf8(f.column), f.allowNull);
    tbedit.Caption = QStringLiteral("< Nouveau botaniste >");
    // A new entry (ModeEdit 1 or more) keeps the defaults of kTabFields and the "< Nouveau
    // botaniste >" caption.
    if (tbedit.ModeEdit >= 1)
        return;
    seek(tbedit.IDItem);
    // An identifier not found also leaves the defaults.
    if (IDcBotaniste() == 0)
        return;
    for (const Cl_Editions::Field& field : tbedit.items()) {
        field->ChpEdition()->setValue(Variant(models::CurrentValue(m_collecteurs.get(), field->champ())));
        field->setNomModule(TableName());
    }
    // The caption becomes the stored name when the tab has a "Nom" field.
    if (const Cl_Editions::Field name = tbedit.Item(QStringLiteral("Nom")))
        tbedit.Caption = name->ChpEdition()->value().toString();
}

bool Cl_Collecteur::writeTab(Cl_Editions& tbedit, bool adding, qint32& id)
{
    db::Recordset& table = *m_collecteurs;
    // The identifier is read right after AddNew or Edit, so Save can later seek the row it just
    // wrote.
    const bool ready = passOver(lcCollectors, adding ? "adding a collector" : "editing a collector", [&] {
        if (adding)
            table.AddNew();
        else
            table.Edit();
        id = table.Fields(kIdColumn).Value().toInt();
    });
    if (!ready)
        return false;
    // A field whose value is not valid keeps the stored one; a column the engine refuses
    // is passed over.
    for (const Cl_Editions::Field& field : tbedit.items()) {
        // Fields that are not valid keep the stored value; each column is written on its own, so
        // one refused column does not stop the others.
        if (!field->valid())
            continue;
        passOver(lcCollectors, QStringLiteral("collector column ") + field->champ(),
                 [&] { table.Fields(field->champ()).setValue(field->value().toQVariant()); });
    }
    return true;
}

bool Cl_Collecteur::Save(Cl_Editions& tbedit, bool WithAlertMsg)
{
    // An empty tab fails, while an unchanged tab succeeds without writing anything.
    if (tbedit.Count() == 0)
        return false;
    if (!tbedit.Changed())
        return true;
    if (!m_collecteurs)
        return false;
    const bool adding = tbedit.ModeEdit == 1;
    // An edit needs its row to exist; the seek also puts the shared recordset on the row that Edit
    // will change.
    if (!adding) {
        seek(tbedit.IDItem);
        if (IDcBotaniste() == 0)
            return false;
    }
    // With the alert on, only a Yes to message 21 lets the save go on.
    if (WithAlertMsg && ShowMessage(21).toLong() != desktop::vbYes)
        return false;
    qint32 id = 0;
    {
        // No new row or edit stays pending on the shared recordset after a failure.
        PendingRowGuard pending(*m_collecteurs);
        // The guard's scope ends before the seek, so a failed write or save leaves no pending row
        // on the shared recordset.
        if (!writeTab(tbedit, adding, id) || !SaveRecord(*m_collecteurs, false))
            return false;
    }
    // After saving, the recordset is moved back onto the saved row, and the tab's IDItem takes the
    // new identifier, so a tab that added a row now refers to it.
    seek(id);
    tbedit.IDItem = id;
    emit Change(id);
    return true;
}
