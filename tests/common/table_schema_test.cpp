#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <QStringList>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/table_schema.h"
#include "models/model_fixture.h"

// What the structure table's and the models' tests leave aside: a second run that writes
// nothing at all, the rules on columns and tables that are never undone, the columns of
// another type or size, what older rows hold in an added column, and the log of a refusal.

namespace {

using modeltest::TempBase;

const QString kEssai = QStringLiteral("Essai");

// A column of an older table as it was stored.
struct StoredColumn
{
    const char* name;
    int type;
    int size = 0;
    bool required = false;
    bool zeroLength = false;
    const char* defaultValue = nullptr;
};

void makeOlderTable(db::Database& base, const std::vector<StoredColumn>& columns, bool hidden = false)
{
    db::TableDefPtr table = base.CreateTableDef(kEssai);
    db::FieldPtr id = table->CreateField(QStringLiteral("ID"), db::dbLong);
    id->setAttributes(db::dbAutoIncrField);
    table->AppendField(id);
    for (const StoredColumn& c : columns) {
        db::FieldPtr field = table->CreateField(QString::fromUtf8(c.name), c.type, c.size);
        field->setRequired(c.required);
        field->setAllowZeroLength(c.zeroLength);
        if (c.defaultValue)
            field->setDefaultValue(QString::fromUtf8(c.defaultValue));
        table->AppendField(field);
    }
    db::IndexPtr key = table->CreateIndex(QStringLiteral("PrimaryKey"));
    key->setPrimary(true);
    key->AppendField(key->CreateField(QStringLiteral("ID")));
    table->AppendIndex(key);
    if (hidden)
        table->setAttributes(db::dbHiddenObject);
    base.AppendTableDef(table);
}

bool isHidden(const db::Database& base)
{
    return (base.TableDefs(kEssai).Attributes() & db::dbHiddenObject) != 0;
}

// Every kind of column and index, hidden.
constexpr std::array<schema::Column, 7> kFullColumns = {{
    {"ID", db::dbLong, 0, schema::Counter},
    {"Nom", db::dbText, 40, schema::Required | schema::ZeroLengthRefused},
    {"Note", db::dbText, 0, schema::ZeroLengthAllowed},
    {"Texte", db::dbMemo, 0, schema::ZeroLengthRefused},
    {"Rang", db::dbInteger, 0, schema::Required, "2"},
    {"Drapeau", db::dbBoolean, 0, 0, "True"},
    {"Code", db::dbText, 10},
}};

constexpr std::array<schema::Index, 3> kFullIndexes = {{
    {"PrimaryKey", "ID", true, true, false},
    {"Unique", "Nom;Rang", false, true, false},
    {"Code", "Code", false, true, true},
}};

constexpr schema::Table kFull = {.name = "Essai", .columns = kFullColumns, .indexes = kFullIndexes, .hidden = true};

// The file and its write-ahead log, where a write lands first.
QByteArray fileBytes(const TempBase& t)
{
    QByteArray bytes;
    for (const char* suffix : {"", "-wal"}) {
        QFile file(t.folder.file(QStringLiteral("base.obx") + QLatin1String(suffix)));
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
        bytes += '|';
    }
    return bytes;
}

TEST(TableSchema, SecondRunWritesNothing)
{
    struct Case
    {
        const char* what;
        bool older;
    };
    for (const Case& c : {Case{"new table", false}, Case{"older table", true}}) {
        SCOPED_TRACE(c.what);
        TempBase t;
        if (c.older) {
            // Visible, without Rang nor Unique, and each text column's rule the other way.
            makeOlderTable(*t.base, {{"Nom", db::dbText, 40, false, true},
                                     {"Note", db::dbText, 255},
                                     {"Texte", db::dbMemo, 0, false, true},
                                     {"Drapeau", db::dbBoolean},
                                     {"Code", db::dbText, 10, false, true}});
            t.add(kEssai, {{"Nom", QStringLiteral("a")}, {"Code", QStringLiteral("")}});
        }
        schema::EnsureTable(*t.base, kFull);
        const QStringList columns = modeltest::describeColumns(*t.base, kEssai);
        ASSERT_EQ(columns.size(), int(kFullColumns.size()));
        const QByteArray before = fileBytes(t);
        ASSERT_FALSE(before.isEmpty());

        schema::EnsureTable(*t.base, kFull);
        EXPECT_EQ(fileBytes(t), before);
        EXPECT_EQ(modeltest::describeColumns(*t.base, kEssai), columns);
    }
}

TEST(TableSchema, OlderColumnsTakeTheirSettingsOnlyWhenTypeAndSizeMatch)
{
    struct Case
    {
        StoredColumn stored;
        schema::Column wanted;
        const char* expected;
    };
    const Case cases[] = {
        // The zero-length rule: allowed and refused are set either way, neither is left.
        {{"Permis", db::dbText, 20}, {"Permis", db::dbText, 20, schema::ZeroLengthAllowed}, "Permis 10 20 zls"},
        {{"Refus", db::dbText, 20, false, true}, {"Refus", db::dbText, 20, schema::ZeroLengthRefused}, "Refus 10 20"},
        {{"Memo", db::dbMemo, 0, false, true}, {"Memo", db::dbMemo, 0, schema::ZeroLengthRefused}, "Memo 12 0"},
        {{"Libre", db::dbText, 20, false, true}, {"Libre", db::dbText, 20}, "Libre 10 20 zls"},
        // A required rule or a default that the description lacks is kept.
        {{"Requis", db::dbLong, 0, true, false, "5"}, {"Requis", db::dbLong}, "Requis 4 4 required default=5"},
        // A text column described without a size takes its settings whatever its size.
        {{"Large", db::dbText, 30}, {"Large", db::dbText, 0, schema::Required}, "Large 10 30 required"},
        // Another type or size: not the described column, left as it is.
        {{"Type", db::dbLong}, {"Type", db::dbText, 20, schema::Required, "\"a\""}, "Type 4 4"},
        {{"Taille", db::dbText, 10}, {"Taille", db::dbText, 20, schema::Required | schema::ZeroLengthAllowed, "\"a\""},
         "Taille 10 10"},
    };
    std::vector<StoredColumn> stored;
    std::vector<schema::Column> wanted;
    for (const Case& c : cases) {
        stored.push_back(c.stored);
        wanted.push_back(c.wanted);
    }
    TempBase t;
    makeOlderTable(*t.base, stored);
    t.add(kEssai, {{"Refus", QStringLiteral("x")}, {"Memo", QStringLiteral("x")}, {"Requis", 1}, {"Large", QStringLiteral("x")}, {"Type", 1}, {"Taille", QStringLiteral("x")}});
    schema::EnsureTable(*t.base, {.name = "Essai", .columns = wanted});

    const db::TableDef& table = t.base->TableDefs(kEssai);
    for (const Case& c : cases)
        EXPECT_EQ(modeltest::describeField(table.Fields(QString::fromUtf8(c.wanted.name))), QString::fromUtf8(c.expected));
}

TEST(TableSchema, OlderRowsHoldNullInAnAddedColumnOrItsDefaultWhenTheTableSaysSo)
{
    // With its default, a required column can take its rule over older rows; without one
    // the rows hold Null whatever the table says, and the rule is refused.
    constexpr std::array<schema::Column, 3> columns = {{
        {"Nom", db::dbText, 20},
        {"Rang", db::dbLong, 0, schema::Required, "3"},
        {"Sans", db::dbText, 20, schema::Required},
    }};
    struct Case
    {
        bool fill;
        QVariant rang;
        const char* rangColumn;
    };
    for (const Case& c : {Case{false, QVariant(), "Rang 4 4 default=3"}, Case{true, QVariant(3), "Rang 4 4 required default=3"}}) {
        SCOPED_TRACE(c.fill ? "filled" : "bare");
        TempBase t;
        makeOlderTable(*t.base, {{"Nom", db::dbText, 20}});
        const qint32 id = t.add(kEssai, {{"Nom", QStringLiteral("a")}});
        schema::EnsureTable(*t.base, {.name = "Essai", .columns = columns, .fillAddedColumns = c.fill});

        EXPECT_EQ(t.value(kEssai, id, QStringLiteral("Rang")), c.rang);
        EXPECT_FALSE(t.value(kEssai, id, QStringLiteral("Sans")).isValid());
        const db::TableDef& table = t.base->TableDefs(kEssai);
        EXPECT_EQ(modeltest::describeField(table.Fields(QStringLiteral("Rang"))), QString::fromUtf8(c.rangColumn));
        EXPECT_EQ(modeltest::describeField(table.Fields(QStringLiteral("Sans"))), QStringLiteral("Sans 10 20"));
        // Rows added later take the default all the same.
        EXPECT_EQ(t.value(kEssai, t.add(kEssai, {{"Nom", QStringLiteral("b")}, {"Sans", QStringLiteral("s")}}), QStringLiteral("Rang")), QVariant(3));
    }
}

TEST(TableSchema, HiddenIsSetAndNeverTakenAway)
{
    constexpr std::array<schema::Column, 1> columns = {{{"ID", db::dbLong, 0, schema::Counter}}};
    enum class Stored { None, Visible, Hidden };
    struct Case
    {
        const char* what;
        Stored stored;
        bool described;
        bool expected;
    };
    const Case cases[] = {
        {"new, hidden", Stored::None, true, true},
        {"new, visible", Stored::None, false, false},
        {"visible, described hidden", Stored::Visible, true, true},
        {"hidden, described visible", Stored::Hidden, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempBase t;
        if (c.stored != Stored::None)
            makeOlderTable(*t.base, {}, c.stored == Stored::Hidden);
        schema::EnsureTable(*t.base, {.name = "Essai", .columns = columns, .hidden = c.described});
        EXPECT_EQ(isHidden(*t.base), c.expected);
    }
}

// The messages of the common helpers' category while it lives, whatever the logging rules say.
class SchemaLog
{
public:
    SchemaLog()
    {
        s_lines.clear();
        m_previousHandler = qInstallMessageHandler(&SchemaLog::keep);
        s_previousFilter = QLoggingCategory::installFilter(&SchemaLog::enable);
    }
    ~SchemaLog()
    {
        QLoggingCategory::installFilter(s_previousFilter);
        qInstallMessageHandler(m_previousHandler);
    }
    SchemaLog(const SchemaLog&) = delete;
    SchemaLog& operator=(const SchemaLog&) = delete;

    // The lines that hold every fragment.
    int count(std::initializer_list<QString> fragments) const
    {
        int n = 0;
        for (const QString& line : s_lines) {
            bool all = true;
            for (const QString& fragment : fragments)
                all = all && line.contains(fragment);
            n += all ? 1 : 0;
        }
        return n;
    }

private:
    static bool ours(const char* category) { return category && qstrcmp(category, "ombrel.common") == 0; }

    static void enable(QLoggingCategory* category)
    {
        if (s_previousFilter)
            s_previousFilter(category);
        if (ours(category->categoryName())) {
            category->setEnabled(QtDebugMsg, true);
            category->setEnabled(QtInfoMsg, true);
        }
    }

    static void keep(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (ours(context.category))
            s_lines << message;
    }

    static inline QStringList s_lines;
    static inline QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST(TableSchema, RefusedStepsAreLoggedWithTheEngineDescriptionAndChangeNothing)
{
    constexpr std::array<schema::Column, 3> columns = {{
        {"ID", db::dbLong, 0, schema::Counter},
        {"Nom", db::dbText, 20, schema::Required},
        {"Code", db::dbText, 10},
    }};
    constexpr std::array<schema::Index, 1> indexes = {{{"Unique", "Code", false, true, false}}};
    // Nom holds Null and two rows share a code.
    TempBase t;
    makeOlderTable(*t.base, {{"Nom", db::dbText, 20}, {"Code", db::dbText, 10}});
    t.add(kEssai, {{"Code", QStringLiteral("x")}});
    t.add(kEssai, {{"Code", QStringLiteral("x")}});
    {
        SchemaLog log;
        schema::EnsureTable(*t.base, {.name = "Essai", .columns = columns, .indexes = indexes});
        // The engine's own words for the refusals, asked again of it.
        db::TableDef& table = t.base->TableDefs(kEssai);
        QString required;
        try {
            table.Fields(QStringLiteral("Nom")).setRequired(true);
        } catch (const db::Error& e) {
            required = e.description();
        }
        ASSERT_FALSE(required.isEmpty());
        EXPECT_EQ(log.count({kEssai, QStringLiteral("required"), QStringLiteral("Nom"), required}), 1);
        EXPECT_EQ(log.count({kEssai, QStringLiteral("index"), QStringLiteral("Unique")}), 1);
    }
    EXPECT_EQ(modeltest::describeColumns(*t.base, kEssai), (QStringList{QStringLiteral("ID 4 4 counter"), QStringLiteral("Nom 10 20"), QStringLiteral("Code 10 10")}));
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kEssai), QStringList{QStringLiteral("PrimaryKey: ID primary unique")});
    EXPECT_EQ(t.count(kEssai), 2);
}

} // namespace
