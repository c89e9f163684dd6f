/*
 * Turns a base's schema into one line of text per item, and builds a schema back from such text.
 * DumpLayout writes the tables sorted by name, each followed by its columns in stored order and
 * its indexes sorted as text, then the relations and the requested properties. BuildLayout reads
 * the same lines in order and keeps one table under construction. It stores that table when a
 * table, relation or property line comes, or when the text ends, and only then adds the table's
 * indexes, because they are created on the stored definition.
 */
#include "support/base_layout.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/db/database.h"

namespace support {

namespace {

// Sorting shared pointers by their target's Name() keeps a dump independent of the order in which
// the layer lists its tables or relations.
template <typename Pointer>
void sortByName(std::vector<Pointer>& items)
{
    std::sort(items.begin(), items.end(), [](const Pointer& a, const Pointer& b) { return a->Name() < b->Name(); });
}

// Type and size are written as the layer's raw numbers, and the default comes last, because
// BuildLayout takes everything after " default=" as its text, spaces included.
QString columnLine(const db::Field& field)
{
    QString line = QStringLiteral("  column ") + field.Name() + QStringLiteral(" | ") + QString::number(field.Type())
                   + QLatin1Char(' ') + QString::number(field.Size());
    if (field.Attributes() & db::dbAutoIncrField)
        line += QStringLiteral(" counter");
    if (field.Required())
        line += QStringLiteral(" required");
    if (field.AllowZeroLength())
        line += QStringLiteral(" zerolength");
    if (!field.DefaultValue().isEmpty())
        line += QStringLiteral(" default=") + field.DefaultValue();
    return line;
}

// The trailing " |" is written even when there are no flags, so that BuildLayout can always split
// the columns from the flags at it.
QString indexLine(const db::Index& index)
{
    QStringList columns;
    for (int i = 0; i < index.FieldCount(); ++i)
        columns << index.Fields(i).Name();
    QString line = QStringLiteral("  index ") + index.Name() + QStringLiteral(" | ") + columns.join(QLatin1Char(';'))
                   + QStringLiteral(" |");
    if (index.Primary())
        line += QStringLiteral(" primary");
    if (index.Unique())
        line += QStringLiteral(" unique");
    if (index.IgnoreNulls())
        line += QStringLiteral(" ignorenulls");
    return line;
}

// "name | rest" split once.
QPair<QString, QString> nameAndRest(const QString& text)
{
    // Only the first " | " splits: "Nom | 10 50" gives ("Nom", "10 50"), so a relation keeps its
    // later separators, and text without a bar gives the whole trimmed text and an empty rest.
    const qsizetype bar = text.indexOf(QStringLiteral(" | "));
    if (bar < 0)
        return {text.trimmed(), QString()};
    return {text.left(bar).trimmed(), text.mid(bar + 3)};
}

} // namespace

QString DumpLayout(db::Database& base, const QStringList& properties)
{
    QStringList lines;
    std::vector<db::TableDefPtr> tables = base.TableDefs();
    sortByName(tables);
    for (const db::TableDefPtr& table : tables) {
        lines << QStringLiteral("table ") + table->Name()
                     + ((table->Attributes() & db::dbHiddenObject) ? QStringLiteral(" hidden") : QString());
        for (int i = 0; i < table->FieldCount(); ++i)
            lines << columnLine(table->Fields(i));
        QStringList indexes;
        for (int i = 0; i < table->IndexCount(); ++i)
            indexes << indexLine(table->Indexes(i));
        // Every index line starts with the same prefix, so sorting the lines as text sorts them by
        // index name.
        indexes.sort();
        lines << indexes;
    }
    std::vector<db::RelationPtr> relations = base.Relations();
    sortByName(relations);
    for (const db::RelationPtr& relation : relations) {
        QStringList fields;
        for (int i = 0; i < relation->FieldCount(); ++i)
            fields << relation->Fields(i).Name() + QLatin1Char('=') + relation->Fields(i).ForeignName();
        // The attributes number follows the foreign table after a space; BuildLayout recovers it
        // as the last word.
        lines << QStringLiteral("relation ") + relation->Name() + QStringLiteral(" | ") + relation->Table()
                     + QStringLiteral(" > ") + relation->ForeignTable() + QLatin1Char(' ')
                     + QString::number(relation->Attributes()) + QStringLiteral(" | ") + fields.join(QLatin1Char(';'));
    }
    // A property the base lacks writes no line.
    for (const QString& name : properties) {
        const std::optional<QString> value = base.Properties(name);
        if (value)
            lines << QStringLiteral("property ") + name + QStringLiteral(" | ") + *value;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void BuildLayout(db::Database& base, const QString& text)
{
    // Null outside a table block; a column or index line met while it is null falls through to the
    // unreadable-line failure.
    db::TableDefPtr table;
    const auto appendTable = [&] {
        // The isStored check stops an already stored definition from being appended a second time.
        if (table && !table->isStored()) {
            base.AppendTableDef(table);
            table = base.FindTableDef(table->Name()); // the stored definition takes indexes
        }
    };
    QList<QPair<QString, QString>> indexes; // of the table being built, added once it is stored
    const auto appendIndexes = [&] {
        for (const auto& [name, rest] : indexes) {
            // "ID;Nom | primary unique" gives the columns "ID;Nom" and the words primary and
            // unique; "ID |" gives an empty word list.
            const QString columns = rest.section(QStringLiteral(" |"), 0, 0);
            const QStringList words = rest.section(QStringLiteral(" |"), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            db::IndexPtr index = table->CreateIndex(name);
            for (const QString& column : columns.split(QLatin1Char(';')))
                index->AppendField(index->CreateField(column));
            index->setPrimary(words.contains(QStringLiteral("primary")));
            index->setUnique(words.contains(QStringLiteral("unique")));
            index->setIgnoreNulls(words.contains(QStringLiteral("ignorenulls")));
            table->AppendIndex(index);
        }
        indexes.clear();
    };
    const auto finishTable = [&] {
        appendTable();
        if (table)
            appendIndexes();
    };
    // Each line is trimmed, so the format's indentation is optional, and empty lines are skipped.
    for (const QString& raw : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("table "))) {
            finishTable();
            // "table T hidden" gives the name "T" and the hidden attribute once the 7 characters
            // of " hidden" are chopped.
            QString name = line.mid(6);
            const bool hidden = name.endsWith(QStringLiteral(" hidden"));
            if (hidden)
                name.chop(7);
            table = base.CreateTableDef(name);
            if (hidden)
                table->setAttributes(db::dbHiddenObject);
        } else if (line.startsWith(QStringLiteral("column ")) && table) {
            const auto [name, rest] = nameAndRest(line.mid(7));
            // "10 50 required default=a b" gives type 10, size 50, required, and the default "a
            // b"; a missing type or size word reads as 0.
            const QString settings = rest.section(QStringLiteral(" default="), 0, 0);
            const QStringList words = settings.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            db::FieldPtr field = table->CreateField(name, words.value(0).toInt(), words.value(1).toInt());
            if (words.contains(QStringLiteral("counter")))
                field->setAttributes(db::dbAutoIncrField);
            // These two flags are always set, to false when their word is absent, rather than left
            // to the layer's default.
            field->setRequired(words.contains(QStringLiteral("required")));
            field->setAllowZeroLength(words.contains(QStringLiteral("zerolength")));
            if (rest.contains(QStringLiteral(" default=")))
                field->setDefaultValue(rest.section(QStringLiteral(" default="), 1));
            table->AppendField(field);
        } else if (line.startsWith(QStringLiteral("index ")) && table) {
            // Held back until the table is stored, since appendIndexes works on the stored
            // definition.
            indexes << nameAndRest(line.mid(6));
        } else if (line.startsWith(QStringLiteral("relation "))) {
            finishTable();
            table.reset();
            const auto [name, rest] = nameAndRest(line.mid(9));
            const QStringList parts = rest.split(QStringLiteral(" | "));
            const QString tables = parts.value(0);
            const QString primary = tables.section(QStringLiteral(" > "), 0, 0);
            const QString foreignAndAttributes = tables.section(QStringLiteral(" > "), 1);
            // "A > B 2" gives the primary table "A", the foreign table "B" and attributes 2; only
            // the last word is read as the number, so a foreign table name may contain spaces.
            const QString foreign = foreignAndAttributes.section(QLatin1Char(' '), 0, -2);
            const int attributes = foreignAndAttributes.section(QLatin1Char(' '), -1).toInt();
            db::RelationPtr relation = base.CreateRelation(name, primary, foreign, attributes);
            for (const QString& pair : parts.value(1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                db::FieldPtr field = relation->CreateField(pair.section(QLatin1Char('='), 0, 0));
                field->setForeignName(pair.section(QLatin1Char('='), 1));
                relation->AppendField(field);
            }
            base.AppendRelation(relation);
        } else if (line.startsWith(QStringLiteral("property "))) {
            finishTable();
            table.reset();
            // The value is everything after the first " | ", so it may itself contain the
            // separator.
            const auto [name, value] = nameAndRest(line.mid(9));
            base.CreateProperty(name, value);
        } else {
            ADD_FAILURE() << "unreadable layout line: " << line.toStdString();
        }
    }
    // Stores the last table and its indexes when the text ends inside a table block.
    finishTable();
}

} // namespace support
