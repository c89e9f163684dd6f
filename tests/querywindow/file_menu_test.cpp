// The query window's File menu (new query, CSV and map exports) and its image menu
// (captions, grid size, background, links to the selected images).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "common/file_dialog.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "images/image_folders.h"
#include "models/model_services.h"
#include "registry/properties.h"
#include "support/no_images.h"
#include "query/components/module_field_tree.h"
#include "query/window/query_file.h"
#include "query_window_fixture.h"
#include "support/chosen_file.h"
#include "support/temp_folder.h"

namespace querywindowtest {
namespace {

// Object names of the File menu and the image menu, passed to Entry with an entry index.
const QString kFic = QStringLiteral("mnufic");
const QString kPictures = QStringLiteral("mnupicture");

// Answers the colour dialog with a preset colour; an empty optional stands for a cancelled dialog.
class ChosenColour : public ColourDialogPresenter
{
public:
    std::optional<QColor> chooseColour() override { return colour; }
    std::optional<QColor> colour;

private:
    // Declared last, so the presenter is installed after its fields are built and stays installed
    // for the object's life.
    services::Installed<ColourDialogPresenter> m_installed{this};
};

// Finds an image by its file name in one folder, as the declared image folders do, and
// keeps the thumbnails asked for.
class FolderImages : public support::NoImages
{
public:
    // Backslashes become slashes and only the file name is kept, so "photos\c.jpg" and
    // "..\evil.jpg" resolve to folder/c.jpg and folder/evil.jpg. The result is empty unless that
    // path is an existing file.
    QString ResolveImageFile(const QString& file) override
    {
        // A copy, because replace changes the string in place.
        QString name = file;
        const QString found = folder + QLatin1Char('/') + QFileInfo(name.replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        return QFileInfo(found).isFile() ? found : QString();
    }
    // Records each request as "file -> copyPath" and returns a null image, leaving the bool
    // parameter unset.
    QImage GetThumbnail(const QString& file, const QString& copyPath, bool&) override
    {
        thumbnails << file + QStringLiteral(" -> ") + copyPath;
        return QImage();
    }

    QString folder;
    QStringList thumbnails;

private:
    // Installed as the image provider for the object's life.
    services::Installed<editing::ImageProvider> m_installed{this};
};

class FileMenuTest : public ViewsTest
{
protected:
    // Sorted names of the plain files in the temporary folder, used to check that nothing was
    // written.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    // Reads the file as UTF-8 and splits it on CR LF, dropping one trailing empty part left by a
    // final CR LF. A file that cannot be opened gives an empty list, so a missing export shows as
    // size 0.
    static QStringList lines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList all = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        if (!all.isEmpty() && all.last().isEmpty())
            all.removeLast();
        return all;
    }

