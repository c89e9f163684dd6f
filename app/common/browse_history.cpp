/*
 * Records the browser's current-item changes and moves back and forward over them. A pending move
 * is flagged by moveTo and cleared by the next Changed call. SplitterAccepts checks a bar position
 * against the margins.
 */
#include "common/browse_history.h"

#include <algorithm>

void BrowseHistory::Changed(qint32 id)
{
    if (!m_navigating) {
        if (m_pos < kLastPosition)
            ++m_pos;
        // On the first record, the position has already gone from 0 to 1, so the history becomes
        // [0, id] with the root at entry 0.
        if (m_entries.isEmpty())
            m_entries.append(0);
        // Resizing drops every entry past the new position, which cuts off the forward history.
        m_entries.resize(m_pos + 1);
        m_entries[m_pos] = id;
    }
    m_navigating = false;
}

qint32 BrowseHistory::Back(qint32 current)
{
    return moveTo(std::max(m_pos - 1, 0), current);
}

qint32 BrowseHistory::Forward(qint32 current)
{
    return moveTo(std::min(m_pos + 1, UpperIndex()), current);
}

qint32 BrowseHistory::moveTo(int pos, qint32 current)
{
    m_pos = pos;
    const qint32 target = m_entries.isEmpty() ? 0 : m_entries.at(pos);
    m_navigating = target != current;
    return target;
}

void BrowseHistory::Clear()
{
    m_entries.clear();
    m_pos = 0;
    m_navigating = false;
}

bool SplitterAccepts(qint32 leftTwips, qint32 innerWidthTwips)
{
    // For example, with an inner width of 10000 twips, positions from 1500 to 8500 are accepted.
    return leftTwips >= kSplitterMarginTwips && leftTwips <= innerWidthTwips - kSplitterMarginTwips;
}
