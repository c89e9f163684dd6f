// The editable field: identity, value assignment with its sameness test, veto and lock,
// validity, command bits, type classification and the item number of list fields.

#include <gtest/gtest.h>

#include "editing/field.h"
#include "editing/field_services.h"
#include <QFile>
#include <QImage>

#include "fakes.h"
#include "support/temp_folder.h"

namespace {

// Counts each Change signal and writes `veto` into the cancel flag that the signal passes, so a
// test can accept or refuse every change.
struct ChangeCounter
{
    explicit ChangeCounter(Cl_Edition& field, bool veto = false)
    {
        QObject::connect(&field, &Cl_Edition::Change, &field, [this, veto](bool& cancel) {
            ++changes;
            cancel = veto;
        });
    }
    int changes = 0;
};

TEST(Field, KeysFollowTheInstanceNumbers)
{
    Cl_Edition first;
    Cl_Edition second;
    // Instances are numbered in creation order, and the key is that number followed by "-key".
    EXPECT_EQ(second.Idclasse(), first.Idclasse() + 1);
    EXPECT_EQ(first.key(), QString::number(first.Idclasse()) + QStringLiteral("-key"));
}

TEST(Field, ColumnNameFallsBackToCaptionAndLosesBrackets)
{
    Cl_Edition field;
    field.setCaption(QStringLiteral("Nom"));
    // With no column set, the caption serves as the column. A bracketed column loses its brackets
    // in both the field and its record.
    EXPECT_EQ(field.champ(), QStringLiteral("Nom"));
    field.setChamp(QStringLiteral("[Nom Complet]"));
    EXPECT_EQ(field.champ(), QStringLiteral("Nom Complet"));
    EXPECT_EQ(field.ChpEdition()->Champ(), QStringLiteral("Nom Complet"));
}

TEST(Field, NewFieldWrapsANewRecordAndKeepsItAgainstNull)
{
    Cl_Edition field;
    const auto record = field.ChpEdition();
    ASSERT_TRUE(record);
    EXPECT_TRUE(field.value().isNull());
    EXPECT_TRUE(field.AllowNull());
    EXPECT_FALSE(field.Locked());
    EXPECT_FALSE(field.Changed());
    // A null record is ignored, so a field always keeps a record.
    field.setChpEdition(nullptr);
    EXPECT_EQ(field.ChpEdition(), record);
}

// Sameness: an assignment equal to the stored value (as text, case included) does nothing.
struct SamenessCase
{
    const char* name;
    TypeChamp ctype;
    // Written to the record directly, so setting it raises no Change and leaves the field
    // unchanged.
    Variant before; // stored directly
    Variant assigned;
    bool changes;
};

class FieldSameness : public ::testing::TestWithParam<SamenessCase>
{
protected:
    fakes::Installed installed;
};

TEST_P(FieldSameness, RaisesChangeOnlyForADifferentValue)
{
    const SamenessCase& c = GetParam();
    Cl_Edition field;
    field.setCtype(c.ctype);
    field.ChpEdition()->setValue(c.before);
    ChangeCounter counter(field);
    field.setValue(c.assigned);
    // Both the signal and the Changed flag must agree with the expected outcome.
    EXPECT_EQ(counter.changes > 0, c.changes);
    EXPECT_EQ(field.Changed(), c.changes);
}

// The tests compare values as text: 5 matches "5", and "2,5" matches 2.5 under the French settings
// that Installed uses by default. Null, missing and empty text count as the same, while differing
// case counts as a change.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldSameness,
    ::testing::Values(SamenessCase{"EmptyTextOnNull", ct_texte, Variant::null(), Variant(QString()), false},
                      SamenessCase{"NullOnNull", ct_texte, Variant::null(), Variant::null(), false},
                      SamenessCase{"MissingOnNull", ct_texte, Variant::null(), Variant::missing(), false},
                      SamenessCase{"NumberOnSameText", ct_texte, Variant("5"), Variant(5), false},
                      SamenessCase{"OtherCase", ct_texte, Variant("ABC"), Variant("abc"), true},
                      SamenessCase{"SameText", ct_texte, Variant("abc"), Variant("abc"), false},
                      SamenessCase{"DecimalTextOnDouble", ct_double, Variant(2.5), Variant("2,5"), false},
                      SamenessCase{"NullOnText", ct_texte, Variant("abc"), Variant::null(), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldValue, AStoredEntryRaisesChangeAndRefreshesTheControl)
{
    fakes::Installed installed;
    Cl_Edition field;
    fakes::Control control;
    field.BindControl(&control);
    ChangeCounter counter(field);
    // One accepted entry gives one Change, stores the value, marks the field changed and refreshes
    // the bound control once.
    field.setValue(Variant("Erable"));
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(field.value(), Variant("Erable"));
    EXPECT_TRUE(field.Changed());
    EXPECT_EQ(control.refreshes, 1);
}

TEST(FieldValue, AVetoPutsBackTheOldValueAndFlagWithoutRefresh)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.setCtype(ct_double);
    field.ChpEdition()->setValue(Variant(4.0));
    fakes::Control control;
    field.BindControl(&control);
    ChangeCounter veto(field, true);
    // The text "7" would turn 4.0 into 7. After the veto the old 4.0 and the unchanged flag stay,
    // and the control is not refreshed.
    field.setValue(Variant("7"));
    EXPECT_EQ(veto.changes, 1);
    EXPECT_EQ(field.value(), Variant(4.0));
    EXPECT_FALSE(field.Changed());
    EXPECT_EQ(control.refreshes, 0);
}

TEST(FieldValue, AVetoAfterAnEarlierChangeKeepsTheFieldChanged)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.setValue(Variant("a"));
    ChangeCounter veto(field, true);
    field.setValue(Variant("b"));
    // The veto puts back "a" but not the flag, because "a" had already changed the field.
    EXPECT_EQ(field.value(), Variant("a"));
    EXPECT_TRUE(field.Changed());
}

