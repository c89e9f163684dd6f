// The main window as the modules' host: every member of Base on a base opened by the
// program's real opening, with a few records written by SQL.
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "registry/record_editors.h"
#include "common/file_dialog.h"
#include "fake_file_dialog.h"
#include "contract/field_tab.h"
#include "editing/fields.h"
#include "registry/window_services.h"
#include "mainwindow_fixture.h"
#include "registry/properties.h"
#include "session/base_context.h"
#include "registry/registry_accessors.h"
#include "models/model_services.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/dialogs/entry_wizard.h"
#include "widgets/dialogs/frm_popup.h"

namespace mainwindowtest {
namespace {

// Records of every kind the names are made from; the identifiers are the tests' own.
const char* const kRecords[] = {
    "INSERT INTO Collecteurs ([ID Collecteurs], Collecteur, Initiales, Bot, Organisme) "
    "VALUES (7, \"Jean Dupont\", \"JD\", True, \"Herbier\")",
    "INSERT INTO Taxons ([ID Taxons], Taxon, [Nom Complet], Auteurs, [ID Famille]) "
    "VALUES (1, \"Fagaceae\", \"Fagaceae\", \"Dumort.\", 1)",
    "INSERT INTO Taxons ([ID Taxons], Taxon, [Nom Complet], Auteurs, [ID Famille], [ID Genre]) "
    "VALUES (2, \"Quercus\", \"Quercus\", \"L.\", 1, 2)",
    "INSERT INTO Taxons ([ID Taxons], Taxon, [Nom Complet], Auteurs, [ID Famille], [ID Genre], [ID Espèce]) "
    "VALUES (3, \"robur\", \"Quercus robur\", \"L.\", 1, 2, 3)",
    "INSERT INTO Localités ([ID Localités], Localité, LongDD, LatDD, Altitude, CodeRegion, [ID Type], [Nom Entier]) "
    "VALUES (4, \"France\", 2.5, 46.5, 0, \"4\", 0, \"France\")",
    "INSERT INTO Localités ([ID Localités], Localité, LongDD, LatDD, Altitude, CodeRegion, [ID Type], [Nom Entier]) "
    "VALUES (5, \"Placette 1\", -2.651, 48.402, 1250.5, \"4/5\", 1, \"France - Placette 1\")",
};

// A query window as the host sees it: the selection of its current view.
class FakeQueryWindow : public QWidget, public QueryWindowSelection
{
public:
    // A fixed selection of individuals 3 and 4; the SQL, the list of ids and the count agree with
    // one another.
    QString SelectedItems() override { return QStringLiteral("SELECT [ID Individus] FROM Individus WHERE [ID Individus] IN (3,4)"); }
    QString SelectedIndividus() override { return QStringLiteral("3,4"); }
    qint32 CountSel() override { return 2; }
};

// A record editor that shows the individual of the records it loads.
class FakeEditor : public QWidget, public registry::RecordEditorWindow
{
public:
    QWidget* widget() override { return this; }
    explicit FakeEditor(QWidget* parent) : QWidget(parent) {}

    // Static, because the window creates the editors itself; each load adds "module|ids|template",
    // for example "Déterminations|20,21|0".
    static inline QStringList loads;
    // When set, EditItems reports failure, which exercises the path for a record that cannot be
    // loaded; SetUp clears it for each test.
    static inline bool refuses = false;
    qint32 individu = 0;
    int activations = 0;

    void setEditorKey(const QString&) override {}
    bool EditItems(const QString& module, const QString& IDs, qint32 templateID) override
    {
        loads << module + QLatin1Char('|') + IDs + QLatin1Char('|') + QString::number(templateID);
        // Only the first id of the list decides the individual: "20,21" gives 20, the
        // determination of individual 10.
        individu = RecordIndividuOf(module, IDs.section(QLatin1Char(','), 0, 0).toInt());
        return !refuses;
    }
    qint32 CurrentIndividu() override { return individu; }
    void Activate() override { ++activations; }
    bool ToSave() override { return false; }
    bool SavedItem(bool, const QString&) override { return true; }

