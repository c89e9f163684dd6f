// The settings file on any content: ReadINI of every key it holds, then WriteINI of one
// key, after which that key reads back what was written and every other key what it read
// before. Input: the key, a zero byte, the value, a zero byte, then the file's bytes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "registry/ini_file.h"

namespace {

struct Key
{
    QString section;
    QString entry;
    QString text() const { return section + QLatin1Char('.') + entry; }
};

bool sameKey(const Key& a, const Key& b)
{
    return a.section.compare(b.section, Qt::CaseInsensitive) == 0
        && a.entry.compare(b.entry, Qt::CaseInsensitive) == 0;
}

// A name usable in a key: one part of it, once trimmed.
bool usableName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('.')) && name == name.trimmed();
}

QString lineText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// The keys that the file's lines may name: every section with every entry seen.
std::vector<Key> keysOf(const QByteArray& content)
{
    QStringList sections, entries;
    for (const QByteArray& bytes : content.split('\n')) {
        const QString line = lineText(bytes).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2)
            sections << line.mid(1, line.size() - 2).trimmed();
        else if (line.contains(QLatin1Char('=')))
            entries << line.left(line.indexOf(QLatin1Char('='))).trimmed();
    }
    std::vector<Key> keys;
    for (const QString& section : sections) {
        for (const QString& entry : entries) {
            if (usableName(section) && usableName(entry) && keys.size() < 64)
                keys.push_back({section, entry});
        }
    }
    return keys;
}

// The file's lines, each without its "\n".
std::vector<QByteArrayView> linesOf(const QByteArray& content)
{
    std::vector<QByteArrayView> lines;
    for (qsizetype start = 0; start < content.size();) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        lines.push_back(QByteArrayView(content).sliced(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Whether a write kept the lines it did not write byte for byte: between a common head and
// a common tail, one line at most differs and three at most were added (a blank line, a
// section header, the entry). A last line without a break may have gained one.
bool othersKept(const QByteArray& before, const QByteArray& after)
{
    const std::vector<QByteArrayView> old = linesOf(before), now = linesOf(after);
    const auto same = [&old](std::size_t o, QByteArrayView line) {
        return old[o] == line
            || (o + 1 == old.size() && line.size() == old[o].size() + 1 && line.startsWith(old[o]) && line.endsWith('\r'));
    };
    std::size_t head = 0;
    while (head < old.size() && head < now.size() && same(head, now[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head && same(old.size() - 1 - tail, now[now.size() - 1 - tail]))
        ++tail;
    return old.size() - head - tail <= 1 && now.size() - head - tail <= 3;
}

QByteArray fileBytes()
{
    QFile file(IniFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The settings file in a folder of its own; in memory where there is one, since the file is
// written for every input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/ombrel-fuzz-ini-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/ombrel-fuzz-ini-XXXXXX"));
    FUZZ_CHECK(folder.isValid() && qputenv("OMBREL_CONFIG_DIR", folder.path().toUtf8()));
    QLoggingCategory::setFilterRules(QStringLiteral("ombrel.*=false")); // the refusals it logs
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype endOfKey = input.indexOf('\0');
    const qsizetype endOfValue = endOfKey < 0 ? -1 : input.indexOf('\0', endOfKey + 1);
    if (endOfValue < 0)
        return 0;
    const QString keyText = QString::fromUtf8(input.left(endOfKey));
    const QString value = QString::fromUtf8(input.mid(endOfKey + 1, endOfValue - endOfKey - 1));
    const QByteArray content = input.mid(endOfValue + 1);
    {
        QFile file(IniFilePath());
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    const std::vector<Key> keys = keysOf(content);
    QStringList before;
    for (const Key& key : keys)
        before << ReadINI(key.text());

    WriteINI(keyText, value);
    const QByteArray after = fileBytes();
    FUZZ_CHECK(othersKept(content, after));

    // A key that names a section and an entry a line can hold, with a value of one line,
    // reads back what was written.
    const QStringList parts = keyText.split(QLatin1Char('.'));
    const Key written{parts.value(0).trimmed(), parts.value(1).trimmed()};
    const bool lineBreak = keyText.contains(QLatin1Char('\n')) || keyText.contains(QLatin1Char('\r'))
        || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    const bool holdable = parts.size() >= 2 && !written.section.isEmpty() && !written.entry.isEmpty()
        && !written.entry.contains(QLatin1Char('=')) && !written.entry.startsWith(QLatin1Char(';'))
        && !written.entry.startsWith(QLatin1Char('#')) && !written.entry.startsWith(QLatin1Char('['));
    if (holdable && !lineBreak)
        FUZZ_CHECK(ReadINI(keyText) == value);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!holdable || lineBreak || !sameKey(keys[i], written))
            FUZZ_CHECK(ReadINI(keys[i].text()) == before.at(qsizetype(i)));
    }

    // Writing the same again changes nothing.
    WriteINI(keyText, value);
    FUZZ_CHECK(fileBytes() == after);
    return 0;
}
