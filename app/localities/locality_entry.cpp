// Entering, filling and saving the editing tab of a locality (Cl_Localite).

#include "localities/locality_model.h"

#include <array>

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "editing/fields.h"
#include "localities/localities_log.h"
#include "models/model_services.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "registry/record_save.h"

namespace {

// The fields of a locality's tab, in order. A field without a column reads and writes
// the column of its caption.
struct TabField
{
    const char* caption; // UTF-8, as the texts below
    TypeChamp type;
    const char* column;
    const char* help;
    // False only for the name and the two coordinates, which must hold a value before the tab is
    // accepted.
    bool allowNull;
};

// The order matters: FillTabEdit gives entries 1 and 2 the first two coordinates and entry 4 an
// empty text. For an existing locality, each entry from kFirstRowField on is read from the row,
// and entry 0 is set from the caption.
constexpr std::array<TabField, 9> kTabFields = {{
    {"Nom de la Localité", ct_texte, "Nom Entier", "Nom de la localité", false},
    {"Longitude X1", ct_longitude, "LongDD", "Indiquez la longitude du point GPS (Décimale ou [W-E]ddd°mm'ss.000)", false},
    {"Latitude Y1", ct_latitude, "LatDD", "Indiquez la latitude du points GPS (Décimale ou [N-S]dd°mm'ss.000)", false},
    {"Altitude", ct_double, "", "Indiquez l'altitude du point", true},
    {"Référence GPS", ct_texte, "GPSRef", "Indiquez la référence GPS du point", true},
    {"X origine", ct_double, "Xorigine", "Indiquez l'origine en X du dispositif", true},
    {"Y origine", ct_double, "Yorigine", "Indiquez l'origine en Y du dispositif", true},
    {"Largeur", ct_double, "", "Indiquez la largeur (axe X) du dispositif", true},
    {"Longueur", ct_double, "", "Indiquez la longueur (axe Y) du dispositif", true},
}};

// Links a field to the previous one in the entry wizard.
constexpr qint32 kInterfaceFlag = 0x20000;
// The first field read from the row of an existing locality (the ones before it are the
// name and the coordinates).
constexpr int kFirstRowField = 3;

const QString kId = QStringLiteral("ID Localités");
// The short name column; the name field itself writes "Nom Entier", and Save copies it here before
// rebuilding the full name.
const QString kName = QString::fromUtf8("Localité");
const QString kFullName = QStringLiteral("Nom Entier");
const QString kPath = QStringLiteral("CodeRegion");

} // namespace

qint32 Cl_Localite::Add(qint32 FromIDLocalite)
{
    // Mode 1 makes the identifier the parent under which the new row goes.
    return enter(FromIDLocalite, 1);
}

qint32 Cl_Localite::Edit(qint32 IDlocalite)
{
    return enter(IDlocalite, 0);
}

qint32 Cl_Localite::enter(qint32 id, int mode)
{
    // The save callback never asks for alerts, so Save always runs with its second argument false.
    return models::EnterRecord(
        id, mode, [this](Cl_Editions& tab) { FillTabEdit(tab); },
        [this](Cl_Editions& tab) { return Save(tab, false); });
}

void Cl_Localite::FillTabEdit(Cl_Editions& tbedit)
{
    // For a new locality IDItem is the parent, so the caption and starting coordinates come from
    // the parent. For a parent of 0 no row is found and the world's coordinates apply: west -180,
    // north 90.
    seek(tbedit.IDItem);
    const qint32 positioned = IDcLocalite();
    // A row sought just above cannot be missing, so the zero set only stands in when Coordonnees
    // finds nothing.
    const Coordinates coordinates = Coordonnees(positioned).value_or(Coordinates{0, 0, 0, 0, 0});
    if (positioned != 0)
        tbedit.Caption = current(kName).toString();
    for (std::size_t i = 0; i < kTabFields.size(); ++i) {
        const TabField& f = kTabFields[i];
        Variant initial = Variant::missing();
        // Index 1 takes coordinates[0] (longitude or west edge) and index 2 takes coordinates[1]
        // (latitude or north edge); the GPS reference starts as an empty text rather than a
        // missing value.
        if (i == 1 || i == 2)
            initial = Variant(coordinates[i - 1]);
        else if (i == 4)
            initial = Variant(QString());
        tbedit.Add(QString::fromUtf8(f.caption), f.type, initial, QString::fromUtf8(f.help), QString::fromUtf8(f.column),
                   f.allowNull);
    }
    // Any non-zero ModeEdit is treated as new here, while Save only adds when ModeEdit is exactly
    // 1.
    if (tbedit.ModeEdit != 0) {
        tbedit.Caption += QStringLiteral(" (Nouvelle Localité)");
    } else if (positioned != 0) {
        const QList<Cl_Editions::Field> fields = tbedit.items();
        // The name field gets the short name, not the stored full name, because Save prefixes the
        // parent's name again on every write.
        if (!fields.isEmpty())
            fields.first()->ChpEdition()->setValue(Variant(tbedit.Caption));
        for (qsizetype i = kFirstRowField; i < fields.size(); ++i)
            fields.at(i)->ChpEdition()->setValue(Variant(current(fields.at(i)->champ())));
    }
    // Every field, including the first, gets the flag that links it to the previous one in the
    // wizard.
    for (const Cl_Editions::Field& field : tbedit.items()) {
        field->setNomModule(TableName());
        field->setMenuFlags(field->MenuFlags() | kInterfaceFlag);
    }
}

