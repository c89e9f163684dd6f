// The program walked as a user walks it, from its start-up on the sample base: each path
// through the main window's menus, tree and toolbars gives the window or the effect the
// table names (a file it writes is read back); every entry of the menus and toolbars the
// walk passes is clicked with a record picked and shows an effect (a window, a question,
// a file, a copy, a change of what the user sees or of the base's rows), none kept off on
// purpose is enabled and none closes its window unasked; no service is found missing on
// the way. The time each window takes to show is written out, the slowest first.

#include <algorithm>
#include <iostream>

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWidgetAction>

#include "browsers/locality_browser.h"
#include "examples/sample_base.h"
#include "images/controls/thumbnails.h"
#include "common/table_schema.h"
#include "images/controls/image_window.h"
#include "mapview/control/cartographie.h"
#include "mapview/control/form3.h"
#include "mapview/map_geometry.h"
#include "platform/db/database.h"
#include "query/components/result_grid.h"
#include "query/window/query_window.h"
#include "recordeditor/record_editor.h"
#include "recordeditor/record_field_grid.h"
#include "registry/module_loading.h"
#include "registry/registry_accessors.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "structure/window/form14.h"
#include "structure/window/structure_editor.h"
#include "support/file_digest.h"
#include "support/jet_writer.h"
#include "support/main_window_clicks.h"
#include "widgets/tree_helpers.h"
#include "walk_fixture.h"

namespace releasetest {
namespace {

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString classOf(const QWidget* window)
{
    return window ? QString::fromUtf8(window->metaObject()->className()) : QStringLiteral("nothing");
}

// Entries the program keeps off on purpose, by their text, with the reason.
struct KeptOff
{
    const char* entry;
    const char* reason;
};
const KeptOff kKeptOff[] = {
    {"Imprimer", "the program prints nothing: the query window's label printing stays disabled"},
    {"N étiquettes", "the program prints nothing: the query window's label printing stays disabled"},
    {"Mise en Page", "the program prints nothing: the query window's page set-up stays disabled"},
    {"Sommaire", "the program has no help to show: the Help menus' contents stay disabled"},
};

// Entries that end or hide the window they are on, or the program, are left out of the
// pass over the entries: the file menu's "Modifier la Base de données" has a row of its
// own, quitting and closing have the windows' own tests.
const char* const kEnding[] = {"&Quitter", "Fermer", "Fermer la Fenêtre", "Fermer la Requête",
                                "&Modifier la Base de données", "Modifier la Base"};

QString plain(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}

bool listed(const QString& text)
{
    for (const KeptOff& off : kKeptOff)
        if (plain(text) == plain(q(off.entry)))
            return true;
    return false;
}

bool ending(const QString& text)
{
    for (const char* entry : kEnding)
        if (plain(text) == plain(q(entry)))
            return true;
    return false;
}

// Entries that show no effect with the first record picked, by their text, with the
// reason: the list keeps any other entry from going quiet unnoticed, and a reason no
// entry needs any more fails the walk, so that each stays true.
struct Unseen
{
    const char* entry;
    const char* reason;
};
const Unseen kUnseen[] = {
    {"Ajouter à la sélection flottante",
     "the picked record is in the floating selection that the entry before it made; it is not added twice"},
    {"Rafraîchir", "reads the same rows again: an unchanged base shows the same"},
    {"Rafraîchit la Carte", "draws the same points again"},
    {"< Aucun Tri >", "the grid is unsorted already"},
    {"Mode Exécution", "the window is in run mode already"},
    {"Données", "the data view shows already"},
    {"Croix", "the cross is the map's point symbol already"},
    {"Zoom Région", "sets the map's mouse mode; the zoom shows on the drag that follows"},
    {"Suivant", "a new record has no next one"},
    {"Interface", "quiet on the node the walk picks; the row \"structure editor: Interface on a module\" checks it"},
    {"Sélectionner tout",
     "the taxon and locality browsers list one record, picked already; on a query's map view it does nothing, "
     "the map having no selection of its own"},
    {"Individus.Localité courante.Localité", "the field is ticked already: choosing it again keeps it"},
    {"Localité", "the field is ticked already: choosing it again keeps it"},
    // The data view's filters on the picked record and then off it leave no record for
    // the entries after them.
    {"Filtrer sur l'individu", "the filters before it left no record to pick"},
    {"Filtrer hors individu", "the filters before it left no record to pick"},
    {"Fusionner le champ", "the filters before it left no record to pick"},
    {"Propriétés", "the filters before it left no record to pick"},
};

// The listed entry a quiet entry, as the pass over the entries names it ("where: 'text'"),
// is; none when it is not listed.
const Unseen* unseen(const QString& quiet)
{
    const QString text = plain(quiet.section(QStringLiteral(": '"), -1).chopped(1));
    for (const Unseen& entry : kUnseen)
        if (text == plain(q(entry.entry)))
            return &entry;
    return nullptr;
}

// The entries of a menu, those of the submenus the user can open included.
void collect(QMenu* menu, QList<QPointer<QAction>>& entries)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu()) {
            if (action->isEnabled() && action->isVisible())
                collect(action->menu(), entries);
        }
        else
            entries << action;
    }
}

// Whether the user can reach an entry now: shown and enabled, on a toolbar shown or in a
// menu whose own entry, up to the menu bar, is reachable. A view may hide a whole menu
// (the query window's "Données" goes with its data view), taking its entries with it.
bool reachable(const QAction* entry)
{
    if (!entry || !entry->isEnabled() || !entry->isVisible())
        return false;
    for (QObject* holder : entry->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(holder))
            return true;
        if (auto* bar = qobject_cast<QToolBar*>(holder); bar && bar->isVisible())
            return true;
        if (auto* menu = qobject_cast<QMenu*>(holder); menu && menu->menuAction() != entry && reachable(menu->menuAction()))
            return true;
    }
    return false;
}

// The entries that switch a window's mode, which may hide or show whole menus.
const char* const kModeEntries[] = {"Mode &Exécution", "Mode &Création"};

// Brings an entry within the user's reach as a user would, when it is out of it: a click
// on each tab of the window's strips in turn, else one of its mode entries and then the
// tabs. False when nothing brings it.
bool bringWithin(QWidget* window, QAction* entry)
{
    const auto byTabs = [&] {
        for (QTabBar* tabs : window->findChildren<QTabBar*>()) {
            for (int i = 0; i < tabs->count() && tabs->isVisible(); ++i) {
                if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i) || i == tabs->currentIndex())
                    continue;
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                settle();
                if (reachable(entry))
                    return true;
            }
        }
        return false;
    };
    if (reachable(entry) || byTabs())
        return true;
    for (QAction* mode : window->findChildren<QAction*>()) {
        const bool switches = std::any_of(std::begin(kModeEntries), std::end(kModeEntries),
                                          [&](const char* text) { return mode->text() == q(text); });
        if (switches && !mode->isChecked() && reachable(mode)) {
            mode->trigger();
            settle();
            if (reachable(entry) || byTabs())
                return true;
        }
    }
    return false;
}

