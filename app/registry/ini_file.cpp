#include "registry/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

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

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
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

QString decodeValue(const QString& line)
{
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(kQuote) && value.endsWith(kQuote))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Position of the entry's line, or -1; `insertAt` receives where a new entry of the
// section goes (after its last entry), or -1 when the file has no such section.
int findEntry(const QStringList& lines, const IniKey& key, int& insertAt)
{
    insertAt = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString section = sectionOf(lines.at(i));
        if (!section.isNull()) {
            inSection = sameName(section, key.section);
            if (inSection)
                insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const QString entry = entryOf(lines.at(i));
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

QString ReadINI(const QString& key)
{
    IniKey parts;
    if (!splitKey(key, parts))
        return QString();
    const QStringList lines = readLines(IniFilePath());
    int insertAt = -1;
    const int at = findEntry(lines, parts, insertAt);
    return at < 0 ? QString() : decodeValue(lines.at(at));
}

void WriteINI(const QString& key, const QString& value)
{
    IniKey parts;
    if (!splitKey(key, parts))
        return;
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        qCWarning(lcRegistry) << "settings value with a line break not written:" << key;
        return;
    }
    const QString path = IniFilePath();
    QStringList lines = readLines(path);
    int insertAt = -1;
    const int at = findEntry(lines, parts, insertAt);
    // An entry already in the file keeps its own spelling.
    const QString entry = at >= 0 ? entryOf(lines.at(at)) : parts.entry;
    const QString line = entry + QLatin1Char('=') + encodeValue(value);
    if (at >= 0) {
        lines[at] = line;
    } else if (insertAt >= 0) {
        lines.insert(insertAt, line);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + parts.section + QLatin1Char(']'));
        lines.append(line);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!file.commit())
        qCWarning(lcRegistry) << "settings file not written:" << path;
}
