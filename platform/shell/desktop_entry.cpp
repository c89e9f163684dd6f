/*
 * Reads and writes the "[Desktop Entry]" group of key files and builds and splits their Exec
 * lines. writeDesktopEntry escapes each value with escapeValue, and readDesktopEntry trims each
 * value and then unescapes it with unescapeValue, so a value that holds no backslash-escaped
 * character comes back the same. quoteExecArgument and splitExec are each other's inverse for one
 * argument.
 */
#include "platform/shell/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace shell {

namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");

// Characters that oblige an Exec argument to be quoted.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

} // namespace

QString userDataHome()
{
    // A relative or empty XDG_DATA_HOME is ignored and the home folder's default used instead.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// A new key goes at the end and an existing key is replaced where it stands, so keys keep the
// order of their first setting; each lookup is a linear scan.
void DesktopEntry::set(const QString& key, const QString& value)
{
    for (auto& pair : m_keys) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    m_keys.append({key, value});
}

QString DesktopEntry::value(const QString& key) const
{
    for (const auto& pair : m_keys) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}

bool DesktopEntry::contains(const QString& key) const
{
    for (const auto& pair : m_keys) {
        if (pair.first == key)
            return true;
    }
    return false;
}

// Example: " a\tb " becomes "\sa\tb\s" (with a literal backslash-t), and "C:\x" becomes "C:\\x".
QString escapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && (i == 0 || i + 1 == value.size())) // blanks at the ends would be lost on reading
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the very end is copied as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        // An unknown escape such as "\;" keeps both characters, so escapes of other layers
        // survive.
        default: out += c; out += next; break;
        }
    }
    return out;
}

QString quoteExecArgument(const QString& argument)
{
    QString text = argument;
    // "%" is doubled first, so a bare "%" never makes quoting needed, yet "a b%" still comes out
    // as "\"a b%%\"".
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    bool needsQuotes = text.isEmpty();
    for (QChar c : text)
        needsQuotes = needsQuotes || kReserved.contains(c);
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        // Inside double quotes these four characters take a backslash; splitExec drops that
        // backslash and keeps the character after it.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// A two-state scanner: outside quotes a blank or tab ends the current argument, inside quotes only
// the closing quote ends the quoting. Example: "run \"a b\" %% %f" gives run, a b, %, %f. A pair
// of quotes with nothing between them still yields an empty argument, because opening the quote
// marks an argument as started.
std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            // A backslash as the last character of the line is kept as a plain character.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec.at(i + 1) == QLatin1Char('%')) {
                current += QLatin1Char('%');
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                args.append(current);
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec.at(i + 1) == QLatin1Char('%')) {
            current += QLatin1Char('%');
            inArgument = true;
            ++i;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // A quote still open at the end means the line cannot be split.
    if (quoted)
        return std::nullopt;
    if (inArgument)
        args.append(current);
    return args;
}

bool writeDesktopEntry(const QString& path, const DesktopEntry& entry)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and only commit() replaces the target, so a failure
    // part way leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // Only the one group is written; any other group or comment in an older file at this path is
    // lost.
    out << kGroup << '\n';
    for (const auto& pair : entry.keys())
        out << pair.first << '=' << escapeValue(pair.second) << '\n';
    out.flush();
    return file.commit();
}

std::optional<DesktopEntry> readDesktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    DesktopEntry entry;
    bool inGroup = false;
    bool found = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header ends the entry's group, so keys under later groups are
            // skipped until "[Desktop Entry]" appears again.
            inGroup = line == kGroup;
            found = found || inGroup;
            continue;
        }
        const qsizetype equal = line.indexOf(QLatin1Char('='));
        // Lines outside the group and lines with no key before "=" (none, or "=" first) are
        // skipped.
        if (!inGroup || equal <= 0)
            continue;
        const QString key = line.left(equal).trimmed();
        if (!entry.contains(key)) // the first of a repeated key counts
            entry.set(key, unescapeValue(line.mid(equal + 1).trimmed()));
    }
    // A file with the group header but no keys still gives an empty entry.
    if (!found)
        return std::nullopt;
    return entry;
}

} // namespace shell
