// Records that depend on other records, across modules and down KeyParent chains, and
// the trims of a field tab for new records, hidden menus and bulk replacement.

#include <gtest/gtest.h>

#include "editing/fields.h"
#include "registry/module_tables.h"
#include "registry/related_records.h"
#include "module_fixture.h"

namespace registrytest {
namespace {

// A module name with a blank, an apostrophe and double quotes.
const QString photos = QStringLiteral("Photos d'\"été\"");

class RelatedRecordsTest : public ModuleTest
{
public:
    // Individuals 1 to 5; identifications, herbarium sheets and photographs of
    // individuals 3 and 5, some placed under others.
    void SetUp() override
    {
        ModuleTest::SetUp();
        addFieldRows({{"Individus", "Code", "Code", ct_texte},
                      {"Déterminations", "Taxon", "Taxon", ct_lstaxons},
                      {"Herbiers", "Numéro", "Numéro", ct_texte},
                      {photos, "Fichier", "Fichier", ct_image}});
        setSlots({"Individus", "Déterminations", "Herbiers", photos});
        for (qint16 slot = 0; slot < 4; ++slot)
            CreateModuleTable(slot);
        for (int i = 1; i <= 5; ++i)
            addRecord("Individus", {{"Code", QString::number(i)}});
        h1 = record("Herbiers", 3);
        h2 = record("Herbiers", 3);
        d1 = record("Déterminations", 3);
        d2 = record("Déterminations", 3, key(h1, "Herbiers"));
        d3 = record("Déterminations", 5);
        p1 = record(photos, 3, key(h1, "Herbiers"));
        p2 = record(photos, 3, key(p1, photos));
    }

    qint32 record(const QString& module, qint32 individu, const QString& parent = QString())
    {
        QMap<QString, QVariant> values{{"ID Individus", individu}};
        if (!parent.isEmpty())
            values.insert("KeyParent", parent);
        return addRecord(module, values);
    }

    // Places a record under another one afterwards.
    void placeUnder(const QString& module, qint32 id, const QString& parent)
    {
        auto rs = base->OpenRecordset(module, db::dbOpenTable);
        rs->setIndex("PrimaryKey");
        rs->Seek("=", {id});
        ASSERT_FALSE(rs->NoMatch());
        rs->Edit();
        rs->Fields("KeyParent").setValue(parent);
        rs->Update();
    }

    static QString key(qint32 id, const QString& module) { return QString::number(id) + "-" + module; }
    static QString ids(std::initializer_list<qint32> list)
    {
        QStringList texts;
        for (qint32 id : list)
            texts.append(QString::number(id));
        return texts.join(',');
    }

