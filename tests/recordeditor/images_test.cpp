// The record editor's image tab: the thumbnail strip of every image field of the tree and
// the viewer of the selected record's image.

#include <QTabWidget>

#include "images/image_provider.h"
#include "support/core_images.h"

#include "image_fixture.h"

namespace recordeditortest {
namespace {

using recordeditor::Form7;

const QString kViewer = QStringLiteral("Viewer");

bool marked(const Form7& editor, int row)
{
    const QTableWidget& grid = *editor.MSFlexGrid2();
    return grid.item(row, 0)->background() == grid.palette().brush(QPalette::Highlight);
}

TEST_F(ImageEditorTest, AnIndividualWithoutImageFieldsGivesAnEmptyStripAndAClearedViewer)
{
    Form7* editor = openShown(QStringLiteral("Déterminations"), QStringLiteral("5"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(viewer(*editor));
    editor->SelectTab(kViewer);
    EXPECT_EQ(editor->SelectedTab(), kViewer);
    EXPECT_EQ(editor->MSFlexGrid2()->rowCount(), 0);
    EXPECT_EQ(editor->MSFlexGrid2()->columnCount(), 3);
    EXPECT_TRUE(viewer(*editor)->NomFichier().isEmpty());
    ASSERT_FALSE(viewer(*editor)->loads.isEmpty());
    EXPECT_TRUE(viewer(*editor)->loads.last().isEmpty());
}

// Both image fields of a record give rows, in field order; the viewer shows the first,
// through the image folders, and its row is marked.
TEST_F(ImageEditorTest, TwoImageFieldsGiveTwoRowsAndTheViewerShowsTheFirst)
{
    Form7* editor = openShown(QStringLiteral("Photos"), QStringLiteral("20"));
    ASSERT_TRUE(editor);
    editor->SelectTab(kViewer);
    EXPECT_EQ(strip(*editor), (QStringList{QStringLiteral("Fichier|20-Photos"), QStringLiteral("Vue|20-Photos")}));
    EXPECT_FALSE(editor->MSFlexGrid2()->isColumnHidden(0));
    EXPECT_TRUE(editor->MSFlexGrid2()->isColumnHidden(1));
    EXPECT_TRUE(editor->MSFlexGrid2()->isColumnHidden(2));
    EXPECT_EQ(viewer(*editor)->NomFichier(), QStringLiteral("/photos/a.jpg"));
    EXPECT_TRUE(marked(*editor, 0));
    EXPECT_FALSE(marked(*editor, 1));
    EXPECT_TRUE(editor->MSFlexGrid2()->isVisible());

    // Back on the field grid, the strip is hidden and keeps its rows.
    editor->SelectTab(QStringLiteral("Item"));
    EXPECT_EQ(editor->TabStrip1()->currentIndex(), 0);
    EXPECT_FALSE(editor->MSFlexGrid2()->isVisible());
    EXPECT_EQ(editor->MSFlexGrid2()->rowCount(), 2);
    EXPECT_EQ(viewer(*editor)->NomFichier(), QStringLiteral("/photos/a.jpg"));
}

// Records whose fields were never read give their rows too, read for the strip alone; a
// file without thumbnail gives no row.
TEST_F(ImageEditorTest, ARecordNeverLoadedStillGivesItsRows)
{
    MainDB()->Execute(QStringLiteral("INSERT INTO [Photos] ([ID Photos], [ID Individus], [Fichier]) "
                                     "VALUES (21, 12, 'none.jpg')"),
                      db::dbFailOnError);
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    ASSERT_FALSE(editor->FieldSets().count(QStringLiteral("20-Photos")));
    editor->SelectTab(kViewer);
    EXPECT_EQ(strip(*editor), (QStringList{QStringLiteral("Fichier|20-Photos"), QStringLiteral("Vue|20-Photos")}));
    EXPECT_FALSE(editor->FieldSets().count(QStringLiteral("20-Photos")));
    EXPECT_FALSE(editor->FieldSets().count(QStringLiteral("21-Photos")));
    // The selected record has no image: no row is marked and the viewer shows nothing.
    EXPECT_FALSE(marked(*editor, 0));
    EXPECT_TRUE(viewer(*editor)->NomFichier().isEmpty());
}

TEST_F(ImageEditorTest, SelectingARecordWithoutImagesClearsTheViewerAndTheSameRecordIsNotReloaded)
{
    Form7* editor = openShown(QStringLiteral("Photos"), QStringLiteral("20"));
    ASSERT_TRUE(editor);
    editor->SelectTab(kViewer);
    FakeViewer& shown = *viewer(*editor);
    ASSERT_EQ(shown.NomFichier(), QStringLiteral("/photos/a.jpg"));
    QTreeWidgetItem* photo = FindNode(*editor->TreeView1(), QStringLiteral("20-Photos"));
    QTreeWidgetItem* herbier = FindNode(*editor->TreeView1(), QStringLiteral("8-Herbiers"));
    ASSERT_TRUE(photo && herbier);

    const qsizetype loads = shown.loads.size();
    editor->TreeView1_NodeClick(photo);
    editor->TreeView1_NodeClick(photo);
    EXPECT_EQ(shown.loads.size(), loads);

    editor->TreeView1_NodeClick(herbier);
    EXPECT_TRUE(shown.NomFichier().isEmpty());
    EXPECT_FALSE(marked(*editor, 0));
    EXPECT_FALSE(marked(*editor, 1));

    // While the viewer loads a picture, another record's refresh leaves the strip and the
    // viewer alone.
    int nested = 0;
    shown.onLoad = [&](const QString&) {
        ++nested;
        editor->RefreshViewer(QStringLiteral("8-Herbiers"));
    };
    editor->TreeView1_NodeClick(photo);
    shown.onLoad = nullptr;
    EXPECT_GE(nested, 1);
    EXPECT_TRUE(marked(*editor, 0));
    EXPECT_EQ(shown.NomFichier(), QStringLiteral("/photos/a.jpg"));
}

// On the field grid the viewer does not follow the selection.
TEST_F(ImageEditorTest, TheViewerFollowsTheSelectionOnlyOnItsTab)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    const qsizetype loads = viewer(*editor)->loads.size();
    editor->TreeView1_NodeClick(FindNode(*editor->TreeView1(), QStringLiteral("20-Photos")));
    EXPECT_EQ(viewer(*editor)->loads.size(), loads);
    EXPECT_EQ(editor->MSFlexGrid2()->rowCount(), 0);
}

TEST_F(ImageEditorTest, AClickOnAThumbnailSelectsItsRecord)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    editor->SelectTab(kViewer);
    ASSERT_EQ(editor->MSFlexGrid2()->rowCount(), 2);
    QTableWidget& grid = *editor->MSFlexGrid2();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.visualRect(grid.model()->index(1, 0)).center());
    EXPECT_EQ(NodeKey(editor->TreeView1()->currentItem()), QStringLiteral("20-Photos"));
    EXPECT_EQ(viewer(*editor)->NomFichier(), QStringLiteral("/photos/a.jpg"));
    EXPECT_TRUE(marked(*editor, 0));
}

// Saving a new record gives its strip rows the record's stored key.
TEST_F(ImageEditorTest, ASavedNewRecordsRowsTakeItsRealKey)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    editor->TreeView1()->setCurrentItem(editor->TreeView1()->topLevelItem(0));
    int photos = -1;
    for (int i = 0; i < editor->mnuadd().size(); ++i)
        if (editor->mnuadd()[i]->text() == QStringLiteral("Photos"))
            photos = i;
    ASSERT_GE(photos, 0);
    editor->mnuadd_Click(photos);
    const QString newKey = NodeKey(editor->TreeView1()->currentItem());
    ASSERT_TRUE(newKey.startsWith(QLatin1Char('N')));
    editor->FieldSets().at(newKey)->Item(QStringLiteral("Fichier"))->setValue(Variant(QStringLiteral("c.jpg")));
    editor->SelectTab(kViewer);
    ASSERT_TRUE(strip(*editor).contains(QStringLiteral("Fichier|") + newKey));

