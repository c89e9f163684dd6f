#pragma once

// The small taxonomy of the model's tests (Rosaceae > Rosa > alba > var. alba; canina,
// repens and arvensis under Rosa, arvensis a synonym of repens, itself one of canina) with
// a second family and genus, as the windows see it: the model installed as the program's
// taxon model, its base as the open base, and questions answered by the test.

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "registry/host_services.h"
#include "support/fake_browser_host.h"
#include "support/scripted_messages.h"
#include "taxonomy/taxon_fixture.h"
#include "widgets/browsers/browser_pieces.h"

namespace taxonwindowtest {

using namespace taxontest;

struct TaxonWindowFixture : TaxonFixture
{
    qint32 apiaceae = addTaxon(t, "Apiaceae", 1, 0, "Apiaceae");
    qint32 rubus = addTaxon(t, "Rubus", 2, family, "Rubus", "L.");
    services::Installed<editing::TaxonNames> names{model.get()};
    support::ScriptedMessages messages;

    TaxonWindowFixture() { ::SetMainDB(t.base); }
    ~TaxonWindowFixture() override { ::SetMainDB(nullptr); }
};

using FakeHost = support::FakeBrowserHost;

// The centre of a node in its tree's viewport.
inline QPoint nodePoint(const QTreeWidget& tree, const QTreeWidgetItem* node)
{
    return tree.visualItemRect(node).center();
}

} // namespace taxonwindowtest