// Every entry of a window's menu bars and toolbars: a toolbar button with a drop-down
// counts as an entry, and so does each entry of its drop-down.
QList<QPointer<QAction>> entriesOf(QWidget* window)
{
    QList<QPointer<QAction>> entries;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* top : bar->actions())
            if (top->menu() && top->isEnabled() && top->isVisible())
                collect(top->menu(), entries);
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction*>(action))
                continue;
            entries << action;
            if (action->menu() && action->isEnabled() && action->isVisible())
                collect(action->menu(), entries);
        }
    }
    return entries;
}

// A click on the first row of a list, grid or tree, in its first column shown, as the
// window's own handlers hear a user's pick.
void pickFirst(QAbstractItemView& view)
{
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        const QRect cell = view.visualRect(view.model()->index(0, column));
        if (cell.isValid() && !cell.isEmpty()) {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
            settle();
            return;
        }
    }
    view.setCurrentIndex(view.model()->index(0, 0));
}

// What the user sees of a window: the state of its parts, for telling whether a click
// changed anything.
QStringList stateOf(QWidget* window)
{
    QStringList state;
    if (!window)
        return state;
    state << window->windowTitle() << QString::number(window->isVisible());
    for (QWidget* part : window->findChildren<QWidget*>()) {
        QString line = QString::fromUtf8(part->metaObject()->className()) + part->objectName()
                       + QString::number(part->isVisibleTo(window)) + QString::number(part->isEnabled());
        if (auto* tabs = qobject_cast<QTabBar*>(part))
            line += QStringLiteral(" tab ") + QString::number(tabs->currentIndex()) + QString::number(tabs->count());
        if (auto* pages = qobject_cast<QStackedWidget*>(part))
            line += QStringLiteral(" page ") + QString::number(pages->currentIndex());
        if (auto* button = qobject_cast<QAbstractButton*>(part))
            line += QStringLiteral(" checked ") + QString::number(button->isChecked()) + button->text();
        if (auto* view = qobject_cast<QAbstractItemView*>(part); view && view->model()) {
            const QModelIndex current = view->currentIndex();
            line += QStringLiteral(" rows %1 columns %2 at %3,%4")
                        .arg(view->model()->rowCount())
                        .arg(view->model()->columnCount())
                        .arg(current.row())
                        .arg(current.column());
            if (view->selectionModel())
                line += QStringLiteral(" selected ") + QString::number(view->selectionModel()->selectedIndexes().size());
            if (auto* table = qobject_cast<QTableView*>(view))
                for (int c = 0; c < table->model()->columnCount(); ++c)
                    line += QLatin1Char(' ') + QString::number(table->isColumnHidden(c)) + QString::number(table->columnWidth(c));
            if (auto* tree = qobject_cast<QTreeWidget*>(view)) {
                line += QStringLiteral(" items ") + QString::number(tree->topLevelItemCount())
                        + QString::number(tree->currentItem() ? tree->currentItem()->isExpanded() : false);
                // The nodes' captions: a count or a name a command changed.
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    line += QLatin1Char('|') + (*it)->text(0);
            }
            // The first row as shown: a sort or a merge changes it.
            if (qobject_cast<QTableView*>(view))
                for (int c = 0; c < view->model()->columnCount(); ++c)
                    line += QLatin1Char('|') + view->model()->index(0, c).data().toString();
        }
        state << line;
    }
    for (QAction* action : window->findChildren<QAction*>())
        state << action->text() + QString::number(action->isChecked()) + QString::number(action->isEnabled())
                     + QString::number(action->isVisible());
    // The records a query window's grid has selected, as its commands count them.
    if (auto* query = qobject_cast<Form1*>(window); query && query->Requete1())
        state << QStringLiteral("selected records %1").arg(query->Requete1()->CountSel());
    // A map's zoom and point symbol.
    for (Cartographie* map : window->findChildren<Cartographie*>()) {
        const mapview::MapRect& zoom = map->ZoomRect();
        const mapview::MapGeometry& g = map->state().geometry;
        state << QStringLiteral("map symbol %1 zoom %2 %3 %4 %5 %6 %7,%8")
                     .arg(map->TypePoint)
                     .arg(zoom.Left)
                     .arg(zoom.Top)
                     .arg(zoom.Right)
                     .arg(zoom.Bottom)
                     .arg(g.ZoomFactor)
                     .arg(g.ViewCentreX)
                     .arg(g.ViewCentreY);
    }
    const QClipboard* clipboard = QGuiApplication::clipboard();
    state << clipboard->text() << QString::number(clipboard->image().cacheKey());
    return state;
}

// The open base's tables with the rows each holds, and the files of the walk's folder with
// their sizes: what a click wrote.
QStringList writtenState(const QString& folder)
{
    QStringList state;
    if (MainDB())
        for (const db::TableDefPtr& table : MainDB()->TableDefs())
            state << table->Name() + QLatin1Char(' ')
                         + QString::number(MainDB()->OpenRecordset(table->Name(), db::dbOpenTable)->RecordCount());
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        state << file.fileName() + QLatin1Char(' ') + QString::number(file.size());
    return state;
}

// What an export shows when read back, by its kind: enough to tell a file of that kind
// holding the sample's points from an empty or foreign one.
QString readBack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QStringLiteral("nothing written");
    const QByteArray bytes = file.readAll();
    const QString kind = QFileInfo(path).suffix();
    if (kind == QLatin1String("bmp")) {
        const QImage picture(path);
        return picture.isNull() ? QStringLiteral("no picture") : QStringLiteral("a picture");
    }
    if (kind == QLatin1String("kml"))
        return bytes.contains("<kml") ? QStringLiteral("%1 placemark(s)").arg(bytes.count("<Placemark>"))
                                      : QStringLiteral("no KML document");
    if (kind == QLatin1String("gtm"))
        return bytes.contains("TrackMaker") ? QStringLiteral("a TrackMaker file") : QStringLiteral("no TrackMaker file");
    if (kind == QLatin1String("scr"))
        return QStringLiteral("%1 point(s)").arg(bytes.count("_.point "));
    int lines = 0;
    for (const QByteArray& line : bytes.split('\n'))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    return QStringLiteral("%1 line(s)").arg(lines);
}

// The kinds an export of points is written in, told by the file's ending, and what the
// files of the sample's one located site read back.
const char* const kPointKinds[] = {"kml", "gtm", "scr", "bmp", "csv"};
const QString kEachKindRead =
    QStringLiteral("kml: 1 placemark(s)|gtm: a TrackMaker file|scr: 1 point(s)|bmp: a picture|csv: 2 line(s)");