    support::TempFolder folder;
    support::ChosenFile dialog;
};

TEST_F(FileMenuTest, ExportWritesTheWholeResultLeavingOutTheSecondIdentifier)
{
    // A name with a semicolon and quotes, to test how the CSV quotes text.
    const qint32 a = addIndividu(QStringLiteral("un; \"deux\""));
    const qint32 b = addIndividu(QStringLiteral("b"));
    Form1& query = openOn(QStringLiteral("data"));
    ASSERT_EQ(query.Requete1()->CountRow(), 2);
    const int fields = query.Requete1()->RecordSet()->FieldCount();

    // The save dialog answers with this path.
    dialog.answer = folder.file(QStringLiteral("individus.csv"));
    // Entry 6 is the export.
    query.Entry(kFic, 6)->trigger();
    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(dialog.requests[0].mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(dialog.requests[0].filter, FileDialogFilter(3));
    const QStringList written = lines(dialog.answer);
    // A header line and one line per row.
    ASSERT_EQ(written.size(), 3);
    // One field fewer than the record set: the second identifier is left out.
    EXPECT_EQ(written[0].split(QLatin1Char(';')).size(), fields - 1);
    EXPECT_TRUE(written[0].startsWith(QStringLiteral("Individu;"))) << written[0].toStdString();
    EXPECT_TRUE(written[1].startsWith(QString::number(a) + QStringLiteral(";\""))) << written[1].toStdString();
    // Text is quoted and inner quotes are doubled: un; "deux" becomes "un; ""deux""".
    EXPECT_TRUE(written[1].contains(QStringLiteral("\"un; \"\"deux\"\"\""))) << written[1].toStdString();
    EXPECT_TRUE(written[2].startsWith(QString::number(b) + QStringLiteral(";\""))) << written[2].toStdString();
    // An empty text field is written as "".
    EXPECT_TRUE(written[2].contains(QStringLiteral(";\"\""))) << written[2].toStdString();
    // The grid still stands on its rows.
    EXPECT_EQ(query.Requete1()->TextMatrix(1, 0), QString::number(a));
}

TEST_F(FileMenuTest, CancelledOrUnwritableExportLeavesNoFile)
{
    addIndividu(QStringLiteral("a"));
    Form1& query = openOn(QStringLiteral("data"));
    // An empty answer stands for a cancelled dialog.
    dialog.answer.clear();
    query.Entry(kFic, 6)->trigger();
    EXPECT_EQ(dialog.requests.size(), 1);
    EXPECT_TRUE(files().isEmpty());

    // A folder that is a file cannot take the export.
    QFile blocker(folder.file(QStringLiteral("dossier")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialog.answer = folder.file(QStringLiteral("dossier/export.csv"));
    // OK queued for the error box.
    messages.answer(desktop::vbOK);
    query.Entry(kFic, 6)->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Exportation CSV"));
    EXPECT_EQ(messages.messages()[0].icon(), desktop::vbCritical);
    EXPECT_TRUE(messages.messages()[0].prompt.startsWith(
        QStringLiteral("Impossible d'accéder au fichier. Vérifiez qu'il est bien présent et qu'il n'est ouvert par "
                       "aucune autre applications :\r")));
    // Longer than the fixed text, so something follows the colon.
    EXPECT_GT(messages.messages()[0].prompt.size(), 120);
    // Only the blocker file remains; no partial export is left.
    EXPECT_EQ(files(), QStringList({QStringLiteral("dossier")}));
}

TEST_F(FileMenuTest, MapExportChoosesTheWriterByTheEndingInAnyCase)
{
    addIndividu(QStringLiteral("a"), 5);
    Form1& query = openOn(QStringLiteral("map"));
    ASSERT_NE(mapOf(query), nullptr);
    // "Exporter la Carte" comes with the map view alone, and exports as "Exporter..." does there.
    QAction* mapExport = query.Entry(kFic, 10);
    EXPECT_EQ(mapExport->text(), QStringLiteral("Exporter la Carte"));
    EXPECT_TRUE(mapExport->isVisible());
    clickView(query, QStringLiteral("data"));
    EXPECT_FALSE(mapExport->isVisible());
    clickView(query, QStringLiteral("map"));
    EXPECT_TRUE(mapExport->isVisible());
    // Each case: the chosen name, whether a file is written, and how the message starts when it is
    // not.
    const struct
    {
        const char* name;
        bool written;
        const char* told; // the start of the message, none when written
    } cases[] = {
        // The map's picture, whatever the case of its ending.
        {"carte.bmp", true, ""},
        {"carte.BMP", true, ""},
        {"carte.kml", true, ""},
        {"carte.Gtm", true, ""},
        {"carte.scr", true, ""},
        {"carte.CSV", true, ""},
        // A writer answering false: the file is not written, and the user is told.
        {"absent/carte.kml", false, "Le fichier n'a pas"},
        {"absent/carte.bmp", false, "Le fichier n'a pas"},
        {"carte.txt", false, "Le nom du fichier"},
        {"carte", false, "Le nom du fichier"},
    };
    // Both entries run through the same cases, since both export the map here.
    for (const int entry : {6, 10}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(entry);
            // Messages so far, so each case counts only its own.
            const int asked = int(messages.messages().size());
            dialog.answer = folder.file(QString::fromUtf8(c.name));
            // OK is queued only where a message box is expected.
            if (!c.written)
                messages.answer(desktop::vbOK);
            query.Entry(kFic, entry)->trigger();
            // Both entries open the dialog with the map filter 10.
            EXPECT_EQ(dialog.requests.last().filter, FileDialogFilter(10)) << c.name;
            EXPECT_EQ(QFile::exists(dialog.answer), c.written) << c.name;
            if (c.written) {
                EXPECT_EQ(messages.messages().size(), asked) << c.name;
                // A BMP is checked as a 1440 by 720 image; the other writers are only checked for
                // a non-empty file.
                if (dialog.answer.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) {
                    EXPECT_EQ(QImage(dialog.answer, "BMP").size(), QSize(1440, 720)) << c.name;
                } else {
                    EXPECT_GT(QFileInfo(dialog.answer).size(), 0) << c.name;
                }
                // Removed so that the second entry's pass starts with no file at that path.
                QFile::remove(dialog.answer);
            } else {
                // A folder that does not exist fails in the writer; an unknown ending or no ending
                // fails on the name.
                ASSERT_EQ(messages.messages().size(), asked + 1) << c.name;
                EXPECT_TRUE(messages.messages().last().prompt.startsWith(QString::fromUtf8(c.told))) << c.name;
            }
        }
    }
    // A cancelled dialog writes nothing and tells nothing.
    const int told = int(messages.messages().size());
    dialog.answer.clear();
    query.Entry(kFic, 6)->trigger();
    EXPECT_EQ(messages.messages().size(), told);

    // The picture view exports nothing, and shows no "Exporter la Carte".
    clickView(query, QStringLiteral("picture"));
    EXPECT_FALSE(mapExport->isVisible());
    // Dialogs so far: in the picture view neither entry opens one.
    const int asked = int(dialog.requests.size());
    query.Entry(kFic, 6)->trigger();
    query.Entry(kFic, 10)->trigger();
    EXPECT_EQ(dialog.requests.size(), asked);
}

TEST_F(FileMenuTest, NewQueryOpensTheBuilderOnTheSameModuleAndPrintStaysOff)
{
    Form1& query = openOn(QStringLiteral("data"));
    // Windows before the entry, so exactly one new window is expected.
    const int windows = int(queryWindows().size());
    query.Entry(kFic, 0)->trigger();
    ASSERT_EQ(queryWindows().size(), windows + 1);
    Form1& created = *newest();
    EXPECT_NE(&created, &query);
    // The new window opens in the builder, not in run mode, on the same module, and is not saved
    // yet (id 0).
    EXPECT_FALSE(created.ModeRun());
    EXPECT_EQ(created.QueryModule(), QStringLiteral("Individus"));
    EXPECT_EQ(created.QueryID(), 0);
    // Entries 12 and 13 stay disabled.
    EXPECT_FALSE(query.Entry(kFic, 12)->isEnabled());
    EXPECT_FALSE(query.Entry(kFic, 13)->isEnabled());
}

TEST_F(FileMenuTest, SaveRunsTheToolbarsSave)
{
    command(QStringLiteral("Requête"), QStringLiteral("add"));
    Form1& query = *newest();
    // A changed WHERE makes the query need saving.
    query.setTextSQLWhere(QStringLiteral("ET\tIndividus.Remarque\t=\ta"));
    ASSERT_TRUE(query.ToSave());
    // The name typed when the save asks for one.
    messages.answerInput(QStringLiteral("Par le menu"));
    // Entry 3 saves, as the toolbar does.
    query.Entry(kFic, 3)->trigger();
    ASSERT_GT(query.QueryID(), 0);
    EXPECT_FALSE(query.ToSave());
    // Stored under the Requête object, the module and the typed name; the value is the query's
    // statement.
    EXPECT_EQ(storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Par le menu")),
              query.TextSQLStatement());
}

// ---- the image menu ----

// The folder list field of the image folders' editor is the window's own: nothing outside
// it sets or reads it, and its commands reach the window while the editor is shown.
template <typename Window>
concept ReachesFolderField = requires(Window& window) { window.ClPaths; };

// Runs the test's script on the editor's tab when the window asks for a wizard; the other
// arguments are ignored.
class ImageFoldersWizard : public models::EntryWizard
{
public:
    // The script's return value becomes the wizard's result.
    int CreateWizard(Cl_Editions& tab, int, QWidget*) override { return script(tab); }
    std::function<int(Cl_Editions&)> script;

private:
    services::Installed<models::EntryWizard> m_installed{this};
};

TEST_F(FileMenuTest, TheImageFoldersListIsTheWindowsOwn)
{
    // A requires-expression is false when the member is absent or not accessible, so Form1 exposes
    // no ClPaths.
    EXPECT_FALSE(ReachesFolderField<Form1>);
    // Two properties list the same two folders in opposite orders.
    SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePaths"), QStringLiteral("Paths"),
                QStringLiteral("C:\\Images;D:\\Photos"));
    SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"),
                QStringLiteral("D:\\Photos;C:\\Images"));
    Form1& query = openOn(QStringLiteral("data"));
    ImageFoldersWizard wizard;
    wizard.script = [](Cl_Editions& tab) {
        // The user deletes the second folder of the list.
        const Cl_Editions::Field field = tab.Item(0);
        // Loads the list before an item is picked.
        field->ListeItems();
        field->setIDItem(2);
        bool cancel = false;
        // Emitting Delete with cancel false lets the deletion go ahead.
        emit field->Delete(cancel);
        return models::kWizardFinished;
    };
    query.Entry(kFic, 8)->trigger();
    // D:\Photos leaves both lists, and C:\Images stays.
    EXPECT_EQ(images::GetImagePaths(), QStringLiteral("C:\\Images"));
    EXPECT_EQ(images::GetImagePathsValue(), QStringLiteral("C:\\Images"));
}

TEST_F(FileMenuTest, ImageMenuSetsTheThumbnailGrid)
{
    const qint32 id = addIndividu(QStringLiteral("a"), QVariant(), QStringLiteral("a.jpg"));
    // Each page the grid fills asks for its thumbnail.
    FolderImages images;
    Form1& query = openOn(QStringLiteral("picture"));
    images::Thumbnails& grid = *thumbnailsOf(query);
    // The caption of the one thumbnail: the identifier, then the name on the last line.
    const auto caption = [&grid] { return grid.MSFlexPicture()->item(0, 0)->text(); };
    // The identifier followed by nine carriage returns, which puts the file name on the caption's
    // last line.
    const QString idAbove = QString::number(id) + QString(9, QLatin1Char('\r'));
    EXPECT_EQ(caption(), idAbove + QStringLiteral("a.jpg"));

    // Entry 0 turns the identifiers off and back on; entry 1 turns the file names off.
    query.Entry(kPictures, 0)->trigger();
    EXPECT_EQ(caption(), QStringLiteral("a.jpg"));
    EXPECT_FALSE(query.Entry(kPictures, 0)->isChecked());
    query.Entry(kPictures, 0)->trigger();
    EXPECT_EQ(caption(), idAbove + QStringLiteral("a.jpg"));
    EXPECT_TRUE(query.Entry(kPictures, 0)->isChecked());
    query.Entry(kPictures, 1)->trigger();
    EXPECT_EQ(caption(), idAbove);

    // The strip's toggles beside "Trier sur :" follow the two entries and act as they do,
    // deeper green when pressed, and leave the focus on the thumbnails.
    const auto toggle = [&query](int index) {
        return control<QToolButton>(query, index == 0 ? "ChkPicture_0" : "ChkPicture_1");
    };
    ASSERT_NE(toggle(0), nullptr);
    ASSERT_NE(toggle(1), nullptr);
    EXPECT_EQ(toggle(0)->text(), QStringLiteral("Afficher les ID"));
    EXPECT_EQ(toggle(1)->text(), QStringLiteral("Afficher les Noms de fichiers"));
    EXPECT_EQ(toggle(0)->parentWidget()->objectName(), QStringLiteral("tbPicture"));
    EXPECT_TRUE(toggle(0)->isVisible());
    EXPECT_TRUE(toggle(0)->isChecked());
    EXPECT_FALSE(toggle(1)->isChecked());
    // From identifiers on and names off: 1 turns names on, 0 turns identifiers off, 0 turns them
    // on again, 1 turns names off.
    const struct {
        int index;
        bool pressed;
        QString shown;
    } clicks[] = {{1, true, idAbove + QStringLiteral("a.jpg")},
                  {0, false, QStringLiteral("a.jpg")},
                  {0, true, idAbove + QStringLiteral("a.jpg")},
                  {1, false, idAbove}};
    for (const auto& click : clicks) {
        QTest::mouseClick(toggle(click.index), Qt::LeftButton);
        EXPECT_EQ(toggle(click.index)->isChecked(), click.pressed) << click.index;
        EXPECT_EQ(query.Entry(kPictures, click.index)->isChecked(), click.pressed) << click.index;
        EXPECT_EQ(caption(), click.shown) << click.index;
        // The pressed and unpressed greens.
        EXPECT_TRUE(toggle(click.index)->styleSheet().contains(click.pressed ? QStringLiteral("#80ff80") : QStringLiteral("#c0ffc0")));
    }
    EXPECT_TRUE(grid.hasFocus() || grid.isAncestorOf(QApplication::focusWidget()));

    // Counts below 1, texts and a cancel change nothing.
    images.thumbnails.clear();
    // The empty answer is the cancel; each refused entry keeps the default 4 columns.
    for (const char* refused : {"0", "-2", "abc", ""}) {
        messages.answerInput(QString::fromUtf8(refused));
        query.Entry(kPictures, 3)->trigger();
        EXPECT_EQ(grid.Colonnes(), 4) << refused;
    }
    EXPECT_TRUE(images.thumbnails.isEmpty());
    messages.answerInput(QStringLiteral("6"));
    query.Entry(kPictures, 3)->trigger();
    EXPECT_EQ(messages.inputs().last().prompt, QStringLiteral("Nombre de colonnes pour la grille"));
    // The input box offers the current count as its default text.
    EXPECT_EQ(messages.inputs().last().defaultText, QStringLiteral("4"));
    EXPECT_EQ(grid.Colonnes(), 6);
    messages.answerInput(QStringLiteral("2"));
    query.Entry(kPictures, 4)->trigger();
    EXPECT_EQ(messages.inputs().last().prompt, QStringLiteral("Nombre de lignes pour la grille"));
    EXPECT_EQ(grid.Lignes(), 2);
    // The page was shown again after each count.
    EXPECT_EQ(images.thumbnails.size(), 2);

    // No colour is set yet, so the first trigger is a cancel and keeps the palette.
    ChosenColour colours;
    const QColor before = grid.MSFlexPicture()->palette().color(QPalette::Base);
    query.Entry(kPictures, 6)->trigger();
    EXPECT_EQ(grid.MSFlexPicture()->palette().color(QPalette::Base), before);
    colours.colour = QColor(0x10, 0x20, 0x30);
    query.Entry(kPictures, 6)->trigger();
    // A chosen colour becomes the grid's Base colour.
    EXPECT_EQ(grid.MSFlexPicture()->palette().color(QPalette::Base), QColor(0x10, 0x20, 0x30));
}

TEST_F(FileMenuTest, ShortcutsAskOnceForMissingImagesAndStayInTheFolder)
{
    // The fourth stored name climbs out of the chosen folder when joined to it.
    for (const char* name : {"a.jpg", "absente.jpg", "photos\\c.jpg", "..\\evil.jpg", "perdue.jpg"})
        addIndividu(QStringLiteral("a"), QVariant(), QString::fromUtf8(name));
    Form1& query = openOn(QStringLiteral("picture"));
    query.Entry(QStringLiteral("mnuedition"), 5)->trigger();
    // The selected thumbnails' stored names, in row order, joined by ';'.
    ASSERT_EQ(thumbnailsOf(query)->SelectedlsFiles(),
              QStringLiteral("a.jpg;absente.jpg;photos\\c.jpg;..\\evil.jpg;perdue.jpg"));
    support::TempFolder store;
    FolderImages images;
    images.folder = store.path();
    // Empty files for the three names the folder resolves: a.jpg, c.jpg and evil.jpg.
    for (const char* name : {"a.jpg", "c.jpg", "evil.jpg"}) {
        QFile file(store.file(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The links go into a subfolder of the temporary folder, so the root must stay empty.
    const QString links = folder.file(QStringLiteral("liens"));
    ASSERT_TRUE(QDir().mkpath(links));

    dialog.answer = links;
    // One Yes is queued: the question is asked once and the answer serves both missing images.
    messages.answer(desktop::vbYes);
    query.Entry(kPictures, 8)->trigger();
    // Entry 8 asks for a folder, not a file.
    EXPECT_EQ(dialog.requests.last().mode, FileDialogRequest::Mode::Folder);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt,
              QStringLiteral("L'image absente.jpg est introuvable dans les répertoires déclarés\r\n"
                             "Voulez-vous générer une imagette de l'image"));
    EXPECT_EQ(messages.messages()[0].buttons(), desktop::vbYesNoCancel);
    // A ".desktop" file for each image found, named after its file name alone, so evil.jpg's link
    // lands inside the links folder.
    EXPECT_EQ(QDir(links).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("a.jpg.desktop"), QStringLiteral("c.jpg.desktop"),
                           QStringLiteral("evil.jpg.desktop")}));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
    // Missing images get a thumbnail copied into the links folder under their own name.
    EXPECT_EQ(images.thumbnails, QStringList({QStringLiteral("absente.jpg -> ") + links + QStringLiteral("/absente.jpg"),
                                              QStringLiteral("perdue.jpg -> ") + links + QStringLiteral("/perdue.jpg")}));

    // No: the missing images are passed over. Cancel stops at the first one.
    QDir(links).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(links));
    images.thumbnails.clear();
    // No: links for the three images found, no thumbnails.
    messages.answer(desktop::vbNo);
    query.Entry(kPictures, 8)->trigger();
    EXPECT_EQ(QDir(links).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(images.thumbnails.isEmpty());
    QDir(links).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(links));
    // Cancel at absente.jpg, the second image, keeps only the link made before it.
    messages.answer(desktop::vbCancel);
    query.Entry(kPictures, 8)->trigger();
    EXPECT_EQ(QDir(links).entryList(QDir::Files), QStringList({QStringLiteral("a.jpg.desktop")}));

