// A condition row read into a field editor and written back from it.

#include "query/window/core/query_definition.h"

#include "common/messages.h"
#include "editing/field.h"
#include "editing/query_operators.h"
#include "editing/value_text.h"

namespace query {

namespace {

const QString kNull = QStringLiteral("NULL");

// The bits that hide a list editor's add, edit and delete commands.
constexpr qint32 kNoListCommands = 4 | 8 | 16;

// Fields whose value is one number (not the identifier of a linked record).
bool plainNumber(qint32 type)
{
    return type == ct_double || type == ct_long || type == ct_longitude || type == ct_latitude;
}

} // namespace

QString QueryDefinition::NewConditionKey()
{
    return QString::number(NextSequence()) + QStringLiteral("-key");
}

std::shared_ptr<Cl_Edition> QueryDefinition::EditCondition(const QString& key)
{
    const std::shared_ptr<Cl_Edition> field = conditionField(key);
    if (!field)
        return nullptr;
    field->setMenuFlags(field->MenuFlags() | kNoListCommands);
    Variant value = m_rows.value(key).value;
    const bool text = value.hasValue() && value.value().typeId() == QMetaType::QString;
    if (value.isEmpty() || (text && (value.toString().isEmpty() || value.toString() == kNull)))
        value = Variant::null();
    // A number read from a stored text goes to the editor as a number, so that it shows
    // it in the settings' form; a value the editor gave is given back as it was.
    if (text && plainNumber(field->ctype()) && !value.isNull()) {
        if (const std::optional<double> number = StoredNumber(value.toString()))
            value = Variant(*number);
    }
    field->ChpEdition()->setValue(value);
    field->setTextOperateur(m_conditions->TextMatrix(key, ColOperator));
    return field;
}

void QueryDefinition::StoreCondition(const QString& key, Cl_Edition& field)
{
    if (!m_conditions->HasItem(key))
        return;
    const qint32 type = field.ctype();
    const QString label = field.TextOperateur();
    const Variant value = field.value();
    Condition& condition = m_rows[key];
    condition.op = editing::StoredOperator(type, editing::OperatorOfLabel(type, label));
    condition.value = value.isNull() ? Variant::null() : value;
    const treegrid::TreeGridCore::ChangeBatch batch(*m_conditions);
    m_conditions->setTextMatrix(key, ColOperator, label);
    m_conditions->setTextMatrix(key, ColValue, value.isNull() ? QString() : editing::ValueText(field.FormatedValue()));
}

void QueryDefinition::CopyConditionEntry(const QString& fromKey, const QString& toKey)
{
    if (const auto row = m_rows.constFind(fromKey); row != m_rows.constEnd())
        m_rows.insert(toKey, *row);
}

QString QueryDefinition::StoredText(const Variant& value)
{
    if (value.isNull())
        return kNull;
    const int type = value.value().typeId();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return SqlNumber(value.toDouble());
    return editing::ValueText(value);
}

} // namespace query
