#include "common/table_schema.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "common/common_log.h"
#include "common/pass_over.h"
#include "platform/db/database.h"

namespace schema {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

bool holdsText(int type)
{
    return type == db::dbText || type == db::dbMemo;
}

// The zero-length rule a column is described with; none when it is left to the engine.
std::optional<bool> zeroLengthRule(const Column& wanted)
{
    if (wanted.flags & ZeroLengthAllowed)
        return true;
    if (wanted.flags & ZeroLengthRefused)
        return false;
    return std::nullopt;
}

std::function<void(const BrokenRule&)>& brokenRuleSink()
{
    static std::function<void(const BrokenRule&)> sink;
    return sink;
}

// The counter that keys the rows; empty when the table has none.
QString counterColumn(const Table& wanted)
{
    for (const Column& column : wanted.columns)
        if (column.flags & Counter)
            return text(column.name);
    return QString();
}

// The work on one table. Each step stands alone: the engine's refusal leaves the base as
// it was and is logged, and the next step is tried.
class TableWork
{
public:
    TableWork(db::Database& base, const Table& wanted) : m_base(base), m_wanted(wanted), m_name(text(wanted.name)) {}

    void run()
    {
        step("lookup", nullptr, [&] { m_table = m_base.FindTableDef(m_name); });
        if (!m_table)
            step("definition", nullptr, [&] { m_table = m_base.CreateTableDef(m_name); });
        if (!m_table)
            return;
        for (const Column& column : m_wanted.columns)
            ensureColumn(column);
        if (!m_table->isStored()) {
            step("creation", nullptr, [&] { m_base.AppendTableDef(m_table); });
            step("lookup", nullptr, [&] { m_table = m_base.FindTableDef(m_name); });
            if (!m_table || !m_table->isStored())
                return;
        }
        if (m_wanted.hidden && (m_table->Attributes() & db::dbHiddenObject) == 0)
            step("hidden", nullptr, [&] { m_table->setAttributes(m_table->Attributes() | db::dbHiddenObject); });
        for (const Index& index : m_wanted.indexes)
            ensureIndex(index);
    }

private:
    template <typename Action>
    bool step(const char* what, const char* item, Action&& action)
    {
        QString label = QStringLiteral("table ") + m_name + u' ' + text(what);
        if (item)
            label += u' ' + text(item);
        return passOver(lcCommon, label, std::forward<Action>(action));
    }

    // A column of a table yet to be created takes every setting at once.
    db::FieldPtr newField(const Column& wanted) const
    {
        db::FieldPtr field = m_table->CreateField(text(wanted.name), wanted.type, wanted.size);
        if (wanted.flags & Counter)
            field->setAttributes(db::dbAutoIncrField);
        if (wanted.defaultValue)
            field->setDefaultValue(text(wanted.defaultValue));
        field->setRequired((wanted.flags & Required) != 0);
        if (const std::optional<bool> zeroLength = zeroLengthRule(wanted))
            field->setAllowZeroLength(*zeroLength);
        return field;
    }

    // A column added to a stored table: bare, so that the stored rows hold Null in it (or
    // its default, when the table says so); the settings follow one by one.
    db::FieldPtr addedField(const Column& wanted) const
    {
        db::FieldPtr field = m_table->CreateField(text(wanted.name), wanted.type, wanted.size);
        if (wanted.flags & Counter)
            field->setAttributes(db::dbAutoIncrField);
        if (m_wanted.fillAddedColumns && wanted.defaultValue)
            field->setDefaultValue(text(wanted.defaultValue));
        return field;
    }

