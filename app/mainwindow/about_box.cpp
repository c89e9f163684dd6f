/*
 * Builds a frameless, fixed-size about box clipped to a rounded shape, showing title, version, the
 * maker's notice, two licence lines with a drawn badge, and a module grid that stays hidden until
 * FillModuleGrid fills it. The constructor places the parts, then arrange restacks them to fit
 * their wrapped text and gives the grid the room left between the version and the notices.
 * FillModuleGrid must run after construction, because it sizes the grid against the maximum height
 * that arrange sets. A mouse release on the box or on any watched part closes it, and a release on
 * the maker's notice or the licence first opens the matching web page; Escape also closes it.
 */
#include "mainwindow/about_box.h"

#include <QHeaderView>
#include <QLinearGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidget>

#include "common/online_links.h"
#include "registry/builtin_module_support.h"
#include "registry/module_registry.h"

namespace {

// The box's fixed size; arrange also measures the licence's bottom edge from kHeight.
constexpr int kWidth = 600;
constexpr int kHeight = 406;

// Makes a word-wrapped label at a starting place; arrange later keeps its x and width and uses the
// width to compute wrapped heights.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* item = new QLabel(text, parent);
    item->setObjectName(QString::fromLatin1(name));
    item->setGeometry(place);
    item->setWordWrap(true);
    return item;
}

// The licence badge, drawn: the licence's short name in a dark frame.
QPixmap licenceBadge()
{
    // Same size as the Image1 label; the black fill shows as a 2-pixel frame around the inner
    // rectangle.
    QPixmap badge(88, 31);
    badge.fill(Qt::black);
    QPainter painter(&badge);
    painter.fillRect(QRect(2, 2, 84, 27), QColor(0xab, 0xb1, 0xaa));
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(badge.rect(), Qt::AlignCenter, QStringLiteral("BY-NC-ND"));
    return badge;
}

} // namespace

frmSplash::frmSplash(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing deletes the box, so every path through Form_Click ends its life.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    // The hand cursor shows that a click anywhere closes the box.
    setCursor(Qt::PointingHandCursor);

    m_logo = new QWidget(this);
    m_logo->setObjectName(QStringLiteral("Picture1"));
    m_logo->setGeometry(24, 24, 96, 96);
    m_title = label(this, "Label1", QStringLiteral("Ombrelys"), QRect(140, 30, 300, 48));
    QFont title = m_title->font();
    title.setPointSize(26);
    title.setBold(true);
    m_title->setFont(title);
    m_lblVersion = label(this, "lblVersion", QStringLiteral("- Ver. ") + ProgramVersionText(), QRect(140, 80, 300, 20));
    m_authorLine = label(this, "Label2",
                     QStringLiteral("Ombrelys, base de données de terrain pour la botanique. Site de l'auteur"),
                     QRect(40, 300, 520, 20));
    m_licenceLines[0] = label(this, "Label3_0", QStringLiteral("Ce logiciel est mis à disposition selon le contrat"),
                        QRect(140, 330, 420, 20));
    m_licenceLines[1] = label(this, "Label3_1",
                        QStringLiteral("Paternité - Pas d'Utilisation Commerciale - Pas de Modification 2.0 France"),
                        QRect(140, 350, 420, 20));
    m_licenceBadge = label(this, "Image1", QString(), QRect(40, 334, 88, 31));
    m_licenceBadge->setPixmap(licenceBadge());

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setGeometry(140, 120, 420, 160);
    m_grid->setColumnCount(2);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // Rows as high as their text; the columns fill the grid, which has no frame of its own.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    // Stays hidden until FillModuleGrid shows it.
    m_grid->setVisible(false);
    // Must run before FillModuleGrid, which caps the grid at the maximum height arrange sets.
    arrange();

    // Child labels take their own mouse events, so each one is filtered to route its clicks
    // through eventFilter.
    for (QWidget* part : {m_logo, static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_lblVersion),
                          static_cast<QWidget*>(m_authorLine), static_cast<QWidget*>(m_licenceLines[0]),
                          static_cast<QWidget*>(m_licenceLines[1]), static_cast<QWidget*>(m_licenceBadge)})
        part->installEventFilter(this);
    // The table consumes mouse events on its viewport, so the filter sits on the viewport, not on
    // the table.
    m_grid->viewport()->installEventFilter(this);
    // Strong focus lets keyPressEvent receive Escape.
    setFocusPolicy(Qt::StrongFocus);

    // Clipped when it loads: the shape is the window's own.
    setMask(RECTANGLE_ARRONDI(size()));
}

QString frmSplash::MakerAddress()
{
    return QStringLiteral("http://www.ombrelys.example.org/fr/index.php");
}

QString frmSplash::LicenceAddress()
{
    return QStringLiteral("http://creativecommons.org/licenses/by-nc-nd/2.0/fr/");
}

QRegion frmSplash::RECTANGLE_ARRONDI(const QSize& size)
{
    QPainterPath outline;
    // Corner radii are 40 by 75 pixels; the path becomes an integer polygon because QRegion takes
    // one.
    outline.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 80 / 2.0, 150 / 2.0);
    return QRegion(outline.toFillPolygon().toPolygon());
}

void frmSplash::OpenWebPage(const QString& address)
{
    OpenWebAddress(address);
}

