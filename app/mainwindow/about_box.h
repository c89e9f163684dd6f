#pragma once

// frmSplash, the About box: a picture window with rounded corners showing the program's
// name and version, the modules of the open base with their versions, the maker's
// notice and the licence notice. Any click closes it; a click on the maker's notice, or
// on the licence notice or badge, first opens that web page in the user's browser.

#include <vector>

#include <QLabel>
#include <QRegion>
#include <QWidget>

struct AddinInfo;
class QTableWidget;

class frmSplash : public QWidget
{
    Q_OBJECT

public:
    // A window of its own above `owner`, closed and deleted by the first click.
    explicit frmSplash(QWidget* owner = nullptr);

    static QString MakerAddress();
    static QString LicenceAddress();
    // The window's outline: its rectangle with corners of ellipses 80 pixels wide and
    // 150 pixels high.
    static QRegion RECTANGLE_ARRONDI(const QSize& size);

    QWidget* Picture1() const { return m_logo; }
    QLabel* Label1() const { return m_title; }
    QLabel* Label2() const { return m_authorLine; }
    QLabel* Label3(int index) const { return m_licenceLines[index == 1 ? 1 : 0]; }
    QLabel* Image1() const { return m_licenceBadge; }
    QLabel* lblVersion() const { return m_lblVersion; }
    QTableWidget* MSFlexGrid1() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the box, as a click does.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Click();
    void arrange();
    // Opens an http or https address in the browser; any other is refused.
    static void OpenWebPage(const QString& address);

    QWidget* m_logo = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_authorLine = nullptr;
    QLabel* m_licenceLines[2] = {nullptr, nullptr};
    QLabel* m_licenceBadge = nullptr;
    QLabel* m_lblVersion = nullptr;
    QTableWidget* m_grid = nullptr;
};

// Fills the module list: a bold header "Module", "Version", then one row per slot of the
// registry in slot order, " " + name and version, left blank for a slot without version.
// The version column takes a third of the grid's width, and the grid is as high as its
// rows plus one, up to its maximum height; past it, and only then, it scrolls.
void FillModuleGrid(QTableWidget& grid, const std::vector<AddinInfo>& modules);
