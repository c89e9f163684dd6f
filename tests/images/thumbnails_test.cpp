// The thumbnail grid on a real base: paging, captions, selection and the cells' own
// records, with an images provider that answers by file name.

#include <QCoreApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "editing/field_services.h"
#include "support/no_images.h"
#include "images/controls/thumbnails.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "support/context_base.h"

namespace {

using images::Thumbnails;

// Thumbnails one pixel wide whose colour tells the file; files found only when listed.
class NamedImages : public support::NoImages
{
public:
    // Records each request with its refresh flag so that tests can count and order what the grid
    // asks for. A ".txt" name yields a null image and any other name a 4 x 4 picture.
    QImage GetThumbnail(const QString& file, const QString&, bool& refresh) override
    {
        asked.push_back({file, refresh});
        if (file.endsWith(QLatin1String(".txt")))
            return QImage();
        QImage image(4, 4, QImage::Format_RGB32);
        // The colour comes from hashing the file name with the alpha byte forced to full, so each
        // name gets an opaque colour that grabbed screen pixels can match exactly.
        image.fill(QColor::fromRgb(qHash(file) | 0xFF000000u));
        return image;
    }
    QString ResolveImageFile(const QString& file) override
    {
        // A name resolves to a path under "/photos/" only when a test has put it in found; any
        // other name gives an empty string, which the grid reports as not found.
        return found.contains(file) ? QStringLiteral("/photos/") + file : QString();
    }

    struct Asked
    {
        QString file;
        bool refresh;
    };
    // Tests clear it before a call whose requests they want to count on their own.
    std::vector<Asked> asked;
    QStringList found;
};

class ThumbnailsTest : public testing::Test
{
protected:
    // Creates a Photos table in the main base, with a long Num and a 100-character text Fichier.
    // It then sets 5 columns and 4 rows, so a page holds 20 cells, and shows the grid so that
    // cells and geometry exist.
    ThumbnailsTest()
    {
        EXPECT_TRUE(base.opened());
        db::Database& database = *MainDB();
        db::TableDefPtr table = database.CreateTableDef(QStringLiteral("Photos"));
        table->AppendField(table->CreateField(QStringLiteral("Num"), db::dbLong));
        table->AppendField(table->CreateField(QStringLiteral("Fichier"), db::dbText, 100));
        database.AppendTableDef(table);
        grid.setColonnes(5);
        grid.setLignes(4);
        grid.show();
    }

    // Records numbered from 1 with the files given; "" for a blank name.
    void addRecords(const QStringList& files)
    {
        // Appends one record per name through the open table. m_count keeps rising across calls,
        // so Num stays unique and in insertion order: a second call after three records starts at
        // 4.
        db::RecordsetPtr rows = MainDB()->OpenRecordset(QStringLiteral("Photos"), db::dbOpenTable);
        for (const QString& file : files) {
            rows->AddNew();
            rows->Fields(QStringLiteral("Num")).setValue(++m_count);
            rows->Fields(QStringLiteral("Fichier")).setValue(file);
            rows->Update();
        }
        rows->Close();
    }
    void addNumbered(int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << QStringLiteral("p%1.jpg").arg(m_count + i + 1);
        addRecords(files);
    }
    // The statement maps Num to ChpID and Fichier to Chp1, the two columns the grid reads for a
    // cell's identifier and file.
    void run() { grid.setSQL(kStatement); }

    QString panel(const char* key) const { return grid.Panel(QString::fromLatin1(key))->text(); }
    QString caption(int row, int column) const
    {
        const QTableWidgetItem* item = grid.MSFlexPicture()->item(row, column);
        return item ? item->text() : QString();
    }
    QImage picture(int row, int column) const
    {
        const QTableWidgetItem* item = grid.MSFlexPicture()->item(row, column);
        return item ? item->data(Qt::DecorationRole).value<QImage>() : QImage();
    }
    void page(const char* key) { grid.PagingButton(QString::fromLatin1(key))->trigger(); }
    // Makes (row, column) the current cell, then selects the rectangle between it and (rowSel,
    // colSel); min and max let either corner come first.
    void select(int row, int column, int rowSel, int colSel)
    {
        QTableWidget* cells = grid.MSFlexPicture();
        cells->setCurrentCell(row, column);
        cells->setRangeSelected(QTableWidgetSelectionRange(std::min(row, rowSel), std::min(column, colSel),
                                                           std::max(row, rowSel), std::max(column, colSel)),
                                true);
    }