    ASSERT_TRUE(editor->SavedItem(false, QStringLiteral("ALL")));
    const qint32 id = stored(QStringLiteral("SELECT [ID Photos] FROM [Photos] WHERE [Fichier] = 'c.jpg'")).toInt();
    ASSERT_GT(id, 0);
    EXPECT_TRUE(strip(*editor).contains(QStringLiteral("Fichier|%1-Photos").arg(id))) << strip(*editor).join(u',').toStdString();
    EXPECT_FALSE(strip(*editor).join(u',').contains(newKey));
}

// With the program's own images provider, a strip's thumbnail is made from the photograph
// the first time and kept in the base's thumbnail table, which gives it the second time.
TEST_F(ImageEditorTest, TheProgramsProviderMakesAThumbnailOnceAndReadsItFromTheTableAfter)
{
    support::CoreImages program;
    services::Installed<editing::ImageProvider> programInstalled{&program};
    services::Installed<registry::ThumbnailStore> storeInstalled{&program.thumbnails()};
    support::TempFolder photos;
    const QString photo = photos.file(QStringLiteral("a.jpg"));
    const auto writePhoto = [&photo](const QColor& colour) {
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(photo, "JPG"));
    };
    writePhoto(Qt::red);
    MainDB()->Execute(QStringLiteral("UPDATE [Photos] SET [Fichier] = '%1', [Vue] = Null WHERE [ID Photos] = 20").arg(photo),
                      db::dbFailOnError);
    Form7* editor = openShown(QStringLiteral("Photos"), QStringLiteral("20"));
    ASSERT_TRUE(editor);
    const auto shownColour = [editor] {
        const QTableWidget& grid = *editor->MSFlexGrid2();
        if (grid.rowCount() != 1)
            return QColor();
        const QImage shown = grid.item(0, 0)->data(Qt::DecorationRole).value<QPixmap>().toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };

    editor->SelectTab(kViewer);
    EXPECT_GT(shownColour().red(), 200);
    const db::RecordsetPtr rows = MainDB()->OpenRecordset(QStringLiteral("SELECT [Fichier] FROM [RVThumbnails]"));
    ASSERT_FALSE(rows->IsEOF());
    EXPECT_EQ(rows->Fields(0).Value().toString(), photo);
    rows->Close();

    // The photograph changes; the stored thumbnail is what the tab shows again.
    writePhoto(Qt::blue);
    editor->SelectTab(QStringLiteral("Item"));
    editor->SelectTab(kViewer);
    EXPECT_GT(shownColour().red(), 200);
    EXPECT_LT(shownColour().blue(), 60);
}

} // namespace
} // namespace recordeditortest