struct Timing
{
    QString what;
    qint64 ms;
};

class Walk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = folder.file(QStringLiteral("Demo.obx"));
        ASSERT_TRUE(MakeSampleBase(base));
    }

    void TearDown() override { finish(); }

    // Ends the program as closing its main window does, and tells any service found
    // missing from its start-up on.
    void finish()
    {
        if (!window)
            return;
        endProgram(wiring, user, window);
        EXPECT_EQ(reports->reports().join(QLatin1Char('\n')).toStdString(), "") << "a service was found missing";
        reports.reset();
    }

    // The program's start-up (see startProgram), timed, and every slot it must fill.
    void start(const QString& path, const QString& addins = QString())
    {
        reports = std::make_unique<ServiceReports>();
        QElapsedTimer clock;
        clock.start();
        startProgram(wiring, user, window, path, addins);
        timings.append({QStringLiteral("start-up to the main window"), clock.elapsed()});
        // A slot reports its first miss only: one left empty is named here as well.
        for (const services::SlotState& slot : services::declaredSlots())
            EXPECT_TRUE(slot.filled) << slot.name.toStdString() << " is left empty by the start-up";
    }

    QTreeWidget& tree() { return *window->TreeView1(); }

    bool pickNode(const QString& key, bool open) { return support::pickNode(tree(), key, open); }
    static void click(QToolBar* bar, QAction* action) { support::clickButton(bar, action); }
    QWidget* active() { return support::activeChild(*window->MdiArea()); }

    // The window's class and, for a query window, the records it shows.
    QString seen(QWidget* opened)
    {
        if (auto* query = qobject_cast<Form1*>(opened)) {
            QTableView* grid = query->Requete1() ? query->Requete1()->MSGridRun() : nullptr;
            if (grid && grid->isVisible())
                return QStringLiteral("Form1, %1 rows").arg(grid->model()->rowCount());
        }
        return classOf(opened);
    }

    // Triggers each enabled, visible entry of the window's menus and toolbars and of the
    // main window's record toolbar as the window has it. Faults: an entry kept off on
    // purpose that is enabled, an entry that closes its window unasked. Each entry that
    // showed nothing with the first record of each list picked (no window, question,
    // dialog, copy, file, change of what the user sees or of the base's rows) goes to
    // `quiet`.
    QStringList walkEntries(QWidget* walked, const QString& where, QStringList& quiet)
    {
        const QPointer<QWidget> under = walked;
        QStringList faults;
        QList<QPointer<QAction>> entries = entriesOf(under);
        // The main window's record toolbar serves the windows of its work area.
        if (under != window.get() && window->isVisible())
            entries << entriesOf(window->tbform1());
        for (QWidget* holder : {static_cast<QWidget*>(under), static_cast<QWidget*>(window->tbform1())})
            for (QAction* action : holder->findChildren<QAction*>())
                if (listed(action->text()))
                    keptOffSeen.insert(plain(action->text()));
        // A record picked in each list of the window before an entry is looked at, as a
        // user picks one before a command: what the entry offers follows the pick.
        const auto pickRecords = [&] {
            for (QAbstractItemView* view : under->findChildren<QAbstractItemView*>())
                if (view->isVisible() && view->model() && view->model()->rowCount() > 0
                    && (!view->currentIndex().isValid() || (view->selectionModel() && !view->selectionModel()->hasSelection())))
                    pickFirst(*view);
        };
        // An entry may rebuild its menu: those it took away are passed over.
        for (const QPointer<QAction>& entry : entries) {
            pickRecords();
            if (!entry || !entry->isEnabled() || !entry->isVisible() || (entry->text().isEmpty() && entry->toolTip().isEmpty()))
                continue;
            // A tab or a mode that brings the entry shows its own lists: picked again.
            if (!bringWithin(under, entry))
                continue;
            pickRecords();
            if (!entry || !reachable(entry))
                continue;
            const QString text = entry->text().isEmpty() ? entry->toolTip() : entry->text();
            if (ending(text))
                continue;
            if (listed(text)) {
                faults << where + QStringLiteral(": '") + text + QStringLiteral("' is listed as kept off but is enabled");
                continue;
            }
            // The clipboard emptied, so that a copy shows.
            QGuiApplication::clipboard()->clear();
            // The entry's own window brought forward, as the user's click would.
            if (auto* frame = qobject_cast<QMdiSubWindow*>(under->parentWidget()))
                window->MdiArea()->setActiveSubWindow(frame);
            settle();
            const QList<QWidget*> before = shownWindows(*window);
            const QStringList stateBefore = stateOf(under) + stateOf(window.get()) + writtenState(folder.path());
            const int effectsBefore = user->effects();
            entry->trigger();
            settle();
            if (!under || !under->isVisible())
                return faults << where + QStringLiteral(": '") + text + QStringLiteral("' closed the window");
            const QList<QWidget*> after = shownWindows(*window);
            bool opened = false;
            for (QWidget* shownAfter : after) {
                if (before.contains(shownAfter))
                    continue;
                opened = true;
                if (shownAfter == window.get() || shownAfter == under)
                    continue;
                if (auto* frame = qobject_cast<QMdiSubWindow*>(shownAfter->parentWidget()))
                    frame->close();
                else
                    shownAfter->close();
            }
            settle();
            const bool acted = opened || user->effects() != effectsBefore
                               || stateOf(under) + stateOf(window.get()) + writtenState(folder.path()) != stateBefore;
            if (!acted)
                quiet << where + QStringLiteral(": '") + text + QStringLiteral("'");
        }
        return faults;
    }

    // The entry triggered once for each kind of points' file, the user naming the file
    // stem.kind; what each file read back shows.
    QString exportEachKind(QAction* entry, const QString& stem)
    {
        QStringList read;
        for (const char* kind : kPointKinds) {
            const QString file = folder.file(stem + QLatin1Char('.') + q(kind));
            user->files = {file};
            entry->trigger();
            settle();
            read << q(kind) + QStringLiteral(": ") + readBack(file);
        }
        return read.join(QLatin1Char('|'));
    }

    // The base window of the individuals, and a double click on its first record: the
    // window that shows then.
    QString openFirstIndividual()
    {
        pickNode(q("Individus"), true);
        auto* records = qobject_cast<Form1*>(active());
        if (!records)
            return QStringLiteral("no base window");
        QTableView* grid = records->Requete1()->MSGridRun();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        settle();
        return seen(active());
    }

    // The image window a click opened, closed again: its class, or that none showed.
    QString imageWindowClosed()
    {
        images::Form11* image = shown<images::Form11>(*window);
        if (!image)
            return QStringLiteral("no image window");
        image->close();
        settle();
        return QStringLiteral("images::Form11 shown");
    }

    // Runs a row and keeps its time.
    template <typename F>
    QString timed(const QString& what, F&& run)
    {
        QElapsedTimer clock;
        clock.start();
        const QString result = run();
        timings.append({what, clock.elapsed()});
        return result;
    }

    void writeTimings()
    {
        std::sort(timings.begin(), timings.end(), [](const Timing& a, const Timing& b) { return a.ms > b.ms; });
        std::cout << "Slowest windows:\n";
        for (int i = 0; i < std::min<qsizetype>(5, timings.size()); ++i)
            std::cout << "  " << timings[i].ms << " ms  " << timings[i].what.toStdString() << "\n";
    }

    support::TempFolder folder;
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    QString base;
    std::unique_ptr<ProgramWiring> wiring;
    std::unique_ptr<User> user;
    std::unique_ptr<MDIForm1> window;
    std::unique_ptr<ServiceReports> reports;
    QList<Timing> timings;
    QSet<QString> keptOffSeen;
};