TEST(FieldValue, ALockedFieldKeepsItsValueButRefreshesTheControl)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.ChpEdition()->setValue(Variant("ancien"));
    field.setLocked(true);
    fakes::Control control;
    field.BindControl(&control);
    ChangeCounter counter(field);
    // A locked field refuses the entry without asking, yet still refreshes the control once.
    field.setValue(Variant("nouveau"));
    EXPECT_EQ(field.value(), Variant("ancien"));
    EXPECT_EQ(counter.changes, 0);
    EXPECT_FALSE(field.Changed());
    EXPECT_EQ(control.refreshes, 1);
}

TEST(FieldValue, TheTextNullStoresNullAndRaisesChangeTwice)
{
    fakes::Installed installed;
    for (TypeChamp type : {ct_texte, ct_double, ct_date, ct_lsitems}) {
        Cl_Edition field;
        field.setCtype(type);
        field.ChpEdition()->setValue(Variant("3"));
        ChangeCounter counter(field);
        // For each of the four types the text "Null" stores null and raises Change twice, and the
        // field stays valid because null is allowed by default.
        field.setValue(Variant("Null"));
        EXPECT_TRUE(field.value().isNull()) << type;
        EXPECT_EQ(counter.changes, 2) << type;
        EXPECT_TRUE(field.valid()) << type;
    }
}

TEST(FieldValue, AFieldWithoutControlStillStoresAndAnswersEmpty)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.setValue(Variant("x"));
    field.Refresh();
    EXPECT_EQ(field.value(), Variant("x"));
    // With no control bound, Refresh does nothing and SelectedItems gives an empty string.
    EXPECT_EQ(field.SelectedItems(), QString());
    EXPECT_EQ(field.Control(), nullptr);
}

