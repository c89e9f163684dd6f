// Tabedition: Add and its defaults, lookups by position, numeric text, column name and
// caption, the bounds of InsertItem and Remove, shared fields, the walk over the items,
// and the events with and without listeners.

#include <memory>

#include <QStringList>
#include <gtest/gtest.h>

#include "contract/field_tab.h"

namespace {

// An empty column leaves the stored column empty, so Champ() falls back to the caption.
std::shared_ptr<ChampEdition> field(const QString& caption, const QString& column = QString())
{
    auto f = std::make_shared<ChampEdition>();
    f->caption = caption;
    f->setChamp(column);
    return f;
}

// Lists the captions in NewEnum order, so tests can compare a whole tab's contents and order in
// one expectation.
QStringList captions(const Tabedition& tab)
{
    QStringList names;
    for (const auto& item : tab.NewEnum())
        names.append(item->caption);
    return names;
}

// a, b, c
class TabeditionOfThree : public ::testing::Test
{
protected:
    // Runs before each fixture test, so every test starts from a fresh tab holding a, b and c in
    // that order.
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c"})
            tab.AppendItem(field(QString::fromLatin1(name)));
    }
    Tabedition tab;
};

} // namespace

// Add rewrites the caller's column string in place, without brackets. A Missing value is stored as
// Null, and leaving out the last argument gives a field that allows Null and has no flags.
TEST(Tabedition, AddWithBracketedColumnAndNothingElse)
{
    Tabedition tab;
    QString column = QStringLiteral("[Date récolte]");
    tab.Add(QStringLiteral("Date"), ct_date, Variant::missing(), QString(), column);
    EXPECT_EQ(column, QStringLiteral("Date récolte")); // written back to the caller
    ASSERT_EQ(tab.count(), 1);
    const auto added = tab.Item(tab.count() - 1);
    EXPECT_EQ(added->caption, QStringLiteral("Date"));
    EXPECT_EQ(added->ctype, ct_date);
    EXPECT_EQ(added->Champ(), QStringLiteral("Date récolte"));
    EXPECT_TRUE(added->AllowNull());
    EXPECT_EQ(added->Flags, 0);
    EXPECT_TRUE(added->value().isNull());
    EXPECT_TRUE(added->Txthelp.isEmpty());
}

// Every bracket is removed wherever it stands, so "a]b[c[]" gives "abc" and "[]" gives an empty
// column. Blanks are kept.
TEST(Tabedition, AddStripsEveryBracketAndSetsWhatItIsGiven)
{
    const struct {
        QString column;
        QString stripped;
    } columns[] = {
        {QStringLiteral("[Notes]"), QStringLiteral("Notes")},
        {QStringLiteral("a]b[c[]"), QStringLiteral("abc")},
        {QStringLiteral("[]"), QString()},
        {QStringLiteral(" ID Taxons "), QStringLiteral(" ID Taxons ")},
    };
    for (const auto& c : columns) {
        Tabedition tab;
        QString column = c.column;
        // The false in the last argument disallows Null, which sets cf_NotNull (0x10000) in Flags.
        tab.Add(QStringLiteral("Cap"), ct_texte, QStringLiteral("v"), QStringLiteral("aide"), column, false);
        EXPECT_EQ(column, c.stripped);
        const auto added = tab.Item(0);
        // A column stripped to nothing falls back to the caption.
        EXPECT_EQ(added->Champ(), c.stripped.isEmpty() ? QStringLiteral("Cap") : c.stripped);
        EXPECT_EQ(added->value(), Variant(QStringLiteral("v")));
        EXPECT_EQ(added->Txthelp, QStringLiteral("aide"));
        EXPECT_FALSE(added->AllowNull());
        EXPECT_EQ(added->Flags, qint32(cf_NotNull));

        // A column given as a constant is stripped the same way.
        tab.Add(QStringLiteral("Cap"), ct_texte, Variant(), QString(), c.column);
        // A column passed as a constant is stripped without being written back, and it gives the
        // same stored column.
        EXPECT_EQ(tab.Item(1)->Champ(), added->Champ());
        // Unlike Missing, an Empty Variant is kept as Empty rather than turned into Null.
        EXPECT_TRUE(tab.Item(1)->value().isEmpty()); // an Empty value given stays Empty
    }
}

