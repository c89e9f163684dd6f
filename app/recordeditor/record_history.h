#pragma once

// The individuals a record editor has shown, in the order it met them, with the one on
// screen: what the buttons "prev" and "suiv" walk, what their menus list (ten entries at
// most on each side, then "Autres"), and the list that "Autres" offers.

#include <optional>

#include <QList>
#include <QString>

class QMenu;

namespace recordeditor {

struct HistoryEntry
{
    qint32 ID = 0;
    QString Module;
    QString Caption;
};

class RecordHistory
{
public:
    // Writes the entry index; an index below 0 or past the end makes it a new last entry
    // (the entries between are left empty), which becomes the current one.
    void Add(const QString& module, qint32 id, int& index);
    // Nothing for an index outside the history.
    void Remove(int index);
    void Clear();

    int Count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool Contains(int index) const { return index >= 0 && index < m_entries.size(); }
    // The entry index; an empty entry for one outside the history.
    HistoryEntry Entry(int index) const { return Contains(index) ? m_entries.at(index) : HistoryEntry(); }

    // The entry on screen; it may lie outside the history while a new individual is made.
    int Index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    // Lists the entries before the current one in prev (nearest first) and those after it
    // in suiv; each entry's name is its index, "-" and its module.
    void FillMenus(QMenu& prev, QMenu& suiv) const;
    bool HasPrevious() const { return m_index >= 1; }
    bool HasNext() const { return m_index < Count() - 1; }

    // Asks for any entry in a one-field list; the chosen index (-1 when none was picked),
    // nothing when the list was left.
    std::optional<int> Choose() const;

private:
    QList<HistoryEntry> m_entries;
    int m_index = 0;
};

} // namespace recordeditor
