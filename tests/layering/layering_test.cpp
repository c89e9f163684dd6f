/*
 * Checks CheckFloors against the real source tree, against a fixture tree with one fault of each
 * kind, and against small floor maps written to a temporary folder. Most cases compare the
 * returned fault texts word for word, so a change to a message in the checker must be made here
 * too. The fixture tests pass a widgets include folder from inside the fixture, so widget headers
 * can be told from other Qt headers without a real Qt install. The OMBREL_* macros are defined at
 * compile time and name the fixture, the source root, the generated map and Qt's widgets headers.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "common/qstring_print.h"
#include "layering/floor_check.h"
#include "support/temp_folder.h"

namespace {

// Every fixture test passes this folder as sourceRoot, so fault paths read relative to it, as in
// "core/model.cpp:6: ".
const QString kFixture = QStringLiteral(OMBREL_FIXTURE_DIR);
// Passed as widgetsIncludeDir, so the fixture's widget includes are judged against the headers in
// this folder.
const QString kFakeWidgets = kFixture + QStringLiteral("/qtwidgets");

// Puts one fault on each line for failure messages; an empty list gives an empty string.
std::string joined(const QStringList& faults)
{
    return faults.join(QLatin1Char('\n')).toStdString();
}

// Removes from `faults` the first one that starts with `where` and holds `fragment`.
bool takeFault(QStringList& faults, const QString& where, const QString& fragment)
{
    // Removing the match lets each expectation use up exactly one reported fault. Two expectations
    // with the same text therefore need two reported faults, and whatever remains afterwards was
    // not expected. The order of the faults does not matter.
    for (qsizetype i = 0; i < faults.size(); ++i) {
        if (faults[i].startsWith(where) && faults[i].contains(fragment)) {
            faults.removeAt(i);
            return true;
        }
    }
    return false;
}

// Checks the fixture's sources against a map made of `text`; the map's path reads "MAP"
// in the faults.
QStringList checkWithMap(const char* text)
{
    // The folder and its map are removed on return, which is after CheckFloors has read the map
    // inside this call.
    support::TempFolder folder;
    const QString map = folder.file(QStringLiteral("floors.txt"));
    QFile file(map);
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions that
    // return void; if the open fails, the check still runs and its faults show.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // The temporary path differs on every run. Replacing it with "MAP" lets cases expect fixed
    // texts such as "MAP:2: ghost is not a listed target".
    return layering::CheckFloors(kFixture, map, kFakeWidgets).replaceInStrings(map, QStringLiteral("MAP"));
}

TEST(Floors, TheTreeKeepsItsFloors)
{
    // A missing map is itself reported: the check never passes on nothing.
    const QString map = QStringLiteral(OMBREL_FLOOR_MAP);
    // The whole tree, checked with the map that CMake writes; any fault fails the test, and the
    // message lists every fault found.
    const QStringList faults = layering::CheckFloors(QStringLiteral(OMBREL_SOURCE_ROOT), map,
                                                     QStringLiteral(OMBREL_QT_WIDGETS_INCLUDE_DIR));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << joined(faults);
}

// The fixture holds one fault of each kind beside includes that are fine: its own
// folder (before a file of the same name at the root), a dependency three links away,
// a header listed by two targets, a commented include, an include that reaches no
// listed file, and widgets from floor 4 up.
TEST(Floors, FixtureReportsEachFaultAndNothingElse)
{
    // Matched by prefix (where) and substring (fragment), so a message may carry more text after
    // the fragment. Putting the ": " in where keeps a fault on another line from matching.
    struct Expected
    {
        const char* where;
        const char* fragment;
    };
    const Expected expected[] = {
        {"core: ", "links Qt Widgets below floor 4"},
        {"core/model.cpp:6: ", "includes the Qt Widgets header QTreeWidget"},
        {"core/model.cpp:7: ", "includes the Qt Widgets header QtWidgets/QLabel"},
        {"core/model.cpp:8: ", "includes upward: app/mainwindow/main_window.h of mainwindow (floor 6) from core (floor 3)"},
        // Listed by shared first: it counts as core's too.
        {"core/legacy.cpp:2: ", "includes the Qt Widgets header QWidget"},
        {"app/taxonomy/taxonomy_window.cpp:4: ", "includes across window libraries: app/localities/locality_window.h of localities"},
        // Indented inside #ifdef.
        {"app/localities/locality_window.cpp:4: ", "includes widgets/picker.h of shared, which localities does not link"},
    };
    // Uses the fixture's own floors.txt, so paths in these faults are not rewritten to "MAP".
    const QStringList all = layering::CheckFloors(kFixture, kFixture + QStringLiteral("/floors.txt"), kFakeWidgets);
    // `all` stays whole for the failure messages while `left` is used up by takeFault.
    QStringList left = all;
    for (const Expected& e : expected) {
        EXPECT_TRUE(takeFault(left, QString::fromUtf8(e.where), QString::fromUtf8(e.fragment)))
            << "not reported: " << e.where << e.fragment << "\nreported:\n" << joined(all);
    }
    // Anything left over is a false report. For example, the commented include or the header
    // listed by two targets must not be reported.
    EXPECT_TRUE(left.isEmpty()) << "reported beyond the fixture's faults:\n" << joined(left);
}

TEST(Floors, NeverPassesWhatItCannotRead)
{
    const QString missingMap = kFixture + QStringLiteral("/no-such-map.txt");
    // A missing map gives exactly one fault, headed by the map path as it was passed, not relative
    // to sourceRoot.
    const QStringList noMap = layering::CheckFloors(kFixture, missingMap, kFakeWidgets);
    ASSERT_EQ(noMap.size(), 1) << joined(noMap);
    EXPECT_TRUE(noMap[0].startsWith(missingMap + QStringLiteral(": cannot read the floor map"))) << joined(noMap);

    // A folder given as the map cannot be read as a file; the first fault must begin with that
    // folder's path.
    const QStringList folderAsMap = layering::CheckFloors(kFixture, kFixture, kFakeWidgets);
    ASSERT_FALSE(folderAsMap.isEmpty());
    EXPECT_TRUE(folderAsMap[0].startsWith(kFixture + QStringLiteral(": "))) << joined(folderAsMap);

    // Without Qt's widgets headers <QWidget> could not be told from <QString>.
    for (const QString& widgets : {QString(), kFixture + QStringLiteral("/no-such-folder")}) {
        // The list must equal this one fault exactly. So both an empty path and an absent folder
        // end the check before any source is judged.
        const QStringList noWidgets = layering::CheckFloors(kFixture, kFixture + QStringLiteral("/floors.txt"), widgets);
        EXPECT_EQ(noWidgets, QStringList{QStringLiteral("Qt Widgets include folder \"%1\" not found").arg(widgets)});
    }

    // A listed source that does not exist is reported by its path relative to the root, not
    // skipped.
    EXPECT_EQ(checkWithMap("target core 3\nsource core core/missing.cpp\n"),
              QStringList{QStringLiteral("core/missing.cpp: cannot read this source")});
}

TEST(Floors, ReportsMapLinesItCannotUnderstand)
{
    struct Case
    {
        const char* map;
        const char* fault;
    };
    // Line numbers count every line of the map. "target core  3", with two spaces, is refused, so
    // fields are split on single blanks. "link core" needs at least one linked target. A floor
    // that is not a number is quoted as typed.
    const Case cases[] = {
        {"", "MAP: the floor map lists no target"},
        {"# nothing but a comment\n\n", "MAP: the floor map lists no target"},
        {"target core\n", "MAP:1: cannot understand \"target core\""},
        {"target core  3\n", "MAP:1: cannot understand \"target core  3\""},
        {"target core 3\nlink  core\n", "MAP:2: cannot understand \"link  core\""},
        {"target core 7\n", "MAP:1: the floor of core must be 1 to 6, not 7"},
        {"target core three\n", "MAP:1: the floor of core must be 1 to 6, not three"},
        {"target core 3\ntarget core 4\n", "MAP:2: core is listed twice"},
        {"target core 3\nlink core\n", "MAP:2: cannot understand \"link core\""},
        {"target core 3\nlink core ghost\n", "MAP:2: ghost is not a listed target"},
        {"target core 3\nwidgets ghost\n", "MAP:2: ghost is not a listed target"},
        {"target core 3\nsource ghost core/model.h\n", "MAP:2: ghost is not a listed target"},
        {"target core 3\nwidget core\n", "MAP:2: unknown record \"widget\""},
    };
    for (const Case& c : cases) {
        const QStringList faults = checkWithMap(c.map);
        // contains, not equality: a broken line may bring further faults, such as no target being
        // listed.
        EXPECT_TRUE(faults.contains(QString::fromUtf8(c.fault))) << "map:\n" << c.map << "\nreported:\n" << joined(faults);
    }
}

TEST(Floors, ChecksWhatEachTargetLinks)
{
    struct Case
    {
        const char* map;
        QStringList faults;
    };
    // Compared for equality below, so each map must give exactly these faults. In the last case
    // shared (4) links core (3) downward, core links itself, and widgets are allowed on floor 4,
    // so nothing is reported.
    const Case cases[] = {
        {"target core 3\ntarget mainwindow 6\nlink core mainwindow\n",
         {QStringLiteral("core: links upward: mainwindow (floor 6) from floor 3")}},
        {"target taxonomy 5\ntarget localities 5\nlink taxonomy localities\n",
         {QStringLiteral("taxonomy: links across window libraries: localities")}},
        {"target base 1\ntarget contract 2\nwidgets base\nwidgets contract\nlink contract base\n",
         {QStringLiteral("base: links Qt Widgets below floor 4"), QStringLiteral("contract: links Qt Widgets below floor 4")}},
        {"# comments, blank lines and a loop of links are fine\n\ntarget shared 4\ntarget core 3\n"
         "widgets shared\nlink shared core\nlink core core\nsource core core/model.h\n",
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkWithMap(c.map), c.faults) << "map:\n" << c.map;
}

} // namespace
