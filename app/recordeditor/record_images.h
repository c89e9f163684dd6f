#pragma once

// The record editor's image tab: a strip of thumbnails of every image field of the tree,
// beside a viewer of the current record's image. A strip row keeps its field's column and
// its record's node key.

#include <memory>

#include <QObject>

#include "editing/field_services.h"
#include "recordeditor/record_tree.h"

class QTableWidget;
class QWidget;

namespace recordeditor {

class RecordImages : public QObject
{
    Q_OBJECT

public:
    // Lays the strip and the viewer in the page.
    explicit RecordImages(QWidget* page);
    ~RecordImages() override;

    QTableWidget* MSFlexGrid2() const { return m_thumbnails; }
    // The image provider's viewer; null while there is none (the pane stays empty).
    editing::ImageViewer* Viewer1() const { return m_viewer.get(); }

    // The node key of the record that owns a strip row; empty for a row outside the strip.
    QString RecordOfRow(int row) const;
    // Empties the strip.
    void Clear();
    // The rows of a record stored since they were made follow it to its new node key.
    void RenameRecord(const QString& from, const QString& to);
    // Rebuilds the strip: one row per image field with a thumbnail, in tree order then
    // field order. A record whose fields were never read is read for the strip alone.
    void FillThumbnails(const QTreeWidget& tree, const NodeFieldSets& sets, qint32 individu);
    // Marks the first strip row of the key (a node key or a column) and shows the image of
    // that column's field of set; nothing shown without one.
    void RefreshViewer(const QString& key, const Cl_Editions* set);

signals:
    // A click on the thumbnail of a strip row.
    void ThumbnailClicked(int row);

private:
    QTableWidget* m_thumbnails;
    std::unique_ptr<editing::ImageViewer> m_viewer;
};

} // namespace recordeditor
