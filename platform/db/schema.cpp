/*
 * Implements the definition objects for tables, fields, indexes and relations. A definition that
 * is not yet stored changes its own members in memory. A stored table sends each change to the
 * catalogue of the engine it holds through a weak pointer, and does not edit its own lists. A
 * Field also serves as a recordset column: its value members pass m_column to the RecordsetCore it
 * points at, and its definition setters are refused while it is attached there. Lookups by name
 * share one set of helpers, so tables, indexes and relations resolve names the same way.
 */
#include "platform/db/schema.h"

#include "platform/db/collation.h"
#include "platform/db/internal/catalogue.h"
#include "platform/db/internal/engine.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/jet_rule.h"
#include "platform/db/internal/recordset_core.h"

namespace db {

using detail::engineError;

namespace {

// The engine's text size when none is given.
constexpr int kDefaultTextSize = 255;

// Looks for an exact match across all items before trying sameText, so an exact name wins even
// when an earlier item also passes sameText. Returns nullptr when neither pass finds the name.
template<typename T>
T* findByName(const std::vector<std::shared_ptr<T>>& items, const QString& name)
{
    for (const auto& item : items)
        if (item->Name() == name)
            return item.get();
    for (const auto& item : items)
        if (sameText(item->Name(), name))
            return item.get();
    return nullptr;
}

// Rejects negative positions as well as positions at or past the end, so an empty list refuses
// every position with errItemNotFound.
template<typename T>
T& itemAt(const std::vector<std::shared_ptr<T>>& items, int position)
{
    if (position < 0 || position >= int(items.size()))
        throw engineError(errItemNotFound);
    return *items[size_t(position)];
}

// The throwing form of findByName, so the same name rules apply to it.
template<typename T>
T& itemNamed(const std::vector<std::shared_ptr<T>>& items, const QString& name)
{
    if (T* item = findByName(items, name))
        return *item;
    throw engineError(errItemNotFound);
}

} // namespace

// ---- Field ----

Field::Field(const QString& name, int type, int size) : m_name(name), m_type(type), m_size(size) {}

Field::~Field() = default;

// Fixed-width types report their byte width whatever m_size holds: a dbLong created with size 50
// still returns 4. Only dbText returns m_size, and any type not listed here returns 0.
int Field::Size() const
{
    switch (m_type) {
    case dbBoolean: return 1;
    case dbByte: return 1;
    case dbInteger: return 2;
    case dbLong: case dbSingle: return 4;
    case dbCurrency: case dbDouble: case dbDate: return 8;
    case dbText: return m_size;
    default: return 0;
    }
}

// engine() throws errObjectNotSet if the database is gone or closed, so a stored field cannot
// change once its engine has been released.
void Field::changeStored(const char* property, const QVariant& value)
{
    m_table->engine()->catalogue().changeField(*m_table, *this, property, value);
}

// Refuses a recordset's field first. A field of a stored table sends the change to the catalogue
// and returns without assigning the member. A field that has no table, or whose table is not
// stored, just takes the value.
#define OMBREL_FIELD_SETTER(Property, member, value)            \
    if (m_recordset)                                            \
        throw engineError(errInvalidOperation);                 \
    if (m_table && m_table->isStored()) {                       \
        changeStored(Property, QVariant(value));                \
        return;                                                 \
    }                                                           \
    member = value;

void Field::setType(int type) { OMBREL_FIELD_SETTER("Type", m_type, type) }
void Field::setSize(int size) { OMBREL_FIELD_SETTER("Size", m_size, size) }
void Field::setAttributes(int attributes) { OMBREL_FIELD_SETTER("Attributes", m_attributes, attributes) }
void Field::setRequired(bool required) { OMBREL_FIELD_SETTER("Required", m_required, required) }
void Field::setAllowZeroLength(bool allow) { OMBREL_FIELD_SETTER("AllowZeroLength", m_allowZeroLength, allow) }
void Field::setDefaultValue(const QString& text) { OMBREL_FIELD_SETTER("DefaultValue", m_defaultValue, text) }
void Field::setValidationRule(const QString& rule)
{
    detail::validateValidationRule(rule); // a rule that cannot be read is refused here, stored or not
    OMBREL_FIELD_SETTER("ValidationRule", m_validationRule, rule)
}
void Field::setValidationText(const QString& text) { OMBREL_FIELD_SETTER("ValidationText", m_validationText, text) }
void Field::setOrdinalPosition(int position) { OMBREL_FIELD_SETTER("OrdinalPosition", m_ordinalPosition, position) }

#undef OMBREL_FIELD_SETTER

// Allowed only while the field is attached to neither a table nor a recordset. Fields appended to
// a relation set neither pointer, so they can still take a foreign name.
void Field::setForeignName(const QString& name)
{
    if (m_table || m_recordset)
        throw engineError(errInvalidOperation);
    m_foreignName = name;
}

// Only a recordset's field carries a value. It is read through the column index the recordset
// assigned.
QVariant Field::Value() const
{
    if (!m_recordset)
        throw engineError(errInvalidOperation);
    return m_recordset->value(m_column);
}

void Field::setValue(const QVariant& value)
{
    if (!m_recordset)
        throw engineError(errInvalidOperation);
    m_recordset->setValue(m_column, value);
}

QByteArray Field::GetChunk(qint64 offset, qint64 bytes) const
{
    if (!m_recordset)
        throw engineError(errInvalidOperation);
    return m_recordset->chunk(m_column, offset, bytes);
}

void Field::AppendChunk(const QByteArray& bytes)
{
    if (!m_recordset)
        throw engineError(errInvalidOperation);
    m_recordset->appendChunk(m_column, bytes);
}

qint64 Field::FieldSize() const
{
    if (!m_recordset)
        throw engineError(errInvalidOperation);
    return m_recordset->fieldSize(m_column);
}

// ---- Index ----

Index::Index(const QString& name) : m_name(name) {}

Index::~Index() = default;

// A stored index refuses the change, unlike a stored table, which sends its changes to the
// catalogue.
void Index::setPrimary(bool primary)
{
    if (m_stored)
        throw engineError(errInvalidOperation);
    m_primary = primary;
}

void Index::setUnique(bool unique)
{
    if (m_stored)
        throw engineError(errInvalidOperation);
    m_unique = unique;
}

void Index::setIgnoreNulls(bool ignore)
{
    if (m_stored)
        throw engineError(errInvalidOperation);
    m_ignoreNulls = ignore;
}

Field& Index::Fields(int position) const { return itemAt(m_fields, position); }
Field& Index::Fields(const QString& name) const { return itemNamed(m_fields, name); }

// The field is only created here. It becomes part of the index once AppendField is called.
FieldPtr Index::CreateField(const QString& name, int attributes) const
{
    auto field = std::make_shared<Field>(name);
    field->m_attributes = attributes;
    return field;
}

void Index::AppendField(const FieldPtr& field)
{
    // A name that findByName already finds in this index is refused as a duplicate.
    if (m_stored || !field)
        throw engineError(errInvalidOperation);
    if (findByName(m_fields, field->Name()))
        throw engineError(errFieldExists, field->Name());
    m_fields.push_back(field);
}

// ---- TableDef ----

TableDef::TableDef(const QString& name) : m_name(name) {}

// Clears the back pointer only on fields that still point at this table. Fields kept alive
// elsewhere through shared_ptr then do not point at a destroyed table.
TableDef::~TableDef()
{
    for (const FieldPtr& f : m_fields)
        if (f->m_table == this)
            f->m_table = nullptr;
}

// Fails with errObjectNotSet both when the engine has been destroyed and when it is closed.
std::shared_ptr<detail::Engine> TableDef::engine() const
{
    std::shared_ptr<detail::Engine> engine = m_engine.lock();
    if (!engine || !engine->isOpen())
        throw engineError(errObjectNotSet);
    return engine;
}

void TableDef::setAttributes(int attributes)
{
    if (m_stored)
        engine()->catalogue().setTableAttributes(*this, attributes);
    else
        m_attributes = attributes;
}

// A definition that is not stored returns 0 without needing an engine. Otherwise the count comes
// from a query on the quoted table name.
qint64 TableDef::RecordCount() const
{
    if (!m_stored)
        return 0;
    detail::Statement s = engine()->prepare(QStringLiteral("SELECT count(*) FROM ") + detail::quoteName(m_name));
    s.step();
    return s.columnInt64(0);
}

Field& TableDef::Fields(int position) const { return itemAt(m_fields, position); }
Field& TableDef::Fields(const QString& name) const { return itemNamed(m_fields, name); }
Field* TableDef::FindField(const QString& name) const { return findByName(m_fields, name); }

FieldPtr TableDef::CreateField(const QString& name, int type, int size) const
{
    return std::make_shared<Field>(name, type, size);
}

void TableDef::AppendField(const FieldPtr& field)
{
    if (!field)
        throw engineError(errInvalidArgument);
    // Runs before the stored branch, so stored columns also get the default. A Text field of size
    // 0 or -1 becomes 255.
    if (field->m_type == dbText && field->m_size <= 0)
        field->m_size = kDefaultTextSize;
    // For a stored table the catalogue performs its own checks, and the field is not added to
    // m_fields here.
    if (m_stored) {
        engine()->catalogue().appendField(*this, field);
        return;
    }
    if (FindField(field->Name()))
        throw engineError(errFieldExists, field->Name());
    // A field still attached to another table or to a recordset cannot be shared.
    if (field->m_table || field->m_recordset)
        throw engineError(errInvalidOperation);
    field->m_table = this;
    // Positions start at 0 and equal the count before the push, so the third field appended gets
    // 2.
    field->m_ordinalPosition = int(m_fields.size());
    m_fields.push_back(field);
}

void TableDef::DeleteField(const QString& name)
{
    if (m_stored) {
        engine()->catalogue().deleteField(*this, name);
        return;
    }
    // Finds the entry by name, then erases the vector element that holds the same pointer. The
    // remaining fields keep their OrdinalPosition values.
    Field* field = FindField(name);
    if (!field)
        throw engineError(errItemNotFound);
    field->m_table = nullptr;
    m_fields.erase(std::find_if(m_fields.begin(), m_fields.end(), [field](const FieldPtr& f) { return f.get() == field; }));
}

Index& TableDef::Indexes(int position) const { return itemAt(m_indexes, position); }
Index& TableDef::Indexes(const QString& name) const { return itemNamed(m_indexes, name); }
Index* TableDef::FindIndex(const QString& name) const { return findByName(m_indexes, name); }

IndexPtr TableDef::CreateIndex(const QString& name) const
{
    return std::make_shared<Index>(name);
}

void TableDef::AppendIndex(const IndexPtr& index)
{
    if (!index)
        throw engineError(errInvalidArgument);
    if (m_stored) {
        engine()->catalogue().appendIndex(*this, index);
        return;
    }
    // In memory only the name and a non-empty field list are checked here.
    if (FindIndex(index->Name()))
        throw engineError(errIndexExists);
    if (index->m_fields.empty())
        throw engineError(errNoFields);
    m_indexes.push_back(index);
}

void TableDef::DeleteIndex(const QString& name)
{
    if (m_stored) {
        engine()->catalogue().deleteIndex(*this, name);
        return;
    }
    Index* index = FindIndex(name);
    if (!index)
        throw engineError(errItemNotFound);
    // Erases by pointer identity, so only the entry findByName returned is removed.
    m_indexes.erase(std::find_if(m_indexes.begin(), m_indexes.end(), [index](const IndexPtr& i) { return i.get() == index; }));
}

// ---- Relation ----

Relation::Relation(const QString& name, const QString& table, const QString& foreignTable, int attributes)
    : m_name(name), m_table(table), m_foreignTable(foreignTable), m_attributes(attributes)
{
}

Relation::~Relation() = default;

void Relation::checkNotStored() const
{
    if (m_stored)
        throw engineError(errInvalidOperation);
}

void Relation::setTable(const QString& table) { checkNotStored(); m_table = table; }
void Relation::setForeignTable(const QString& table) { checkNotStored(); m_foreignTable = table; }
void Relation::setAttributes(int attributes) { checkNotStored(); m_attributes = attributes; }

Field& Relation::Fields(int position) const { return itemAt(m_fields, position); }
Field& Relation::Fields(const QString& name) const { return itemNamed(m_fields, name); }

FieldPtr Relation::CreateField(const QString& name) const
{
    return std::make_shared<Field>(name);
}

// The stored check comes first, so a stored relation refuses even a null field with
// errInvalidOperation rather than errInvalidArgument.
void Relation::AppendField(const FieldPtr& field)
{
    checkNotStored();
    if (!field)
        throw engineError(errInvalidArgument);
    if (findByName(m_fields, field->Name()))
        throw engineError(errFieldExists, field->Name());
    m_fields.push_back(field);
}

} // namespace db
