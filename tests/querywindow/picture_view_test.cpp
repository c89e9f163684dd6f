// The query window's picture view on a real base: the double click on a thumbnail, the
// editor of the image folders, and the program's thumbnail grid in the "Images" tab.

#include <QLabel>
#include <QTableWidget>

#include "editing/fields.h"
#include "editing/list_items.h"
#include "images/controls/thumbnails.h"
#include "images/image_folders.h"
#include "images/image_provider.h"
#include "models/model_services.h"
#include "query_window_fixture.h"
#include "support/chosen_file.h"
#include "support/core_images.h"
#include "support/image_fixtures.h"
#include "support/no_images.h"
#include "support/temp_folder.h"

namespace querywindowtest {
namespace {

// Files found only when listed, without thumbnails; the image windows asked for are kept
// with their owners.
class ListedImages : public support::NoImages
{
public:
    // Only a file listed in found resolves, to "/photos/" plus its name; any other file gets an
    // empty QString, which the double-click test uses to make the view fall back to opening the
    // record.
    QString ResolveImageFile(const QString& file) override
    {
        return found.contains(file) ? QStringLiteral("/photos/") + file : QString();
    }
    // The two lists grow together, so the owner at each index of owners belongs to the file at the
    // same index of windows.
    void ShowImageWindow(const QString& file, QWidget* owner) override
    {
        windows << file;
        owners << owner;
    }

    QStringList found;
    QStringList windows;
    QList<QWidget*> owners;
};

class OpenedRecords : public windows::RecordEditorOpener
{
public:
    // Each request is kept as module and IDs joined by "|", for example "Individus|7", and always
    // reported as handled; the third argument is ignored.
    bool ShowObjectProperties(const QString& module, const QString& IDs, qint32) override
    {
        opened << module + QLatin1Char('|') + IDs;
        return true;
    }

    QStringList opened;
};

class FolderWizard : public models::EntryWizard
{
public:
    // With no script set the wizard returns 0, an exit that the folder tests treat as not
    // finished, so nothing is stored.
    int CreateWizard(Cl_Editions& tab, int, QWidget*) override { return script ? script(tab) : 0; }

    std::function<int(Cl_Editions&)> script;
};

class PictureViewTest : public ViewsTest
{
protected:
    // The opener is installed only after the base SetUp has run and is removed in TearDown before
    // the base TearDown, so it stays installed for exactly the fixture's lifetime.
    void SetUp() override
    {
        ViewsTest::SetUp();
        editorsInstalled.emplace(&editors);
    }
    void TearDown() override
    {
        editorsInstalled.reset();
        ViewsTest::TearDown();
    }

