#pragma once

// The result views of a query window in run mode: the tab strip TabStrip2 over the views
// "data" (the result grid Requete1), "picture" (the thumbnail grid Thumbnails1) and
// "map" (Cartographie1), each with its strip of options above it (tbData, tbPicture,
// tbMap). The thumbnail grid and the map control are made the first time the window
// offers their view.
//
// The result stamp names the result the window shows; each view keeps as its tag the
// stamp it was built for and is built again when it is next shown under another stamp.
// Whatever changes the result empties the stamp; showing a view gives an empty stamp a
// new value.

#include <functional>
#include <memory>

#include <QHash>
#include <QString>
#include <QStringList>

class Cartographie;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTabBar;
class QToolButton;
class QWidget;
class Requete;

namespace images {
class Thumbnails;
}

namespace querywindow {

class ResultViews
{
public:
    // The views and their strips, made on window.
    explicit ResultViews(QWidget* window);
    ~ResultViews();
    ResultViews(const ResultViews&) = delete;
    ResultViews& operator=(const ResultViews&) = delete;

    QTabBar* TabStrip2() const { return m_viewTabs; }
    Requete* Requete1() const { return m_requete; }
    // Null until the window has offered the view.
    images::Thumbnails* Thumbnails1() const { return m_thumbnails.get(); }
    Cartographie* Cartographie1() const { return m_map.get(); }
    QWidget* tbData() const { return m_tbData; }
    QWidget* tbPicture() const { return m_tbPicture; }
    QWidget* tbMap() const { return m_tbMap; }
    // The data strip's module list and its "Figer les champs" box.
    QComboBox* Combo1() const { return m_shownModule; }
    QCheckBox* Check1() const { return m_freezeFields; }
    // The picture strip's sort field and order.
    QComboBox* Combo2() const { return m_sortField; }
    QComboBox* Combo3() const { return m_sortOrder; }
    // The picture strip's toggles "Afficher les ID" (0) and "Afficher les Noms de fichiers"
    // (1); pressed, they show a deeper green. Null for any other index.
    QToolButton* ChkPicture(int index) const;
    // The map strip: "Proportionnel", the largest point size, the smallest count shown and
    // the labels of the last two (index 2 for the size, 0 for the count).
    QCheckBox* Check2() const { return m_proportional; }
    QSlider* Slider1() const { return m_pointMax; }
    QLineEdit* Text3() const { return m_countMin; }
    QLabel* Label1(int index) const;
    // Offers the picture sorts the first time, the first one chosen, ascending.
    void OfferPictureSorts(const QStringList& captions);
    // The sort field chosen; empty for the first one, the identifier.
    QString PictureSortField() const;
    bool PictureSortDescending() const;

    // The key of the selected tab ("data", "picture", "map"); empty when none.
    QString CurrentKey() const;
    // The index of the tab of that key on a strip; -1 when none.
    static int TabIndex(const QTabBar* strip, const QString& key);
    // The view of the selected tab; null for a view not made.
    QWidget* CurrentView() const;

    // Makes the view of the key, once; true when it was made now. A right press on the
    // thumbnails runs onMenu.
    bool Make(const QString& key, const std::function<void()>& onMenu);
    // Adds the view's tab when it has none, without the strip's signal; its index, or -1
    // when the tab was there already.
    int AddTab(const QString& key, const QString& caption);
    // Takes the view's tab away, without the strip's signal.
    void RemoveTab(const QString& key);
    // Selects a tab by index, without the strip's signal.
    void SelectTab(int index);

    // Shows a view and its strip in front of the others, and builds it when it was built
    // for another stamp. The picture view lets the window repaint before its long load.
    void Show(const QString& key, const std::function<void()>& build);
    // Hides the strip, the views and their option strips, behind the builder.
    void HideAll();
    // Places the tab strip, and in run mode the selected view and the option strips, in
    // the window's inner area from top, width by height pixels.
    void Layout(int top, int width, int height, bool run);

    QString ResultStamp() const { return m_resultStamp; }
    // Whatever changes the result empties the stamp.
    void ClearResultStamp() { m_resultStamp.clear(); }
    // An empty stamp gets a value the views never had.
    void StampResult();
    // The stamp a view was built for; empty when never built.
    QString ViewTag(const QString& key) const { return m_viewTags.value(key); }
    // The view is built again when it is next shown.
    void ForgetView(const QString& key) { m_viewTags.remove(key); }

private:
    QWidget* viewOf(const QString& key) const;
    QWidget* stripOf(const QString& key) const;

    QWidget* m_window;
    QTabBar* m_viewTabs = nullptr;
    Requete* m_requete = nullptr;
    QWidget* m_tbData = nullptr;
    QComboBox* m_shownModule = nullptr;
    QCheckBox* m_freezeFields = nullptr;
    QWidget* m_tbPicture = nullptr;
    QComboBox* m_sortField = nullptr;
    QComboBox* m_sortOrder = nullptr;
    QToolButton* m_showIDs = nullptr;
    QToolButton* m_showNames = nullptr;
    QWidget* m_tbMap = nullptr;
    QCheckBox* m_proportional = nullptr;
    QSlider* m_pointMax = nullptr;
    QLineEdit* m_countMin = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_sizeLabel = nullptr;
    std::unique_ptr<images::Thumbnails> m_thumbnails;
    std::unique_ptr<Cartographie> m_map;
    QString m_resultStamp;
    quint64 m_stampCount = 0;
    QHash<QString, QString> m_viewTags;
};

} // namespace querywindow