TEST(Tabedition, ItemByPositionNumericTextColumnAndCaption)
{
    Tabedition tab;
    tab.AppendItem(field(QStringLiteral("Notes"), QStringLiteral("NotesA"))); // 0
    tab.AppendItem(field(QStringLiteral("Notes"), QStringLiteral("NotesB"))); // 1
    tab.AppendItem(field(QStringLiteral("Date")));                            // 2: no column name
    tab.AppendItem(field(QStringLiteral("2"), QStringLiteral("deux")));       // 3
    tab.AppendItem(field(QStringLiteral("Cinq"), QStringLiteral("Notes")));   // 4

    // Numbers, and texts that read as numbers, count as positions from 0 to count - 1. A
    // non-numeric text finds the first item whose column name, or caption when it has none,
    // matches exactly with case. For the fractions, 1.5 + 1 = 2.5 rounds to 2, giving position 1,
    // and 2.5 + 1 = 3.5 rounds to 4, giving position 3.
    const struct {
        Variant key;
        int expected; // position, or -1 for nothing
    } cases[] = {
        {0, 0},
        {3, 3},
        {4, 4},
        {5, -1}, // count
        {-1, -1},
        {32767, -1},
        {qint64(1) << 40, -1},
        {QStringLiteral("2"), 2}, // a position, never the field named "2"
        {QStringLiteral(" 1 "), 1},
        {QStringLiteral("3.0"), 3},
        {1.0, 1},
        {1.5, 1}, // fractions round half to even on the 1-based position
        {0.5, 1},
        {2.5, 3},
        {false, 0},
        {true, -1}, // True is -1
        {QStringLiteral("Notes"), 0}, // first match, by column name or caption
        {QStringLiteral("NotesB"), 1},
        {QStringLiteral("Date"), 2}, // found by caption
        {QStringLiteral("deux"), 3},
        {QStringLiteral("Cinq"), 4},
        {QStringLiteral("notes"), -1}, // case-sensitive
        {QStringLiteral("Notes "), -1},
        {QStringLiteral(""), -1},
        {Variant::null(), -1},
        {Variant::missing(), -1},
    };
    // Positions are recovered by pointer through indexOf on this one snapshot, because two items
    // share the caption "Notes".
    const auto all = tab.NewEnum();
    for (const auto& c : cases) {
        const auto found = tab.Item(c.key);
        EXPECT_EQ(found ? int(all.indexOf(found)) : -1, c.expected) << c.key.toString().toStdString();
    }
}

// On an empty tab, a position, a name and an Empty key each give nullptr, and nothing throws.
TEST(Tabedition, ItemOnAnEmptyTab)
{
    const Tabedition tab;
    EXPECT_EQ(tab.count(), 0);
    EXPECT_EQ(tab.Item(0), nullptr);
    EXPECT_EQ(tab.Item(QStringLiteral("x")), nullptr);
    EXPECT_EQ(tab.Item(Variant()), nullptr);
}