// The older base the import reads: the two type tables of its layout.
bool writeOlderBase(const QString& path)
{
    using support::JetColumn;
    using Kind = JetColumn::Kind;
    return support::writeJet4File(
        path, {{QStringLiteral("TypesMort"),
                {{QStringLiteral("ID TypeMort"), Kind::Long}, {QStringLiteral("Type mortalité"), Kind::Text}},
                {{1, QStringLiteral("Chablis")}}},
               {QStringLiteral("TypesBiol"),
                {{QStringLiteral("ID TypBio"), Kind::Long}, {QStringLiteral("Type biologique"), Kind::Text}},
                {{1, q("Phanérophyte")}}}});
}

// The tab strip of a query window's result views.
QTabBar* viewTabs(const Form1& query)
{
    for (QTabBar* tabs : query.findChildren<QTabBar*>())
        if (Form1::TabIndex(tabs, QStringLiteral("data")) >= 0)
            return tabs;
    return nullptr;
}

QStringList moduleNames()
{
    QStringList names;
    for (const AddinInfo& slot : TabAddins)
        names << slot.NomModule;
    return names;
}

// A drag with the left button on a map's picture, from one place to another in degrees.
void dragOnMap(Cartographie& map, QPointF from, QPointF to)
{
    const mapview::MapGeometry& g = map.state().geometry;
    const QPoint start(g.LongDtoPicture(from.x()), g.LatDtoPicture(from.y()));
    const QPoint end(g.LongDtoPicture(to.x()), g.LatDtoPicture(to.y()));
    QWidget* picture = map.Picture1();
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, start);
    for (const QPointF at : {QPointF(start + end) / 2, QPointF(end)}) {
        QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
    }
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, end);
}

// A click on the tab whose data is the key; false when the strip has none.
bool clickTab(QTabBar* tabs, const QString& key)
{
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabData(i).toString() == key) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            settle();
            return true;
        }
    return false;
}

// A click on a node of a tree, shown first.
void clickNode(QTreeWidget& tree, QTreeWidgetItem* node)
{
    node->setExpanded(true);
    if (node->parent())
        node->parent()->setExpanded(true);
    tree.scrollToItem(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    settle();
}

// The structure editor's property row of a code; -1 for none.
int propertyRow(const structure::Form12& editor, int code)
{
    const QTableWidget* page = editor.MSFlexGrid3();
    for (int row = 0; row < page->rowCount(); ++row)
        if (const QTableWidgetItem* item = page->item(row, 0); item && item->data(structure::kRowDataRole).toInt() == code)
            return row;
    return -1;
}

QString propertyText(const structure::Form12& editor, int code)
{
    const int row = propertyRow(editor, code);
    const QTableWidgetItem* item = row >= 0 ? editor.MSFlexGrid3()->item(row, 1) : nullptr;
    return item ? item->text() : QString();
}

// A press on the property row of a code, then on its "..." button; false without the row
// or the button.
bool pressPropertyButton(structure::Form12& editor, int code)
{
    const int row = propertyRow(editor, code);
    if (row < 0)
        return false;
    QTableWidget* page = editor.MSFlexGrid3();
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->visualRect(page->model()->index(row, 0)).center());
    QToolButton* button = editor.Picture3();
    if (button->isHidden())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    return true;
}