    OpenedRecords editors;
    std::optional<services::Installed<windows::RecordEditorOpener>> editorsInstalled;
};

TEST_F(PictureViewTest, DoubleClickShowsAFoundImageOrOpensTheRecord)
{
    const qint32 id = addIndividu(QStringLiteral("a"), QVariant(), QStringLiteral("p.jpg"));
    ListedImages images;
    services::Installed<editing::ImageProvider> installed{&images};
    Form1& query = openOn(QStringLiteral("picture"));
    images::Thumbnails* grid = thumbnailsOf(query);
    ASSERT_NE(grid, nullptr);
    QTableWidget* cells = grid->MSFlexPicture();
    const QPoint thumbnail = cells->visualRect(cells->model()->index(0, 0)).center();
    clickThumbnail(*grid, 0, 0);
    ASSERT_EQ(grid->SelectedItems(), QString::number(id));
    ASSERT_EQ(grid->SelectedFile(), QStringLiteral("p.jpg"));
    query.SetToolbarStates();

    // p.jpg is not yet in found, so it resolves to nothing: no image window opens and the record
    // editor is asked for the individual instead.
    QTest::mouseDClick(cells->viewport(), Qt::LeftButton, {}, thumbnail);
    EXPECT_TRUE(images.windows.isEmpty());
    EXPECT_EQ(editors.opened, QStringList{QStringLiteral("Individus|%1").arg(id)});

    images.found << QStringLiteral("p.jpg");
    QTest::mouseDClick(cells->viewport(), Qt::LeftButton, {}, thumbnail);
    EXPECT_EQ(images.windows, QStringList{QStringLiteral("p.jpg")});
    // The main window owns it: closing the query window leaves the image open.
    EXPECT_EQ(images.owners, QList<QWidget*>{window});
    // The second double click showed the image and opened no second record.
    EXPECT_EQ(editors.opened.size(), 1);
}

class ImageFoldersTest : public QueryWindowTest
{
protected:
    // The stored lists start as all folders "/a;/b" with only "/b" ticked; the file browser
    // answers with the temporary folder, so every Add in the wizard adds that folder, which holds
    // an 8 by 6 only.png.
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePaths"), QStringLiteral("Paths"),
                    QStringLiteral("/a;/b"));
        SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"),
                    QStringLiteral("/b"));
        browser.answer = folder.path();
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::green);
        EXPECT_TRUE(picture.save(folder.file(QStringLiteral("only.png")), "PNG"));
    }

    void editFolders()
    {
        command(QStringLiteral("Individus"), QStringLiteral("open"));
        // Entry 8 of the newest window's mnufic menu leads to the folder wizard, which
        // FolderWizard then drives through its script.
        newest()->mnufic_Click(8);
    }

    static void raise(Cl_Edition& field, void (Cl_Edition::*event)(bool&))
    {
        // The cancel flag starts false and is thrown away afterwards; the calls here only need the
        // event's side effects.
        bool cancel = false;
        (field.*event)(cancel);
    }

    // Adds the test's folder, puts it second and unticks "/b", deletes "/b".
    int editTheList(Cl_Editions& tab)
    {
        EXPECT_EQ(tab.Caption, QStringLiteral("Répertoires Images"));
        EXPECT_EQ(tab.Count(), 1);
        const Cl_Editions::Field field = tab.Item(0);
        EXPECT_EQ(field->Caption(), QStringLiteral("Sélection"));
        EXPECT_EQ(field->ctype(), ct_lscheck);
        EXPECT_EQ(field->champ(), QStringLiteral("Path"));
        EXPECT_EQ(field->TextHelp(), QStringLiteral("Sélectionnez et ordonnez les chemins pour la recherche des images"));
        EXPECT_EQ(field->MenuFlags(), 0x80028);
        EXPECT_EQ(field->ChpEdition()->SQLlsItems, QStringLiteral("/a;/b"));
        EXPECT_EQ(field->value().toString(), QStringLiteral("/b"));

        // Add puts the browsed folder first and ticks it: "/a;/b" becomes added;/a;/b, and the
        // ticked value "/b" becomes added;/b.
        raise(*field, &Cl_Edition::Add);
        const QString added = folder.path();
        EXPECT_EQ(field->ChpEdition()->SQLlsItems, added + QStringLiteral(";/a;/b"));
        EXPECT_EQ(field->value().toString(), added + QStringLiteral(";/b"));

        // The list control moved and ticked items.
        field->setListeItems(editing::ToLsArray({{QStringLiteral("Sélection"), QStringLiteral("/b"), added,
                                                  QStringLiteral("/a")}}));
        field->setValue(Variant(QStringLiteral("/a;") + added + QStringLiteral(";/b")));
        // Edit takes the control's new order into SQLlsItems, giving /b;added;/a.
        raise(*field, &Cl_Edition::Edit);
        EXPECT_EQ(field->ChpEdition()->SQLlsItems, QStringLiteral("/b;") + added + QStringLiteral(";/a"));

        // After the reorder /b is the first item; the stored lists end without /b, so index 1
        // picks the first item here.
        field->setIDItem(1);
        raise(*field, &Cl_Edition::Delete);
        // The exit code is set by the test, so the same edits can end finished or abandoned.
        return exitCode;
    }

    QString stored(const char* name) const
    {
        return GetProperty(QStringLiteral("Images"), QString::fromLatin1(name), QStringLiteral("Paths"));
    }

    support::TempFolder folder;
    support::ChosenFile browser;
    FolderWizard wizard;
    services::Installed<models::EntryWizard> wizardInstalled{&wizard};
    int exitCode = models::kWizardFinished;
};

TEST_F(ImageFoldersTest, FinishingStoresBothListsAndOtherExitsStoreNothing)
{
    wizard.script = [this](Cl_Editions& tab) { return editTheList(tab); };
    // Exits 0 and 1 run all the edits but leave both stored lists exactly as SetUp wrote them.
    for (int exit : {0, 1}) {
        exitCode = exit;
        editFolders();
        EXPECT_EQ(stored("ImagePaths"), QStringLiteral("/a;/b")) << exit;
        EXPECT_EQ(stored("ImagePathsValue"), QStringLiteral("/b")) << exit;
    }
    exitCode = models::kWizardFinished;
    editFolders();
    // Only a finished wizard stores the edits: the order /b;added;/a without the deleted /b gives
    // added;/a, and the ticked /a and added stay ticked.
    EXPECT_EQ(stored("ImagePaths"), folder.path() + QStringLiteral(";/a"));
    EXPECT_EQ(stored("ImagePathsValue"), QStringLiteral("/a;") + folder.path());
    // Each of the three wizard runs calls Add once, so the browser is asked three times.
    EXPECT_EQ(browser.requests.size(), 3);
}

