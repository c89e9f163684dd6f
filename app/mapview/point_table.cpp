/*
 * Serves the points as a Qt table model over a list of rows, with a hash from locality id to
 * 1-based row number. Appends are batched: append queues a single Announce per turn of the event
 * loop. Until that runs, rowCount lags behind Rows() and changes to unannounced rows emit nothing.
 * remove announces first so the views' rows match before a row goes, and clear resets the whole
 * model.
 */
#include "mapview/point_table.h"

#include "localities/coordinates.h"

namespace mapview {

int PointTable::rowCount(const QModelIndex& parent) const
{
    // The views see only announced rows, not Rows().
    return parent.isValid() ? 0 : m_announced;
}

int PointTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PointTable::data(const QModelIndex& index, int role) const
{
    // Model row r is table row r + 1. An invalid index (row -1) maps to row 0, which at refuses.
    const Row* row = at(index.row() + 1);
    if (!row)
        return QVariant();
    if (role == IdRole)
        return row->id;
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColNom ? int(Qt::AlignLeft | Qt::AlignTop) : int(Qt::AlignHCenter | Qt::AlignTop);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case ColNom:
        return row->nom;
    case ColLongitude:
        return LongDDToDMS(row->longitude);
    case ColLatitude:
        return LatDDToDMS(row->latitude);
    case ColGrille:
        // An unlisted row shows -1.
        return QString::number(row->cell);
    case ColCount:
        return QString::number(row->count);
    default:
        return QVariant();
    }
}

QVariant PointTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return section == ColNom ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    // The order follows the Column enum.
    static const char* const kHeaders[ColumnCount] = {"Nom", "Longitude", "Latitude", "iGrille", "N"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

const PointTable::Row* PointTable::at(int row) const
{
    // Rows count from 1, so rows 0 and Rows() + 1 are out of range.
    return row >= 1 && row <= Rows() ? &m_rows[row - 1] : nullptr;
}

qint32 PointTable::ID(int row) const
{
    const Row* r = at(row);
    return r ? r->id : 0;
}

QString PointTable::Nom(int row) const
{
    const Row* r = at(row);
    return r ? r->nom : QString();
}

double PointTable::PointLongD(int row) const
{
    const Row* r = at(row);
    return r ? r->longitude : 0;
}

double PointTable::PointLatD(int row) const
{
    const Row* r = at(row);
    return r ? r->latitude : 0;
}

qint32 PointTable::PointCount(int row) const
{
    const Row* r = at(row);
    return r ? r->count : 0;
}

int PointTable::Cell(int row) const
{
    const Row* r = at(row);
    return r ? r->cell : -1;
}

QString PointTable::LongText(int row) const
{
    const Row* r = at(row);
    return r ? LongDDToDMS(r->longitude) : QString();
}

QString PointTable::LatText(int row) const
{
    const Row* r = at(row);
    return r ? LatDDToDMS(r->latitude) : QString();
}

int PointTable::append(qint32 id, const QString& nom, double longitude, double latitude, int cell)
{
    const int row = Rows() + 1;
    // The count starts at 0. Callers set it afterwards.
    m_rows.append(Row{id, nom, longitude, latitude, cell, 0});
    // insert replaces an id already present. Callers look up PointRow first so that an id gets
    // only one row.
    m_index.insert(id, row);
    if (!m_announcing) {
        m_announcing = true;
        // m_announcing keeps a single queued call, however many rows are appended before the event
        // loop runs. A thousand appends give one insertion covering all of them.
        QMetaObject::invokeMethod(this, &PointTable::Announce, Qt::QueuedConnection);
    }
    return row;
}

void PointTable::Announce()
{
    m_announcing = false;
    // Nothing is left when remove already announced the rows, or when clear emptied the table.
    if (m_announced >= Rows())
        return;
    // Example: 3 rows announced out of 7 inserts model rows 3..6.
    beginInsertRows(QModelIndex(), m_announced, Rows() - 1);
    m_announced = Rows();
    endInsertRows();
}

void PointTable::changed(int row, int first, int last)
{
    // A row not announced yet is read whole when it is.
    if (row <= m_announced)
        emit dataChanged(index(row - 1, first), index(row - 1, last));
}

void PointTable::setPointCount(int row, qint32 count)
{
    if (!at(row))
        return;
    m_rows[row - 1].count = count;
    changed(row, ColCount, ColCount);
}

void PointTable::setPlace(int row, const QString& nom, double longitude, double latitude)
{
    if (!at(row))
        return;
    Row& r = m_rows[row - 1];
    r.nom = nom;
    r.longitude = longitude;
    r.latitude = latitude;
    changed(row, ColNom, ColLatitude);
}

void PointTable::setCell(int row, int cell)
{
    if (!at(row))
        return;
    m_rows[row - 1].cell = cell;
    changed(row, ColGrille, ColGrille);
}

void PointTable::remove(int row)
{
    if (!at(row))
        return;
    // Announcing first makes the removed row, and every row before it, known to the views. That
    // keeps m_announced equal to Rows() before the decrement below.
    Announce();
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_index.remove(m_rows[row - 1].id);
    m_rows.removeAt(row - 1);
    // Each row number past the removed one drops by one, so PointRow keeps answering the moved
    // rows.
    for (auto it = m_index.begin(); it != m_index.end(); ++it) {
        if (it.value() > row)
            --it.value();
    }
    --m_announced;
    endRemoveRows();
}

void PointTable::clear()
{
    beginResetModel();
    m_rows.clear();
    m_index.clear();
    // m_announcing is left set. A pending Announce then either finds nothing or announces the rows
    // appended after the clear.
    m_announced = 0;
    endResetModel();
}

} // namespace mapview