    // For Individus the id is the individual itself; in another module the record is sought and
    // its "ID Individus" read, and 0 is returned when no record has that id.
    static qint32 RecordIndividuOf(const QString& module, qint32 id)
    {
        if (module == QLatin1String("Individus"))
            return id;
        return SeekRecord(module, id) ? RecordFieldValue(module, QStringLiteral("ID Individus")).toLong() : 0;
    }
};

// The wizard as the field editing will show it: it fills the first field and is
// finished or left as told.
class FakeWizard : public models::EntryWizard
{
public:
    // Installs itself as the wizard service and keeps the previous one, which the destructor puts
    // back; nested fakes must therefore be destroyed in reverse order of creation.
    FakeWizard() { m_previous = services::install<models::EntryWizard>(this); }
    ~FakeWizard() override { services::install<models::EntryWizard>(m_previous); }

    int exitButton = models::kWizardFinished;
    int pages = -1;

    // Expects the first page and the main window as parent, records the page count, writes
    // "rempli" into the first field and returns exitButton as the button the user left by.
    int CreateWizard(Cl_Editions& tab, int index, QWidget* parent) override
    {
        EXPECT_EQ(index, 0);
        EXPECT_EQ(parent, dynamic_cast<MDIForm1*>(services::get<registry::MainWindowHost>())); // the main window
        pages = tab.Count();
        if (tab.Count() > 0)
            tab.Item(0)->setValue(Variant(QStringLiteral("rempli")));
        return exitButton;
    }

private:
    models::EntryWizard* m_previous = nullptr;
};

// Runs every test on a base opened by the program's real opening; base is declared after editors,
// so it is constructed after it and destroyed before it.
class HostBase : public ::testing::Test
{
protected:
    EditorsOf<FakeEditor> editors;
    void SetUp() override
    {
        ASSERT_TRUE(base.opened());
        for (const char* statement : kRecords)
            MainDB()->Execute(QString::fromUtf8(statement), db::dbFailOnError);
        FakeEditor::loads.clear();
        // The FakeEditor state is static and survives between tests, so it is reset for each test.
        FakeEditor::refuses = false;
    }
    void TearDown() override
    {
        // Restores the C locale, so the French number format of one test does not leak into the
        // next.
        QLocale::setDefault(QLocale::c());
    }

    // An individual and its identification, which names it; the identification's id.
    qint32 addIndividuWithIdentification(qint32 individu, qint32 identification)
    {
        // The individual gets a determination of taxon 3 by collector 7, both from kRecords, so
        // the individual can be named.
        MainDB()->Execute(QStringLiteral("INSERT INTO Individus ([ID Individus], [Type Biologique], Dominance) "
                                         "VALUES (%1, \"Phanérophyte\", \"Abondant\")")
                              .arg(individu),
                          db::dbFailOnError);
        MainDB()->Execute(QStringLiteral("INSERT INTO Déterminations ([ID Déterminations], [ID Individus], [ID Taxons], "
                                         "[Date Détermination], [ID Déterminateur]) VALUES (%1, %2, 3, \"2024/05/17\", 7)")
                              .arg(identification)
                              .arg(individu),
                          db::dbFailOnError);
        return identification;
    }

    // The window as the modules see it, through its Base interface.
    Base& host() { return base.window(); }