    // A stored column of the described type (and size, for text) takes its settings again;
    // each is tried alone and only when it differs, so that a second run writes nothing.
    // Another column of that name is not ours to change. A rule refused on a column added
    // just now is the addition's doing, not the rows'.
    void applySettings(db::Field& field, const Column& wanted, bool added)
    {
        if (field.Type() != wanted.type || (wanted.type == db::dbText && wanted.size > 0 && field.Size() != wanted.size))
            return;
        if (wanted.defaultValue && field.DefaultValue() != text(wanted.defaultValue))
            step("default of", wanted.name, [&] { field.setDefaultValue(text(wanted.defaultValue)); });
        if ((wanted.flags & Required) && !field.Required()
            && !step("required rule of", wanted.name, [&] { field.setRequired(true); }) && !added)
            handOver({text(wanted.name)}, BrokenRule::Kind::Required, QString());
        const std::optional<bool> zeroLength = zeroLengthRule(wanted);
        if (zeroLength && holdsText(wanted.type) && field.AllowZeroLength() != *zeroLength
            && !step("zero-length rule of", wanted.name, [&] { field.setAllowZeroLength(*zeroLength); }) && !*zeroLength
            && !added)
            handOver({text(wanted.name)}, BrokenRule::Kind::ZeroLength, QString());
    }

    void ensureColumn(const Column& wanted)
    {
        const QString name = text(wanted.name);
        if (!m_table->isStored()) {
            step("column", wanted.name, [&] { m_table->AppendField(newField(wanted)); });
            return;
        }
        const bool added = !m_table->FindField(name);
        if (added)
            step("new column", wanted.name, [&] { m_table->AppendField(addedField(wanted)); });
        if (db::Field* stored = m_table->FindField(name))
            applySettings(*stored, wanted, added);
    }

    void ensureIndex(const Index& wanted)
    {
        if (m_table->FindIndex(text(wanted.name)))
            return;
        const QStringList columns = text(wanted.columns).split(u';');
        const bool built = step("index", wanted.name, [&] {
            db::IndexPtr index = m_table->CreateIndex(text(wanted.name));
            index->setPrimary(wanted.primary);
            index->setUnique(wanted.unique);
            index->setIgnoreNulls(wanted.ignoreNulls);
            for (const QString& column : columns)
                index->AppendField(index->CreateField(column));
            m_table->AppendIndex(index);
        });
        if (!built && wanted.unique && !wanted.primary)
            handOver(columns, BrokenRule::Kind::Unique, text(wanted.name));
    }

    void handOver(const QStringList& columns, BrokenRule::Kind kind, const QString& index) const
    {
        const QString key = counterColumn(m_wanted);
        if (!key.isEmpty())
            HandOverBrokenRule({m_name, key, columns, kind, index});
    }

    db::Database& m_base;
    const Table& m_wanted;
    const QString m_name;
    db::TableDefPtr m_table;
};

} // namespace

void SetBrokenRuleSink(std::function<void(const BrokenRule&)> sink)
{
    brokenRuleSink() = std::move(sink);
}

bool HandOverBrokenRule(const BrokenRule& rule)
{
    if (!brokenRuleSink())
        return false;
    brokenRuleSink()(rule);
    return true;
}

int StoredLayoutVersion(db::Database& base)
{
    const std::optional<QString> stored =
        passOverValue(lcCommon, "reading the layout version", [&] { return base.Properties(text(kLayoutVersionProperty)); })
            .value_or(std::nullopt);
    return stored ? stored->toInt() : 0;
}

bool IsNewerLayout(db::Database& base)
{
    return StoredLayoutVersion(base) > kLayoutVersion;
}

void RecordLayoutVersion(db::Database& base)
{
    const QString name = text(kLayoutVersionProperty);
    const QString version = QString::number(kLayoutVersion);
    if (base.Properties(name))
        base.setProperty(name, version);
    else
        base.CreateProperty(name, version);
}

void EnsureTable(db::Database& base, const Table& wanted)
{
    if (IsNewerLayout(base)) {
        qCDebug(lcCommon) << "table" << text(wanted.name) << "left as a newer layout has it";
        return;
    }
    TableWork(base, wanted).run();
}

} // namespace schema