TEST_F(Walk, EveryPathOpensItsWindowAndEveryEntryIsClicked)
{
    start(base);
    ASSERT_TRUE(MainDB());
    EXPECT_EQ(QFileInfo(MainDB()->Name()).fileName(), QStringLiteral("Demo.obx"));
    EXPECT_TRUE(user->messages.isEmpty()) << user->messages.join(QLatin1Char('\n')).toStdString();

    Form1* query = nullptr;
    QPointer<structure::Form12> structureEditor;
    QPointer<recordeditor::Form7> editor;
    QString photoKey;
    QStringList faults;
    QStringList quiet;
    struct Row
    {
        const char* path;
        QString expected;
        std::function<QString()> run;
        bool entries = true; // the entries of the window it opens are walked
    };
    const auto node = [&](const char* key) {
        return [this, key]() -> QString {
            if (!pickNode(q(key), true))
                return QStringLiteral("no node ") + q(key);
            return seen(active());
        };
    };
    const QList<Row> rows = {
        {"main window: menus, toolbars and tree", QStringLiteral("MDIForm1"), [&] { return classOf(window.get()); }},
        {"main tree: Botanistes", QStringLiteral("Form10"), node("Botanistes")},
        {"main tree: Taxons", QStringLiteral("Form2"), node("Taxons")},
        {"main tree: Localités", QStringLiteral("Form9"), node("Localités")},
        {"main tree: Individus", QStringLiteral("Form1, 3 rows"), node("Individus")},
        {"main tree: Herbiers", QStringLiteral("Form1, 2 rows"), node("Herbiers")},
        {"main tree: Inventaires", QStringLiteral("Form1, 3 rows"), node("Inventaires")},
        {"main tree: Requête, Toolbar2 add", QStringLiteral("Form1"),
         [&]() -> QString {
             pickNode(q("Requête"), false);
             click(window->Toolbar2(), window->Toolbar2Button(QStringLiteral("add")));
             query = qobject_cast<Form1*>(active());
             return seen(query);
         },
         false},
        {"query window: Affichage, run", QStringLiteral("Form1, 3 rows"),
         [&]() -> QString {
             if (!query)
                 return QStringLiteral("no query window");
             query->Entry(QStringLiteral("mnuvue"), 0)->trigger();
             settle();
             return seen(query);
         },
         false},
        {"query window: the result views' tabs", QStringLiteral("data|picture|map"),
         [&]() -> QString {
             QTabBar* tabs = query ? viewTabs(*query) : nullptr;
             QStringList keys;
             for (int i = 0; tabs && i < tabs->count(); ++i)
                 keys << tabs->tabData(i).toString();
             return keys.join(QLatin1Char('|'));
         },
         false},
        {"query window: tab of the pictures", QStringLiteral("images::Thumbnails shown"),
         [&]() -> QString {
             QTabBar* tabs = query ? viewTabs(*query) : nullptr;
             const int index = tabs ? Form1::TabIndex(tabs, QStringLiteral("picture")) : -1;
             if (index < 0)
                 return QStringLiteral("no picture tab");
             QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
             settle();
             for (images::Thumbnails* grid : query->findChildren<images::Thumbnails*>())
                 if (grid->isVisible())
                     return QStringLiteral("images::Thumbnails shown");
             return QStringLiteral("no thumbnails shown");
         },
         false},
        {"query window: the photograph's thumbnail", QStringLiteral("the photograph's thumbnail"),
         [&]() -> QString {
             images::Thumbnails* grid = query ? query->findChild<images::Thumbnails*>() : nullptr;
             if (!grid || grid->ItemCount() < 1)
                 return QStringLiteral("no thumbnail");
             QTableWidget* cells = grid->MSFlexPicture();
             QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(cells->model()->index(0, 0)).center());
             settle();
             const QImage picture = grid->SelPicture();
             if (picture.isNull())
                 return QStringLiteral("no picture");
             return picture == images::Thumbnails::PlaceholderPicture() ? QStringLiteral("the placeholder")
                                                                        : QStringLiteral("the photograph's thumbnail");
         },
         false},
        {"query window: a thumbnail double-click", QStringLiteral("images::Form11 shown"),
         [&]() -> QString {
             images::Thumbnails* grid = query ? query->findChild<images::Thumbnails*>() : nullptr;
             if (!grid)
                 return QStringLiteral("no thumbnails");
             QTableWidget* cells = grid->MSFlexPicture();
             QTest::mouseDClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(cells->model()->index(0, 0)).center());
             settle();
             return imageWindowClosed();
         },
         false},
        {"query window: Répertoire des Images", QStringLiteral("Répertoires Images, the base's folder"),
         [&]() -> QString {
             ScriptedWizard wizard;
             QString paths;
             wizard.script = [&paths](Cl_Editions& tab) {
                 paths = tab.Count() > 0 ? tab.Item(0)->value().toString() : QString();
                 return 0;
             };
             query->Entry(QStringLiteral("mnufic"), 8)->trigger();
             settle();
             return wizard.captions.join(QLatin1Char(',')) + QStringLiteral(", ")
                    + (QDir(paths).absolutePath() == QDir(folder.path()).absolutePath() ? QStringLiteral("the base's folder") : paths);
         },
         false},
        {"query window: Exporter... on the data view", QStringLiteral("csv: 4 line(s)"),
         [&]() -> QString {
             clickTab(viewTabs(*query), QStringLiteral("data"));
             const QString file = folder.file(QStringLiteral("resultat.csv"));
             user->files = {file};
             query->Entry(QStringLiteral("mnufic"), 6)->trigger();
             settle();
             return QStringLiteral("csv: ") + readBack(file);
         },
         false},
        {"query window: insertmap, a region drawn", QStringLiteral("Créer une requête région, Nouvelle Région, 4 conditions, 3 rows"),
         [&]() -> QString {
             // Back to the design of the query, on its conditions' page.
             window->tbform1Button(QStringLiteral("mode"))->trigger();
             settle();
             clickTab(query->TabStrip1(), QStringLiteral("query"));
             QAction* insert = nullptr;
             if (QAction* add = window->tbform1Button(QStringLiteral("add")); add && add->menu())
                 for (QAction* entry : add->menu()->actions())
                     if (entry->objectName() == QLatin1String("insertmap"))
                         insert = entry;
             if (!insert || !insert->isVisible() || !insert->isEnabled())
                 return QStringLiteral("insertmap not offered");
             ScriptedWizard wizard;
             wizard.script = [](Cl_Editions&) { return int(models::kWizardFinished); };
             user->keepOpen = [](QWidget* modal) { return qobject_cast<Form3*>(modal) != nullptr; };
             QString caption;
             // The region around the sample's site, drawn on the dialog's world map.
             QTimer::singleShot(0, window.get(), [&caption] {
                 Form3& dialog = Form3::instance();
                 caption = dialog.windowTitle();
                 EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                 dragOnMap(*dialog.Cartographie1(), QPointF(-10, 55), QPointF(10, 40));
                 if (dialog.isVisible())
                     dialog.reject();
             });
             insert->trigger();
             settle();
             user->keepOpen = nullptr;
             const int conditions = int(query->TextSQLWhere().count(QRegularExpression(QStringLiteral("\\.(LongDD|LatDD)\t"))));
             query->setModeRun(true);
             settle();
             clickTab(viewTabs(*query), QStringLiteral("data"));
             return caption + QStringLiteral(", ") + wizard.captions.join(QLatin1Char(','))
                    + QStringLiteral(", %1 conditions, ").arg(conditions)
                    + seen(query).section(QStringLiteral(", "), 1);
         },
         false},
        {"query window: tab of the map", QStringLiteral("Cartographie shown, 1 point(s)"),
         [&]() -> QString {
             QTabBar* tabs = query ? viewTabs(*query) : nullptr;
             if (!tabs || Form1::TabIndex(tabs, QStringLiteral("map")) < 0)
                 return QStringLiteral("no map tab");
             QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Form1::TabIndex(tabs, QStringLiteral("map"))).center());
             settle();
             for (Cartographie* map : query->findChildren<Cartographie*>())
                 if (map->isVisible())
                     return QStringLiteral("Cartographie shown, %1 point(s)").arg(map->points().Rows());
             return QStringLiteral("no map shown");
         },
         false},
        {"query window: Exporter... on the map view, each kind", kEachKindRead,
         [&]() -> QString {
             return exportEachKind(query->Entry(QStringLiteral("mnufic"), 6), QStringLiteral("points"));
         },
         false},
        {"query window: Exporter la Carte, and a name of no kind", QStringLiteral("kml: 1 placemark(s), points.txt refused"),
         [&]() -> QString {
             QAction* entry = query->Entry(QStringLiteral("mnufic"), 10);
             if (!entry->isVisible() || !entry->isEnabled())
                 return QStringLiteral("Exporter la Carte not offered");
             const QString file = folder.file(QStringLiteral("carte.kml"));
             user->files = {file};
             entry->trigger();
             settle();
             const QString written = QStringLiteral("kml: ") + readBack(file);
             const QString other = folder.file(QStringLiteral("points.txt"));
             user->files = {other};
             const qsizetype told = user->messages.size();
             entry->trigger();
             settle();
             const bool refused = !QFileInfo::exists(other) && user->messages.size() == told + 1
                                  && user->messages.last().contains(QStringLiteral(".kml, .gtm, .scr, .bmp ou .csv"));
             return written + (refused ? QStringLiteral(", points.txt refused") : QStringLiteral(", points.txt taken"));
         }},
        {"locality browser: its map pane",
         QStringLiteral("Cartographie shown, points shown, selection shown, #0000ff and #00ffff, adding allowed, 1 point(s)"),
         [&]() -> QString {
             pickNode(q("Localités"), true);
             auto* browser = qobject_cast<Form9*>(active());
             if (!browser)
                 return QStringLiteral("no locality browser");
             Cartographie* map = browser->Cartographie1();
             if (!map || !map->isVisible())
                 return QStringLiteral("no map shown");
             // As the browser loads it: the points shown in blue, the selection in cyan,
             // a locality may be added on it.
             return QStringLiteral("Cartographie shown, points %1, selection %2, %3 and %4, adding %5, %6 point(s)")
                 .arg(map->PointVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                 .arg(map->ShowSelection ? QStringLiteral("shown") : QStringLiteral("hidden"))
                 .arg(map->PointForeColor().name(), map->PointSelectedColor().name())
                 .arg(map->AllowAddLocalite ? QStringLiteral("allowed") : QStringLiteral("refused"))
                 .arg(map->points().Rows());
         },
         false},
        {"locality browser: Exporter..., each kind", kEachKindRead + QStringLiteral("|txt: nothing written, told"),
         [&]() -> QString {
             auto* browser = qobject_cast<Form9*>(active());
             if (!browser)
                 return QStringLiteral("no locality browser");
             QAction* exporting = browser->MenuItem(QStringLiteral("mnufic"), 3);
             const QString read = exportEachKind(exporting, QStringLiteral("localites"));
             const qsizetype told = user->messages.size();
             user->files = {folder.file(QStringLiteral("localites.txt"))};
             exporting->trigger();
             settle();
             return read + QStringLiteral("|txt: ") + readBack(folder.file(QStringLiteral("localites.txt")))
                    + (user->messages.size() == told + 1 ? QStringLiteral(", told") : QStringLiteral(", not told"));
         }},
        {"main tree: Individus, Toolbar2 add", QStringLiteral("recordeditor::Form7"),
         [&]() -> QString {
             pickNode(q("Individus"), false);
             click(window->Toolbar2(), window->Toolbar2Button(QStringLiteral("add")));
             return seen(active());
         }},
        {"base window Individus: double click on the first record", QStringLiteral("recordeditor::Form7"),
         [&]() -> QString {
             return openFirstIndividual();
         }},
        {"record editor: the Viewer tab on the photograph's record", QStringLiteral("Viewer showing Quercus-robur-P1-1.jpg"),
         [&]() -> QString {
             openFirstIndividual();
             editor = qobject_cast<recordeditor::Form7*>(active());
             if (!editor)
                 return QStringLiteral("no record editor");
             QTreeWidgetItem* photo = nullptr;
             for (QTreeWidgetItemIterator it(editor->TreeView1()); *it && !photo; ++it)
                 if (NodeKey(*it).endsWith(QLatin1String("-Images")))
                     photo = *it;
             photoKey = photo ? NodeKey(photo) : QString();
             if (!photo)
                 return QStringLiteral("no photograph's record");
             clickNode(*editor->TreeView1(), photo);
             clickTab(editor->TabStrip1()->tabBar(), QStringLiteral("Viewer"));
             if (editor->SelectedTab() != QLatin1String("Viewer") || !editor->Viewer1())
                 return QStringLiteral("no Viewer tab");
             return QStringLiteral("Viewer showing ") + QFileInfo(editor->Viewer1()->NomFichier()).fileName();
         },
         false},
        {"record editor: an image field's double-click", QStringLiteral("images::Form11 shown"),
         [&]() -> QString {
             if (!editor || photoKey.isEmpty())
                 return QStringLiteral("no record editor");
             clickTab(editor->TabStrip1()->tabBar(), QStringLiteral("Item"));
             recordeditor::RecordFieldGrid& grid = *editor->MSFlexGrid1();
             int row = -1;
             const int header = editor->NodeRow(photoKey);
             for (int r = header + 1; header >= 0 && r < grid.rowCount() && editor->RowTag(r) >= 0; ++r)
                 if (grid.row(r).cells[1].text == QLatin1String("Nom de Fichier"))
                     row = r;
             if (row < 0)
                 return QStringLiteral("no image field");
             const QPoint at = grid.visualRect(grid.model()->index(row, 2)).center();
             QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
             settle();
             return imageWindowClosed();
         },
         false},
        {"record editor: a photograph dropped on the individual", QStringLiteral("Images record of Chene-2.jpg taken 2024/05/17 10:42:00"),
         [&]() -> QString {
             if (!editor)
                 return QStringLiteral("no record editor");
             // Another photograph of the oak, its shooting date in it.
             const QString dropped = folder.file(QStringLiteral("Chene-2.jpg"));
             if (!QFile::copy(folder.file(QStringLiteral("Quercus-robur-P1-1.jpg")), dropped))
                 return QStringLiteral("no photograph to drop");
             QTreeWidget& tree = *editor->TreeView1();
             QTreeWidgetItem* individual = tree.topLevelItem(0);
             tree.setCurrentItem(individual);
             const QPoint at = tree.visualItemRect(individual).center();
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(dropped)});
             QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(tree.viewport(), &enter);
             QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(tree.viewport(), &move);
             QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(tree.viewport(), &drop);
             if (!drop.isAccepted())
                 return QStringLiteral("the drop refused");
             ScriptedWizard wizard;
             QString file;
             QString taken;
             wizard.script = [&file, &taken](Cl_Editions& record) {
                 if (const auto name = record.Item(QStringLiteral("Nom de Fichier")))
                     file = QFileInfo(name->value().toString()).fileName();
                 if (const auto date = record.Item(QStringLiteral("Date Photo")))
                     taken = date->value().toString();
                 return int(models::kWizardFinished);
             };
             QMouseEvent over(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(tree.viewport(), &over);
             settle();
             QString added;
             for (const auto& [key, set] : editor->FieldSets())
                 if (key.endsWith(QLatin1String("-Images")) && key != photoKey)
                     added = key.section(QLatin1Char('-'), 1);
             // The editor closes without keeping the new record.
             EXPECT_TRUE(window->CloseChildWindows());
             settle();
             editor = nullptr;
             return (added.isEmpty() ? QStringLiteral("no record") : added + QStringLiteral(" record")) + QStringLiteral(" of ")
                    + file + QStringLiteral(" taken ") + taken;
         },
         false},
        {"?: à propos", QStringLiteral("frmSplash"),
         [&]() -> QString {
             window->mnuhelp(2)->trigger();
             settle();
             for (QWidget* shownWindow : shownWindows(*window))
                 if (classOf(shownWindow) == QLatin1String("frmSplash")) {
                     shownWindow->close();
                     return classOf(shownWindow);
                 }
             return QStringLiteral("nothing");
         },
         false},
        {"Fichier: Modifier la Base de données", QStringLiteral("structure::Form12 shown, MDIForm1 hidden"),
         [&]() -> QString {
             window->mnubase(4)->trigger();
             settle();
             structureEditor = shown<structure::Form12>(*window);
             return classOf(structureEditor) + QStringLiteral(" shown, MDIForm1 ")
                    + (window->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
         },
         false},
        {"structure editor: the descriptor dialog of a list field", QStringLiteral("Liste des descripteurs"),
         [&]() -> QString {
             if (!structureEditor)
                 return QStringLiteral("no structure editor");
             const auto fields = ModuleTabEdition(QStringLiteral("Individus"));
             const auto field = fields ? fields->Item(fields->Index(QStringLiteral("Type Biologique"))) : nullptr;
             QTreeWidgetItem* node = field ? FindNode(*structureEditor->TreeView1(), field->key()) : nullptr;
             if (!node)
                 return QStringLiteral("no node of the list field");
             clickNode(*structureEditor->TreeView1(), node);
             ScriptedWizard wizard;
             if (!pressPropertyButton(*structureEditor, 27))
                 return QStringLiteral("no descriptor row");
             return wizard.captions.join(QLatin1Char(','));
         },
         false},
        {"structure editor: the display-expression editor", QStringLiteral("structure::Form14 over [Individus], its example the page's ID1"),
         [&]() -> QString {
             if (!structureEditor)
                 return QStringLiteral("no structure editor");
             QTreeWidget& modules = *structureEditor->TreeView1();
             clickNode(modules, modules.topLevelItem(0));
             QTableWidget* list = structureEditor->MSFlexGrid2();
             const int row = ColAddin.Item(QStringLiteral("Individus")) + 1;
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
             settle();
             if (structureEditor->state().CurrentModule != QLatin1String("Individus"))
                 return QStringLiteral("no module page");
             // The page shows the display of a record, the editor the expression and the same display.
             const QString example = propertyText(*structureEditor, 12);
             QString expression;
             QString shownExample;
             bool opened = false;
             user->keepOpen = [](QWidget* modal) { return qobject_cast<structure::Form14*>(modal) != nullptr; };
             QTimer::singleShot(0, structureEditor, [&] {
                 if (auto* dialog = qobject_cast<structure::Form14*>(QApplication::activeModalWidget())) {
                     opened = true;
                     expression = dialog->Text1()->text();
                     shownExample = dialog->Label4()->text();
                     dialog->close();
                 }
             });
             const bool pressed = pressPropertyButton(*structureEditor, 12);
             user->keepOpen = nullptr;
             if (!pressed)
                 return QStringLiteral("no display-expression row");
             if (!opened)
                 return QStringLiteral("no structure::Form14");
             return QStringLiteral("structure::Form14 over ") + expression + QStringLiteral(", its example ")
                    + (shownExample == example ? QStringLiteral("the page's ") : QStringLiteral("not the page's ")) + example;
         },
         false},
        {"structure editor: Exporter la structure, then onto the open base",
         QStringLiteral("Structure.obx with the structure table, Demo.obx refused and unchanged"),
         [&]() -> QString {
             QAction* exporting =
                 structureEditor ? structureEditor->MenuFichier()->findChild<QAction*>(QStringLiteral("mnuexport")) : nullptr;
             if (!exporting)
                 return QStringLiteral("no export entry");
             const QString copy = folder.file(QStringLiteral("Structure.obx"));
             user->files = {copy};
             exporting->trigger();
             settle();
             QString result = QStringLiteral("nothing written");
             if (QFileInfo::exists(copy)) {
                 const db::DatabasePtr written = db::OpenDatabase(copy);
                 const db::RecordsetPtr rows = written->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
                 result = QStringLiteral("Structure.obx with ")
                          + (rows && !rows->IsEOF() ? QStringLiteral("the structure table") : QStringLiteral("no structure"));
                 written->Close();
             }
             const QByteArray before = support::fileDigest(base);
             const qsizetype told = user->messages.size();
             user->files = {base};
             exporting->trigger();
             settle();
             const bool refused = user->messages.size() == told + 1
                                  && user->messages.last().contains(QStringLiteral("celui de la base ouverte"));
             return result + (refused ? QStringLiteral(", Demo.obx refused") : QStringLiteral(", Demo.obx not refused"))
                    + (support::fileDigest(base) == before ? QStringLiteral(" and unchanged") : QStringLiteral(" and changed"));
         },
         false},
        {"structure editor: Interface on a module", QStringLiteral("Saisie Individus"),
         [&]() -> QString {
             if (!structureEditor)
                 return QStringLiteral("no structure editor");
             ScriptedWizard wizard;
             click(structureEditor->Toolbar1(), structureEditor->Toolbar1Button(QStringLiteral("wizard")));
             settle();
             return wizard.captions.join(QLatin1Char(','));
         },
         false},
        {"structure editor: each toolbar button and menu entry", QStringLiteral("structure::Form12 shown"),
         [&]() -> QString {
             if (!structureEditor)
                 return QStringLiteral("no structure editor");
             faults << walkEntries(structureEditor, q("structure editor"), quiet);
             return structureEditor && structureEditor->isVisible() ? QStringLiteral("structure::Form12 shown")
                                                                    : QStringLiteral("structure::Form12 closed");
         },
         false},
        {"structure editor: closed", QStringLiteral("MDIForm1 shown"),
         [&]() -> QString {
             if (!structureEditor)
                 return QStringLiteral("no structure editor");
             structureEditor->close();
             settle();
             return QStringLiteral("MDIForm1 ") + (window->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
         },
         false},
        {"Fichier: Optimiser la base de données, yes", QStringLiteral("Demo.obx open, Demo.obx.bak beside it"),
         [&]() -> QString {
             user->answers = {desktop::vbYes};
             window->mnubase(6)->trigger();
             settle();
             return (MainDB() ? QFileInfo(MainDB()->Name()).fileName() + QStringLiteral(" open") : QStringLiteral("no base"))
                    + (QFileInfo::exists(base + QStringLiteral(".bak")) ? QStringLiteral(", Demo.obx.bak beside it")
                                                                         : QString());
         },
         false},
        {"Fichier: Nouvelle Base de données", QStringLiteral("Neuve.obx open"),
         [&]() -> QString {
             user->files = {folder.file(QStringLiteral("Neuve.obx"))};
             window->mnubase(0)->trigger();
             settle();
             return MainDB() ? QFileInfo(MainDB()->Name()).fileName() + QStringLiteral(" open") : QStringLiteral("no base");
         },
         false},
        {"Fichier: Importer une base KRX, yes", QStringLiteral("Neuve.obx open with Collections,Observations"),
         [&]() -> QString {
             const QString older = folder.file(QStringLiteral("ancienne.mdb"));
             if (!writeOlderBase(older))
                 return QStringLiteral("no older base");
             user->files = {older};
             user->answers = {desktop::vbYes, desktop::vbOK};
             window->mnubase(2)->trigger();
             settle();
             return (MainDB() ? QFileInfo(MainDB()->Name()).fileName() + QStringLiteral(" open") : QStringLiteral("no base"))
                    + QStringLiteral(" with ")
                    + moduleNames().filter(QRegularExpression(QStringLiteral("^(Collections|Observations)$"))).join(QLatin1Char(','));
         },
         false},
        {"Fichier: Ouvrir une base de données", QStringLiteral("Demo.obx open"),
         [&]() -> QString {
             user->files = {base};
             window->mnubase(1)->trigger();
             settle();
             return MainDB() ? QFileInfo(MainDB()->Name()).fileName() + QStringLiteral(" open") : QStringLiteral("no base");
         },
         false},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const QString result = timed(q(row.path), row.run);
        EXPECT_EQ(result.toStdString(), row.expected.toStdString());
        EXPECT_TRUE(user->files.isEmpty()) << "a file dialog was not shown";
        EXPECT_TRUE(user->answers.isEmpty()) << "a question or report was not shown";
        user->files.clear();
        user->answers.clear();
        if (!row.entries)
            continue;
        QWidget* under = row.expected.startsWith(QLatin1String("MDIForm1")) ? window.get() : active();
        if (!under)
            continue;
        faults << walkEntries(under, q(row.path), quiet);
        // The next path starts from the main window alone, as the entries left it.
        EXPECT_TRUE(window->CloseChildWindows());
        for (QWidget* other : shownWindows(*window))
            if (other != window.get())
                other->close();
        settle();
    }
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
    // The entries kept off are there to be seen, not taken away.
    for (const KeptOff& off : kKeptOff)
        EXPECT_TRUE(keptOffSeen.contains(plain(q(off.entry)))) << off.entry;
    // Every entry acts, or its effect is one the walk cannot see (listed with the reason).
    QStringList unexplained;
    QSet<const Unseen*> explained;
    for (const QString& entry : quiet) {
        if (const Unseen* listed = unseen(entry))
            explained.insert(listed);
        else
            unexplained << entry;
    }
    EXPECT_EQ(unexplained.join(QLatin1Char('\n')).toStdString(), "") << "entries that showed no effect with a record picked";
    // A reason no entry needs any more goes, so that the list stays true.
    for (const Unseen& entry : kUnseen)
        EXPECT_TRUE(explained.contains(&entry)) << entry.entry << " is listed as quiet but acted";
    writeTimings();
}

