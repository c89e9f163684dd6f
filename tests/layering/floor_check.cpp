/*
 * Checks a source tree against a text floor map that gives each target a floor from 1 to 6, its
 * links, whether it uses Qt Widgets, and its source files. readMap parses the map's records into a
 * FloorMap, which CheckFloors then walks target by target in map order. It checks the links and
 * then every include directive in each target's sources, mapping quoted includes to the target
 * that owns the file. Faults come back as text lines, and an empty list means the tree passed.
 */
#include "layering/floor_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <utility>

namespace layering {

namespace {

// Floors below kFirstWidgetsFloor may not touch Qt Widgets, and two targets both on kWindowFloor
// may neither link nor include each other.
constexpr int kLowestFloor = 1;
constexpr int kHighestFloor = 6;
constexpr int kFirstWidgetsFloor = 4;
constexpr int kWindowFloor = 5;

struct Target
{
    // Stays 0 only for a default-made Target, which is below every valid floor.
    int floor = 0;
    bool widgets = false;
    QStringList links;
    QStringList sources;
};

struct FloorMap
{
    QStringList names; // in the map's order, so that faults come in a stable order
    QHash<QString, Target> targets;
    QHash<QString, QStringList> owners; // source path -> targets that list it

    // An unknown name gets 0, so it can never count as higher than a listed target.
    int floorOf(const QString& name) const
    {
        const auto it = targets.constFind(name);
        return it == targets.cend() ? 0 : it->floor;
    }
};

struct Include
{
    // Counted from 1, as in the source file.
    int line = 0;
    // True for <...>, false for "...".
    bool angled = false;
    QString name;
};

// Reads the map; faults in it are appended to `faults`. Returns false when nothing
// can be checked.
bool readMap(const QString& mapFile, FloorMap& map, QStringList& faults)
{
    QFile file(mapFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        faults << QStringLiteral("%1: cannot read the floor map (%2)").arg(mapFile, file.errorString());
        return false;
    }
    struct Record
    {
        int line;
        QStringList fields;
    };
    QList<Record> records;
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        // Lines that are blank after trimming, or that start with '#', are skipped but still
        // counted, so fault line numbers match the file.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Splitting on single spaces turns a doubled space into an empty field, e.g. "link a  b"
        // gives four fields, one empty, and wellFormed rejects the record.
        QStringList fields = line.split(QLatin1Char(' '));
        // A source path may hold spaces: it is the rest of the line.
        if (fields.size() > 3 && fields.first() == QLatin1String("source"))
            fields = {fields[0], fields[1], line.section(QLatin1Char(' '), 2)};
        records.append({lineNo, fields});
    }

    const auto fault = [&](int line, const QString& message) {
        faults << QStringLiteral("%1:%2: %3").arg(mapFile, QString::number(line), message);
    };
    // Needs exactly `count` fields and none empty; otherwise the whole record is reported and
    // ignored.
    const auto wellFormed = [&](const Record& r, int count) {
        if (r.fields.size() == count && !r.fields.contains(QString()))
            return true;
        fault(r.line, QStringLiteral("cannot understand \"%1\"").arg(r.fields.join(QLatin1Char(' '))));
        return false;
    };

