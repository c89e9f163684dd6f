/*
 * Counts, for each column of a recordset, how many different case-folded value texts it holds, and
 * turns those counts into a text report. CountDistinctValues reads the rows in blocks, turns each
 * value into text through editing::ValueText, and feeds it to that column's DistinctTexts;
 * StatisticsReport then lists the row count and each column's count. DistinctTexts appends each
 * new text once, encoded, to a byte buffer, and finds it again through an open-addressing table of
 * 64-bit slots that point into that buffer. The table grows so that it never gets more than half
 * full.
 */
#include "query/window/core/query_statistics.h"

#include <algorithm>

#include <QHashFunctions>

#include "editing/value_text.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"

namespace query {

namespace {

constexpr int kNameWidth = 50;
// A slot keeps the hash's top bits beside the text's offset, so that most texts of
// another hash are passed without reading their letters.
constexpr int kOffsetBits = 40;
// A slot keeps the text's offset plus one in its low 40 bits and the hash's tag in the upper 24
// bits, so each text must start below 2^40 bytes into the buffer.
constexpr quint64 kOffsetMask = (quint64(1) << kOffsetBits) - 1;
constexpr qint32 kBlockRows = 1000;
const QString kLineEnd = QStringLiteral("\r\n");

QString reportLine(const QString& name, qint32 count)
{
    return name.leftJustified(kNameWidth, QLatin1Char(' ')) + QStringLiteral("\t\t") + QString::number(count)
           + kLineEnd;
}

} // namespace

bool DistinctTexts::insert(QStringView text)
{
    encode(text);
    // This keeps the table at most half full, so probing always reaches a free slot. An empty
    // table has no slots and grows to 64 on the first insert, and with 64 slots the 33rd text (33
    // * 2 = 66 > 64) grows it to 128.
    if (std::size_t(m_size + 1) * 2 > m_slots.size())
        grow();
    // The hash covers the encoded bytes, length header included, so grow can work it out again
    // from the buffer alone.
    const quint64 hash = qHashBits(m_entry.data(), m_entry.size());
    const quint64 tag = hash & ~kOffsetMask;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = std::size_t(hash) & mask;
    for (; m_slots[i] != 0; i = (i + 1) & mask) {
        if ((m_slots[i] & ~kOffsetMask) != tag)
            continue;
        const char* stored = m_bytes.data() + ((m_slots[i] & kOffsetMask) - 1);
        // The sizes are compared first, so std::equal never reads past the end of the stored
        // entry.
        if (entrySize(stored) == m_entry.size() && std::equal(m_entry.begin(), m_entry.end(), stored))
            return false;
    }
    const std::size_t at = m_bytes.size();
    m_bytes.insert(m_bytes.end(), m_entry.begin(), m_entry.end());
    // Because at + 1 is never zero, the slot reads as used even when the tag bits are all zero.
    m_slots[i] = tag | quint64(at + 1);
    ++m_size;
    return true;
}

void DistinctTexts::encode(QStringView text)
{
    m_entry.clear();
    const bool narrow = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    // For example, "abc" gives head 6: one byte 0x06, then a, b, c. A wide text of 100 units gives
    // head 201: bytes 0xC9 0x01, then 200 bytes.
    quint64 head = quint64(text.size()) << 1 | (narrow ? 0 : 1);
    do {
        const auto low = static_cast<unsigned char>(head & 0x7F);
        head >>= 7;
        m_entry.push_back(char(head ? low | 0x80 : low));
    } while (head);
    if (narrow) {
        for (const QChar c : text)
            m_entry.push_back(char(c.unicode()));
    } else {
        // Wide texts keep their UTF-16 units in memory byte order. A given text always takes the
        // same form, so equal texts give equal bytes.
        const char* units = reinterpret_cast<const char*>(text.utf16());
        m_entry.append(units, std::size_t(text.size()) * 2);
    }
}

std::size_t DistinctTexts::entrySize(const char* entry)
{
    quint64 head = 0;
    std::size_t used = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(entry[used++]);
        head |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    const std::size_t length = std::size_t(head >> 1);
    // For example, the header bytes 0xC9 0x01 decode to 201, which is a wide text of 100 units, so
    // the entry spans 2 + 200 bytes.
    return used + ((head & 1) ? length * 2 : length);
}

void DistinctTexts::grow()
{
    // A slot keeps only the hash's top bits, while its position came from the low bits, so each
    // entry's hash is computed again from its stored bytes. The slot value moves unchanged and the
    // buffer is untouched. Sizes stay powers of two so that the mask works.
    std::vector<quint64> table(std::max<std::size_t>(m_slots.size() * 2, 64), 0);
    const std::size_t mask = table.size() - 1;
    for (const quint64 slot : m_slots) {
        if (slot == 0)
            continue;
        const char* stored = m_bytes.data() + ((slot & kOffsetMask) - 1);
        std::size_t i = std::size_t(qHashBits(stored, entrySize(stored))) & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
    m_slots = std::move(table);
}

QueryStatistics CountDistinctValues(db::Recordset* rows, qint32 rowCount,
                                    const std::function<void(int percent)>& progress)
{
    QueryStatistics statistics;
    // This is the requested count, even when the recordset ends early or throws.
    statistics.rows = rowCount;
    if (!rows)
        return statistics;
    const int fields = rows->FieldCount();
    std::vector<DistinctTexts> seen(static_cast<std::size_t>(fields));
    for (int i = 0; i < fields; ++i)
        statistics.columns.push_back({rows->Fields(i).Name(), 0});
    try {
        if (rowCount > 0)
            rows->MoveFirst();
        int shown = -1;
        qint32 r = 0;
        // Read in blocks: a row at a time costs the recordset a fetch per field.
        while (r < rowCount && !rows->IsEOF()) {
            // Asks for no more than what remains, so at most rowCount rows are read.
            const QList<QVariantList> block = rows->GetRows(int(std::min<qint32>(kBlockRows, rowCount - r)));
            if (block.isEmpty())
                break;
            for (const QVariantList& values : block) {
                ++r;
                // Values past the field count are ignored, and a short row adds nothing to the
                // columns it lacks.
                for (int i = 0; i < fields && i < values.size(); ++i)
                    seen[std::size_t(i)].insert(editing::ValueText(values[i]).toCaseFolded());
                // The 64-bit product cannot overflow, and rowCount is positive inside the loop.
                // With 3 rows the steps are 33, 66 and 100. Because shown starts at -1, the first
                // row always reports.
                const int percent = int(qint64(r) * 100 / rowCount);
                if (percent != shown && progress) {
                    shown = percent;
                    progress(percent);
                }
            }
        }
    } catch (const db::Error&) {
        // What was read so far is counted.
    }
    for (int i = 0; i < fields; ++i)
        statistics.columns[std::size_t(i)].distinct = seen[std::size_t(i)].size();
    return statistics;
}

QString StatisticsReport(const QueryStatistics& statistics)
{
    QString report = QStringLiteral("Nombre de valeurs uniques pour chaque champ") + kLineEnd + kLineEnd;
    report += reportLine(QStringLiteral("Nombre de lignes"), statistics.rows);
    for (const ColumnStatistics& column : statistics.columns)
        report += reportLine(column.name, column.distinct);
    return report;
}

} // namespace query