// The windows a user reaches from the main tree, by node and window class.
struct Reached
{
    const char* node;
    const char* window;
};
const Reached kReached[] = {
    {"Botanistes", "Form10"}, {"Taxons", "Form2"}, {"Localités", "Form9"}, {"Individus", "Form1"},
};

// Bad input: each run starts the program on the sample as a user may find it, and every
// window of the main tree still opens, without a question.
TEST_F(Walk, BadInputLeavesEveryWindowReachable)
{
    struct Run
    {
        const char* what;
        std::function<void()> prepare;
        QString addins;          // the plug-ins' folder; empty: the program's
        QStringList messages;    // what the user is told at the opening
        std::function<void()> check; // once the program shows the base
    };
    support::TempFolder emptyAddins;
    const QString missing = QStringLiteral(" est introuvable dans le répertoire ") + emptyAddins.path() + QStringLiteral("\r\n");
    QByteArray newerBefore;
    const QList<Run> runs = {
        {"an empty add-ins folder", [] {}, emptyAddins.path(),
         {QStringLiteral("La DLL Parcelor") + missing, QStringLiteral("La DLL Sorbanel") + missing,
          QStringLiteral("La DLL Vistrel") + missing},
         [] {
             // The plug-ins' modules stay, locked.
             QStringList locked;
             for (const AddinInfo& slot : TabAddins)
                 if (slot.Lockable)
                     locked << slot.NomModule;
             locked.sort();
             EXPECT_EQ(locked.join(QLatin1Char(',')).toStdString(), "Herbiers,Images,Inventaires");
         }},
        {"every image and map file of the sample removed",
         [&] {
             for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files))
                 ASSERT_TRUE(QFile::remove(folder.file(name))) << name.toStdString();
         },
         QString(), {},
         [this] {
             // The photograph gone, the query's thumbnail is the placeholder and a double
             // click on it opens no image window.
             pickNode(q("Requête"), false);
             click(window->Toolbar2(), window->Toolbar2Button(QStringLiteral("add")));
             auto* query = qobject_cast<Form1*>(active());
             ASSERT_TRUE(query);
             query->Entry(QStringLiteral("mnuvue"), 0)->trigger();
             settle();
             ASSERT_TRUE(clickTab(viewTabs(*query), QStringLiteral("picture")));
             images::Thumbnails* grid = query->findChild<images::Thumbnails*>();
             ASSERT_TRUE(grid && grid->ItemCount() >= 1);
             QTableWidget* cells = grid->MSFlexPicture();
             const QPoint first = cells->visualRect(cells->model()->index(0, 0)).center();
             QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, first);
             EXPECT_EQ(grid->SelPicture(), images::Thumbnails::PlaceholderPicture());
             QTest::mouseDClick(cells->viewport(), Qt::LeftButton, {}, first);
             settle();
             EXPECT_EQ(imageWindowClosed().toStdString(), "no image window");
             EXPECT_TRUE(window->CloseChildWindows());
             settle();
         }},
        {"a base of a newer layout",
         [&] {
             {
                 const db::DatabasePtr file = db::OpenDatabase(base);
                 file->setProperty(QString::fromLatin1(schema::kLayoutVersionProperty), QStringLiteral("99"));
                 file->Close();
             }
             newerBefore = support::fileDigest(base);
         },
         QString(), {}, [] {}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        run.prepare();
        start(base, run.addins);
        ASSERT_TRUE(MainDB());
        QStringList told = user->messages;
        told.sort();
        EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), run.messages.join(QLatin1Char('\n')).toStdString());
        user->messages.clear();
        run.check();
        for (const Reached& reached : kReached) {
            SCOPED_TRACE(reached.node);
            ASSERT_TRUE(pickNode(q(reached.node), true));
            EXPECT_EQ(classOf(active()), q(reached.window));
            if (auto* browser = qobject_cast<Form9*>(active())) {
                EXPECT_TRUE(browser->Cartographie1() && browser->Cartographie1()->isVisible());
            }
        }
        EXPECT_EQ(user->messages.join(QLatin1Char('\n')).toStdString(), "");
        finish();
    }
    EXPECT_EQ(support::fileDigest(base), newerBefore) << "the base of a newer layout was written";
}

} // namespace
} // namespace releasetest