    support::OpenBase base;
};

// One call of a Base member with its expected text on the open base; the same table also serves
// for the test without a base.
struct MemberCase
{
    const char* member;
    std::function<QString(Base&)> call;
    const char* expected; // UTF-8
};

// An Empty variant prints as "<Empty>", so it can be told apart from an empty string.
QString text(const Variant& value)
{
    return value.isEmpty() ? QStringLiteral("<Empty>") : value.toString();
}

QString text(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Expected answers on the kRecords rows: taxon 3 is named from its Nom Complet, its family comes
// from ID Famille 1, and its rank is "Espèce" while taxon 2's is "Genre". Locality 5's coordinates
// are its LongDD and LatDD, two zeros and its Altitude; locality 0 gives the bounds of the whole
// world. Missing ids give "Indetermineae", "< Indéfini >" or an empty string.
const MemberCase kMembers[] = {
    {"EditItem", [](Base& b) { return QString::number(b.EditItem(QStringLiteral("Individus"), 1)); }, "0"},
    {"Valeur", [](Base& b) { return text(b.Valeur(1, QStringLiteral("Notes"))); }, "<Empty>"},
    {"Botaniste", [](Base& b) { return b.Botaniste(7); }, "Jean Dupont"},
    {"Botaniste fbnom", [](Base& b) { return b.Botaniste(7, fbnom); }, "Jean Dupont"},
    {"Botaniste fbInitiales", [](Base& b) { return b.Botaniste(7, fbInitiales); }, "JD"},
    {"Botaniste format 2", [](Base& b) { return b.Botaniste(7, fbotaniste(2)); }, "Jean Dupont"},
    {"Botaniste missing", [](Base& b) { return b.Botaniste(99); }, "< Indéfini >"},
    {"Taxon", [](Base& b) { return b.Taxon(3); }, "Quercus robur"},
    {"Taxon ftauteurs", [](Base& b) { return b.Taxon(3, ftauteurs); }, "L."},
    {"Taxon ftnomEtauteurs", [](Base& b) { return b.Taxon(3, ftnomEtauteurs); }, "Quercus robur L."},
    {"Taxon ftfamille", [](Base& b) { return b.Taxon(3, ftfamille); }, "Fagaceae"},
    {"Taxon ftordre", [](Base& b) { return b.Taxon(3, ftordre); }, "Espèce"},
    {"Taxon ftordre of a genus", [](Base& b) { return b.Taxon(2, ftordre); }, "Genre"},
    {"Taxon format 5", [](Base& b) { return b.Taxon(3, ftaxon(5)); }, "Quercus robur"},
    {"Taxon missing", [](Base& b) { return b.Taxon(99); }, "Indetermineae"},
    {"Détermination", [](Base& b) { return b.Determination(1); }, ""},
    {"Localité", [](Base& b) { return b.Localite(5); }, "France - Placette 1"},
    {"Localité fltypelocalité", [](Base& b) { return b.Localite(5, fltypelocalite); }, "Localité"},
    {"Localité flcoordonnées", [](Base& b) { return b.Localite(5, flcoordonnees); }, "-2.651,48.402,0,0,1250.5"},
    {"Localité flcoordonnées of the world", [](Base& b) { return b.Localite(0, flcoordonnees); }, "-180,90,180,-90,0"},
    {"Localité flcoordonnées missing", [](Base& b) { return b.Localite(99, flcoordonnees); }, ""},
    {"Localité format 7", [](Base& b) { return b.Localite(5, flocalite(7)); }, "France - Placette 1"},
    {"Individu", [](Base& b) { return b.Individu(1); }, ""},
    {"CurrentSQL", [](Base& b) { return b.CurrentSQL(); }, ""},
    {"AllIDItems", [](Base& b) { return b.AllIDItems(); }, ""},
    {"ActiveModule", [](Base& b) { return b.ActiveModule(); }, ""},
    {"ModeRun", [](Base& b) { return text(b.ModeRun()); }, "False"},
    {"SelectedIDItems without query window", [](Base& b) { return b.SelectedIDItems(); }, ""},
    {"SelectedIDIndividu without query window", [](Base& b) { return b.SelectedIDIndividu(); }, ""},
    {"CountSel without query window", [](Base& b) { return QString::number(b.CountSel()); }, "0"},
    {"PropertyGet of a missing row", [](Base& b) { return b.PropertyGet(QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("O")); }, ""},
    {"OLEFiletype", [](Base& b) { return b.OLEFiletype(QStringLiteral("Photos.Fichier"), QStringLiteral("jpg")); }, ""},
};

TEST_F(HostBase, EachMemberAnswersFromTheOpenBase)
{
    for (const MemberCase& c : kMembers) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(c.call(host()), QString::fromUtf8(c.expected));
    }
}

// Between a closing and the next opening every member answers its empty value.
TEST_F(HostBase, WithoutABaseEveryMemberAnswersEmpty)
{
    // Once the base is closed, nothing can be written: PropertyLet and UpdateBase report failure.
    CloseBase();
    EXPECT_EQ(host().mdbase(), nullptr);
    EXPECT_FALSE(host().PropertyLet(QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("v")));
    EXPECT_FALSE(host().UpdateBase(QStringLiteral("Individus")));
    for (const MemberCase& c : kMembers) {
        SCOPED_TRACE(c.member);
        const QString expected = QString::fromUtf8(c.expected);
        // Number, boolean and Variant answers cannot be empty strings, so they keep their value
        // ("0", "False", "<Empty>"); every text answer must become empty, "Indetermineae" and "<
        // Indéfini >" included.
        const bool numeric = expected == QLatin1String("0") || expected == QLatin1String("False")
                             || expected == QLatin1String("<Empty>");
        EXPECT_EQ(c.call(host()), numeric ? expected : QString());
    }
}

TEST_F(HostBase, CoordinatesFollowTheRegionalNumberFormat)
{
    // In the French format the decimal mark becomes a comma while the values are still separated
    // by commas: 1250.5 reads 1250,5.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(host().Localite(5, flcoordonnees), QStringLiteral("-2,651,48,402,0,0,1250,5"));
}

TEST_F(HostBase, PropertiesAreStoredAndReadBack)
{
    // A property written through the host is read back both through the host and through the free
    // GetProperty.
    EXPECT_TRUE(host().PropertyLet(QStringLiteral("Photos"), QStringLiteral("Dossier"), QStringLiteral("Réglage"),
                                   QStringLiteral("/données/images")));
    EXPECT_EQ(host().PropertyGet(QStringLiteral("Photos"), QStringLiteral("Dossier"), QStringLiteral("Réglage")),
              QStringLiteral("/données/images"));
    EXPECT_EQ(GetProperty(QStringLiteral("Photos"), QStringLiteral("Dossier"), QStringLiteral("Réglage")),
              QStringLiteral("/données/images"));
    // The host's database is the program's main database.
    EXPECT_EQ(host().mdbase(), MainDB());
}

TEST_F(HostBase, TheFirstModuleToDeclareAFileTypeKeepsIt)
{
    // OLEFiletype answers empty each time, but the first module to declare an extension keeps it;
    // the upper-case "JPG" adds no entry, so only jpg and tif are listed.
    EXPECT_EQ(host().OLEFiletype(QStringLiteral("Photos.Fichier"), QStringLiteral("jpg")), QString());
    EXPECT_EQ(host().OLEFiletype(QStringLiteral("Herbiers.Scan"), QStringLiteral("jpg")), QString());
    EXPECT_EQ(host().OLEFiletype(QStringLiteral("Herbiers.Scan"), QStringLiteral("JPG")), QString());
    EXPECT_EQ(host().OLEFiletype(QStringLiteral("Herbiers.Scan"), QStringLiteral("tif")), QString());
    EXPECT_EQ(base.window().ColFileTypes.size(), 2);
    EXPECT_EQ(base.window().ColFileTypes.value(QStringLiteral("jpg")), QStringLiteral("Photos.Fichier"));
    EXPECT_EQ(base.window().ColFileTypes.value(QStringLiteral("tif")), QStringLiteral("Herbiers.Scan"));

    // A new opening starts a new list.
    ASSERT_TRUE(base.window().LoadDataBase());
    EXPECT_TRUE(base.window().ColFileTypes.isEmpty());
}

TEST_F(HostBase, OnlyImagesOpenTheImageFileDialog)
{
    // The fake takes the place of the dialog presenter for this test and answers every request
    // with the set path.
    FakeFileDialog dialog;
    dialog.answer = QStringLiteral("/photos/chêne.jpg");
    // Only the exact kind "Images" opens a dialog: "images" in lower case, or no kind at all,
    // gives an empty answer without asking.
    EXPECT_EQ(host().GetFileName(QStringLiteral("chêne.jpg"), QStringLiteral("images")), QString());
    EXPECT_EQ(host().GetFileName(QStringLiteral("chêne.jpg")), QString());
    EXPECT_TRUE(dialog.requests.isEmpty());

    EXPECT_EQ(host().GetFileName(QStringLiteral("chêne.jpg"), QStringLiteral("Images")), QStringLiteral("/photos/chêne.jpg"));
    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(dialog.requests[0].mode, FileDialogRequest::Mode::Open);
    // The filter is a description followed by its patterns, each section ending with '|'.
    EXPECT_EQ(dialog.requests[0].filter, QStringLiteral("Fichier Image (*.jpg)|*.jpg;*.jpeg|"));
    EXPECT_EQ(dialog.requests[0].fileName, QStringLiteral("chêne.jpg"));

    dialog.answer.clear();
    // An empty answer, as from a cancelled dialog, gives an empty file name.
    EXPECT_EQ(host().GetFileName(QStringLiteral("chêne.jpg"), QStringLiteral("Images")), QString());
}

// The selection comes from the query window activated last, even while another child
// window is active; once that window is gone the answers are empty.
TEST_F(HostBase, TheSelectionIsThatOfTheLastQueryWindow)
{
    MDIForm1& window = base.window();
    window.show();
    auto* query = new FakeQueryWindow;
    QMdiSubWindow* frame = window.MdiArea()->addSubWindow(query);
    frame->show();
    // The query window is remembered as activation would remember it; the child window activated
    // after it must not replace it as the source of the selection.
    window.ActiveForm1 = query;
    auto* other = window.MdiArea()->addSubWindow(new QWidget);
    other->show();
    window.MdiArea()->setActiveSubWindow(other);

    EXPECT_EQ(host().CountSel(), 2);
    EXPECT_EQ(host().SelectedIDIndividu(), QStringLiteral("3,4"));
    EXPECT_EQ(host().SelectedIDItems(), QStringLiteral("SELECT [ID Individus] FROM Individus WHERE [ID Individus] IN (3,4)"));

    // Deleting the subwindow deletes the query window with it, and the answers must then be empty
    // rather than read from a deleted window.
    delete frame;
    EXPECT_EQ(host().CountSel(), 0);
    EXPECT_EQ(host().SelectedIDIndividu(), QString());
    EXPECT_EQ(host().SelectedIDItems(), QString());
}

TEST_F(HostBase, TheWizardEditsTheModulesOwnFields)
{
    FakeWizard wizard;
    const struct
    {
        int exitButton;
        bool finished;
    } cases[] = {{models::kWizardFinished, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitButton);
        auto tab = std::make_shared<Tabedition>();
        tab->Add(QStringLiteral("Numéro"), ct_texte);
        tab->Add(QStringLiteral("Date"), ct_date);
        wizard.exitButton = c.exitButton;
        // The first field holds "rempli" even when the wizard is left unfinished, so leaving by
        // another button does not undo what the wizard wrote.
        EXPECT_EQ(host().Wizard(tab), c.finished);
        EXPECT_EQ(wizard.pages, 2);
        EXPECT_EQ(tab->Item(Variant(0))->value().toString(), QStringLiteral("rempli"));
    }
}

// With the program's wizard, only its finishing button answers True.
TEST_F(HostBase, TheProgramsWizardIsFinishedOnlyByItsLastButton)
{
    // The program's real control factory and wizard are installed for this test alone.
    EditorControlFactory controls;
    services::Installed<editing::ControlFactory> controlsInstalled{&controls};
    EntryWizardService wizard;
    services::Installed<models::EntryWizard> wizardInstalled{&wizard};
    const struct
    {
        const char* what;
        int button; // -1: the close box
        bool finished;
    } cases[] = {{"finish", 2, true}, {"close box", -1, false}, {"cancel", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto tab = std::make_shared<Tabedition>();
        tab->Add(QStringLiteral("Numéro"), ct_texte);
        bool shown = false;
        // Wizard runs the form modally, so the click is queued on a zero timer, which runs inside
        // that modal loop once the form is the active modal widget; shown proves that it ran.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<FrmPopup*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            shown = true;
            if (c.button < 0)
                form->close();
            else
                QTest::mouseRelease(form->Command1(c.button), Qt::LeftButton);
            // If a button leaves the form open, it is closed here so that Wizard returns and the
            // test does not block.
            if (form->isVisible())
                form->close();
        });
        EXPECT_EQ(host().Wizard(tab), c.finished);
        EXPECT_TRUE(shown);
    }
}

TEST_F(HostBase, UpdateBaseCompletesThePendingRowOfTheModule)
{
    // AddNew leaves a pending row on the module's recordset, which UpdateBase must write: one more
    // record, with DateCreate filled.
    const auto individuals = ModuleRecordset(QStringLiteral("Individus"));
    ASSERT_TRUE(individuals);
    const int before = ModuleRecordCount(QStringLiteral("Individus"));
    individuals->AddNew();
    individuals->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
    individuals->Fields(QStringLiteral("Dominance")).setValue(QStringLiteral("Abondant"));
    EXPECT_TRUE(host().UpdateBase(QStringLiteral("Individus")));
    EXPECT_EQ(ModuleRecordCount(QStringLiteral("Individus")), before + 1);
    EXPECT_FALSE(individuals->Fields(QStringLiteral("DateCreate")).Value().toString().isEmpty());

    // A name that is no module is refused.
    EXPECT_FALSE(host().UpdateBase(QStringLiteral("Pas un module")));
}

// The editor opens on the individual of the first record; a record of an individual
// already shown brings that editor forward; the answer is no object in every case.
TEST_F(HostBase, GetEditObjectOpensOrBringsForwardTheRecordEditor)
{
    // Individuals 10 and 11 with determinations 20 and 21.
    addIndividuWithIdentification(10, 20);
    addIndividuWithIdentification(11, 21);

    // "20,21" opens a single editor, on individual 10 of the first id, and activates it once;
    // GetEditObject answers null in every case.
    EXPECT_EQ(host().GetEditObject(QStringLiteral("Déterminations"), QStringLiteral("20,21")), nullptr);
    ASSERT_EQ(registry::OpenRecordEditors().Count(), 1);
    auto* first = dynamic_cast<FakeEditor*>(registry::OpenRecordEditors().Item(0));
    EXPECT_EQ(first->individu, 10);
    EXPECT_EQ(first->activations, 1);

    // Individual 10 is already shown, so no editor opens and the existing one is activated again.
    EXPECT_EQ(host().GetEditObject(QStringLiteral("Individus"), QStringLiteral("10")), nullptr);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
    EXPECT_EQ(first->activations, 2);

    // Determination 21 belongs to individual 11, which is not shown, so a second editor opens;
    // each load receives the full id list and template 0.
    EXPECT_EQ(host().GetEditObject(QStringLiteral("Déterminations"), QStringLiteral("21")), nullptr);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 2);
    EXPECT_EQ(FakeEditor::loads, (QStringList{QStringLiteral("Déterminations|20,21|0"),
                                              QStringLiteral("Déterminations|21|0")}));