    // Targets first: the other records may name a target listed further down.
    for (const Record& r : std::as_const(records)) {
        if (r.fields.first() != QLatin1String("target") || !wellFormed(r, 3))
            continue;
        const QString& name = r.fields[1];
        bool isNumber = false;
        // A non-number such as "x" fails toInt, and "7" fails the range test; either way the
        // target is left out, so later records naming it report it as unlisted.
        const int floor = r.fields[2].toInt(&isNumber);
        if (!isNumber || floor < kLowestFloor || floor > kHighestFloor) {
            fault(r.line, QStringLiteral("the floor of %1 must be %2 to %3, not %4")
                              .arg(name).arg(kLowestFloor).arg(kHighestFloor).arg(r.fields[2]));
        } else if (map.targets.contains(name)) {
            fault(r.line, QStringLiteral("%1 is listed twice").arg(name));
        } else {
            map.names << name;
            map.targets[name].floor = floor;
        }
    }
    // Reports a name that did not survive the first pass, so one bad target record can cause
    // several faults.
    const auto known = [&](const Record& r, const QString& name) {
        if (map.targets.contains(name))
            return true;
        fault(r.line, QStringLiteral("%1 is not a listed target").arg(name));
        return false;
    };
    for (const Record& r : std::as_const(records)) {
        const QString& kind = r.fields.first();
        if (kind == QLatin1String("target"))
            continue;
        if (kind == QLatin1String("link")) {
            // The && short-circuits: when the first name is unknown, the second is not checked or
            // reported.
            if (wellFormed(r, 3) && known(r, r.fields[1]) && known(r, r.fields[2]))
                map.targets[r.fields[1]].links << r.fields[2];
        } else if (kind == QLatin1String("widgets")) {
            if (wellFormed(r, 2) && known(r, r.fields[1]))
                map.targets[r.fields[1]].widgets = true;
        } else if (kind == QLatin1String("source")) {
            if (wellFormed(r, 3) && known(r, r.fields[1])) {
                // Cleaning makes "a/./b.h" and "a/b.h" one key, matching the cleaned paths that
                // resolveQuoted returns.
                const QString path = QDir::cleanPath(r.fields[2]);
                map.targets[r.fields[1]].sources << path;
                // A path listed by several targets gets several owners, which the include check
                // ranks later.
                map.owners[path] << r.fields[1];
            }
        } else {
            fault(r.line, QStringLiteral("unknown record \"%1\"").arg(kind));
        }
    }
    // Faults in single records do not stop the check; only a map with no valid target does.
    if (map.names.isEmpty()) {
        faults << QStringLiteral("%1: the floor map lists no target").arg(mapFile);
        return false;
    }
    return true;
}

// Every target that `name` links, directly or through others.
QSet<QString> linkedFrom(const FloorMap& map, const QString& name)
{
    // `seen` stops cycles: if a links b and b links a, the walk from a ends with {a, b}, including
    // a itself.
    QSet<QString> seen;
    // value() yields an empty Target for a name not in the map, so such a name adds no links.
    QStringList pending = map.targets.value(name).links;
    while (!pending.isEmpty()) {
        const QString next = pending.takeLast();
        if (seen.contains(next))
            continue;
        seen.insert(next);
        pending += map.targets.value(next).links;
    }
    return seen;
}

// Appends every include directive found in the file at `path`; returns false only when the file
// cannot be opened.
bool readIncludes(const QString& path, QList<Include>& includes)
{
    // Anchored at the line's start, so that an include behind "//" is not seen.
    static const QRegularExpression directive(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        const QRegularExpressionMatch m = directive.match(QString::fromUtf8(file.readLine()));
        if (m.hasMatch())
            includes.append({lineNo, m.captured(1) == QLatin1String("<"), m.captured(2).trimmed()});
    }
    return true;
}

// The tree's file that `#include "name"` in `includer` reaches, relative to the root,
// searched as our include paths are; empty when it lies outside the tree.
QString resolveQuoted(const QDir& root, const QString& includer, const QString& name)
{
    // An absolute name never counts as a tree file.
    if (QDir::isAbsolutePath(name))
        return QString();
    // For "app/ui/x.cpp" including "y.h", it tries app/ui/y.h, y.h, app/y.h and tests/y.h, and the
    // first existing file wins.
    const QString folder = QFileInfo(includer).path();
    for (const QString& base : {folder, QStringLiteral("."), QStringLiteral("app"), QStringLiteral("tests")}) {
        const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
        // Paths that climb above the root are skipped, e.g. "../z.h" included from a file at the
        // root.
        if (path == QLatin1String("..") || path.startsWith(QLatin1String("../")))
            continue;
        if (QFileInfo(root.filePath(path)).isFile())
            return path;
    }
    return QString();
}

// True for anything under QtWidgets/, or for a bare name such as QWidget when that file exists in
// the widgets folder; other paths such as QtCore/QObject are false.
bool isWidgetsHeader(const QString& name, const QString& widgetsIncludeDir)
{
    if (name.startsWith(QLatin1String("QtWidgets/")))
        return true;
    return !name.contains(QLatin1Char('/')) && QFileInfo(QDir(widgetsIncludeDir).filePath(name)).isFile();
}

} // namespace

