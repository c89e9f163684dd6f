/*
 * Brings the stored table of a module in the open base up to the module's structure rows.
 * CreateModuleTable takes the slot's name and tab, then standingTable finds or defines the table
 * and adds the key, field and reserved columns. Next, ensureRelation adds the cascade relation
 * from "Individus", and buildIndexes drops the indexes not standing as wanted and creates the
 * missing ones. One EngineSteps object follows the whole run: the engine writes and lookups go
 * through its attempt, which passes a refusal over and keeps its number and text, so a later
 * message can quote the most recent refusal.
 */
#include "registry/module_tables.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "common/pass_over.h"
#include "common/table_schema.h"
#include "common/text_helpers.h"
#include "contract/field.h"
#include "contract/field_tab.h"
#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "registry/field_definitions.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"

namespace registry {

namespace {

using registry::kIndividus;
// Used three ways: as the reserved link column, as both sides of the relation's field, and as the
// only field of "IndividuUnique".
const QString kLinkColumn = QStringLiteral("ID Individus");
const QString kPrimaryKey = QStringLiteral("PrimaryKey");
const QString kMixUnique = QStringLiteral("MixUnique");
const QString kIndividuUnique = QStringLiteral("IndividuUnique");

// A required rule the rows refused goes to the broken-rule sink, when one is set.
void handOverRequired(const QString& table, const QString& column)
{
    // The sink receives the table, its key column ("ID " + table), the refused column and the
    // kind; a required rule belongs to no index, so the index name is empty.
    schema::HandOverBrokenRule({table, QStringLiteral("ID ") + table, {column}, schema::BrokenRule::Kind::Required, QString()});
}

// One row of kTypeColumns: a field type, the engine type of its column, a Text size where 0 keeps
// the engine's default, and the zero-length rule that only Memo columns set.
struct TypeColumn
{
    TypeChamp type;
    int dbType;
    int size;
    ZeroLength zeroLength;
};

// The column of each field type; a type missing here gives no column.
constexpr std::array<TypeColumn, 16> kTypeColumns = {{
    {ct_label, db::dbText, 0, ZeroLength::Default},
    {ct_longitude, db::dbDouble, 0, ZeroLength::Default},
    {ct_latitude, db::dbDouble, 0, ZeroLength::Default},
    {ct_texte, db::dbText, 0, ZeroLength::Default},
    {ct_boolean, db::dbBoolean, 0, ZeroLength::Default},
    {ct_double, db::dbDouble, 0, ZeroLength::Default},
    {ct_long, db::dbLong, 0, ZeroLength::Default},
    {ct_date, db::dbText, 30, ZeroLength::Default},
    {ct_image, db::dbText, 0, ZeroLength::Default},
    {ct_textRTF, db::dbMemo, 0, ZeroLength::Allowed},
    {ct_lscheck, db::dbMemo, 0, ZeroLength::Refused},
    {ct_lsitems, db::dbText, 0, ZeroLength::Default},
    {ct_lsbotanistes, db::dbLong, 0, ZeroLength::Default},
    {ct_lslocalites, db::dbLong, 0, ZeroLength::Default},
    {ct_lstaxons, db::dbLong, 0, ZeroLength::Default},
    {ct_lsliens, db::dbLong, 0, ZeroLength::Default},
}};

// One reserved column; ensureReservedColumns applies Required and the default when it creates the
// column, and adds them later to a column that lacks them.
struct ReservedColumn
{
    const char* name;
    int type;
    int size;
    bool required;
    const char* defaultValue; // as the engine reads it
    bool linksIndividual;     // absent from the table of individuals
};

// After the field columns, in this order.
constexpr std::array<ReservedColumn, 5> kReservedColumns = {{
    {"ID Individus", db::dbLong, 0, true, nullptr, true},
    {"KeyParent", db::dbText, 50, false, nullptr, true},
    {"DateCreate", db::dbText, 30, false, nullptr, false},
    {"DateModify", db::dbText, 30, false, nullptr, false},
    {"Locked", db::dbBoolean, 0, false, "False", false},
}};

// The messages, by what failed: %1 the error text, %2 the module, %3 a third name.
enum class TableFailure { KeyColumn, Table, PrimaryKey, MixUnique, IndividuUnique, UniqueField };

struct FailureMessage
{
    TableFailure failure;
    bool critical; // the module cannot be opened
    const char16_t* text;
};

// Every text takes %1 (the error text) and %2 (the module); only the two unique-index texts also
// use %3, which report fills with a third name.
constexpr std::array<FailureMessage, 6> kMessages = {{
    {TableFailure::KeyColumn, true,
     u"ERREUR Critique < Création des Champs > : Le champ Index est introuvable dans la base de données !\r%1\r"
     u"Impossible d'ouvrir le module %2"},
    {TableFailure::Table, true,
     u"ERREUR Critique < Création de la base des données > - N° %1\r\rImpossible d'ouvrir le module %2"},
    {TableFailure::PrimaryKey, true,
     u"ERREUR Critique < Création de l'Index Primaire > N° : %1\r\rImpossible d'ouvrir le module %2"},
    {TableFailure::MixUnique, false,
     u"ERREUR Non Critique < Création d'une clef Mixteunique pour le module > %2\rN° : %1\r\r"
     u"Impossible de charger l'index Combinaison Unique définie dans le module. Vérifiez la cohérence de la Clef "
     u"Mixte Unique pour le module %2\r-> La Clef Mixte Unique est désactivée pour ce module"},
    {TableFailure::IndividuUnique, false,
     u"ERREUR Non Critique < Création d'une règle d'unicité pour le champ > %2.%3\rN° : %1\r\r"
     u"Impossible de charger l'index 'IndividuUnique'. Vérifiez la pertinence de cet index vis-à-vis des données.\r"
     u"Un seul enregistrement pour chaque individu ! \r\r-> Cet index unique est actuellement désactivé."},
    {TableFailure::UniqueField, false,
     u"ERREUR Non Critique < Création d'une règle d'unicité pour un champ > %2.%3\rN° : %1\r\r"
     u"Impossible de charger l'index Unique. Vérifiez la cohérence de cet index unique vis-à-vis des valeurs "
     u"existantes pour le champ %3 du module %2\r\r-> Cet index unique est actuellement désactivé."},
}};

// Linear search by failure; a failure absent from kMessages would fall back to the first (key
// column) message.
const FailureMessage& messageOf(TableFailure failure)
{
    for (const FailureMessage& message : kMessages) {
        if (message.failure == failure)
            return message;
    }
    return kMessages.front();
}

// The engine calls of one run: each refusal is passed over and remembered, so that a
// failed check can tell the most recent one.
class EngineSteps
{
public:
    // The handler overwrites the stored number and description, so after several refusals
    // errorText tells only the last one; callers read the answer as the step's success.
    template <typename Step>
    bool attempt(const char* what, Step&& step)
    {
        return passOver(lcRegistry, QStringLiteral("module table ") + m_module + u' ' + QLatin1String(what),
                        std::forward<Step>(step), [this](const db::Error& e) {
                            m_number = e.number();
                            m_description = e.description();
                        });
    }

