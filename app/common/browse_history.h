#pragma once

// What the browsers keep of the items the user walked through, and the rule of their
// splitter bar. Nothing here needs a window.

#include <QList>
#include <QtGlobal>

// The back and forward history of a browser's current item. Entry 0 is always the root
// (0); the position counts from 0 and the last entry is the end of the history. Every
// change of the current item is recorded after the position, dropping the entries beyond
// it, except the change that a back or forward move asked for.
class BrowseHistory
{
public:
    // The position never passes this: once there, each new record overwrites the last
    // entry.
    static constexpr int kLastPosition = 32767;

    // The current item became id. Records it unless a back or forward move set it, and
    // ends that move either way.
    void Changed(qint32 id);
    // The entry one step back (forward), to be made current; the position moves within
    // the bounds. The move stays pending until the change it causes is reported, but only
    // when that entry differs from the current item: an equal one causes no change, and a
    // pending move would swallow the user's next real choice.
    qint32 Back(qint32 current);
    qint32 Forward(qint32 current);

    bool CanBack() const { return m_pos > 0; }
    bool CanForward() const { return m_pos < UpperIndex(); }
    int HistoryPos() const { return m_pos; }
    // The index of the last entry; 0 while nothing was recorded.
    int UpperIndex() const { return m_entries.isEmpty() ? 0 : int(m_entries.size()) - 1; }
    // Empty until the first record, then [0, first item, ...].
    const QList<qint32>& Entries() const { return m_entries; }
    bool Navigating() const { return m_navigating; }
    void Clear();

private:
    qint32 moveTo(int pos, qint32 current);

    QList<qint32> m_entries;
    int m_pos = 0;
    bool m_navigating = false;
};

// The splitter bar between a browser's tree panel and its grid stays this far (twips)
// from either side of the window's inner area.
inline constexpr qint32 kSplitterMarginTwips = 1500;

// Whether a bar dragged to leftTwips from the inner area's left edge may go there.
bool SplitterAccepts(qint32 leftTwips, qint32 innerWidthTwips);
