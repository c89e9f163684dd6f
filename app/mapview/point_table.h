#pragma once

// The points of the map view as a table: one row per locality, with its name, its place
// in decimal degrees, the cell of the spatial index it is listed in, and its count of
// records ("Effectif"). The view shows the five columns "Nom", "Longitude", "Latitude",
// "iGrille" (hidden) and "N"; the coordinate columns are the degrees, minutes and seconds
// texts of the degrees the row keeps, made when shown.
//
// Rows are numbered from 1, as they stand under the grid's header row; model indexes
// count from 0 (row r is model row r - 1). A locality has at most one row: PointRow finds
// it through a hash of the identifiers, kept in step when a row is removed.
//
// Appended rows are told to the views together: a host adds thousands of points one by
// one, and a view that lays itself out again for each of them costs more than the points.
// The accessors below see every row at once; the model's rowCount sees them once Announce
// ran, which the control calls before it shows or selects rows, and which runs by itself
// when the event loop next gets control.

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

namespace mapview {

class PointTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColNom = 0, ColLongitude, ColLatitude, ColGrille, ColCount, ColumnCount };
    // The locality identifier of a row, for every column.
    static constexpr int IdRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The number of points.
    int Rows() const { return int(m_rows.size()); }
    // The row of a locality; -1 when it has no point.
    int PointRow(qint32 id) const { return m_index.value(id, -1); }

    // What a row holds, row from 1 to Rows(): its locality, the name shown, its place in
    // decimal degrees and its count. A row out of range answers 0 or "".
    qint32 ID(int row) const;
    QString Nom(int row) const;
    double PointLongD(int row) const;
    double PointLatD(int row) const;
    qint32 PointCount(int row) const;
    int Cell(int row) const;
    // The coordinate texts shown (degrees, minutes and seconds).
    QString LongText(int row) const;
    QString LatText(int row) const;

    // Appends a point; its row.
    int append(qint32 id, const QString& nom, double longitude, double latitude, int cell);
    // Tells the views of the rows appended since the last time.
    void Announce();
    void setPointCount(int row, qint32 count);
    void setPlace(int row, const QString& nom, double longitude, double latitude);
    void setCell(int row, int cell);
    // Removes a row; the rows below move up by one, and so do their numbers.
    void remove(int row);
    void clear();

private:
    struct Row
    {
        qint32 id = 0;
        QString nom;
        double longitude = 0;
        double latitude = 0;
        int cell = -1;
        qint32 count = 0;
    };
    const Row* at(int row) const;
    void changed(int row, int first, int last);

    QList<Row> m_rows;
    QHash<qint32, int> m_index;
    // The rows the views were told of; the rows past them are still to announce.
    int m_announced = 0;
    bool m_announcing = false;
};

} // namespace mapview