    qint32 h1 = 0, h2 = 0, d1 = 0, d2 = 0, d3 = 0, p1 = 0, p2 = 0;
};

TEST_F(RelatedRecordsTest, ChildIdentifiers)
{
    struct Case
    {
        const char* label;
        QString parent;
        QString list;
        QString child;
        bool topLevelOnly;
        QString expected;
    };
    const Case cases[] = {
        {"identifications of individuals", "Individus", "3,5", "Déterminations", false, ids({d1, d2, d3})},
        {"only those placed under the individual", "Individus", "3,5", "Déterminations", true, ids({d1, d3})},
        {"photographs under a sheet", "Herbiers", ids({h1}), photos, false, ids({p1})},
        {"nested photographs", photos, ids({p1}), photos, true, ids({p2})},
        {"owning individuals, each once", "Herbiers", ids({h1, h2}), "Individus", false, "3"},
        {"every record for an empty list", "Herbiers", "", photos, false, ids({p1, p2})},
        {"names in brackets", "[Herbiers]", ids({h1}), "[" + photos + "]", false, ids({p1})},
        {"blanks around identifiers", "Herbiers", " " + QString::number(h1) + " , 99", photos, false, ids({p1})},
        {"no matching row", "Herbiers", "99", photos, false, ""},
        {"no such module", "Herbiers", ids({h1}), "Carpothèque", false, ""},
        {"no child module", "Herbiers", ids({h1}), "", false, ""},
        {"a list that is no list of numbers", "Herbiers", "1) OR (1=1", photos, false, ""},
        {"SQL after a number", "Individus", "3 OR 1=1", "Déterminations", false, ""},
        {"an empty item", "Individus", "3,,5", "Déterminations", false, ""},
        {"a key text instead of numbers", "Herbiers", "\"1-Herbiers\"", photos, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SQLChildIDs(c.parent, c.list, c.child, c.topLevelOnly).toStdString(), c.expected.toStdString());
    }
}

TEST_F(RelatedRecordsTest, RelatedKeysListAChildBeforeItsGrandchild)
{
    EXPECT_EQ(SQLRelatedIDs("Herbiers", ids({h1})).toStdString(),
              QStringList({key(d2, "Déterminations"), key(p1, photos), key(p2, photos)}).join(',').toStdString());
    EXPECT_EQ(SQLRelatedIDs("Herbiers", ids({h2})), QString());
    EXPECT_EQ(SQLRelatedIDs("Herbiers", "1 OR 1=1"), QString());
}

TEST_F(RelatedRecordsTest, RelatedKeysOfIndividualsComeInOnePass)
{
    EXPECT_EQ(SQLRelatedIDs("Individus", "3").toStdString(),
              QStringList({key(d1, "Déterminations"), key(d2, "Déterminations"), key(h1, "Herbiers"),
                           key(h2, "Herbiers"), key(p1, photos), key(p2, photos)})
                  .join(',')
                  .toStdString());
    EXPECT_EQ(SQLRelatedIDs("Individus", "5"), key(d3, "Déterminations"));
}

TEST_F(RelatedRecordsTest, ChainsThatLoopBackEnd)
{
    // A sheet under a photograph that is itself under the sheet.
    const qint32 h3 = record("Herbiers", 5);
    const qint32 p3 = record(photos, 5, key(h3, "Herbiers"));
    placeUnder("Herbiers", h3, key(p3, photos));
    EXPECT_EQ(SQLRelatedIDs("Herbiers", ids({h3})).toStdString(),
              (key(p3, photos) + "," + key(h3, "Herbiers")).toStdString());

    // A sheet under itself.
    const qint32 h4 = record("Herbiers", 5);
    placeUnder("Herbiers", h4, key(h4, "Herbiers"));
    EXPECT_EQ(SQLRelatedIDs("Herbiers", ids({h4})), key(h4, "Herbiers"));
}

// A tab of a unique text field, a link field and a date field with values and flags.
std::unique_ptr<Cl_Editions> sampleTab()
{
    auto tab = std::make_unique<Cl_Editions>();
    tab->Add("Numéro", ct_texte, QStringLiteral("H-1"));
    tab->Add("Photo", ct_lsliens, 4, QString(), "ID Photos");
    tab->Add("Date", ct_date, QStringLiteral("2024/05/17"));
    tab->Item(0)->setMenuFlags(cf_ChampUnique);
    return tab;
}

QStringList columnsOf(const Cl_Editions& tab)
{
    QStringList names;
    for (const auto& field : tab.items())
        names.append(field->champ());
    return names;
}

constexpr qint32 menuBits = 4 | 8 | 16;

TEST(FieldTrimTest, KeepReplaceableFieldsLeavesOnlyWhatMayBeReplacedInBulk)
{
    auto tab = sampleTab();
    tab->Item(2)->setMenuFlags(menuBits);
    KeepReplaceableFields(tab.get());
    EXPECT_EQ(columnsOf(*tab), QStringList{"Date"});
    EXPECT_EQ(tab->Item(0)->MenuFlags() & menuBits, 0);
    EXPECT_EQ(tab->Item(0)->value().toString(), "2024/05/17");
}

TEST(FieldTrimTest, BlankFieldsLeavesNoLinkAndNoValue)
{
    auto tab = sampleTab();
    BlankFields(tab.get());
    EXPECT_EQ(columnsOf(*tab), QStringList({"Numéro", "Date"}));
    for (const auto& field : tab->items())
        EXPECT_TRUE(field->value().isNull()) << field->champ().toStdString();
}

TEST(FieldTrimTest, HideFieldMenusHidesEveryField)
{
    auto tab = sampleTab();
    HideFieldMenus(tab.get());
    EXPECT_EQ(tab->Count(), 3);
    for (const auto& field : tab->items())
        EXPECT_EQ(field->MenuFlags() & menuBits, menuBits) << field->champ().toStdString();
}

TEST(FieldTrimTest, MissingOrEmptyTabsAreLeftAlone)
{
    BlankFields(nullptr);
    HideFieldMenus(nullptr);
    KeepReplaceableFields(nullptr);
    Cl_Editions empty;
    BlankFields(&empty);
    HideFieldMenus(&empty);
    KeepReplaceableFields(&empty);
    EXPECT_EQ(empty.Count(), 0);
}

} // namespace
} // namespace registrytest
