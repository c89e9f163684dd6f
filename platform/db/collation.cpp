#include "platform/db/internal/sql_collation.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <mutex>

#include "platform/db/internal/engine_errors.h"

namespace db::detail {

namespace {

// Each code point compares by two keys: its primary key (base letter without accent, case
// folded) and its secondary key (case folded, accent kept). Strings compare by primary keys
// first and by secondary keys only when all primaries are equal; both keys map one code point
// to one, so the comparison stays a total order, as an index needs.
struct Keys
{
    char32_t primary;
    char32_t secondary;
};

char32_t baseLetter(char32_t c)
{
    // Follow canonical decompositions to their first code point: "é" -> "e", "ǘ" -> "ü" -> "u".
    for (int depth = 0; depth < 4; ++depth) {
        if (QChar::decompositionTag(c) != QChar::Canonical)
            break;
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty())
            break;
        const char32_t first = parts.at(0).isHighSurrogate() && parts.size() > 1
            ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
            : parts.at(0).unicode();
        if (first == c)
            break;
        c = first;
    }
    return c;
}

Keys computeKeys(char32_t c)
{
    const char32_t folded = QChar::toCaseFolded(c);
    return {QChar::toCaseFolded(baseLetter(folded)), folded};
}

// Keys of the Basic Multilingual Plane, computed once; other planes are computed on demand.
const std::array<Keys, 0x10000>& bmpKeys()
{
    static std::array<Keys, 0x10000> table;
    static std::once_flag once;
    std::call_once(once, [] {
        for (char32_t c = 0; c < 0x10000; ++c)
            table[c] = (c >= 0xD800 && c < 0xE000) ? Keys{c, c} : computeKeys(c);
    });
    return table;
}

Keys keysOf(char32_t c, const std::array<Keys, 0x10000>& bmp)
{
    return c < 0x10000 ? bmp[c] : computeKeys(c);
}

inline Keys asciiKeys(unsigned char c)
{
    const char32_t lower = (c >= 'A' && c <= 'Z') ? char32_t(c + 32) : char32_t(c);
    return {lower, lower};
}

// Decodes one UTF-8 sequence; malformed bytes read as themselves so that no input is lost.
inline char32_t nextCodePoint(const unsigned char* s, int length, int& i)
{
    const unsigned char lead = s[i];
    int extra = 0;
    char32_t c = 0;
    if (lead >= 0xF0 && lead < 0xF8) { extra = 3; c = lead & 0x07; }
    else if (lead >= 0xE0 && lead < 0xF0) { extra = 2; c = lead & 0x0F; }
    else if (lead >= 0xC0 && lead < 0xE0) { extra = 1; c = lead & 0x1F; }
    if (extra == 0 || i + extra >= length) {
        ++i;
        return lead;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = s[i + k];
        if ((next & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return c;
}

int collate(void*, int aLength, const void* a, int bLength, const void* b)
{
    return compareTextUtf8(static_cast<const char*>(a), aLength, static_cast<const char*>(b), bLength);
}

} // namespace

int compareTextUtf8(const char* aText, int aLength, const char* bText, int bLength)
{
    const auto* a = reinterpret_cast<const unsigned char*>(aText);
    const auto* b = reinterpret_cast<const unsigned char*>(bText);
    // Identical bytes are identical letters, which decide nothing: start at the first code point
    // where the texts differ (sorted texts share long beginnings).
    const int shorter = std::min(aLength, bLength);
    int start = 0;
    while (start < shorter && a[start] == b[start])
        ++start;
    auto continuation = [](const unsigned char* s, int length, int at) { return at < length && (s[at] & 0xC0) == 0x80; };
    while (start > 0 && (continuation(a, aLength, start) || continuation(b, bLength, start)))
        --start;
    const auto& bmp = bmpKeys();
    int i = start;
    int j = start;
    int secondary = 0;
    while (i < aLength && j < bLength) {
        // Plain ASCII, the common case: both keys are the lower-case letter.
        const Keys ka = a[i] < 0x80 ? asciiKeys(a[i++]) : keysOf(nextCodePoint(a, aLength, i), bmp);
        const Keys kb = b[j] < 0x80 ? asciiKeys(b[j++]) : keysOf(nextCodePoint(b, bLength, j), bmp);
        if (ka.primary != kb.primary)
            return ka.primary < kb.primary ? -1 : 1;
        if (secondary == 0 && ka.secondary != kb.secondary)
            secondary = ka.secondary < kb.secondary ? -1 : 1;
    }
    const bool aLeft = i < aLength;
    const bool bLeft = j < bLength;
    if (aLeft != bLeft)
        return aLeft ? 1 : -1;
    return secondary;
}

int compareCharacters(char32_t a, char32_t b)
{
    const auto& bmp = bmpKeys();
    const Keys ka = keysOf(a, bmp);
    const Keys kb = keysOf(b, bmp);
    if (ka.primary != kb.primary)
        return ka.primary < kb.primary ? -1 : 1;
    if (ka.secondary != kb.secondary)
        return ka.secondary < kb.secondary ? -1 : 1;
    return 0;
}

void registerCollation(sqlite3* handle)
{
    bmpKeys();
    const int rc = sqlite3_create_collation_v2(handle, kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    if (rc != SQLITE_OK)
        throw engineError(errInvalidOperation);
}

} // namespace db::detail

namespace db {

int compareText(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    const int order = detail::compareTextUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QByteArray textSortKey(const QString& text)
{
    // The primary keys, an end mark, then the secondary keys: each key on three bytes,
    // plus one so that none reads as the end mark, which sorts a shorter text first.
    const QList<uint> codes = text.toUcs4();
    QByteArray key;
    key.reserve(codes.size() * 6 + 3);
    auto append = [&key](char32_t value) {
        const quint32 v = quint32(value) + 1;
        key.append(char((v >> 16) & 0xFF));
        key.append(char((v >> 8) & 0xFF));
        key.append(char(v & 0xFF));
    };
    const auto& bmp = detail::bmpKeys();
    for (const uint c : codes)
        append(detail::keysOf(char32_t(c), bmp).primary);
    key.append(3, '\0');
    for (const uint c : codes)
        append(detail::keysOf(char32_t(c), bmp).secondary);
    return key;
}

} // namespace db