    // A cancelled folder writes nothing and asks nothing.
    dialog.answer.clear();
    const int asked = int(messages.messages().size());
    // A cancelled folder dialog, so no question is asked.
    query.Entry(kPictures, 8)->trigger();
    EXPECT_EQ(messages.messages().size(), asked);
}

// The stored query on its own, over a definition without a window: its row, its name and
// whether it changed.
TEST_F(FileMenuTest, TheStoredQueryKeepsToItsRow)
{
    CbModule tree;
    tree.LoadStructure(QStringLiteral("Individus"));
    // A definition built on the paths of the Individus structure, with no query window.
    query::QueryDefinition definition(tree.Paths());
    definition.QueryModule = QStringLiteral("Individus");
    definition.setTextSQLSelect(kRemarkColumn);
    QWidget shown;
    // The query file reads and changes the definition and titles the given widget.
    querywindow::QueryFile file(definition, &shown);
    // A new definition counts as changed until MarkSaved.
    EXPECT_TRUE(file.ToSave());
    file.MarkSaved();
    EXPECT_FALSE(file.ToSave());

    messages.answerInput(QStringLiteral("Mes a"));
    file.SaveQuery();
    const qint32 first = file.QueryID();
    ASSERT_GT(first, 0);
    // The title carries the saved name.
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Requête < Mes a >"));
    EXPECT_EQ(storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Mes a")),
              definition.TextSQLStatement());

    // Its row deleted meanwhile: the next save writes a new row, not a row that is gone.
    qint32 remove = -first;
    QString objet, module, name, value;
    ASSERT_TRUE(PropertyByID(remove, objet, module, name, value, false));
    definition.setTextSQLWhere(remarkIs(QStringLiteral("b")));
    EXPECT_TRUE(file.ToSave());
    file.SaveQuery();
    // A new row gets an identifier above the removed one, and the change counts as saved.
    EXPECT_GT(file.QueryID(), first);
    EXPECT_FALSE(file.ToSave());
    // The same name now holds the new statement.
    EXPECT_EQ(storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Mes a")),
              definition.TextSQLStatement());

    // Read back into another definition.
    query::QueryDefinition other(tree.Paths());
    QWidget otherShown;
    querywindow::QueryFile reader(other, &otherShown);
    qint32 id = file.QueryID();
    EXPECT_EQ(reader.Read(id), definition.TextSQLStatement());
    EXPECT_EQ(reader.NomQuery(), QStringLiteral("Mes a"));
    // Reading also sets the other definition's module.
    EXPECT_EQ(other.QueryModule, QStringLiteral("Individus"));
    qint32 none = 0;
    // Identifier 0 reads an empty statement.
    EXPECT_TRUE(reader.Read(none).isEmpty());
}

} // namespace
} // namespace querywindowtest
