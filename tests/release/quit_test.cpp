// The program quit by its file menu with every kind of window open: the module windows
// of the main tree, the three browsers and a record editor. Quitting asks only the record
// editors with changes; the browsers go with the main window, without closing steps of
// their own. A program of its own: once the application's event loop has been left, every
// later modal loop of the process returns at once.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>

#include "query/components/result_grid.h"
#include "query/window/query_window.h"
#include "registry/host_services.h"
#include "running_fixture.h"

namespace releasetest {
namespace {

class Quitting : public Running
{
protected:
    // Runs the program's event loop with the quit entry clicked as its first event; the
    // loop's exit code, or -1 when a guard had to end a loop the quit left running.
    int quitThroughTheMenu()
    {
        QTimer::singleShot(0, window.get(), [this] { window->mnufichier()->trigger(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        guard.start(30000);
        return QApplication::exec();
    }
};

TEST_F(Quitting, WithEveryWindowOpenEndsTheProgramWithoutAQuestion)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QList<QPointer<QWidget>> opened;
    QStringList modules;
    for (const AddinInfo& slot : TabAddins)
        modules << slot.NomModule;
    ASSERT_GE(modules.size(), 5) << "the sample's plug-in modules";
    for (const QString& key : modules + QStringList{QStringLiteral("Taxons"), QString::fromUtf8("Localités"),
                                                    QStringLiteral("Botanistes")}) {
        QWidget* child = open(key);
        ASSERT_TRUE(child) << key.toStdString();
        opened << child;
    }

    // A record editor, from a double click on the first record of the individuals.
    auto* records = qobject_cast<Form1*>(opened.first().data());
    ASSERT_TRUE(records && records->Requete1());
    records->parentWidget()->setFocus();
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(records->parentWidget()));
    QTableView* grid = records->Requete1()->MSGridRun();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    settle();
    ASSERT_EQ(registry::OpenRecordEditors().Count(), 1);
    QPointer<QWidget> editor = support::activeChild(*window->MdiArea());
    ASSERT_TRUE(editor);
    opened << editor;
    const qsizetype asked = user->messages.size();

    EXPECT_EQ(quitThroughTheMenu(), 0) << "the quit left the event loop running";
    settle();

    EXPECT_EQ(user->messages.mid(asked), QStringList()) << "nothing was left unsaved";
    EXPECT_FALSE(window->isVisible());
    for (const QPointer<QWidget>& child : opened)
        EXPECT_TRUE(!child || !child->isVisible()) << (child ? child->metaObject()->className() : "");
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
    EXPECT_FALSE(MainDB());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()) << top->metaObject()->className() << " " << top->windowTitle().toStdString();
}

} // namespace
} // namespace releasetest