// InsertItem puts the field before the given position; a position equal to count appends. Anything
// past count, or negative, leaves the tab as it was.
TEST_F(TabeditionOfThree, InsertItemPositions)
{
    const struct {
        qint16 before;
        QStringList result;
    } cases[] = {
        {0, {QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {1, {QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("b"), QStringLiteral("c")}},
        {3, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("x")}}, // count appends
        {4, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},      // count + 1
        {-1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {-32768, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const auto& c : cases) {
        // Each row rebuilds a, b, c in a fresh tab from the same shared fields, so no row sees
        // another's insert.
        Tabedition copy;
        for (const auto& item : tab.NewEnum())
            copy.AppendItem(item);
        copy.InsertItem(field(QStringLiteral("x")), c.before);
        EXPECT_EQ(captions(copy), c.result) << c.before;
    }
}

// Remove accepts 0 to count - 1; count and negatives are ignored.
TEST_F(TabeditionOfThree, RemovePositions)
{
    const struct {
        qint16 index;
        QStringList result;
    } cases[] = {
        {0, {QStringLiteral("b"), QStringLiteral("c")}},
        {1, {QStringLiteral("a"), QStringLiteral("c")}},
        {2, {QStringLiteral("a"), QStringLiteral("b")}},
        {3, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}, // count
        {-1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const auto& c : cases) {
        Tabedition copy;
        for (const auto& item : tab.NewEnum())
            copy.AppendItem(item);
        copy.Remove(c.index);
        EXPECT_EQ(captions(copy), c.result) << c.index;
    }
}

// Neither AppendItem nor InsertItem stores a null field.
TEST_F(TabeditionOfThree, NoFieldIsNotAnItem)
{
    tab.AppendItem(nullptr);
    tab.InsertItem(nullptr, 0);
    EXPECT_EQ(captions(tab), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// NewEnum returns its own list of the items, so clearing the tab inside the loop neither cuts the
// walk short nor leaves it with dangling items.
TEST_F(TabeditionOfThree, ClearAndWalkWhileChanging)
{
    QStringList walked;
    for (const auto& item : tab.NewEnum()) {
        walked.append(item->caption);
        tab.Clear(); // the walk goes on over the items it started with
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(tab.count(), 0);
}

// Both tabs hold the same field object, so a value written through one is read through the other.
// Removing it from one tab leaves the other's copy in place.
TEST(Tabedition, FieldsAreSharedBetweenTabs)
{
    Tabedition first;
    Tabedition second;
    const auto shared = field(QStringLiteral("Hauteur"));
    first.AppendItem(shared);
    second.AppendItem(shared);
    first.Item(0)->setValue(3);
    EXPECT_EQ(second.Item(QStringLiteral("Hauteur"))->value(), Variant(3));
    first.Remove(0);
    EXPECT_EQ(second.count(), 1);

    std::weak_ptr<ChampEdition> held;
    {
        auto tab = std::make_shared<Tabedition>();
        tab->Add(QStringLiteral("Seul"), ct_texte);
        // The pointer Item returns is a temporary that dies with this statement, which leaves the
        // tab as the only owner once the scope ends.
        held = tab->Item(0);
    }
    EXPECT_TRUE(held.expired()); // released with the last tab that held it
}

// 32767 is the qint16 maximum. When the tab is full, AppendItem, InsertItem and Add are all
// ignored, while Remove still works. The same field may sit in the tab many times over.
TEST(Tabedition, HoldsAtMost32767Fields)
{
    Tabedition tab;
    const auto one = field(QStringLiteral("f"));
    for (int i = 0; i < 32767; ++i)
        tab.AppendItem(one);
    ASSERT_EQ(tab.count(), 32767);
    tab.AppendItem(one);
    tab.InsertItem(one, 0);
    tab.Add(QStringLiteral("plus"), ct_texte);
    EXPECT_EQ(tab.count(), 32767);
    EXPECT_EQ(tab.Item(32766), one);
    tab.Remove(32766);
    EXPECT_EQ(tab.count(), 32766);
}

namespace {

// A tab with a listener on each event that counts and, when asked, cancels.
struct ListenedTab
{
    // The lambdas capture this, so the object must stay where it was built for as long as the tab
    // can emit.
    explicit ListenedTab(bool cancelIt)
    {
        QObject::connect(&tab, &Tabedition::Validate, [this, cancelIt](bool& cancel) { heard(cancel, cancelIt); });
        QObject::connect(&tab, &Tabedition::Save, [this, cancelIt](bool& cancel) { heard(cancel, cancelIt); });
        QObject::connect(&tab, &Tabedition::Change,
                         [this, cancelIt](qint16&, bool& cancel) { heard(cancel, cancelIt); });
    }
    // Counts every delivery and asserts that the flag arrives false, proving that each raise
    // resets it before the first listener.
    void heard(bool& cancel, bool cancelIt)
    {
        ++calls;
        EXPECT_FALSE(cancel); // every raise starts uncancelled
        if (cancelIt)
            cancel = true;
    }

    Tabedition tab;
    int calls = 0;
};

} // namespace

// Only the exact upper-case names raise an event. VALIDATE and SAVE answer true unless a listener
// cancels, while CHANGE answers true only when a listener cancels. Any other message raises
// nothing and answers false.
TEST(Tabedition, RaiseEventsAnswers)
{
    const struct {
        const char* msg;
        bool withoutListener;
        bool withCancellingListener;
        bool raisesAnEvent;
    } cases[] = {
        {"VALIDATE", true, false, true},
        {"SAVE", true, false, true},
        {"CHANGE", false, true, true},
        {"validate", false, false, false},
        {"Save", false, false, false},
        {"change", false, false, false},
        {"VALIDATE ", false, false, false},
        {"", false, false, false},
        {"ADD_ITEM", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        const QString msg = QString::fromLatin1(c.msg);

        Tabedition alone;
        // Runs both overloads, with an index and without one, to show that they answer alike.
        qint16 index = 2;
        EXPECT_EQ(alone.RaiseEvents(msg, index), c.withoutListener);
        EXPECT_EQ(alone.RaiseEvents(msg), c.withoutListener);

        ListenedTab cancelling(true);
        EXPECT_EQ(cancelling.tab.RaiseEvents(msg), c.withCancellingListener);
        EXPECT_EQ(cancelling.calls, c.raisesAnEvent ? 1 : 0);

        ListenedTab agreeing(false);
        EXPECT_EQ(agreeing.tab.RaiseEvents(msg), c.withoutListener);
        // Raising twice with an agreeing listener shows that the answer does not depend on the
        // previous raise.
        EXPECT_EQ(agreeing.tab.RaiseEvents(msg), c.withoutListener);
        EXPECT_EQ(agreeing.calls, c.raisesAnEvent ? 2 : 0);
    }
}

// The listener gets the caller's own variable, so its write of 5 comes back to the caller. The
// overload without an index passes 0.
TEST(Tabedition, ChangePassesTheCallersIndexByReference)
{
    Tabedition tab;
    qint16 seen = -99;
    QObject::connect(&tab, &Tabedition::Change, [&seen](qint16& Index, bool&) {
        seen = Index;
        Index = 5;
    });
    qint16 index = 2;
    EXPECT_FALSE(tab.RaiseEvents(QStringLiteral("CHANGE"), index));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(index, 5);

    EXPECT_FALSE(tab.RaiseEvents(QStringLiteral("CHANGE"))); // left out: 0
    EXPECT_EQ(seen, 0);
}

// Listeners run in connection order and share one flag. The second sees the first's true and
// resets it, so VALIDATE ends uncancelled and answers true.
TEST(Tabedition, ListenersSeeEachOthersAnswer)
{
    Tabedition tab;
    QObject::connect(&tab, &Tabedition::Validate, [](bool& cancel) { cancel = true; });
    bool seenByNext = false;
    QObject::connect(&tab, &Tabedition::Validate, [&seenByNext](bool& cancel) {
        seenByNext = cancel;
        cancel = false; // the last word wins
    });
    EXPECT_TRUE(tab.RaiseEvents(QStringLiteral("VALIDATE")));
    EXPECT_TRUE(seenByNext);
}