TEST(FieldValue, RefreshBindsTheControlAgainAndSelectedItemsAsksIt)
{
    Cl_Edition field;
    fakes::Control control;
    field.BindControl(&control);
    field.Refresh();
    // After one bind and one refresh, the control points back at the field and has been bound
    // once. SelectedItems passes on the control's fixed "3;4".
    EXPECT_EQ(control.parent, &field);
    EXPECT_EQ(control.bindings, 1);
    EXPECT_EQ(field.SelectedItems(), QStringLiteral("3;4"));
}

TEST(FieldValue, ADestroyedControlIsForgotten)
{
    Cl_Edition field;
    {
        fakes::Control control;
        field.BindControl(&control);
    }
    // The control ends with its scope, after which the field reports no control and Refresh must
    // not touch it.
    EXPECT_EQ(field.Control(), nullptr);
    field.Refresh(); // nothing to call
}

struct ValidityCase
{
    const char* name;
    bool allowNull;
    Variant value;
    // Own error text set on the field; `textError` is what TextError is expected to give.
    QString txterror;
    bool valid;
    QString textError;
};

class FieldValidity : public ::testing::TestWithParam<ValidityCase>
{
};

TEST_P(FieldValidity, ReportsNullWhereNullIsRefused)
{
    const ValidityCase& c = GetParam();
    Cl_Edition field;
    field.setAllowNull(c.allowNull);
    field.ChpEdition()->setValue(c.value);
    field.setTextError(c.txterror);
    EXPECT_EQ(field.valid(), c.valid);
    // Own text is trimmed and wins over the default message. The default message appears only when
    // null is refused and the value is null or empty text, and with neither the result is empty.
    EXPECT_EQ(field.TextError(), c.textError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldValidity,
    ::testing::Values(
        ValidityCase{"NullAllowed", true, Variant::null(), QString(), true, QString()},
        ValidityCase{"NullRefused", false, Variant::null(), QString(), false,
                     QStringLiteral("Valeur nulle non autorisée pour ce champ")},
        ValidityCase{"EmptyTextRefused", false, Variant(QString()), QString(), false,
                     QStringLiteral("Valeur nulle non autorisée pour ce champ")},
        ValidityCase{"ValueRefusingNull", false, Variant("x"), QString(), true, QString()},
        ValidityCase{"OwnTextWhileValid", false, Variant("x"), QStringLiteral("  Trop long "), true,
                     QStringLiteral("Trop long")},
        ValidityCase{"OwnTextWhileInvalid", false, Variant::null(), QStringLiteral("Requis"), false,
                     QStringLiteral("Requis")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldValidity, AnEntryThatDoesNotFitStaysInvalidUntilAValueFits)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.setCtype(ct_double);
    // "abc" is no number, so the value becomes null and the field turns invalid with the number
    // message.
    field.setValue(Variant("abc"));
    EXPECT_TRUE(field.value().isNull());
    EXPECT_FALSE(field.valid());
    EXPECT_EQ(field.TextError(), QStringLiteral("La valeur n'est pas un nombre"));
    // Empty text is a null that the field allows, so the field is valid again. After another bad
    // entry, "3" fits and clears the message.
    field.setValue(Variant(QString()));
    EXPECT_TRUE(field.valid());
    field.setValue(Variant("abc"));
    field.setValue(Variant("3"));
    EXPECT_TRUE(field.valid());
    EXPECT_EQ(field.TextError(), QString());
}

TEST(FieldValidity, AVetoedRefusedEntryLeavesTheFieldValid)
{
    fakes::Installed installed;
    Cl_Edition field;
    field.setCtype(ct_long);
    field.setValue(Variant("3"));
    ChangeCounter veto(field, true);
    field.setValue(Variant("2,5"));
    // "3" is stored as 3.0. The vetoed "2,5" changes neither the value nor the validity.
    EXPECT_EQ(field.value(), Variant(3.0));
    EXPECT_TRUE(field.valid());
}

struct MenuCase
{
    qint32 flags;
    bool visible;
    qint32 result;
};

TEST(FieldFlags, MenuVisibleTogglesTheThreeCommandBits)
{
    // The three command bits are 4, 8 and 16 (together 28). Hiding flips them, so 0 gives 28 and 4
    // gives 24. Showing turns 28 into 0 and leaves 4 as 4. Other bits such as 0x10000 and 0x40 are
    // kept.
    const MenuCase cases[] = {
        {0, false, 28}, {28, true, 0}, {4, true, 4}, {4, false, 24}, {28 | 0x10000, true, 0x10000}, {0x40, false, 0x5C},
    };
    for (const MenuCase& c : cases) {
        Cl_Edition field;
        field.setMenuFlags(c.flags);
        field.setMenuVisible(c.visible);
        EXPECT_EQ(field.MenuFlags(), c.result) << c.flags << " " << c.visible;
    }
}

TEST(FieldFlags, AllowNullIsTheInverseOfTheNotNullBit)
{
    Cl_Edition field;
    // Refusing null sets 0x10000 and allowing it clears that bit, and the other bits are left
    // alone.
    field.setMenuFlags(0x40);
    field.setAllowNull(false);
    EXPECT_EQ(field.MenuFlags(), 0x40 | 0x10000);
    field.setAllowNull(true);
    EXPECT_EQ(field.MenuFlags(), 0x40);
}

struct TypeCase
{
    qint32 code;
    bool isNombre;
    bool isUserText;
    bool isUserListe;
    // Multiplies the standard row height to give the expected minimum height.
    int rows;
    const char* icon; // nullptr: the module's name
};

TEST(FieldTypes, ClassifyEveryCodeIncludingTheUnassignedOnes)
{
    const TypeCase cases[] = {
        {0, false, true, false, 1, "Texte"},           {1, true, true, false, 1, "longlat"},
        {2, true, true, false, 1, "longlat"},          {3, false, true, false, 1, "Texte"},
        {4, false, true, false, 1, "Texte"},           {5, true, true, false, 1, "Nombre"},
        {6, true, true, false, 1, "Nombre"},           {7, false, true, false, 1, "Date"},
        {8, false, true, false, 1, "Image"},           {9, false, true, false, 10, "Textertf"},
        {10, false, false, false, 1, nullptr},         {11, false, false, true, 15, "Lschecks"},
        {12, false, false, true, 15, "Lsitems"},       {13, true, false, true, 15, "Lsbotanistes"},
        {14, true, false, true, 15, "Lslocalités"},    {15, true, false, true, 15, "Lstaxons"},
        {16, false, false, false, 1, nullptr},         {17, true, false, true, 15, nullptr},
    };
    // The row height is set for all fields, so HeightMin is 240 × rows; a 15-row list gives 3600.
    editing::setStdRowHeight(240);
    for (const TypeCase& c : cases) {
        Cl_Edition field;
        field.setCtype(TypeChamp(c.code));
        field.setNomModule(QStringLiteral("Herbiers"));
        EXPECT_EQ(field.IsNombre(), c.isNombre) << c.code;
        EXPECT_EQ(field.IsUserText(), c.isUserText) << c.code;
        EXPECT_EQ(field.IsUserListe(), c.isUserListe) << c.code;
        EXPECT_EQ(field.HeightMin(), 240 * c.rows) << c.code;
        // Where the table gives no icon, the field is expected to fall back to its module name,
        // "Herbiers".
        EXPECT_EQ(field.IconName(), c.icon ? QString::fromUtf8(c.icon) : QStringLiteral("Herbiers")) << c.code;
    }
    Cl_Edition checks;
    checks.setCtype(ct_lscheck);
    EXPECT_EQ(checks.HeightMin(), 3600);
}

TEST(FieldTypes, NomBaseNamesTheTableBehindTheField)
{
    fakes::Installed installed;
    installed.names.table = QStringLiteral("Taxons");
    // One Names object serves taxa, collectors and localities, so all three lists name "Taxons".
    // Links and text fields name their own module.
    const std::pair<TypeChamp, QString> cases[] = {
        {ct_lstaxons, QStringLiteral("Taxons")}, {ct_lsbotanistes, QStringLiteral("Taxons")},
        {ct_lslocalites, QStringLiteral("Taxons")}, {ct_lsliens, QStringLiteral("Herbiers")},
        {ct_texte, QStringLiteral("Herbiers")},
    };
    for (const auto& [type, expected] : cases) {
        Cl_Edition field;
        field.setCtype(type);
        field.setNomModule(QStringLiteral("Herbiers"));
        EXPECT_EQ(field.NomBase(), expected) << type;
    }
}

struct ItemNumberCase
{
    const char* name;
    Variant value;
    qint32 stored;
    qint32 expected;
};

class FieldItemNumber : public ::testing::TestWithParam<ItemNumberCase>
{
protected:
    fakes::Installed installed;
};

TEST_P(FieldItemNumber, FindsTheItemMatchingTheValue)
{
    const ItemNumberCase& c = GetParam();
    Cl_Edition field;
    field.setCtype(ct_lsitems);
    field.setCaption(QStringLiteral("Etat"));
    // Items are numbered from 1 in list order, and the caption counts as item 0.
    field.ChpEdition()->SQLlsItems = QStringLiteral("Mauvais;Moyen;Bon");
    field.ChpEdition()->setValue(c.value);
    field.setIDItem(c.stored);
    EXPECT_EQ(field.IDItem(), c.expected);
}

// A stored number counts only when its item matches the value. Otherwise the value is looked up
// ignoring case, so "Bon" gives 3. A pattern, an unknown text or null gives -1, and "etat" matches
// the caption, giving 0.
INSTANTIATE_TEST_SUITE_P(Cases, FieldItemNumber,
                         ::testing::Values(ItemNumberCase{"StoredNumberPointsElsewhere", Variant("Bon"), 1, 3},
                                           ItemNumberCase{"StoredNumberMatches", Variant("moyen"), 2, 2},
                                           ItemNumberCase{"StoredNumberOutOfRange", Variant("Bon"), 9, 3},
                                           ItemNumberCase{"PatternIsNoItem", Variant("m*"), 0, -1},
                                           ItemNumberCase{"CaseIgnored", Variant("BON"), 0, 3},
                                           ItemNumberCase{"NoItem", Variant("Excellent"), 0, -1},
                                           ItemNumberCase{"Null", Variant::null(), 2, -1},
                                           ItemNumberCase{"Header", Variant("etat"), 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FieldItemNumber, OtherTypesAnswerTheStoredNumber)
{
    Cl_Edition field;
    field.setCtype(ct_lstaxons);
    field.setIDItem(42);
    // Outside item lists the stored number comes back unchanged.
    EXPECT_EQ(field.IDItem(), 42);
}

} // namespace

// A link field lists the linked module's records of its individual; the module's name
// reaches the statement only as a bracketed name.
TEST(FieldLinks, TheLinkListNamesItsModuleOnlyAsAName)
{
    struct Case
    {
        const char* module;
        const char* query; // the statement run; empty: none
    };
    const Case cases[] = {
        {"Relevés", "SELECT [Relevés].* FROM [Relevés] WHERE [Relevés].[ID Individus]=5"},
        {"Rel]evés", ""}, // no bracketed form: no statement at all
    };
    for (const Case& c : cases) {
        // A fresh Installed for each case starts the statement log empty.
        fakes::Installed installed;
        Cl_Edition field;
        field.setCtype(ct_lsliens);
        field.setNomModule(QString::fromUtf8(c.module));
        field.setIDIndividu(5);
        field.ListeItems();
        // A valid module gets the fake's SELECT plus a filter on individual 5. A name containing
        // ']' cannot be bracketed, so no statement is run.
        EXPECT_EQ(installed.records.queries.join(QLatin1Char('|')), QString::fromUtf8(c.query)) << c.module;
    }
}