    // Nothing listed: nothing opens.
    EXPECT_EQ(host().GetEditObject(QStringLiteral("Individus"), QString()), nullptr);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 2);
}

TEST_F(HostBase, AnEditorThatCannotLoadItsRecordsSaysSoAndCloses)
{
    // The failure message must be answered, so one OK is scripted.
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    FakeEditor::refuses = true;
    // When an editor refuses its records, the user gets a critical message with OK only, and the
    // editor leaves both the registry and the MDI area.
    EXPECT_EQ(host().GetEditObject(QStringLiteral("Individus"), QStringLiteral("404")), nullptr);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
    EXPECT_TRUE(base.window().MdiArea()->subWindowList().isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt,
              QStringLiteral("Impossible d'ouvrir les propriétés de l'objet. Vérifier qu'il n'est pas supprimer"));
    EXPECT_EQ(messages.messages()[0].style, desktop::vbOKOnly + desktop::vbCritical);
}

// The handle of the window active on the screen: the main window, whatever child window
// is active in it, or a window of its own such as a dialog; 0 when none is.
TEST_F(HostBase, HwndIsThatOfTheActiveWindow)
{
    MDIForm1& window = base.window();
    window.show();
    window.activateWindow();
    // Activation is asynchronous, so the test waits until the window is really active before
    // reading Hwnd.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }));
    QMdiSubWindow* child = window.MdiArea()->addSubWindow(new QWidget);
    child->show();
    window.MdiArea()->setActiveSubWindow(child);
    // An active child window does not count: the handle is the main window's.
    EXPECT_EQ(host().Hwnd(), window.winId());

    QDialog dialog(&window);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }));
    // A dialog of the window's own, once active, gives its own handle.
    EXPECT_EQ(host().Hwnd(), dialog.winId());

    dialog.hide();
    window.hide();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    // With no active window the handle is 0.
    EXPECT_EQ(host().Hwnd(), WId(0));
}

} // namespace
} // namespace mainwindowtest