QStringList CheckFloors(const QString& sourceRoot, const QString& mapFile, const QString& widgetsIncludeDir)
{
    QStringList faults;
    FloorMap read;
    // When the map cannot be used, the faults say why and nothing else is checked.
    if (!readMap(mapFile, read, faults))
        return faults;
    // A const view, so the lookups below cannot add entries to the map.
    const FloorMap& map = read;
    if (widgetsIncludeDir.isEmpty() || !QFileInfo(widgetsIncludeDir).isDir()) {
        // Without it only <QtWidgets/...> would be caught: <QWidget> would pass unseen.
        faults << QStringLiteral("Qt Widgets include folder \"%1\" not found").arg(widgetsIncludeDir);
        return faults;
    }

    const QDir root(sourceRoot);
    // A source listed by several targets is read only once; an unreadable one is cached empty and
    // reported once.
    QHash<QString, QList<Include>> includesOf;
    for (const QString& name : std::as_const(map.names)) {
        const Target& target = *map.targets.constFind(name);
        // True for floors 1 to 3.
        const bool belowWidgets = target.floor < kFirstWidgetsFloor;
        if (belowWidgets && target.widgets)
            faults << QStringLiteral("%1: links Qt Widgets below floor %2").arg(name).arg(kFirstWidgetsFloor);

        // Links are followed transitively: including a header of a target reached through another
        // link is allowed.
        const QSet<QString> linked = linkedFrom(map, name);
        for (const QString& dep : target.links) {
            const int depFloor = map.floorOf(dep);
            // A link to a lower or equal floor passes, except between two different window-floor
            // targets.
            if (depFloor > target.floor)
                faults << QStringLiteral("%1: links upward: %2 (floor %3) from floor %4")
                              .arg(name, dep, QString::number(depFloor), QString::number(target.floor));
            else if (depFloor == kWindowFloor && target.floor == kWindowFloor && dep != name)
                faults << QStringLiteral("%1: links across window libraries: %2").arg(name, dep);
        }

        for (const QString& source : target.sources) {
            auto it = includesOf.find(source);
            if (it == includesOf.end()) {
                QList<Include> includes;
                // Even when unreadable, the empty list is cached, so a second target listing this
                // source adds no fault.
                if (!readIncludes(root.filePath(source), includes))
                    faults << QStringLiteral("%1: cannot read this source").arg(source);
                it = includesOf.insert(source, includes);
            }
            for (const Include& inc : std::as_const(*it)) {
                const QString where = QStringLiteral("%1:%2: ").arg(source, QString::number(inc.line));
                if (inc.angled) {
                    // Angled includes are only checked for Qt Widgets; they never resolve to tree
                    // files.
                    if (belowWidgets && isWidgetsHeader(inc.name, widgetsIncludeDir))
                        faults << where + QStringLiteral("includes the Qt Widgets header %1 (%2 is on floor %3)")
                                              .arg(inc.name, name, QString::number(target.floor));
                    continue;
                }
                const QString path = resolveQuoted(root, source, inc.name);
                const QStringList owners = map.owners.value(path);
                // Includes outside the tree, of unlisted files, or of files the includer itself
                // lists are not checked.
                if (owners.isEmpty() || owners.contains(name))
                    continue;
                // A file listed by several targets belongs to the lowest of them; among
                // equals, one that the includer links.
                QString owner = owners.first();
                // With owners [ui on floor 5, core on 2, base on 2] and only base linked, owner
                // moves from ui to core for its lower floor, then to base as the linked equal.
                for (const QString& o : owners) {
                    const int floor = map.floorOf(o);
                    const int best = map.floorOf(owner);
                    if (floor < best || (floor == best && linked.contains(o) && !linked.contains(owner)))
                        owner = o;
                }
                const int ownerFloor = map.floorOf(owner);
                // Checks run in order: upward, then across window libraries, then a lower owner
                // that is not linked.
                if (ownerFloor > target.floor)
                    faults << where + QStringLiteral("includes upward: %1 of %2 (floor %3) from %4 (floor %5)")
                                          .arg(path, owner, QString::number(ownerFloor), name, QString::number(target.floor));
                else if (ownerFloor == kWindowFloor && target.floor == kWindowFloor)
                    faults << where + QStringLiteral("includes across window libraries: %1 of %2 from %3").arg(path, owner, name);
                else if (!linked.contains(owner))
                    faults << where + QStringLiteral("includes %1 of %2, which %3 does not link").arg(path, owner, name);
            }
        }
    }
    // A source listed twice under one target is scanned twice, so its faults repeat; only the
    // first of each is kept.
    faults.removeDuplicates();
    return faults;
}

} // namespace layering