    explicit EngineSteps(const QString& module) : m_module(module) {}

    const QString& module() const { return m_module; }

    // Before any refusal this gives "0: ", since the number starts at 0 and the description is
    // empty.
    QString errorText() const { return QString::number(m_number) + QStringLiteral(": ") + m_description; }

    // Shows the message of the failure; a critical one takes the module out of ColAddin.
    void report(TableFailure failure, const QString& third = QString()) const
    {
        const FailureMessage& message = messageOf(failure);
        const QString pattern = QString::fromUtf16(message.text);
        // The %3 texts get three arguments and the others two, so that a text without %3 is never
        // handed an extra one.
        const QString text = pattern.contains(QStringLiteral("%3")) ? pattern.arg(errorText(), m_module, third)
                                                                    : pattern.arg(errorText(), m_module);
        desktop::MsgBox(text, desktop::vbOKOnly + desktop::vbCritical);
        // The module is removed from ColAddin only after the user has closed the message.
        if (message.critical)
            ColAddin.Remove(m_module);
    }

private:
    QString m_module;
    int m_number = 0;
    QString m_description;
};

// True only when the name matches letter case included; FindField alone can return a column whose
// name differs only in case.
bool hasFieldNamed(const db::TableDef& table, const QString& name)
{
    const db::Field* field = table.FindField(name);
    return field && field->Name() == name;
}

bool hasIndexNamed(const db::TableDef& table, const QString& name)
{
    const db::Index* index = table.FindIndex(name);
    return index && index->Name() == name;
}

// Appends a column unless the table has one of that name in any letter case (the
// engine would refuse it).
db::Field* ensureColumn(db::TableDef& table, const ModuleColumn& column, EngineSteps& steps,
                        const std::function<void(db::Field&)>& settings = nullptr)
{
    // A column found under any letter case is returned as it stands, with its type and size left
    // untouched.
    if (db::Field* existing = table.FindField(column.name))
        return existing;
    // When the engine refuses the creation, the refusal is remembered and the lookup below returns
    // null, so the caller skips the column's rules.
    steps.attempt("column", [&] {
        db::FieldPtr field = table.CreateField(column.name, column.type, column.size);
        if (column.zeroLength != ZeroLength::Default)
            field->setAllowZeroLength(column.zeroLength == ZeroLength::Allowed);
        if (settings)
            settings(*field);
        table.AppendField(field);
    });
    return table.FindField(column.name);
}

// A field column takes its rules again; each setting is written only when it differs,
// so that an unchanged base is not written to.
void applyFieldRules(db::Field& column, const ChampEdition& item, EngineSteps& steps)
{
    // Required comes from the cf_NotNull flag; when the engine refuses it, typically because rows
    // hold nulls, the column goes to the broken-rule sink instead of failing the run.
    const bool required = FlagSet(cf_NotNull, item.Flags);
    if (column.Required() != required && !steps.attempt("required", [&] { column.setRequired(required); }))
        handOverRequired(steps.module(), column.Name());
    if (column.ValidationRule() != item.ValidationRule)
        steps.attempt("rule", [&] { column.setValidationRule(item.ValidationRule); });
    if (column.ValidationText() != item.ValidationTexte)
        steps.attempt("rule text", [&] { column.setValidationText(item.ValidationTexte); });
}

// Appends an auto-increment Long when the exact name is absent; the answer is checked again by
// exact name, so only a column named exactly "ID " + module lets the run go on.
bool keyColumnStands(db::TableDef& table, const QString& keyName, EngineSteps& steps)
{
    if (hasFieldNamed(table, keyName))
        return true;
    steps.attempt("key column", [&] {
        db::FieldPtr key = table.CreateField(keyName, db::dbLong);
        key->setAttributes(db::dbAutoIncrField);
        table.AppendField(key);
    });
    return hasFieldNamed(table, keyName);
}

void ensureFieldColumns(db::TableDef& table, const Tabedition& fields, EngineSteps& steps)
{
    // Null entries and fields whose type gives no column are skipped; a column whose creation was
    // refused gets no rules.
    for (const Tabedition::Field& item : fields.NewEnum()) {
        if (!item)
            continue;
        const std::optional<ModuleColumn> column = FieldColumn(*item);
        if (!column)
            continue;
        db::Field* stored = ensureColumn(table, *column, steps);
        if (!stored)
            continue;
        applyFieldRules(*stored, *item, steps);
        // A column that came without its zero-length rule (a base converted from a Jet file).
        const bool zeroLength = column->zeroLength == ZeroLength::Allowed;
        // Applies only to Memo columns, where kTypeColumns sets Allowed or Refused, and writes
        // only when the stored rule differs.
        if (column->zeroLength != ZeroLength::Default && stored->AllowZeroLength() != zeroLength)
            steps.attempt("zero-length rule", [&] { stored->setAllowZeroLength(zeroLength); });
    }
}

// For "Individus" itself, the columns marked linksIndividual ("ID Individus" and KeyParent) are
// skipped.
void ensureReservedColumns(db::TableDef& table, bool individuals, EngineSteps& steps)
{
    for (const ReservedColumn& reserved : kReservedColumns) {
        if (individuals && reserved.linksIndividual)
            continue;
        // Built without a zero-length rule, so ensureColumn leaves the engine's default on the
        // reserved columns.
        const ModuleColumn column{QString::fromUtf8(reserved.name), reserved.type, reserved.size};
        // The lambda runs only when the column is created; an existing column is corrected by the
        // checks below.
        db::Field* stored = ensureColumn(table, column, steps, [&](db::Field& field) {
            field.setRequired(reserved.required);
            if (reserved.defaultValue)
                field.setDefaultValue(QString::fromUtf8(reserved.defaultValue));
        });
        // A column that came without them (a base converted from a Jet file) takes its rules;
        // each is written only when missing, and none is ever taken away.
        if (!stored)
            continue;
        // Required is only added, never cleared; a refusal goes to the sink as it does for field
        // columns.
        if (reserved.required && !stored->Required()
            && !steps.attempt("required", [&] { stored->setRequired(true); }))
            handOverRequired(steps.module(), stored->Name());
        // Locked is the only reserved column with a default; its "False" is written again whenever
        // the stored default text differs.
        if (reserved.defaultValue && stored->DefaultValue() != QString::fromUtf8(reserved.defaultValue))
            steps.attempt("default", [&] { stored->setDefaultValue(QString::fromUtf8(reserved.defaultValue)); });
    }
}

// A refused lookup leaves existing null, so creation is still attempted and its own refusal is
// remembered.
void ensureRelation(db::Database& base, const QString& name, EngineSteps& steps)
{
    db::RelationPtr existing;
    steps.attempt("relation lookup", [&] { existing = base.FindRelation(name); });
    if (existing)
        return;
    steps.attempt("relation", [&] {
        // The relation takes the module's name and runs from "Individus" to the module table;
        // deleting an individual cascades to its records in the module.
        db::RelationPtr relation = base.CreateRelation(name, kIndividus, name, db::dbRelationDeleteCascade);
        db::FieldPtr field = relation->CreateField(kLinkColumn);
        field->setForeignName(kLinkColumn);
        relation->AppendField(field);
        base.AppendRelation(relation);
    });
}

// failure chooses the message shown when the index cannot be built; primary marks the single
// "PrimaryKey" entry.
struct WantedIndex
{
    QString name;
    bool primary = false;
    QStringList fields;
    TableFailure failure;
    QString caption; // of the unique field, for its message
};

// The indexes of the module, in the order they are built.
std::vector<WantedIndex> wantedIndexes(const db::TableDef& table, const QString& name, const QString& keyName,
                                       const Tabedition& fields)
{
    std::vector<WantedIndex> wanted;
    wanted.push_back({kPrimaryKey, true, {keyName}, TableFailure::PrimaryKey, QString()});
    const QString mixUnique = MixUniqueFields(name);
    if (!mixUnique.isEmpty()) {
        // Elements that name no column are left out; an index left without fields is refused.
        QStringList columns;
        // For example "A;ID M;B" in module M, with only A present as a column, gives the columns
        // {A}: the key column and unknown names are dropped.
        for (const QString& element : mixUnique.split(QLatin1Char(';'))) {
            if (element != keyName && hasFieldNamed(table, element))
                columns.append(element);
        }
        wanted.push_back({kMixUnique, false, columns, TableFailure::MixUnique, QString()});
    }
    if (IsIndividuUnique(name))
        wanted.push_back({kIndividuUnique, false, {kLinkColumn}, TableFailure::IndividuUnique, QString()});
    for (const Tabedition::Field& item : fields.NewEnum()) {
        if (item && FlagSet(cf_ChampUnique, item->Flags))
            wanted.push_back({item->Champ(), false, {item->Champ()}, TableFailure::UniqueField, item->caption});
    }
    return wanted;
}

// Kept only with the exact name and primary flag, Unique set, IgnoreNulls off, and the same fields
// in the same order with none descending.
bool standsAsWanted(const db::Index& index, const WantedIndex& wanted)
{
    if (index.Name() != wanted.name || index.Primary() != wanted.primary || !index.Unique() || index.IgnoreNulls()
        || index.FieldCount() != wanted.fields.size())
        return false;
    for (int i = 0; i < index.FieldCount(); ++i) {
        const db::Field& field = index.Fields(i);
        if (field.Name() != wanted.fields[i] || (field.Attributes() & db::dbDescending) != 0)
            return false;
    }
    return true;
}

// Deletes every index that is not wanted as it stands; answers, per wanted index, whether
// it stands already. Only the first wanted index of a name may be kept: a later one of
// the same name is refused as it would be after a full rebuild.
std::vector<bool> keepStandingIndexes(db::TableDef& table, const std::vector<WantedIndex>& wanted, EngineSteps& steps)
{
    std::vector<bool> standing(wanted.size(), false);
    // Names are collected first because deleting inside the loop would shift the positions that
    // Indexes(i) reads.
    QStringList names;
    for (int i = 0; i < table.IndexCount(); ++i)
        names.append(table.Indexes(i).Name());
    for (const QString& name : names) {
        std::size_t first = 0;
        // Matched without letter case, but standsAsWanted then compares exactly, so an index whose
        // name differs only in case is deleted and built again.
        while (first < wanted.size() && wanted[first].name.compare(name, Qt::CaseInsensitive) != 0)
            ++first;
        const db::Index* index = table.FindIndex(name);
        if (first < wanted.size() && index && standsAsWanted(*index, wanted[first])) {
            standing[first] = true;
            continue;
        }
        // Any index that is not wanted, or differs from the first wanted index of its name, is
        // removed so that it can be rebuilt.
        steps.attempt("index removal", [&] { table.DeleteIndex(name); });
    }
    return standing;
}

// False when a critical index is missing: the run stops there.
bool buildIndexes(db::TableDef& table, const std::vector<WantedIndex>& wanted, EngineSteps& steps)
{
    // Missing indexes are created afterwards in wanted order; whether each exists is judged by
    // exact name, whichever way the attempt went.
    const std::vector<bool> standing = keepStandingIndexes(table, wanted, steps);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const WantedIndex& index = wanted[i];
        if (!standing[i]) {
            steps.attempt("index", [&] {
                db::IndexPtr built = table.CreateIndex(index.name);
                built->setPrimary(index.primary);
                // The primary index gets Primary and the others Unique; standsAsWanted later
                // expects Unique on both.
                built->setUnique(!index.primary);
                for (const QString& column : index.fields)
                    built->AppendField(built->CreateField(column));
                table.AppendIndex(built);
            });
        }
        if (hasIndexNamed(table, index.name))
            continue;
        // A unique index the data breaks goes to the broken-rule sink when one takes it, and then
        // no message is shown.
        if (!index.primary
            && schema::HandOverBrokenRule(
                {steps.module(), QStringLiteral("ID ") + steps.module(), index.fields, schema::BrokenRule::Kind::Unique, index.name}))
            continue;
        // IndividuUnique names the first slot's module as its third name, and a unique field names
        // its caption; the other messages ignore the third name.
        steps.report(index.failure, index.failure == TableFailure::IndividuUnique ? TabAddins.front().NomModule
                                                                                   : index.caption);
        // Only a missing primary index stops the run, and since it is built first, nothing else is
        // attempted after it.
        if (index.primary)
            return false;
    }
    return true;
}

// The stored table of the module, made first when missing; null (after the message) when
// it cannot be made or found under its exact name.
db::TableDefPtr standingTable(db::Database& base, const QString& name, const Tabedition& fields,
                              EngineSteps& steps)
{
    // A missing table is only defined here; its columns are added before it is appended to the
    // base.
    db::TableDefPtr table;
    steps.attempt("table lookup", [&] { table = base.FindTableDef(name); });
    if (!table)
        steps.attempt("table definition", [&] { table = base.CreateTableDef(name); });
    const QString keyName = QStringLiteral("ID ") + name;
    // The key column is checked on the definition before any other column is added, so a table
    // without it is reported and never appended.
    if (!table || !keyColumnStands(*table, keyName, steps)) {
        steps.report(TableFailure::KeyColumn);
        return nullptr;
    }
    ensureFieldColumns(*table, fields, steps);
    ensureReservedColumns(*table, name == kIndividus, steps);
    // Appends a new definition, or one whose stored name differs in letter case; the exact-name
    // lookup below decides whether the run goes on.
    if (!table->isStored() || table->Name() != name)
        steps.attempt("table", [&] { base.AppendTableDef(table); });
    db::TableDefPtr stored;
    steps.attempt("table lookup", [&] { stored = base.FindTableDef(name); });
    if (!stored || stored->Name() != name) {
        steps.report(TableFailure::Table);
        return nullptr;
    }
    return stored;
}

} // namespace

