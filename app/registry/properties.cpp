/*
 * Reads and writes the rows (Objet, Module, Nom, Value) of the "Propriétés" table through one
 * table recordset that the BaseProperties service opens on first use and keeps until
 * ClosePropertiesRecordset. GetProperty and SetProperty find a row by (objet, module, nom) on the
 * "Unique" index. PropertyByID finds it by its "ID Prop" key and, by the sign of ID, deletes,
 * updates or adds it; it then reads the row back and refreshes the tree node of a query or model,
 * or the slot's BaseSQL for a "Base" row. Engine errors are passed over and answered with false or
 * empty text.
 */
#include "registry/properties.h"

#include "common/list_helpers.h"
#include "common/messages.h"
#include "common/pass_over.h"
#include "registry/record_save.h"
#include "common/text_helpers.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "platform/desktop/message_service.h"
#include "registry/host_services.h"
#include "registry/registry_log.h"
#include "registry/module_registry.h"

namespace {

const QString kTable = QStringLiteral("Propriétés");
const QString kUnique = QStringLiteral("Unique");
const QString kPrimaryKey = QStringLiteral("PrimaryKey");
// The number of the delete question passed to ShowMessage; its answer is compared with vbYes.
constexpr int kAskDeleteProperty = 401;

QString textOf(const db::Recordset& recordset, const QString& column)
{
    // A null value reads as empty text, so a null and an empty value cannot be told apart here.
    const QVariant value = recordset.Fields(column).Value();
    return value.isNull() ? QString() : value.toString();
}

void setText(db::Recordset& recordset, const QString& column, const QString& value)
{
    recordset.Fields(column).setValue(value);
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Seeks the row (objet, module, nom) on the "Unique" index; true when found.
bool seekUnique(db::Recordset& recordset, const QString& objet, const QString& module, const QString& nom)
{
    // The index is set on every seek because PropertyByID switches the shared recordset to
    // "PrimaryKey".
    recordset.setIndex(kUnique);
    recordset.Seek(QStringLiteral("="), {objet, module, nom});
    return !recordset.NoMatch();
}

// A property as the log names it.
QString propertyName(const QString& objet, const QString& module, const QString& nom)
{
    return QStringLiteral("property ") + objet + u'/' + module + u'/' + nom;
}

// For example ID 12 with "Requête" gives "12-query"; any other kind gives an empty key, and the
// tree callers then do nothing.
QString nodeKey(qint32 ID, const QString& objet)
{
    if (objet == QStringLiteral("Requête"))
        return QString::number(ID) + QStringLiteral("-query");
    if (objet == QStringLiteral("Modèle"))
        return QString::number(ID) + QStringLiteral("-model");
    return QString();
}

// Deletes the current row, asking first when confirm.
bool deleteCurrent(db::Recordset& recordset, qint32& ID, QString& objet, QString& module, QString& nom,
                   QString& value, bool confirm)
{
    // objet is read from the row, overwriting the caller's, and the question shows it as "objet :
    // nom".
    objet = textOf(recordset, QStringLiteral("Objet"));
    if (confirm) {
        const QString question = objet + QStringLiteral(" : ") + textOf(recordset, QStringLiteral("Nom"));
        if (ShowMessage(kAskDeleteProperty, question).toLong() != desktop::vbYes)
            return false;
    }
    if (!DeleteRecord(recordset))
        return false;
    // qAbs because the caller marks a deletion with a negative ID.
    RemovePropertyNode(qAbs(ID), objet);
    // The caller's values are cleared, leaving it holding no row.
    ID = 0;
    objet.clear();
    module.clear();
    nom.clear();
    value.clear();
    return true;
}

// Writes the given name, value and module into the current row.
bool updateCurrent(db::Recordset& recordset, const QString& module, QString& nom, const QString& value)
{
    recordset.Edit();
    PendingRowGuard guard(recordset);
    // CleanFieldName works on the caller's nom, so the caller gets back the cleaned name.
    CleanFieldName(nom);
    // An empty value, a blank name or a blank module leaves that column as stored; a written value
    // is trimmed first.
    if (!value.isEmpty())
        setText(recordset, QStringLiteral("Value"), value.trimmed());
    if (!isBlank(nom))
        setText(recordset, QStringLiteral("Nom"), nom);
    if (!isBlank(module))
        setText(recordset, QStringLiteral("Module"), module);
    return SaveRecord(recordset, false);
}

// Adds a row under a name that the user confirms free.
bool addRow(db::Recordset& recordset, const QString& objet, const QString& module, QString& nom, const QString& value)
{
    // A row needs a kind, a module and a value; when the name is blank, the user is asked for one.
    if (isBlank(module) || isBlank(objet) || isBlank(value))
        return false;
    if (isBlank(nom)) {
        nom = desktop::InputBox(QStringLiteral("Indiquez le nom unique de la nouvelle propriété '") + objet + QLatin1Char('\''),
                                QStringLiteral("Ajout - ") + objet);
        if (isBlank(nom))
            return false;
    }
    CleanFieldName(nom);
    // Asks again for as long as (objet, module, nom) exists already; a blank answer gives up
    // without adding.
    while (seekUnique(recordset, objet, module, nom)) {
        const QString answer = desktop::InputBox(QStringLiteral("Nom déja existant ! Indiquez un nom unique pour la propriété"),
                                                 objet + QStringLiteral(" du Module ") + module, nom);
        if (isBlank(answer))
            return false;
        nom = answer;
    }
    recordset.AddNew();
    PendingRowGuard guard(recordset);
    setText(recordset, QStringLiteral("Objet"), objet);
    setText(recordset, QStringLiteral("Module"), module);
    setText(recordset, QStringLiteral("Nom"), nom);
    setText(recordset, QStringLiteral("Value"), value);
    return SaveRecord(recordset, false);
}

// Reads the current row back into the five values and files it where it belongs.
bool readBack(db::Recordset& recordset, qint32& ID, QString& objet, QString& module, QString& nom, QString& value)
{
    // Every caller value, ID included, takes the saved row's content, so an added row gives back
    // its new key.
    ID = recordset.Fields(QStringLiteral("ID Prop")).Value().toInt();
    objet = textOf(recordset, QStringLiteral("Objet"));
    module = textOf(recordset, QStringLiteral("Module"));
    nom = textOf(recordset, QStringLiteral("Nom"));
    value = textOf(recordset, QStringLiteral("Value"));
    if (objet != QStringLiteral("Base")) {
        UpdatePropertyNode(nom, ID, objet);
        return true;
    }
    // For a "Base" row the value becomes BaseSQL of the module's slot; a module that ColAddin does
    // not hold answers false.
    const qint16 slot = ColAddin.Item(module);
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return false;
    TabAddins[std::size_t(slot)].BaseSQL = value;
    return true;
}

} // namespace

OMBREL_DEFINE_SERVICE(registry::BaseProperties, "registry.BaseProperties")

namespace registry {

std::shared_ptr<db::Recordset> BaseProperties::recordset()
{
    // Cached: a failed open leaves it null, and the next call tries again.
    if (m_recordset)
        return m_recordset;
    const auto database = MainDB();
    if (!database)
        return nullptr;
    passOver(lcRegistry, "opening the properties table",
             [&] { m_recordset = database->OpenRecordset(kTable, db::dbOpenTable); });
    return m_recordset;
}

void BaseProperties::close()
{
    if (m_recordset)
        passOver(lcRegistry, "closing the properties table", [&] { m_recordset->Close(); });
    // Reset even when Close was refused, so the next use opens a fresh recordset.
    m_recordset.reset();
}

} // namespace registry

std::shared_ptr<db::Recordset> PropertiesRecordset()
{
    registry::BaseProperties* properties = services::get<registry::BaseProperties>();
    // A missing service gives null, which every caller treats as "no table".
    return properties ? properties->recordset() : nullptr;
}

void ClosePropertiesRecordset()
{
    if (services::isInstalled<registry::BaseProperties>())
        services::get<registry::BaseProperties>()->close();
}

QString GetProperty(const QString& module, const QString& nom, const QString& objet)
{
    const auto recordset = PropertiesRecordset();
    if (!recordset)
        return QString();
    // Empty both for a missing row and for an error, which the caller cannot tell from an empty
    // stored value.
    return passOverValue(lcRegistry, propertyName(objet, module, nom), [&] {
               return seekUnique(*recordset, objet, module, nom) ? textOf(*recordset, QStringLiteral("Value"))
                                                                 : QString();
           })
        .value_or(QString());
}

bool SetProperty(const QString& module, const QString& nom, const QString& objet, const QString& value)
{
    const auto recordset = PropertiesRecordset();
    if (!recordset)
        return false;
    return passOverValue(lcRegistry, QStringLiteral("writing ") + propertyName(objet, module, nom), [&] {
        if (!seekUnique(*recordset, objet, module, nom)) {
            recordset->AddNew();
        } else {
            const QVariant stored = recordset->Fields(QStringLiteral("Value")).Value();
            // An equal stored value answers true without writing; a null stored value counts as
            // different, even from an empty value.
            if (!stored.isNull() && stored.toString() == value)
                return true;
            recordset->Edit();
        }
        PendingRowGuard guard(*recordset);
        // Only a new row gets its three key columns; an edited row keeps them and changes only
        // Value.
        if (recordset->EditMode() == db::dbEditAdd) {
            setText(*recordset, QStringLiteral("Objet"), objet);
            setText(*recordset, QStringLiteral("Module"), module);
            setText(*recordset, QStringLiteral("Nom"), nom);
        }
        setText(*recordset, QStringLiteral("Value"), value);
        return SaveRecord(*recordset, true);
    }).value_or(false);
}

QString SQLProperties(const QString& objets, const QString& module, bool shortColumns)
{
    // The short form gives only Nom, DateModify and the key renamed _ID.
    const QString columns = shortColumns ? QStringLiteral("[Nom],[DateModify],[ID Prop] as _ID") : QStringLiteral("*");
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Propriétés ");
    const QString kinds = ListClean(objets, QStringLiteral(","));
    QString prefix = QStringLiteral("WHERE (");
    // For example kinds "A,B" and module "M" give WHERE ((Objet=A) OR (Objet=B) ) AND (Module=M),
    // each text quoted by quoteJetText; with neither given there is no WHERE clause.
    if (!kinds.isEmpty()) {
        for (const QString& kind : kinds.split(QLatin1Char(','))) {
            sql += prefix + QStringLiteral("([Objet]=") + db::quoteJetText(kind) + QStringLiteral(") ");
            prefix = QStringLiteral("OR ");
        }
        sql += QStringLiteral(") ");
        prefix = QStringLiteral("AND (");
    }
    if (!module.isEmpty())
        sql += prefix + QStringLiteral("[Module]=") + db::quoteJetText(module) + QLatin1Char(')');
    return sql;
}

bool PropertyByID(qint32& ID, QString& objet, QString& module, QString& nom, QString& value, bool confirm)
{
    const auto recordset = PropertiesRecordset();
    if (!recordset)
        return false;
    return passOverValue(lcRegistry, QStringLiteral("property %1").arg(ID), [&] {
        // ID sign selects the work: negative deletes the row |ID|, positive updates it, zero adds
        // a row.
        if (ID != 0) {
            recordset->setIndex(kPrimaryKey);
            recordset->Seek(QStringLiteral("="), {qAbs(ID)});
            if (recordset->NoMatch()) {
                // A row deleted meanwhile is gone: deleting it again must not add one.
                if (ID < 0)
                    return false;
                // A positive ID that no longer exists turns into an addition under the given
                // values.
                ID = 0;
            }
        }
        if (ID < 0)
            return deleteCurrent(*recordset, ID, objet, module, nom, value, confirm);
        if (ID > 0) {
            // With both name and value blank, nothing is written, but the row is still read back
            // into the caller's values.
            if (!(nom + value).trimmed().isEmpty() && !updateCurrent(*recordset, module, nom, value))
                return false;
        } else if (!addRow(*recordset, objet, module, nom, value)) {
            return false;
        }
        return readBack(*recordset, ID, objet, module, nom, value);
    }).value_or(false);
}

void UpdatePropertyNode(const QString& nom, qint32 ID, const QString& objet)
{
    // Only queries and models have nodes; for any other kind the key is empty and nothing happens.
    const QString key = nodeKey(ID, objet);
    registry::MainTree* tree = registry::mainTree();
    if (key.isEmpty() || !tree)
        return;
    tree->AddNode(objet, key, nom);
    tree->SetNodeImage(key, objet);
    tree->SetNodeText(key, nom);
}

void RemovePropertyNode(qint32 ID, const QString& objet)
{
    const QString key = nodeKey(ID, objet);
    registry::MainTree* tree = registry::mainTree();
    if (key.isEmpty() || !tree)
        return;
    tree->RemoveNode(key);
}

std::shared_ptr<Cl_Editions> CloneTabEdition(const std::shared_ptr<Tabedition>& tab)
{
    auto fields = std::make_shared<Cl_Editions>();
    fields->setTabedition(tab);
    return fields;
}

void ReleaseModuleRecordsets()
{
    for (AddinInfo& slot : TabAddins) {
        // The recordset is reset even when its Close was refused.
        if (slot.Recordset)
            passOver(lcRegistry, QStringLiteral("closing the recordset of ") + slot.NomModule,
                     [&] { slot.Recordset->Close(); });
        slot.Recordset.reset();
        // The key column belonged to the recordset just released.
        slot.IDFieldObject = nullptr;
    }
    // The properties recordset is closed last, after every module slot.
    ClosePropertiesRecordset();
}
