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

// The records set up below form chains through KeyParent: sheet h1 holds identification d2 and
// photograph p1, and p1 holds p2; h2, d1 and d3 are placed under no record, so only their
// individual owns them.
class RelatedRecordsTest : public ModuleTest
{
public:
    // Individuals 1 to 5; identifications, herbarium sheets and photographs of
    // individuals 3 and 5, some placed under others.
    void SetUp() override
    {
        // The parent set-up runs first, since the field rows, tables and records below are written
        // into the base it opens.
        ModuleTest::SetUp();
        // The photographs module gets the name with a blank, an apostrophe and double quotes, so
        // every query the code under test builds on it has to quote it.
        addFieldRows({{QStringLiteral("Individus"), QStringLiteral("Code"), QStringLiteral("Code"), ct_texte},
                      {QStringLiteral("Déterminations"), QStringLiteral("Taxon"), QStringLiteral("Taxon"), ct_lstaxons},
                      {QStringLiteral("Herbiers"), QStringLiteral("Numéro"), QStringLiteral("Numéro"), ct_texte},
                      {photos, QStringLiteral("Fichier"), QStringLiteral("Fichier"), ct_image}});
        setSlots({QStringLiteral("Individus"), QStringLiteral("Déterminations"), QStringLiteral("Herbiers"), photos});
        // Slots 0 to 3 follow the order given to setSlots, so each module's table is created from
        // its own slot.
        for (qint16 slot = 0; slot < 4; ++slot)
            CreateModuleTable(slot);
        // The cases name individuals 3 and 5 by identifier, so these five rows are expected to
        // take identifiers 1 to 5 in order.
        for (int i = 1; i <= 5; ++i)
            addRecord(QStringLiteral("Individus"), {{QStringLiteral("Code"), QString::number(i)}});
        h1 = record(QStringLiteral("Herbiers"), 3);
        h2 = record(QStringLiteral("Herbiers"), 3);
        d1 = record(QStringLiteral("Déterminations"), 3);
        d2 = record(QStringLiteral("Déterminations"), 3, key(h1, QStringLiteral("Herbiers")));
        d3 = record(QStringLiteral("Déterminations"), 5);
        p1 = record(photos, 3, key(h1, QStringLiteral("Herbiers")));
        p2 = record(photos, 3, key(p1, photos));
    }

    // Adds a record of the module owned by the individual and returns its identifier; KeyParent is
    // written only for a non-empty parent, so a record made without one sits directly under its
    // individual.
    qint32 record(const QString& module, qint32 individu, const QString& parent = QString())
    {
        QMap<QString, QVariant> values{{QStringLiteral("ID Individus"), individu}};
        if (!parent.isEmpty())
            values.insert(QStringLiteral("KeyParent"), parent);
        return addRecord(module, values);
    }

    // Places a record under another one afterwards.
    void placeUnder(const QString& module, qint32 id, const QString& parent)
    {
        // Seeks the row by primary key and rewrites only KeyParent, which lets a chain loop back
        // to a record made earlier.
        auto rs = base->OpenRecordset(module, db::dbOpenTable);
        rs->setIndex(QStringLiteral("PrimaryKey"));
        rs->Seek(QStringLiteral("="), {id});
        // An ASSERT inside a helper ends only the helper, so a missing row fails the test without
        // the edit being tried.
        ASSERT_FALSE(rs->NoMatch());
        rs->Edit();
        rs->Fields(QStringLiteral("KeyParent")).setValue(parent);
        rs->Update();
    }

