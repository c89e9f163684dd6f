#pragma once

// A map pane for the locality browser's tests: records what the browser asks of it and
// lets the test pick a point.

#include <QLabel>
#include <QStringList>

#include "browsers/locality_map.h"

namespace support {

class FakeLocalityMap : public localitywindows::LocalityMap
{
public:
    // The label is parented to the given widget, so the parent decides when it is deleted; the
    // pane never deletes it.
    explicit FakeLocalityMap(QWidget* parent) : m_widget(new QLabel(parent)) {}

    QWidget* widget() override { return m_widget; }
    void LoadCarte(qint32 IDCarte) override { calls << QStringLiteral("LoadCarte %1").arg(IDCarte); }
    void ClearPoints() override
    {
        // Clearing also empties `points`, so it holds only the points added since the last clear.
        points.clear();
        calls << QStringLiteral("ClearPoints");
    }
    void PointAdd(qint32 IDlocalite) override { points << IDlocalite; }
    void PointRefresh(qint32 IDlocalite) override { calls << QStringLiteral("PointRefresh %1").arg(IDlocalite); }
    qint32 IDlocalite() const override { return selected; }
    void setIDlocalite(qint32 IDlocalite) override { selected = IDlocalite; }
    void setIDParentLocalite(qint32 IDlocalite) override { parentLocality = IDlocalite; }
    void setPointSelectedColor(const QColor& colour) override { selectedColour = colour; }
    bool ShowSelection() const override { return showSelection; }
    void setShowSelection(bool show) override { showSelection = show; }
    void setTimeInfo(float seconds) override { timeInfo = seconds; }
    void Refresh(bool recompute) override { calls << (recompute ? QStringLiteral("Refresh 1") : QStringLiteral("Refresh 0")); }
    void ZoomExtend() override {}
    QImage PictureView() override
    {
        // A fixed 8 x 6 green image, which PictureCarte returns as well, so a test can tell a
        // picture that came from the map.
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::green);
        return picture;
    }
    void FreezeRefresh(bool) override {}
    bool SaveToGTM(const QString&, const QString&) override { return false; }
    bool SaveToKML(const QString&, const QString&) override { return false; }
    bool SaveToAcadScr(const QString&, const QString&) override { return false; }
    QImage PictureCarte() override { return PictureView(); }

    // The user picks the point of a locality.
    void pick(qint32 id)
    {
        selected = id;
        emit Click();
    }

    QStringList calls;
    QList<qint32> points;
    qint32 selected = 0;
    // These start values stay until the browser calls the matching setter, so a test can see
    // whether it was called at all.
    qint32 parentLocality = -99;
    QColor selectedColour;
    bool showSelection = true;
    float timeInfo = -1;

private:
    QWidget* m_widget;
};

// Makes fake maps while it lives; the last one made is `map`.
class FakeLocalityMaps : public localitywindows::LocalityMapFactory
{
public:
    localitywindows::LocalityMap* NewLocalityMap(QWidget* parent) override
    {
        map = new FakeLocalityMap(parent);
        return map;
    }
    FakeLocalityMap* map = nullptr;

private:
    services::Installed<localitywindows::LocalityMapFactory> m_installed{this};
};

} // namespace support