// Each notice as high as its text needs at its width, one under the other: the licence
// at the bottom with its badge beside it, the maker's notice above it, and the module
// list between the version and the notices, never taller than that space.
void frmSplash::arrange()
{
    constexpr int kMargin = 16; // inside the rounded corners
    constexpr int kGap = 8;
    // Grows a label to the height its text needs at its width, never below its current height, and
    // returns the first row under it; a title at 30 whose text fits in 48 returns 78, so the
    // version moves to 78.
    const auto fit = [](QLabel* label, int top) {
        const QRect place = label->geometry();
        label->setGeometry(place.left(), top, place.width(), qMax(place.height(), label->heightForWidth(place.width())));
        return label->geometry().bottom() + 1;
    };
    fit(m_lblVersion, fit(m_title, m_title->y()));
    // With two 20-pixel lines, licenceHeight is 40 and licenceTop is 406 - 16 - 40 = 350.
    const int licenceHeight = m_licenceLines[0]->heightForWidth(m_licenceLines[0]->width())
                              + m_licenceLines[1]->heightForWidth(m_licenceLines[1]->width());
    const int licenceTop = kHeight - kMargin - licenceHeight;
    m_licenceLines[0]->setGeometry(m_licenceLines[0]->x(), licenceTop, m_licenceLines[0]->width(),
                             m_licenceLines[0]->heightForWidth(m_licenceLines[0]->width()));
    m_licenceLines[1]->setGeometry(m_licenceLines[1]->x(), m_licenceLines[0]->geometry().bottom() + 1, m_licenceLines[1]->width(),
                             m_licenceLines[1]->heightForWidth(m_licenceLines[1]->width()));
    // Centres the badge on the licence lines: 350 + (40 - 31) / 2 = 354.
    m_licenceBadge->move(m_licenceBadge->x(), licenceTop + (licenceHeight - m_licenceBadge->height()) / 2);
    const int makerHeight = m_authorLine->heightForWidth(m_authorLine->width());
    // The maker's notice ends kGap above the licence; a 20-pixel notice sits at 350 - 8 - 20 =
    // 322.
    m_authorLine->setGeometry(m_authorLine->x(), licenceTop - kGap - makerHeight, m_authorLine->width(), makerHeight);
    const int gridTop = m_lblVersion->geometry().bottom() + 1 + kGap;
    // With the version ending at 97, gridTop is 106 and the height is 322 - 8 - 106 = 208.
    m_grid->setGeometry(m_grid->x(), gridTop, m_grid->width(), m_authorLine->y() - kGap - gridTop);
    // FillModuleGrid never lets the grid grow past this height.
    m_grid->setMaximumHeight(m_grid->height());
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Form_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmSplash::Form_Click()
{
    close();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse releases act; every other event goes on unchanged.
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    if (watched == m_authorLine)
        OpenWebPage(MakerAddress());
    else if (watched == m_licenceLines[0] || watched == m_licenceLines[1] || watched == m_licenceBadge)
        OpenWebPage(LicenceAddress());
    // Every filtered release, including one on the title or the grid, closes the box, and
    // returning true consumes it.
    Form_Click();
    return true;
}

void frmSplash::mouseReleaseEvent(QMouseEvent*)
{
    // A release on the box's own background also closes it.
    Form_Click();
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Vertical gradient from top to bottom; the disc is painted on the box itself at the logo
    // widget's place.
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0x2e, 0x6b, 0x3a));
    background.setColorAt(1, QColor(0xd9, 0xe8, 0xc4));
    painter.fillRect(rect(), background);
    painter.setBrush(QColor(0xf4, 0xc4, 0x30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(m_logo->geometry());
}

void FillModuleGrid(QTableWidget& grid, const std::vector<AddinInfo>& modules)
{
    grid.setVisible(true);
    // Clearing to 0 rows first drops any items from an earlier fill before the rows are rebuilt.
    grid.setRowCount(0);
    grid.setRowCount(2);
    grid.setRowCount(int(modules.size()) + 1);
    grid.setColumnCount(2);
    QFont bold = grid.font();
    bold.setBold(true);
    // Names and versions share one line on each row: both columns left, centred in height.
    const Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QStringList headers = {QStringLiteral("Module"), QStringLiteral("Version")};
    for (int column = 0; column < 2; ++column) {
        auto* cell = new QTableWidgetItem(headers.at(column));
        cell->setFont(bold);
        cell->setTextAlignment(alignment);
        grid.setItem(0, column, cell);
    }
    // Module rows start under the header at slot + 1; a module with an empty version leaves its
    // row blank but still counted.
    for (std::size_t slot = 0; slot < modules.size(); ++slot) {
        const AddinInfo& module = modules[slot];
        if (module.Version.isEmpty())
            continue;
        const int row = int(slot) + 1;
        // The leading space keeps the name off the cell's left edge.
        auto* name = new QTableWidgetItem(QStringLiteral(" ") + module.NomModule);
        name->setTextAlignment(alignment);
        grid.setItem(row, 0, name);
        auto* version = new QTableWidgetItem(module.Version);
        version->setTextAlignment(alignment);
        grid.setItem(row, 1, version);
    }
    // As high as its rows plus one, within the room the box gives it; only a list longer
    // than that room scrolls.
    const int wanted = (grid.rowCount() + 1) * grid.rowHeight(0);
    // With three modules there are 4 rows, so wanted = 5 × 20 = 100 at a 20-pixel row, below a 208
    // cap: no scroll bar.
    const int height = qMin(wanted, grid.maximumHeight());
    grid.resize(grid.width(), height);
    grid.setVerticalScrollBarPolicy(wanted > height ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The frame width is 0 here because the grid has no frame; a shown scroll bar takes its width
    // out as well.
    int width = grid.width() - 2 * grid.frameWidth();
    if (wanted > height)
        width -= grid.verticalScrollBar()->sizeHint().width();
    // The version column gets a third: 420 pixels give 140 for versions and 280 for names.
    const int versionWidth = qRound(width / 3.0);
    grid.setColumnWidth(1, versionWidth);
    grid.setColumnWidth(0, width - versionWidth);
}
