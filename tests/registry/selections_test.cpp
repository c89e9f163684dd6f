// Floating selections: editing identifier lists by mode, and showing a module's
// selection on the main tree.

#include <gtest/gtest.h>

#include <QSet>

#include "registry/selections.h"
#include "registry_fixture.h"

namespace registrytest {
namespace {

// Mode 0 replaces the list, 1 appends even repeated items, 2 removes every whole-item match, 3
// keeps the identifiers found in the list in the identifiers' order, 4 appends only new items;
// another mode only trims the list. An empty list takes the identifiers for modes 1 and 3.
// Identifiers not starting with a positive number give an empty result.
TEST(SelectionListEdit, ChangesTheListByMode)
{
    struct Case
    {
        const char* label;
        const char* ids;
        const char* list;
        qint16 mode;
        const char* expected;
    };
    const Case cases[] = {
        {"replace", "3,4", "1,2,3", 0, "3,4"},
        {"add", "3,4", "1,2,3", 1, "1,2,3,3,4"},
        {"remove", "3,4", "1,2,3", 2, "1,2"},
        {"keep the common ones", "3,4", "1,2,3", 3, "3"},
        {"add without repeating", "3,4", "1,2,3", 4, "1,2,3,4"},
        {"remove takes every equal item", "3", "1,2,3,3,4", 2, "1,2,4"},
        {"remove compares whole items", "3", "13,3,33,3", 2, "13,33"},
        {"common ones in the order of the identifiers", "9,2,13", "1,2,3,9", 3, "9,2"},
        {"common ones compare whole items", "3", "13,33", 3, ""},
        {"an unknown mode keeps the list", "3,4", " 1,2 ", 7, "1,2"},
        {"an empty list takes the identifiers (add)", "3,4", "", 1, "3,4"},
        {"an empty list takes the identifiers (common)", "3,4", "", 3, "3,4"},
        {"an empty list stays empty on remove", "3,4", "", 2, ""},
        {"blanks and commas trimmed at both ends", ",3,4, ", "", 0, "3,4"},
        {"removing everything", "1,2", "1,2", 2, ""},
        {"a list starting with 0", "0,4", "", 0, ""},
        {"a list starting with a word", "a,4", "", 0, ""},
        {"a list starting with a negative number", "-3,4", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QString list = QString::fromUtf8(c.list);
        // The list is edited in place through its reference, so the check reads it back
        // afterwards.
        SelectionListEdit(QString::fromUtf8(c.ids), list, c.mode);
        EXPECT_EQ(list.toStdString(), c.expected);
    }
}

// Records which nodes the code under test sets bold or expands, since the base fake ignores both.
class BoldTree : public FakeMainTree
{
public:
    QSet<QString> bold;
    QSet<QString> expanded;
    void SetNodeBold(const QString& key, bool on) override
    {
        if (on)
            bold.insert(key);
        else
            bold.remove(key);
    }
    // Only expansion is recorded; a collapse leaves the set unchanged.
    void SetNodeExpanded(const QString& key, bool on) override
    {
        if (on)
            expanded.insert(key);
    }
};

class Selections : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        // Two modules are registered with their slot index, and the collection is rebuilt from the
        // table once both are in.
        for (const char* name : {"Individus", "Relevés de terrain"}) {
            AddinInfo slot;
            slot.NomModule = QString::fromUtf8(name);
            slot.Index = qint16(TabAddins.size());
            TabAddins.push_back(std::move(slot));
        }
        RebuildColAddin();
        // This tree replaces the fixture's for the test; TearDown puts the previous one back
        // before the base fixture restores its own.
        previous = services::install<registry::MainTree>(&boldTree);
        boldTree.nodes.insert(QStringLiteral("Sélections"), Node{});
        // The module's node is keyed by its name plus "-self" under "Sélections", with a caption
        // showing a count of 0.
        boldTree.nodes.insert(QStringLiteral("Relevés de terrain-self"),
                              Node{QStringLiteral("Sélections"), QStringLiteral("Relevés de terrain < 0 >"), QString()});
    }
    void TearDown() override
    {
        services::install<registry::MainTree>(previous);
        RegistryTest::TearDown();
    }

    BoldTree boldTree;
    registry::MainTree* previous = nullptr;
};

// Loading "4,9,12" stores the list, found again without regard to letter case, writes the count 3
// into the caption, sets the node bold and expands "Sélections"; an empty list brings back a count
// of 0 in normal type.
TEST_F(Selections, LoadingShowsTheCountInBoldAndEmptyingInNormalType)
{
    const QString module = QStringLiteral("Relevés de terrain");
    const QString node = module + QStringLiteral("-self");
    LoadSelections(module, QStringLiteral("4,9,12"));
    EXPECT_EQ(ModuleSelection(module), QStringLiteral("4,9,12"));
    EXPECT_EQ(ModuleSelection(QStringLiteral("relevés de terrain")), QStringLiteral("4,9,12"));
    EXPECT_EQ(boldTree.nodes[node].text, QStringLiteral("Relevés de terrain < 3 >"));
    EXPECT_TRUE(boldTree.bold.contains(node));
    EXPECT_TRUE(boldTree.expanded.contains(QStringLiteral("Sélections")));

    LoadSelections(module, QString());
    EXPECT_EQ(ModuleSelection(module), QString());
    EXPECT_EQ(boldTree.nodes[node].text, QStringLiteral("Relevés de terrain < 0 >"));
    EXPECT_FALSE(boldTree.bold.contains(node));

    // A module the registry does not hold has no selection, and shows none.
    LoadSelections(QStringLiteral("Carnets"), QStringLiteral("1"));
    // "Carnets" is not in the registry, so nothing is stored for it.
    EXPECT_EQ(ModuleSelection(QStringLiteral("Carnets")), QString());
}

} // namespace
} // namespace registrytest