bool Cl_Localite::Save(Cl_Editions& tbedit, bool)
{
    // An unchanged tab counts as saved without touching the table.
    if (tbedit.Count() == 0)
        return false;
    if (!tbedit.Changed())
        return true;
    if (!m_localites)
        return false;
    // A locality is named: a tab whose name has no acceptable value is refused, and the
    // name field keeps its error text. (A map's calibration writes its edges alone.)
    const Cl_Editions::Field name = tbedit.Item(kFullName);
    // A tab without a "Nom Entier" field passes; one that has it must hold a valid, non-null
    // value.
    if (name && (!name->valid() || name->value().isNull()))
        return false;

    const bool adding = tbedit.ModeEdit == 1;
    QString parentName;
    QString parentPath;
    if (adding) {
        // CodeLocalite leaves the parent current, so the parent's short name is read right after;
        // a parent of 0 gives an empty path and no name.
        parentPath = CodeLocalite(tbedit.IDItem);
        if (IDcLocalite() != 0)
            parentName = current(kName).toString();
    } else {
        // Reading the parent moves the current row, so the locality is sought again before
        // editing; a row that has vanished ends the save.
        const qint32 parent = IDparent(tbedit.IDItem);
        if (parent > 0 && seek(parent))
            parentName = current(kName).toString();
        seek(tbedit.IDItem);
        if (IDcLocalite() == 0)
            return false;
    }

    db::Recordset& table = *m_localites;
    qint32 id = 0;
    bool renamed = false;
    {
        // No new row or edit stays pending on the shared recordset after a failure.
        PendingRowGuard pending(table);
        // A false result from passOver ends the save before any column is written.
        const bool started = passOver(lcLocalities, adding ? "adding a locality" : "editing a locality", [&] {
            if (adding) {
                table.AddNew();
                // Example: under parent path "12/45" the new row 311 gets "12/45/311" and depth 2.
                // At the top the path "/311" is trimmed to "311", depth 0.
                const QString path = TrimChar(parentPath + u'/' + table.Fields(kId).Value().toString(), QStringLiteral("/"));
                table.Fields(kPath).setValue(path);
                table.Fields(QStringLiteral("ID Type")).setValue(int(path.count(u'/')));
            } else {
                // The old short name is read before Edit. Only a stored, non-null name that
                // differs from the typed one marks a rename, so a new row never renames children.
                const QVariant stored = table.Fields(kName).Value();
                table.Edit();
                renamed = name && stored.isValid() && !stored.isNull() && stored.toString() != name->value().toString();
            }
            id = table.Fields(kId).Value().toInt();
        });
        if (!started)
            return false;
        // Invalid fields are skipped and keep the column's previous value; each column is written
        // in its own passOver, so one failing column does not stop the others.
        for (const Cl_Editions::Field& field : tbedit.items()) {
            if (!field->valid())
                continue;
            passOver(lcLocalities, QString::fromUtf8("locality column ") + field->champ(),
                     [&] { table.Fields(field->champ()).setValue(field->value().toQVariant()); });
        }
        const bool completed = passOver(lcLocalities, "naming a locality", [&] {
            // Example: typed "Placette 3" under "Massif nord" gives the short name "Placette 3"
            // and the full name "Massif nord - Placette 3". At the top the full name stays as
            // typed.
            const QString typed = table.Fields(kFullName).Value().toString();
            if (!typed.isEmpty())
                table.Fields(kName).setValue(typed);
            if (!parentName.isEmpty())
                table.Fields(kFullName).setValue(parentName + QStringLiteral(" - ") + typed);
        });
        // Leaving the block with false lets the guard drop the pending row or edit.
        if (!completed || !SaveRecord(table, false))
            return false;
    }
    tbedit.IDItem = id;
    tbedit.ModeEdit = 0;
    // This runs after the guard's block because RenameChildren moves the model's recordset away
    // from the saved row.
    if (renamed)
        RenameChildren(id);
    emit Change(id);
    return true;
}

void Cl_Localite::RenameChildren(qint32 id)
{
    // The full names of grandchildren are built from their own parent's short name, so only direct
    // children need rewriting.
    seek(id);
    if (IDcLocalite() < 1 || !m_base)
        return;
    QString prefix = current(kName).toString();
    if (!prefix.isEmpty())
        prefix += QStringLiteral(" - ");
    const QString path = current(kPath).toString();
    // The direct children: their path is this one, "/" and their own identifier.
    const QString sql = QStringLiteral("SELECT * FROM Localités WHERE Localités.[CodeRegion]=")
                        + db::quoteJetText(path + u'/') + QStringLiteral(" &Localités.[ID Localités]");
    passOver(lcLocalities, "renaming the children of a locality", [&] {
        const db::RecordsetPtr children = m_base->OpenRecordset(sql, db::dbOpenDynaset);
        for (; !children->IsEOF(); children->MoveNext()) {
            children->Edit();
            children->Fields(kFullName).setValue(prefix + children->Fields(kName).Value().toString());
            children->Update();
        }
    });
}