TEST_F(ImageFoldersTest, TheGridFindsAnImageOfAnAddedFolderOnRefresh)
{
    addIndividu(QStringLiteral("a"), QVariant(), QStringLiteral("only.png"));
    support::CoreImages files;
    services::Installed<editing::ImageProvider> installed{&files};
    images::Thumbnails grid;
    grid.setSQL(QStringLiteral("SELECT [ID Individus] AS ChpID, [Photo] AS Chp1 FROM [Individus]"));
    QLabel* message = grid.Panel(QStringLiteral("msg"));
    // No folder declared yet holds only.png, so the grid's message panel reports it missing.
    EXPECT_EQ(message->text(), QStringLiteral("only.png est introuvable dans les répertoires déclarés"));

    wizard.script = [](Cl_Editions& tab) {
        raise(*tab.Item(0), &Cl_Edition::Add);
        return models::kWizardFinished;
    };
    // The script only adds the browsed folder and finishes, so the stored lists then include the
    // folder that holds only.png.
    editFolders();
    grid.Refresh();
    // After Refresh the file resolves inside the added folder, and the message shows its full path
    // in place of the error.
    EXPECT_EQ(message->text(), folder.file(QStringLiteral("only.png")));
    EXPECT_NE(grid.SelPicture(), images::Thumbnails::PlaceholderPicture());
}

// The grid in a query window on a module with a picture field: a photograph of the
// declared folder shows as its thumbnail, a missing one as the placeholder.
TEST_F(QueryWindowTest, TheImagesTabHoldsTheThumbnailGrid)
{
    support::TempFolder photos;
    support::WritePicture(photos.file(QStringLiteral("p1.jpg")), QSize(64, 48), Qt::red);
    // Both the full list and the ticked list hold just the photo folder, so lookups search that
    // folder.
    for (const char* name : {"ImagePaths", "ImagePathsValue"})
        SetProperty(QStringLiteral("Images"), QString::fromLatin1(name), QStringLiteral("Paths"), photos.path());
    support::CoreImages files;
    services::Installed<editing::ImageProvider> installed{&files};
    addIndividu(QStringLiteral("a"), QVariant(), QStringLiteral("p1.jpg"));
    // p2.jpg is never written, so its cell is expected to show the placeholder picture.
    addIndividu(QStringLiteral("b"), QVariant(), QStringLiteral("p2.jpg"));
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1& query = *newest();
    clickView(query, QStringLiteral("picture"));
    images::Thumbnails* grid = thumbnailsOf(query);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    // The grid lies under the tab strip, in the data view's place.
    EXPECT_GT(grid->geometry().top(), control<QTabBar>(query, "TabStrip2")->geometry().top());
    EXPECT_FALSE(query.Requete1()->isVisible());
    EXPECT_EQ(grid->ItemCount(), 2);
    grid->SelectAll();
    // SelectAll returns the files of all items joined by ";" in the grid's order, here the order
    // the rows were added.
    EXPECT_EQ(grid->SelectedlsFiles(), QStringLiteral("p1.jpg;p2.jpg"));

    const auto pictureOf = [grid](int column) {
        // Thumbnails lie across the columns of the first row, so column 0 is p1.jpg and column 1
        // is p2.jpg.
        return grid->MSFlexPicture()->item(0, column)->data(Qt::DecorationRole).value<QImage>();
    };
    const QImage found = pictureOf(0);
    ASSERT_FALSE(found.isNull());
    EXPECT_NE(found, images::Thumbnails::PlaceholderPicture());
    // The red photograph, as JPEG keeps it.
    const QColor centre = found.pixel(found.width() / 2, found.height() / 2);
    // The limits leave room for colour shifts in a pure red picture while still rejecting green or
    // grey.
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    EXPECT_EQ(pictureOf(1), images::Thumbnails::PlaceholderPicture());
}

} // namespace
} // namespace querywindowtest
