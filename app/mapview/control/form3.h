#pragma once

// Form3: the new-region dialog. The user draws a rectangle on its map; the entry wizard
// shows its four edges, and when the user finishes it the dialog keeps them in TabRegion
// and hides itself, which ends its modal showing. One dialog serves the whole run.

#include <QDialog>

#include <memory>

class Cartographie;
class Cl_Editions;
class QLabel;

class Form3 : public QDialog
{
    Q_OBJECT

public:
    // The run's dialog, made on first use; Unload deletes it.
    static Form3& instance();
    static void Unload();

    Cartographie* Cartographie1() const { return m_map; }
    QWidget* Frame1() const { return m_frame; }
    QLabel* Command1(int index) const { return index == 0 ? m_close : nullptr; }

    // The four edges the user confirmed (west and north longitude and latitude, then east
    // and south); null until a wizard is finished, and again once a rectangle is drawn.
    std::unique_ptr<Cl_Editions> TabRegion;

    // A rectangle drawn on the map: its left and right longitudes, its top and bottom
    // latitudes.
    void Cartographie1_ClipRegion(float& X1, float& X2, float& Y1, float& Y2);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Form3(QWidget* parent = nullptr);
    ~Form3() override;

    Cartographie* m_map = nullptr;
    QWidget* m_frame = nullptr;
    QLabel* m_close = nullptr;
};