// Takes the first kTypeColumns row of the field's type; a link field to module X gives the column
// "ID X", any other field its Champ name.
std::optional<ModuleColumn> FieldColumn(const ChampEdition& field)
{
    for (const TypeColumn& entry : kTypeColumns) {
        if (entry.type != field.ctype)
            continue;
        const QString name = field.ctype == ct_lsliens ? QStringLiteral("ID ") + field.NomModule : field.Champ();
        return ModuleColumn{name, entry.dbType, entry.size, entry.zeroLength};
    }
    return std::nullopt;
}

} // namespace registry

void CreateModuleTable(qint16 slot)
{
    using namespace registry;
    // An out-of-range slot, a module without tab or no open base returns silently: no message, and
    // ColAddin stays as it is.
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return;
    const QString name = TabAddins[std::size_t(slot)].NomModule;
    const std::shared_ptr<Tabedition> fields = LoadTabEdition(name, false);
    const std::shared_ptr<db::Database> base = MainDB();
    if (!fields || !base)
        return;
    EngineSteps steps(name);
    const db::TableDefPtr table = standingTable(*base, name, *fields, steps);
    if (!table)
        return;
    // "Individus" gets no relation, as it would point to itself.
    if (name != kIndividus)
        ensureRelation(*base, name, steps);
    const QString keyName = QStringLiteral("ID ") + name;
    // The answer is not needed here: a missing primary index has already shown its critical
    // message and removed the module from ColAddin.
    buildIndexes(*table, wantedIndexes(*table, name, keyName, *fields), steps);
}
