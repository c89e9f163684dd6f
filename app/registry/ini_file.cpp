#include "registry/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

#include <optional>
#include <vector>

#include "common/windows1252.h"
#include "registry/registry_log.h"

namespace {

const QChar kQuote = QLatin1Char('"');

struct IniKey
{
    QString section;
    QString entry;
};

bool splitKey(const QString& key, IniKey& out)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return false;
    out.section = parts.at(0).trimmed();
    out.entry = parts.at(1).trimmed();
    return !out.section.isEmpty() && !out.entry.isEmpty();
}

// What this program writes is UTF-8; settings files of older installations hold lines in
// Windows-1252, which are not valid UTF-8. Each line is read on its own, since a file of
// theirs gets lines of ours. A byte order mark is one only at the start of the file.
QString decodeLine(QByteArrayView bytes, bool firstLine)
{
    QStringDecoder utf8(QStringConverter::Utf8,
                        firstLine ? QStringConverter::Flag::Stateless
                                  : QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8(bytes);
    return utf8.hasError() ? FromWindows1252(bytes) : text;
}

// A line of the file: its bytes as they are on disk, so that a line not written goes back
// unchanged, and its text without the line break.
struct Line
{
    QByteArray bytes; // as on disk, without its "\n" (a "\r" before it stays)
    bool ended = true; // false for a last line without "\n"
    QString text;
};

// The lines of the file; std::nullopt when a file is there but cannot be read.
std::optional<std::vector<Line>> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? std::nullopt : std::optional(std::vector<Line>());
    const QByteArray content = file.readAll();
    std::vector<Line> lines;
    for (qsizetype start = 0; start < content.size();) {
        const qsizetype end = content.indexOf('\n', start);
        Line line;
        line.ended = end >= 0;
        line.bytes = content.mid(start, (line.ended ? end : content.size()) - start);
        const QByteArrayView body = line.bytes.endsWith('\r') ? QByteArrayView(line.bytes).chopped(1)
                                                              : QByteArrayView(line.bytes);
        line.text = decodeLine(body, start == 0);
        start = line.ended ? end + 1 : content.size();
        lines.push_back(std::move(line));
    }
    return lines;
}

// What goes before the "\n" of a new line: "\r" in a file whose lines end in "\r\n".
QByteArray carriageReturnOf(const std::vector<Line>& lines)
{
    for (const Line& line : lines) {
        if (line.ended)
            return line.bytes.endsWith('\r') ? QByteArrayLiteral("\r") : QByteArray();
    }
    return QByteArray();
}

// The section named by a header line "[name]"; a null text for any other line.
QString sectionOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        return QString();
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The entry name of a line "name=value", or a null text.
QString entryOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return QString();
    const int equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

// Blanks around a value would be lost on reading, and so would a pair of quotes around
// it: such a value is written between quotes, which reading removes.
QString encodeValue(const QString& value)
{
    const bool quoted = value.size() >= 2 && value.startsWith(kQuote) && value.endsWith(kQuote);
    if (value != value.trimmed() || quoted)
        return kQuote + value + kQuote;
    return value;
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Whether a line "name=value" finds the entry again: an "=" would end the name early, and
// a name that starts the way a comment or a section header does would not read as an entry.
bool writableEntry(const QString& entry)
{
    return !entry.contains(QLatin1Char('=')) && !entry.startsWith(QLatin1Char(';'))
        && !entry.startsWith(QLatin1Char('#')) && !entry.startsWith(QLatin1Char('['));
}

QString decodeValue(const QString& line)
{
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(kQuote) && value.endsWith(kQuote))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Position of the entry's line, or -1; `insertAt` receives where a new entry of the
// section goes (after its last entry), or -1 when the file has no such section.
int findEntry(const std::vector<Line>& lines, const IniKey& key, int& insertAt)
{
    insertAt = -1;
    bool inSection = false;
    for (int i = 0; i < int(lines.size()); ++i) {
        const QString section = sectionOf(lines[i].text);
        if (!section.isNull()) {
            inSection = sameName(section, key.section);
            if (inSection)
                insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const QString entry = entryOf(lines[i].text);
        if (entry.isNull())
            continue;
        if (sameName(entry, key.entry))
            return i;
        insertAt = i + 1;
    }
    return -1;
}

} // namespace

QString IniFilePath()
{
    QString folder = qEnvironmentVariable("OMBREL_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(folder).filePath(QStringLiteral("Ombrel.ini"));
}

namespace {

// The entry's value in the file at the path; empty as ReadINI says.
QString readEntry(const QString& path, const QString& key)
{
    IniKey parts;
    if (!splitKey(key, parts))
        return QString();
    const std::vector<Line> lines = readLines(path).value_or(std::vector<Line>());
    int insertAt = -1;
    const int at = findEntry(lines, parts, insertAt);
    return at < 0 ? QString() : decodeValue(lines[at].text);
}

} // namespace

QString ReadINI(const QString& key)
{
    return readEntry(IniFilePath(), key);
}

QString DefaultsIniPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Ombrel.defaults.ini"));
}

QString ReadSetting(const QString& key)
{
    const QString value = ReadINI(key);
    return value.isEmpty() ? readEntry(DefaultsIniPath(), key) : value;
}

void WriteINI(const QString& key, const QString& value)
{
    IniKey parts;
    if (!splitKey(key, parts))
        return;
    if (holdsLineBreak(key) || !writableEntry(parts.entry)) {
        qCWarning(lcRegistry) << "settings key that a line cannot hold not written:" << key;
        return;
    }
    if (holdsLineBreak(value)) {
        qCWarning(lcRegistry) << "settings value with a line break not written:" << key;
        return;
    }
    const QString path = IniFilePath();
    std::optional<std::vector<Line>> read = readLines(path);
    if (!read) {
        // Writing would lose every other setting.
        qCWarning(lcRegistry) << "settings file not read, so not written:" << path;
        return;
    }
    std::vector<Line>& lines = *read;
    const QByteArray carriageReturn = carriageReturnOf(lines);
    const auto newLine = [&carriageReturn](const QString& text) {
        return Line{text.toUtf8() + carriageReturn, true, text};
    };
    int insertAt = -1;
    const int at = findEntry(lines, parts, insertAt);
    // An entry already in the file keeps its own spelling, and its line its line break.
    const QString entry = at >= 0 ? entryOf(lines[at].text) : parts.entry;
    const QString line = entry + QLatin1Char('=') + encodeValue(value);
    if (at >= 0) {
        const bool ownReturn = lines[at].bytes.endsWith('\r');
        lines[at].bytes = line.toUtf8() + (ownReturn ? QByteArrayLiteral("\r") : QByteArray());
        lines[at].text = line;
    } else if (insertAt >= 0) {
        lines.insert(lines.begin() + insertAt, newLine(line));
    } else {
        if (!lines.empty() && !lines.back().text.trimmed().isEmpty())
            lines.push_back(newLine(QString()));
        lines.push_back(newLine(QLatin1Char('[') + parts.section + QLatin1Char(']')));
        lines.push_back(newLine(line));
    }
    QByteArray content;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& l = lines[i];
        if (!l.ended && i + 1 < lines.size()) { // a last line without a break now has a successor
            l.ended = true;
            if (!l.bytes.endsWith('\r'))
                l.bytes += carriageReturn;
        }
        content += l.bytes;
        if (l.ended)
            content += '\n';
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(content);
    if (!file.commit())
        qCWarning(lcRegistry) << "settings file not written:" << path;
}
