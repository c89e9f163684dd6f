// Entering and saving localities through their editing tab, with a scripted wizard.

#include <gtest/gtest.h>

#include <memory>

#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "localities/coordinate_service.h"
#include "localities/locality_model.h"
#include "models/model_fixture.h"

namespace {

using modeltest::FakeWizard;
using modeltest::TempBase;

// The localities table, read directly through the TempBase, and also the module name that each
// field of the tab reports.
const QString kLocalites = QString::fromUtf8("Localités");

// Each test gets a fresh TempBase. t is declared before model because members are built in
// declaration order and the model takes t.base. installed registers coordinates for the fixture's
// lifetime and, being declared after it, is destroyed before it.
struct LocalityEntryTest : ::testing::Test
{
    TempBase t;
    std::unique_ptr<Cl_Localite> model = std::make_unique<Cl_Localite>(t.base);
    CoordinateService coordinates;
    services::Installed<editing::CoordinateConversions> installed{&coordinates};
    FakeWizard wizard;
    // Ids from each Change signal, in the order they came.
    QList<qint32> changes;

    void SetUp() override
    {
        // Each Change appends its id, so tests can check which rows were reported and in what
        // order.
        QObject::connect(model.get(), &Cl_Localite::Change, [this](qint32 id) { changes << id; });
    }

    // Types a value into the tab's field of that caption, as the wizard's control does.
    static void type(Cl_Editions& tab, const char* caption, const Variant& value)
    {
        // Captions are the labels shown in the tab, which differ from the column names that
        // champ() returns.
        const Cl_Editions::Field field = tab.Item(QString::fromUtf8(caption));
        // A fatal failure here returns only from this helper; the test then goes on and fails
        // elsewhere.
        ASSERT_TRUE(field) << caption;
        field->setValue(value);
    }

    // The wizard types the name and leaves with its finish button.
    void naming(const char* name)
    {
        // name points to a string literal, which outlives the lambda. The wizard runs fill on its
        // tab before leaving by the exit button set in FakeWizard.
        wizard.fill = [name](Cl_Editions& tab) { type(tab, "Nom de la Localité", Variant(QString::fromUtf8(name))); };
    }

    QVariant column(qint32 id, const char* name) const { return t.value(kLocalites, id, QString::fromUtf8(name)); }
    QString text(qint32 id, const char* name) const { return column(id, name).toString(); }
};

TEST_F(LocalityEntryTest, TheTabOfANewAndOfAnExistingLocality)
{
    naming("Massif");
    const qint32 massif = model->Add(0);
    ASSERT_GT(massif, 0);
    t.set(kLocalites, massif, {{"Altitude", 1200.0}, {"GPSRef", QStringLiteral("M1")}, {"Largeur", 40.0}});

    Cl_Editions added;
    // ModeEdit 1 fills the tab for a new locality under IDItem, so the caption shows the parent's
    // name. With the default 0, the item itself is edited.
    added.ModeEdit = 1;
    added.IDItem = massif;
    model->FillTabEdit(added);
    EXPECT_EQ(added.Caption, QStringLiteral("Massif (Nouvelle Localité)"));
    ASSERT_EQ(added.Count(), 9);
    // Nine fields in this order. The first three may not be null and the rest may; every field
    // belongs to the localities module and has the 0x20000 bit set in its MenuFlags.
    const QStringList columns = {QStringLiteral("Nom Entier"), QStringLiteral("LongDD"), QStringLiteral("LatDD"),
                                 QStringLiteral("Altitude"),   QStringLiteral("GPSRef"), QStringLiteral("Xorigine"),
                                 QStringLiteral("Yorigine"),   QStringLiteral("Largeur"), QStringLiteral("Longueur")};
    for (int i = 0; i < added.Count(); ++i) {
        const Cl_Editions::Field field = added.Item(i);
        EXPECT_EQ(field->champ(), columns.at(i));
        EXPECT_EQ(field->NomModule(), kLocalites);
        EXPECT_TRUE(field->MenuFlags() & 0x20000) << i;
        EXPECT_EQ(field->AllowNull(), i >= 3) << i;
    }
    // A new locality starts at its parent's coordinates, with nothing else.
    EXPECT_EQ(added.Item(1)->value().toDouble(), -180);
    EXPECT_EQ(added.Item(2)->value().toDouble(), 90);
    EXPECT_TRUE(added.Item(0)->value().isNull());
    EXPECT_TRUE(added.Item(3)->value().isNull());
    // Filling the tab does not count as a change, and a wizard that changes nothing saves nothing,
    // as a later test shows.
    EXPECT_FALSE(added.Changed());

    Cl_Editions existing;
    existing.IDItem = massif;
    model->FillTabEdit(existing);
    EXPECT_EQ(existing.Caption, QStringLiteral("Massif"));
    EXPECT_EQ(existing.Item(0)->value().toString(), QStringLiteral("Massif"));
    EXPECT_EQ(existing.Item(3)->value().toDouble(), 1200);
    EXPECT_EQ(existing.Item(4)->value().toString(), QStringLiteral("M1"));
    EXPECT_EQ(existing.Item(7)->value().toDouble(), 40);
    // Longueur was never set, so it stays null.
    EXPECT_TRUE(existing.Item(8)->value().isNull());
    EXPECT_FALSE(existing.Changed());

    // At the top, the world's north-west corner.
    Cl_Editions top;
    // No IDItem, so there is no parent and the caption starts with an empty name.
    top.ModeEdit = 1;
    model->FillTabEdit(top);
    EXPECT_EQ(top.Caption, QStringLiteral(" (Nouvelle Localité)"));
    EXPECT_EQ(top.Item(1)->value().toDouble(), -180);
}

// A locality field's tab is the model's own, reached through the field model's provider.
TEST_F(LocalityEntryTest, ALocalityFieldTakesTheTabOfItsLocality)
{
    naming("Massif");
    const qint32 massif = model->Add(0);
    ASSERT_GT(massif, 0);
    // The model is installed as the LocalityNames provider only until the end of this test.
    services::Installed<editing::LocalityNames> provider{model.get()};
    Cl_Edition field;
    field.setCtype(ct_lslocalites);
    field.setIDItem(massif);
    std::shared_ptr<Cl_Editions> tab;
    field.GetTabEdition(tab);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->Count(), 9);
    EXPECT_EQ(tab->Item(0)->value().toString(), QStringLiteral("Massif"));
    EXPECT_EQ(tab->Item(0)->NomModule(), kLocalites);
}

