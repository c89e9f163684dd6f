// The program's own start-up wiring, on a base: every declared service and window slot is
// filled.
#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/list_items.h"
#include "editing/control_factory.h"
#include "mainwindow/program_wiring.h"
#include "mapview/control/cartographie.h"
#include "mainwindow_fixture.h"
#include "support/chosen_file.h"
#include "support/image_fixtures.h"
#include "widgets/fieldcontrols/user_text.h"
#include "widgets/fieldcontrols/taxon_tree.h"

namespace mainwindowtest {
namespace {

TEST(Wiring, StartUpFillsEveryDeclaredSlot)
{
    support::TempFolder folder;
    support::ScopedEnvironment config("OMBREL_CONFIG_DIR", folder.path());
    const QString path = folder.file(QStringLiteral("base.obx"));
    db::CreateDatabase(path)->Close();

    ProgramWiring wiring;
    MDIForm1 window;
    wiring.setDialogOwner(&window);
    window.BaseFile = path;
    ASSERT_TRUE(window.LoadDataBase());

    const QList<services::SlotState> declared = services::declaredSlots();
    QStringList names;
    for (const services::SlotState& slot : declared) {
        names << slot.name;
        EXPECT_TRUE(slot.filled) << slot.name.toStdString() << " is left empty by the start-up";
    }
    // The services every part of the program calls are among the declared ones.
    for (const char* needed : {"desktop.MessagePresenter", "common.FileDialogPresenter", "common.ColourDialogPresenter", "editing.CollectorNames",
                               "editing.LocalityNames", "editing.TaxonNames", "editing.CoordinateConversions",
                               "editing.RecordServices", "editing.ImageProvider", "registry.MainTree", "registry.ModuleImages",
                               "registry.MainWindowHost", "registry.RecordEditorFactory", "registry.SharedTables", "registry.BaseProperties",
                               "windows.RecordEditorOpener",
                               "windows.QueryWindowFactory", "querywindow.QueryWindowHost",
                               "models.EntryWizard", "shell.UrlOpener", "widgets.SharedPopup"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(needed))) << needed;
}

// Qt's standard buttons speak the program's language.
TEST(Wiring, StandardButtonsSpeakFrench)
{
    ProgramWiring wiring;
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Oui"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Non"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
}

// A link field asks the registry's record services for the individual, the label and the
// list of records.
TEST(Wiring, RecordServicesAnswerFromTheOpenBase)
{
    support::OpenBase base;
    ASSERT_TRUE(base.opened());
    MainDB()->Execute(QStringLiteral("INSERT INTO Individus ([ID Individus], [Type Biologique], Dominance) "
                                     "VALUES (7, \"Phanérophyte\", \"Abondant\")"),
                      db::dbFailOnError);
    editing::RecordServices* records = services::get<editing::RecordServices>();
    ASSERT_TRUE(records);
    EXPECT_EQ(records->RecordIndividu(QStringLiteral("Individus"), 7), 7);
    EXPECT_EQ(records->RecordIndividu(QStringLiteral("Individus"), 8), 0);
    editing::ItemRows rows;
    ASSERT_TRUE(records->QueryItems(records->SQLModuleSelect(QStringLiteral("Individus")), 10, rows));
    ASSERT_EQ(rows.size(), 2);
    // The module's display expression names the record itself: through the main window's
    // module-and-field tree, its key column, then the key as "_ID Individus".
    EXPECT_EQ(rows.first(), (QVariantList{QStringLiteral("ID Individus"), QStringLiteral("_ID Individus")}));
    EXPECT_EQ(rows.at(1), (QVariantList{7, 7}));
    EXPECT_EQ(records->RecordLabel(QStringLiteral("Individus"), 7), QStringLiteral("ID7"));
    EXPECT_FALSE(records->QueryItems(QStringLiteral("SELECT * FROM [Absente]"), 10, rows));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(records->SQLModuleSelect(QStringLiteral("Absente")), QString());
}

// An item query of a list field reads at most 256 records, and is one read-only statement:
// trailing text or a write gives no items and writes nothing.
TEST(Wiring, ItemQueriesReadOneStatementOfTheOpenBase)
{
    support::OpenBase base;
    ASSERT_TRUE(base.opened());
    for (int i = 1; i <= 300; ++i)
        MainDB()->Execute(QStringLiteral("INSERT INTO Individus ([ID Individus], [Type Biologique], Dominance) "
                                         "VALUES (%1, \"Phanérophyte\", \"Abondant\")")
                              .arg(i),
                          db::dbFailOnError);
    const auto itemRows = [](const QString& source) {
        Cl_Edition field;
        field.setCtype(ct_lsitems);
        field.setMenuFlags(cf_NoDescripteur);
        field.ChpEdition()->SQLlsItems = source;
        return editing::ItemRowCount(field.ListeItems());
    };
    EXPECT_EQ(itemRows(QStringLiteral("SELECT [ID Individus] FROM Individus")), 257);
    EXPECT_EQ(itemRows(QStringLiteral("SELECT [ID Individus] FROM Individus; DELETE FROM Individus")), 0);
    EXPECT_EQ(itemRows(QStringLiteral("SELECT [ID Individus] INTO Copie FROM Individus")), 0);
    EXPECT_EQ(itemRows(QStringLiteral("SELECT [ID Individus] FROM Individus WHERE 1=0")), 1); // the header alone
    EXPECT_EQ(MainDB()->OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM Individus"))->Fields(0).Value().toInt(),
              300);
}

// A photograph picked in an image field gives the date fields' menu its shooting date.
TEST(Wiring, APhotographPickedInAnImageFieldOffersItsShootingDate)
{
    support::TempFolder folder;
    ProgramWiring wiring;
    ASSERT_NE(editing::imageProvider(), nullptr);
    support::ChosenFile dialogs;
    dialogs.answer = support::WriteFieldPhoto(folder.path());

    QWidget window;
    window.resize(300, 60);
    auto* image = new UserText(&window);
    auto* date = new UserText(&window);
    image->setGeometry(0, 0, 300, 24);
    date->setGeometry(0, 30, 300, 24);
    Cl_Edition imageField;
    imageField.setCtype(ct_image);
    image->setClParent(&imageField);
    imageField.BindControl(image);
    Cl_Edition dateField;
    dateField.setCtype(ct_date);
    date->setClParent(&dateField);
    dateField.BindControl(date);
    window.show();

    QTest::mouseClick(image->Picture1(), Qt::LeftButton);
    EXPECT_EQ(imageField.value().toString(), dialogs.answer);
    QTest::mouseClick(date->Picture2(), Qt::LeftButton);
    ASSERT_TRUE(date->MenuDate()->isVisible());
    EXPECT_TRUE(date->mnudate(0)->isVisible());
    EXPECT_EQ(date->mnudate(0)->text(), QStringLiteral("2008/05/17 14:32:10"));
    date->mnudate(0)->trigger();
    date->MenuDate()->hide();
    EXPECT_EQ(dateField.value().toString(), QStringLiteral("2008/05/17 14:32:10"));

    // The same provider hands out the image viewer the record editor's image tab shows.
    EXPECT_NE(editing::imageProvider()->NewViewer(&window), nullptr);
}

} // namespace
} // namespace mainwindowtest

// Taxon fields, in the entry wizard and the pop-up editor alike, show the taxon tree.
TEST(Wiring, TaxonFieldsMakeTheTaxonTree)
{
    ProgramWiring wiring;
    QWidget form;
    Cl_Edition field;
    field.setCtype(ct_lstaxons);
    QString name;
    field.CreateCtrl(&form, name);
    auto* tree = qobject_cast<Taxons*>(field.Control());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->ClParent(), &field);
}

// The map control is made by its class name, as the forms ask for their controls.
TEST(Wiring, TheMapControlIsMadeByItsClassName)
{
    ProgramWiring wiring;
    QWidget form;
    editing::ControlFactory* controls = editing::controlFactory();
    ASSERT_NE(controls, nullptr);
    QObject* made = controls->NewControl(QStringLiteral("Phyllar.Cartographie"), &form, QStringLiteral("Cartographie1"));
    auto* map = qobject_cast<Cartographie*>(made);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->parent(), &form);
    EXPECT_EQ(controls->FindControl(&form, QStringLiteral("Cartographie1")), made);
}