    const QString kStatement = QStringLiteral("SELECT [Num] AS ChpID, [Fichier] AS Chp1 FROM [Photos] ORDER BY [Num]");
    support::ContextBase base;
    NamedImages images;
    // Installs images as the image provider while the fixture lives. Members are destroyed in
    // reverse order, so the grid goes first, while the provider is still installed and the base
    // still open.
    services::Installed<editing::ImageProvider> installed{&images};
    Thumbnails grid;

private:
    int m_count = 0;
};

TEST_F(ThumbnailsTest, PanelsShowNullUntilWritten)
{
    // Before any statement is run, all three panels read "NULL".
    for (const char* key : {"nbsel", "nbthumb", "temps"})
        EXPECT_EQ(panel(key), QStringLiteral("NULL")) << key;
    EXPECT_EQ(grid.Panel(QStringLiteral("nbthumb"))->toolTip(), QStringLiteral("Nombre de Vignettes"));
    EXPECT_EQ(Thumbnails::PlaceholderPicture().size(), QSize(100, 100));
}

// The paging toolbar lies over the status bar, which is tall enough for its buttons'
// 16-pixel pictures, and under the grid.
TEST_F(ThumbnailsTest, ThePagingButtonsHaveRoomForTheirPictures)
{
    grid.resize(500, 400);
    // Lets the posted layout events run, so the toolbar and its buttons have their final geometry
    // before it is read.
    QCoreApplication::processEvents();
    for (const char* key : {"first", "prev", "next", "last"}) {
        const QWidget* button = grid.Toolbar2()->widgetForAction(grid.PagingButton(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_GE(button->height(), 16) << key;
        EXPECT_GE(button->width(), 16) << key;
    }
    // The toolbar starts at or below the grid's last pixel row and ends within the widget.
    EXPECT_GE(grid.Toolbar2()->y(), grid.MSFlexPicture()->geometry().bottom());
    EXPECT_LE(grid.Toolbar2()->geometry().bottom(), grid.height());
}

TEST_F(ThumbnailsTest, PagesThroughFortyFiveRecords)
{
    addNumbered(45);
    run();
    EXPECT_EQ(panel("nbthumb"), QStringLiteral("45 Cellule(s)"));
    EXPECT_EQ(grid.NbImages(), QStringLiteral("45"));
    EXPECT_TRUE(panel("temps").endsWith(QLatin1Char('s')));
    // Only the first page of 5 x 4 cells is drawn, so 20 of the 45 thumbnails are requested.
    EXPECT_EQ(images.asked.size(), 20u);

    struct Step
    {
        const char* button;
        int start;
        int rows;
        bool redrawn;
    };
    // "prev" on the first page and "next" on the last leave the page as it was without redrawing.
    // The last page starts at 40 and holds records 41 to 45, which fill one row.
    const Step steps[] = {
        {"prev", 0, 4, false}, {"next", 20, 4, true}, {"next", 40, 1, true},
        {"next", 40, 1, false}, {"first", 0, 4, true}, {"last", 40, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        const size_t before = images.asked.size();
        page(s.button);
        EXPECT_EQ(grid.PageStart(), s.start);
        EXPECT_EQ(grid.MSFlexPicture()->rowCount(), s.rows);
        EXPECT_EQ(images.asked.size() > before, s.redrawn);
        // The first cell holds the record numbered one past the page start, for example 41 for
        // start 40.
        EXPECT_EQ(grid.CellIDs()[0], s.start + 1);
    }
    // The last page holds one row of five.
    EXPECT_EQ(grid.CellIDs()[4], 45);
    // Cells past the last record have identifier 0.
    EXPECT_EQ(grid.CellIDs()[5], 0);

    const size_t before = images.asked.size();
    // Running the same statement again requests no thumbnail and keeps the page at 40.
    run();
    EXPECT_EQ(images.asked.size(), before);
    EXPECT_EQ(grid.PageStart(), 40);
}

TEST_F(ThumbnailsTest, CaptionsFollowBothOptions)
{
    addRecords({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    run();
    // Nine carriage returns separate the identifier from the name in a caption.
    const QString breaks(9, QLatin1Char('\r'));
    struct Case
    {
        bool id, name;
        QString first;
    };
    const Case cases[] = {
        {true, true, QStringLiteral("1") + breaks + QStringLiteral("a.jpg")},
        {true, false, QStringLiteral("1") + breaks},
        {false, true, QStringLiteral("a.jpg")},
        {false, false, QString()},
    };
    // Each case sets both options and checks the first cell's caption; that cell holds record 1,
    // "a.jpg".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        grid.setShowIDPicture(c.id);
        grid.setShowNamePicture(c.name);
        EXPECT_EQ(caption(0, 0), c.first);
        EXPECT_EQ(caption(0, 2), QString()); // after the last record
    }
}

TEST_F(ThumbnailsTest, SelectionOnTheSecondPageAddressesItsRecords)
{
    addNumbered(45);
    images.found << QStringLiteral("p21.jpg");
    run();
    page("next");
    // The second page starts at record 21. Rows 0 and 1 at columns 0 to 2 are records 21 to 23 and
    // 26 to 28, since row 1 starts five records later.
    select(0, 0, 1, 2);
    EXPECT_EQ(panel("nbsel"), QStringLiteral("Sel. 6"));
    EXPECT_EQ(grid.SelectedItems(), QStringLiteral("21,22,23,26,27,28"));
    EXPECT_EQ(grid.SelectedlsFiles(),
              QStringLiteral("p21.jpg;p22.jpg;p23.jpg;p26.jpg;p27.jpg;p28.jpg"));
    // The selected file is the current cell's, (0, 0), which is "p21.jpg"; the provider resolves
    // it, so its path shows in the msg panel.
    EXPECT_EQ(grid.SelectedFile(), QStringLiteral("p21.jpg"));
    EXPECT_EQ(panel("msg"), QStringLiteral("/photos/p21.jpg"));

    images.asked.clear();
    grid.RefreshSelectedItems();
    // Refreshing asks again for each selected thumbnail in cell order, with refresh set, and
    // leaves the selection as it was.
    ASSERT_EQ(images.asked.size(), 6u);
    EXPECT_EQ(images.asked[0].file, QStringLiteral("p21.jpg"));
    EXPECT_EQ(images.asked[5].file, QStringLiteral("p28.jpg"));
    EXPECT_TRUE(images.asked[0].refresh);
    EXPECT_EQ(grid.SelectedItems(), QStringLiteral("21,22,23,26,27,28"));

    select(1, 1, 1, 1);
    // Cell (1, 1) is record 27, whose name is not in found, so the panel reports it missing.
    EXPECT_EQ(panel("msg"), QStringLiteral("p27.jpg est introuvable dans les répertoires déclarés"));
    EXPECT_EQ(panel("nbsel"), QStringLiteral("Sel. 1"));

    grid.SelectAll();
    // 19 commas mean 20 identifiers, one for every cell of the full second page, records 21 to 40.
    EXPECT_EQ(grid.SelectedItems().count(QLatin1Char(',')), 19);
}

TEST_F(ThumbnailsTest, ACellAfterABlankNameKeepsItsOwnRecord)
{
    // The second record's name is only spaces and the grid skips it, so the three named records
    // fill cells 0 to 2 and cell 3 stays empty.
    addRecords({QStringLiteral("a.jpg"), QStringLiteral("  "), QStringLiteral("c.jpg"), QStringLiteral("d.jpg")});
    images.found << QStringLiteral("c.jpg");
    run();
    grid.setShowNamePicture(true);
    EXPECT_EQ(caption(0, 0), QStringLiteral("a.jpg"));
    EXPECT_EQ(caption(0, 1), QStringLiteral("c.jpg"));
    EXPECT_EQ(caption(0, 2), QStringLiteral("d.jpg"));
    EXPECT_EQ(caption(0, 3), QString());
    // Cell 1 keeps the identifier of its record, 3, not its position.
    EXPECT_EQ(grid.CellIDs()[1], 3);

    select(0, 1, 0, 2);
    // Selection and refresh follow the records behind the cells, so cells 1 and 2 give c.jpg and
    // d.jpg.
    EXPECT_EQ(grid.SelectedlsFiles(), QStringLiteral("c.jpg;d.jpg"));
    EXPECT_EQ(grid.SelectedFile(), QStringLiteral("c.jpg"));
    EXPECT_EQ(panel("msg"), QStringLiteral("/photos/c.jpg"));
    images.asked.clear();
    grid.RefreshSelectedItems();
    ASSERT_EQ(images.asked.size(), 2u);
    EXPECT_EQ(images.asked[0].file, QStringLiteral("c.jpg"));
    EXPECT_EQ(images.asked[1].file, QStringLiteral("d.jpg"));
}

TEST_F(ThumbnailsTest, ANameThatIsNoImageShowsThePlaceholder)
{
    addRecords({QStringLiteral("notes.txt"), QStringLiteral("a.jpg")});
    run();
    // The provider returns a null image for "notes.txt", and the grid shows the 100 x 100
    // placeholder in its place.
    EXPECT_EQ(picture(0, 0), Thumbnails::PlaceholderPicture());
    EXPECT_NE(picture(0, 1), Thumbnails::PlaceholderPicture());
    grid.MSFlexPicture()->setCurrentCell(0, 1);
    // The selected picture is the current cell's thumbnail.
    EXPECT_EQ(grid.SelPicture(), picture(0, 1));
}

// A cell as drawn: its picture once, centred; the identifier at the top and the file name
// at the bottom, even in a font too tall for the caption's line breaks.
TEST_F(ThumbnailsTest, ACellShowsItsPictureOnceAndItsCaptionAtBothEnds)
{
    addRecords({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    run();
    QFont tall = grid.MSFlexPicture()->font();
    tall.setPixelSize(20);
    grid.MSFlexPicture()->setFont(tall);
    // The second cell is current: the first one is drawn unselected.
    const QRect cell = grid.MSFlexPicture()->visualRect(grid.MSFlexPicture()->model()->index(0, 0));
    // The thumbnail is a single colour, read from its top-left pixel, which marks its pixels in
    // the grab.
    const QRgb thumbnail = picture(0, 0).pixel(0, 0);
    const QColor background = grid.MSFlexPicture()->palette().color(QPalette::Base);
    // The pixels of the cell that are not its background: in its top and bottom fifths and
    // in all; those of the picture's colour.
    const auto drawn = [&](int& top, int& bottom, int& pictured) {
        // Scans the grabbed viewport one pixel inside each edge of the cell. A pixel that is
        // neither the base colour nor the thumbnail's counts as caption, sorted by whether it lies
        // in the top or bottom fifth of the cell's height.
        const QImage shown = grid.MSFlexPicture()->viewport()->grab().toImage();
        top = bottom = pictured = 0;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            for (int x = cell.left() + 1; x < cell.right(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                pictured += pixel == thumbnail;
                if (QColor(pixel) != background && pixel != thumbnail) {
                    top += y < cell.top() + cell.height() / 5;
                    bottom += y > cell.bottom() - cell.height() / 5;
                }
            }
    };
    int top = 0, bottom = 0, pictured = 0;
    drawn(top, bottom, pictured);
    EXPECT_EQ(pictured, 16) << "the 4 x 4 thumbnail, drawn once";
    EXPECT_EQ(top + bottom, 0) << "no caption";

    grid.setShowIDPicture(true);
    grid.setShowNamePicture(true);
    drawn(top, bottom, pictured);
    EXPECT_EQ(pictured, 16);
    EXPECT_GT(top, 0) << "the identifier at the top";
    EXPECT_GT(bottom, 0) << "the file name at the bottom";

    // With the identifier hidden, only the name remains, at the bottom.
    grid.setShowIDPicture(false);
    drawn(top, bottom, pictured);
    EXPECT_EQ(top, 0);
    EXPECT_GT(bottom, 0);
}

TEST_F(ThumbnailsTest, AStatementThatGivesNothingLeavesAnEmptyGrid)
{
    // With three records present, an empty grid comes from the statement itself: the first lacks
    // Chp1, the second lacks ChpID, the third names no table and the fourth matches no row.
    addNumbered(3);
    const QString statements[] = {
        QStringLiteral("SELECT [Num] AS ChpID FROM [Photos]"),
        QStringLiteral("SELECT [Fichier] AS Chp1, [Num] AS Autre FROM [Photos]"),
        QStringLiteral("SELECT nonsense FROM nowhere"),
        QStringLiteral("SELECT [Num] AS ChpID, [Fichier] AS Chp1 FROM [Photos] WHERE [Num] > 99"),
    };
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        grid.setSQL(sql);
        EXPECT_EQ(panel("nbthumb"), QStringLiteral("0 Cellule(s)"));
        EXPECT_EQ(grid.MSFlexPicture()->rowCount(), 0);
        EXPECT_TRUE(images.asked.empty());
        // With no cells, "last" leaves the page start at 0.
        page("last");
        EXPECT_EQ(grid.PageStart(), 0);
    }
}

TEST_F(ThumbnailsTest, CountsBelowOneAreRefused)
{
    for (int count : {0, -3}) {
        // Zero and negative counts are ignored, and the grid keeps the 5 columns and 4 rows the
        // fixture set.
        grid.setColonnes(count);
        grid.setLignes(count);
        EXPECT_EQ(grid.Colonnes(), 5);
        EXPECT_EQ(grid.Lignes(), 4);
    }
}

TEST_F(ThumbnailsTest, DoubleClickAndPressReachTheHost)
{
    addNumbered(3);
    run();
    int doubleClicks = 0;
    std::vector<int> buttons;
    QObject::connect(&grid, &Thumbnails::DblClick, [&] { ++doubleClicks; });
    QObject::connect(&grid, &Thumbnails::MouseDown, [&](int button, int, float, float) { buttons.push_back(button); });
    QWidget* viewport = grid.MSFlexPicture()->viewport();
    // The right click comes before the double click, so the first recorded button is the right
    // one, which arrives as 2.
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubleClicks, 1);
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.front(), 2);
}

} // namespace