    // Builds a record key as identifier, hyphen, module: key(7, "Herbiers") gives "7-Herbiers",
    // the form stored in KeyParent and returned by SQLRelatedIDs.
    static QString key(qint32 id, const QString& module) { return QString::number(id) + QStringLiteral("-") + module; }
    // Joins identifiers with commas and no blanks, so ids({2, 5}) gives "2,5" and an empty list
    // gives an empty text.
    static QString ids(std::initializer_list<qint32> list)
    {
        QStringList texts;
        for (qint32 id : list)
            texts.append(QString::number(id));
        return texts.join(QLatin1Char(','));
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
    // Arguments are parent module, identifier list, child module and top-level-only. Sheets h1 and
    // h2 both belong to individual 3, so asking for their owning individuals gives "3" once; with
    // top-level-only, d2 drops out because it sits under h1. Any list that is not comma-separated
    // numbers, blanks aside, gives an empty result.
    const Case cases[] = {
        {"identifications of individuals", QStringLiteral("Individus"), QStringLiteral("3,5"), QStringLiteral("Déterminations"), false, ids({d1, d2, d3})},
        {"only those placed under the individual", QStringLiteral("Individus"), QStringLiteral("3,5"), QStringLiteral("Déterminations"), true, ids({d1, d3})},
        {"photographs under a sheet", QStringLiteral("Herbiers"), ids({h1}), photos, false, ids({p1})},
        {"nested photographs", photos, ids({p1}), photos, true, ids({p2})},
        {"owning individuals, each once", QStringLiteral("Herbiers"), ids({h1, h2}), QStringLiteral("Individus"), false, QStringLiteral("3")},
        {"every record for an empty list", QStringLiteral("Herbiers"), QStringLiteral(""), photos, false, ids({p1, p2})},
        {"names in brackets", QStringLiteral("[Herbiers]"), ids({h1}), QStringLiteral("[") + photos + QStringLiteral("]"), false, ids({p1})},
        {"blanks around identifiers", QStringLiteral("Herbiers"), QStringLiteral(" ") + QString::number(h1) + QStringLiteral(" , 99"), photos, false, ids({p1})},
        {"no matching row", QStringLiteral("Herbiers"), QStringLiteral("99"), photos, false, QStringLiteral("")},
        {"no such module", QStringLiteral("Herbiers"), ids({h1}), QStringLiteral("Carpothèque"), false, QStringLiteral("")},
        {"no child module", QStringLiteral("Herbiers"), ids({h1}), QStringLiteral(""), false, QStringLiteral("")},
        {"a list that is no list of numbers", QStringLiteral("Herbiers"), QStringLiteral("1) OR (1=1"), photos, false, QStringLiteral("")},
        {"SQL after a number", QStringLiteral("Individus"), QStringLiteral("3 OR 1=1"), QStringLiteral("Déterminations"), false, QStringLiteral("")},
        {"an empty item", QStringLiteral("Individus"), QStringLiteral("3,,5"), QStringLiteral("Déterminations"), false, QStringLiteral("")},
        {"a key text instead of numbers", QStringLiteral("Herbiers"), QStringLiteral("\"1-Herbiers\""), photos, false, QStringLiteral("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Texts are compared as std::string so a failure prints readable values, and SCOPED_TRACE
        // names the failing case.
        EXPECT_EQ(SQLChildIDs(c.parent, c.list, c.child, c.topLevelOnly).toStdString(), c.expected.toStdString());
    }
}

TEST_F(RelatedRecordsTest, RelatedKeysListAChildBeforeItsGrandchild)
{
    // From h1, d2 and p1 come first as direct children and p2 after them as p1's child; h2 holds
    // nothing, and a list with SQL in it gives nothing.
    EXPECT_EQ(SQLRelatedIDs(QStringLiteral("Herbiers"), ids({h1})).toStdString(),
              QStringList({key(d2, QStringLiteral("Déterminations")), key(p1, photos), key(p2, photos)}).join(QLatin1Char(',')).toStdString());
    EXPECT_EQ(SQLRelatedIDs(QStringLiteral("Herbiers"), ids({h2})), QString());
    EXPECT_EQ(SQLRelatedIDs(QStringLiteral("Herbiers"), QStringLiteral("1 OR 1=1")), QString());
}

TEST_F(RelatedRecordsTest, RelatedKeysOfIndividualsComeInOnePass)
{
    // Individual 3 owns all six dependent records, listed by module as identifications, sheets,
    // photographs, whatever their nesting; individual 5 owns only d3, which comes back as a single
    // key with no comma.
    EXPECT_EQ(SQLRelatedIDs(QStringLiteral("Individus"), QStringLiteral("3")).toStdString(),
              QStringList({key(d1, QStringLiteral("Déterminations")), key(d2, QStringLiteral("Déterminations")), key(h1, QStringLiteral("Herbiers")),
                           key(h2, QStringLiteral("Herbiers")), key(p1, photos), key(p2, photos)})
                  .join(QLatin1Char(','))
                  .toStdString());
    EXPECT_EQ(SQLRelatedIDs(QStringLiteral("Individus"), QStringLiteral("5")), key(d3, QStringLiteral("Déterminations")));
}

TEST_F(RelatedRecordsTest, ChainsThatLoopBackEnd)
{
    // A sheet under a photograph that is itself under the sheet.
    const qint32 h3 = record(QStringLiteral("Herbiers"), 5);
    const qint32 p3 = record(photos, 5, key(h3, QStringLiteral("Herbiers")));
    // The loop is closed after both records exist: h3 now sits under p3, which sits under h3.
    placeUnder(QStringLiteral("Herbiers"), h3, key(p3, photos));
    // Expected: p3, then h3 reached again through p3, and the walk stops there instead of
    // repeating.
    EXPECT_EQ(SQLRelatedIDs(QStringLiteral("Herbiers"), ids({h3})).toStdString(),
              (key(p3, photos) + QStringLiteral(",") + key(h3, QStringLiteral("Herbiers"))).toStdString());

    // A sheet under itself.
    const qint32 h4 = record(QStringLiteral("Herbiers"), 5);
    placeUnder(QStringLiteral("Herbiers"), h4, key(h4, QStringLiteral("Herbiers")));
    EXPECT_EQ(SQLRelatedIDs(QStringLiteral("Herbiers"), ids({h4})), key(h4, QStringLiteral("Herbiers")));
}

// A tab of a unique text field, a link field and a date field with values and flags.
std::unique_ptr<Cl_Editions> sampleTab()
{
    // The fields are Numéro, a text marked unique below, Photo, a link field with value 4 and link
    // column "ID Photos", and Date.
    auto tab = std::make_unique<Cl_Editions>();
    tab->Add(QStringLiteral("Numéro"), ct_texte, QStringLiteral("H-1"));
    tab->Add(QStringLiteral("Photo"), ct_lsliens, 4, QString(), QStringLiteral("ID Photos"));
    tab->Add(QStringLiteral("Date"), ct_date, QStringLiteral("2024/05/17"));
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

// The three menu flag bits that the trims below clear or set together.
constexpr qint32 menuBits = 4 | 8 | 16;

// The unique text and the link field are dropped, leaving Date with its value; its menu bits, set
// just before the trim, come back cleared.
TEST(FieldTrimTest, KeepReplaceableFieldsLeavesOnlyWhatMayBeReplacedInBulk)
{
    auto tab = sampleTab();
    tab->Item(2)->setMenuFlags(menuBits);
    KeepReplaceableFields(tab.get());
    EXPECT_EQ(columnsOf(*tab), QStringList{QStringLiteral("Date")});
    EXPECT_EQ(tab->Item(0)->MenuFlags() & menuBits, 0);
    EXPECT_EQ(tab->Item(0)->value().toString(), QStringLiteral("2024/05/17"));
}

// The link field goes and every remaining field loses its value, leaving Null.
TEST(FieldTrimTest, BlankFieldsLeavesNoLinkAndNoValue)
{
    auto tab = sampleTab();
    BlankFields(tab.get());
    EXPECT_EQ(columnsOf(*tab), QStringList({QStringLiteral("Numéro"), QStringLiteral("Date")}));
    for (const auto& field : tab->items())
        EXPECT_TRUE(field->value().isNull()) << field->champ().toStdString();
}

// No field is removed; all three menu bits end up set on each one.
TEST(FieldTrimTest, HideFieldMenusHidesEveryField)
{
    auto tab = sampleTab();
    HideFieldMenus(tab.get());
    EXPECT_EQ(tab->Count(), 3);
    for (const auto& field : tab->items())
        EXPECT_EQ(field->MenuFlags() & menuBits, menuBits) << field->champ().toStdString();
}

// A null tab and an empty one are both accepted by the three trims without effect.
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