// Each row: what the wizard types, and the path, depth and names of the row written.
TEST_F(LocalityEntryTest, NewLocalitiesTakeTheirPathDepthAndFullNameFromTheirParent)
{
    naming("Placette 3");
    // A top-level Add: the wizard opens on page 0, without a parent, and with an empty name in its
    // caption.
    const qint32 top = model->Add(0);
    ASSERT_GT(top, 0);
    EXPECT_EQ(wizard.caption, QStringLiteral(" (Nouvelle Localité)"));
    EXPECT_EQ(wizard.startPage, 0);
    EXPECT_FALSE(wizard.hadParent);
    naming("Massif");
    const qint32 massif = model->Add(0);
    naming("Placette 3");
    const qint32 below = model->Add(massif);
    naming("Carré A");
    const qint32 deeper = model->Add(below);
    ASSERT_GT(deeper, 0);

    struct Row
    {
        qint32 id;
        QString path;
        int depth;
        const char* name;
        const char* full;
    };
    // The path is the chain of ids from the top, joined by "/", and the depth counts the
    // ancestors. The full name joins only the parent's name and the row's own name, so the third
    // level leaves out Massif. Coordinates come down unchanged from the top's -180, 90.
    const Row rows[] = {
        {top, QString::number(top), 0, "Placette 3", "Placette 3"},
        {massif, QString::number(massif), 0, "Massif", "Massif"},
        {below, QStringLiteral("%1/%2").arg(massif).arg(below), 1, "Placette 3", "Massif - Placette 3"},
        {deeper, QStringLiteral("%1/%2/%3").arg(massif).arg(below).arg(deeper), 2, "Carré A", "Placette 3 - Carré A"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(text(row.id, "CodeRegion"), row.path) << row.full;
        EXPECT_EQ(column(row.id, "ID Type").toInt(), row.depth) << row.full;
        EXPECT_EQ(text(row.id, "Localité"), QString::fromUtf8(row.name));
        EXPECT_EQ(text(row.id, "Nom Entier"), QString::fromUtf8(row.full));
        EXPECT_EQ(column(row.id, "LongDD").toDouble(), -180) << row.full;
        EXPECT_EQ(column(row.id, "LatDD").toDouble(), 90) << row.full;
        EXPECT_FALSE(text(row.id, "DateCreate").isEmpty());
    }
    // Each Add reports its new row once, and never its parent.
    EXPECT_EQ(changes, (QList<qint32>{top, massif, below, deeper}));
}

TEST_F(LocalityEntryTest, ARenameReachesTheDirectChildrenOnly)
{
    naming("Massif");
    const qint32 massif = model->Add(0);
    naming("Placette 3");
    const qint32 child = model->Add(massif);
    naming("Carré A");
    const qint32 grandchild = model->Add(child);
    changes.clear();

    naming("Massif sud");
    // The child's full name is rebuilt from the new name. The grandchild's full name comes from
    // the child's name, which did not change, so it stays as it was, and only the edited row is
    // reported.
    EXPECT_EQ(model->Edit(massif), massif);
    EXPECT_EQ(text(massif, "Localité"), QStringLiteral("Massif sud"));
    EXPECT_EQ(text(massif, "Nom Entier"), QStringLiteral("Massif sud"));
    EXPECT_EQ(text(child, "Nom Entier"), QStringLiteral("Massif sud - Placette 3"));
    EXPECT_EQ(text(grandchild, "Nom Entier"), QStringLiteral("Placette 3 - Carré A"));
    EXPECT_EQ(changes, QList<qint32>{massif});

    // The altitude alone: every field written again, the names kept, no child renamed.
    t.set(kLocalites, child, {{"Nom Entier", QStringLiteral("gardé")}});
    wizard.fill = [](Cl_Editions& tab) { type(tab, "Altitude", Variant(850.0)); };
    EXPECT_EQ(model->Edit(massif), massif);
    EXPECT_EQ(column(massif, "Altitude").toDouble(), 850);
    EXPECT_EQ(text(massif, "Nom Entier"), QStringLiteral("Massif sud"));
    EXPECT_EQ(text(child, "Nom Entier"), QStringLiteral("gardé"));
    // The unchanged name still brings a second Change for massif.
    EXPECT_EQ(changes, (QList<qint32>{massif, massif}));
}

TEST_F(LocalityEntryTest, NothingIsSavedUnlessTheEntryIsFinishedWithAChangeAndAName)
{
    naming("Massif");
    // Any exit other than kWizardFinished saves nothing, and Add returns 0.
    wizard.exitButton = 0;
    EXPECT_EQ(model->Add(0), 0);
    wizard.exitButton = models::kWizardFinished;
    wizard.fill = nullptr;
    // Finished, but with no field changed.
    EXPECT_EQ(model->Add(0), 0);
    // A name is required, for a new locality as for an existing one.
    wizard.fill = [](Cl_Editions& tab) { type(tab, "Altitude", Variant(850.0)); };
    EXPECT_EQ(model->Add(0), 0);
    // None of the three attempts wrote a row.
    EXPECT_EQ(t.count(kLocalites), 0);
    naming("Massif");
    const qint32 massif = model->Add(0);
    ASSERT_GT(massif, 0);
    Cl_Editions tab;
    tab.IDItem = massif;
    model->FillTabEdit(tab);
    type(tab, "Nom de la Localité", Variant::null());
    // Save refuses a null name, leaves an error text on the name field and keeps the stored row.
    EXPECT_FALSE(model->Save(tab));
    EXPECT_FALSE(tab.Item(0)->TextError().isEmpty());
    EXPECT_EQ(text(massif, "Localité"), QStringLiteral("Massif"));
    // A locality that no longer exists.
    type(tab, "Nom de la Localité", Variant(QStringLiteral("Autre")));
    // The row is deleted behind the model's back, and Save must not create it again.
    t.base->Execute(QStringLiteral("DELETE FROM Localités"));
    EXPECT_FALSE(model->Save(tab));
    EXPECT_EQ(t.count(kLocalites), 0);
    // An empty tab.
    Cl_Editions empty;
    // A tab with no fields is not saved either.
    EXPECT_FALSE(model->Save(empty));
}

TEST_F(LocalityEntryTest, ASecondSaveOfANewTabUpdatesItsRow)
{
    Cl_Editions tab;
    tab.ModeEdit = 1;
    model->FillTabEdit(tab);
    type(tab, "Nom de la Localité", Variant(QStringLiteral("Lande")));
    // Saving a new tab sets IDItem to the new row and ModeEdit back to 0, so the next Save updates
    // that row instead of adding another.
    ASSERT_TRUE(model->Save(tab));
    const qint32 id = tab.IDItem;
    EXPECT_EQ(tab.ModeEdit, 0);
    // This caption writes the GPSRef column.
    type(tab, "Référence GPS", Variant(QStringLiteral("L2")));
    ASSERT_TRUE(model->Save(tab));
    EXPECT_EQ(tab.IDItem, id);
    EXPECT_EQ(t.count(kLocalites), 1);
    EXPECT_EQ(text(id, "GPSRef"), QStringLiteral("L2"));
}

// Coordinates typed in either form are stored in decimal degrees.
TEST_F(LocalityEntryTest, TypedCoordinatesAreStoredInDegrees)
{
    // Through the tab, "12.5" is expected to be stored as 12.5 degrees, although NormCoordinate
    // reads the same text as 12°05'. "N45°15'" is 45 + 15/60 = 45.25.
    wizard.fill = [](Cl_Editions& tab) {
        type(tab, "Nom de la Localité", Variant(QStringLiteral("Col")));
        type(tab, "Longitude X1", Variant(QStringLiteral("12.5")));
        type(tab, "Latitude Y1", Variant(QString::fromUtf8("N45°15'")));
    };
    const qint32 id = model->Add(0);
    ASSERT_GT(id, 0);
    EXPECT_DOUBLE_EQ(column(id, "LongDD").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(column(id, "LatDD").toDouble(), 45.25);
}

} // namespace
