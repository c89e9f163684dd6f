// The search combo on a real base: typing part of a collector's name and pressing Enter or
// leaving the box; a text that finds nothing stays refused over the stored collector; list
// fields.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "editing/field.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "support/context_base.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/search_combo.h"

namespace {

class SearchComboTest : public ::testing::Test
{
protected:
    // The combo is bound to `field` before the window shows. The window must become active, which
    // qWaitForWindowActive checks, so that setFocus and key clicks reach the text box and moving
    // the focus to `other` really leaves the combo.
    SearchComboTest()
    {
        combo = new SearchCombo(&host);
        other = new QLineEdit(&host);
        combo->setGeometry(0, 0, 200, 22);
        other->setGeometry(0, 40, 200, 22);
        combo->setQuery(&field);
        host.resize(220, 80);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Types into an empty box and ends with a key (none: the box keeps the focus).
    void type(const QString& text, Qt::Key end)
    {
        // Giving the focus first makes the typed keys and the end key land in the combo's text
        // box. Clearing makes every call start from an empty box, whatever an earlier search left
        // in it.
        combo->Text1()->setFocus();
        combo->Text1()->clear();
        QTest::keyClicks(combo->Text1(), text);
        // Qt::Key_unknown sends no end key, so the box keeps the focus and a test can then leave
        // it by focusing `other`.
        if (end != Qt::Key_unknown)
            QTest::keyClick(combo->Text1(), end);
    }

    // The host is the Qt parent of both `combo` and `other`, so it deletes them; the fixture keeps
    // only plain pointers to them.
    QWidget host;
    SearchCombo* combo = nullptr;
    QLineEdit* other = nullptr;
    // This is the edited field the combo writes into. Tests read its value, its validity, its
    // error text and its mask from it.
    Cl_Edition field;
};

// Adds an opened database context holding three collectors, and sets the field type that makes the
// combo search the Collecteurs table.
class CollectorSearch : public SearchComboTest
{
protected:
    CollectorSearch()
    {
        EXPECT_TRUE(base.opened());
        // The names are chosen so that "mart" and "dur" each find one collector, while "du" finds
        // two (Dupont, Durand). Initiales takes the first two characters, e.g. "Du" for "Dupont
        // Jean".
        for (const char* name : {"Dupont Jean", "Durand Marie", "Martin Paul"}) {
            const QString text = QString::fromUtf8(name);
            MainDB()->Execute(QStringLiteral("INSERT INTO Collecteurs (Collecteur, Initiales, Bot) VALUES (\"%1\", \"%2\", True)")
                                  .arg(text, text.left(2)),
                              db::dbFailOnError);
        }
        // The type is set after the rows exist, so every search in the tests below sees all three
        // collectors.
        field.setCtype(ct_lsbotanistes);
    }

    // Looks a collector up by its exact name and reads the first column of the result as an int.
    // Tests compare this ID with the field's value, which holds the collector's ID rather than its
    // name.
    qint32 idOf(const char* name) const
    {
        return MainDB()
            ->OpenRecordset(QStringLiteral("SELECT [ID Collecteurs] FROM Collecteurs WHERE Collecteur=\"%1\"")
                                .arg(QString::fromUtf8(name)))
            ->Fields(0)
            .Value()
            .toInt();
    }

    support::ContextBase base;
};

TEST_F(CollectorSearch, OneMatchWithEnterSetsTheCollector)
{
    // The spy counts Click emissions. Exactly one is expected when the single match is taken; the
    // combo's Tag must then read "VALIDATEOK".
    QSignalSpy clicks(combo, &SearchCombo::Click);
    type(QStringLiteral("mart"), Qt::Key_Return);
    EXPECT_EQ(field.value().value().toInt(), idOf("Martin Paul"));
    EXPECT_EQ(combo->Text(), QStringLiteral("Martin Paul"));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(combo->Tag(), QStringLiteral("VALIDATEOK"));
}

TEST_F(CollectorSearch, TwoMatchesDropTheListWithEnterAndTakeTheFirstOnLeaving)
{
    QSignalSpy clicks(combo, &SearchCombo::Click);
    // With two matches, Enter stores nothing: the field stays Null and the box keeps "du". The
    // list is filled with both collectors and drops down, Dupont first and Durand second.
    type(QStringLiteral("du"), Qt::Key_Return);
    EXPECT_TRUE(field.value().isNull());
    EXPECT_EQ(combo->Combo4()->count(), 2);
    EXPECT_TRUE(combo->Combo4()->view()->isVisible());
    EXPECT_EQ(combo->Text(), QStringLiteral("du"));
    // Emitting activated(1) picks the second row, Durand Marie, as a click on it would. This sets
    // the field and emits Click once.
    emit combo->Combo4()->activated(1);
    combo->Combo4()->hidePopup();
    EXPECT_EQ(field.value().value().toInt(), idOf("Durand Marie"));
    EXPECT_EQ(clicks.count(), 1);

    // The same two-match search, this time ended by leaving the box. It takes the first row,
    // Dupont Jean, and the focus stays where it went.
    type(QStringLiteral("du"), Qt::Key_unknown);
    other->setFocus();
    EXPECT_EQ(field.value().value().toInt(), idOf("Dupont Jean"));
    EXPECT_EQ(combo->Text(), QStringLiteral("Dupont Jean"));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_TRUE(other->hasFocus());
}

// A typo stays in the box, the collector stays stored and the field refuses the text until
// Escape brings the stored collector back; without a refused text Escape brings back the
// last search.
TEST_F(CollectorSearch, ATypoStaysRefusedUntilEscapeBringsTheCollectorBack)
{
    // The field starts holding Martin Paul's ID, so each refusal below must leave that stored
    // collector in place.
    field.setValue(Variant(idOf("Martin Paul")));
    QSignalSpy refusals(combo, &SearchCombo::RefusalChanged);
    // The first round ends with Enter and then leaves the box; the second only leaves it. Both
    // must keep the stored ID, show the typo, mark the field invalid and keep the typo as
    // TextMask.
    for (const Qt::Key end : {Qt::Key_Return, Qt::Key_unknown}) {
        type(QStringLiteral("Mrtin"), end);
        other->setFocus(); // leaving after Enter or instead of it
        EXPECT_EQ(field.value().value().toInt(), idOf("Martin Paul"));
        EXPECT_EQ(combo->Text(), QStringLiteral("Mrtin"));
        EXPECT_FALSE(field.valid());
        EXPECT_EQ(field.TextError(), QStringLiteral("La valeur n'est pas dans la liste"));
        EXPECT_EQ(field.TextMask(), QStringLiteral("Mrtin"));
    }
    // Only one RefusalChanged over both rounds: the signal follows the change into the refused
    // state, not each refused entry.
    EXPECT_EQ(refusals.count(), 1);
    combo->Text1()->setFocus();
    // The first Escape restores and selects the stored collector's name and clears the refusal,
    // which is the second change. The second Escape, with nothing refused, brings back the last
    // search, "Mrtin".
    QTest::keyClick(combo->Text1(), Qt::Key_Escape);
    EXPECT_EQ(combo->Text(), QStringLiteral("Martin Paul"));
    EXPECT_EQ(combo->Text1()->selectedText(), QStringLiteral("Martin Paul"));
    EXPECT_TRUE(field.valid());
    EXPECT_EQ(refusals.count(), 2);
    QTest::keyClick(combo->Text1(), Qt::Key_Escape);
    EXPECT_EQ(combo->Text(), QStringLiteral("Mrtin"));

    // A text that finds the collector takes the refusal back as well.
    type(QStringLiteral("Mrtin"), Qt::Key_Return);
    // Refusing "Mrtin" again is the third change. Then "dur" finds Durand Marie and clears the
    // refusal, the fourth.
    EXPECT_FALSE(field.valid());
    type(QStringLiteral("dur"), Qt::Key_Return);
    EXPECT_EQ(field.value().value().toInt(), idOf("Durand Marie"));
    EXPECT_TRUE(field.valid());
    EXPECT_EQ(refusals.count(), 4);

    type(QString(), Qt::Key_Return); // an empty box empties the field
    EXPECT_TRUE(field.value().isNull());
}

TEST_F(SearchComboTest, ListFieldsSearchTheirItemsOrTakeAPattern)
{
    // The items are a semicolon list. "mo" matches only "Moyen", whatever the case ("Mauvais"
    // begins with "Ma"), and the item's own spelling is both stored and shown.
    field.setCtype(ct_lsitems);
    field.ChpEdition()->SQLlsItems = QStringLiteral("Mauvais;Moyen;Bon");
    type(QStringLiteral("mo"), Qt::Key_Return);
    EXPECT_EQ(field.value().value().toString(), QStringLiteral("Moyen"));
    EXPECT_EQ(combo->Text(), QStringLiteral("Moyen"));

    // Under LIKE the typed text is kept as a pattern, "M*", and is not looked up among the items.
    field.setOperateur(QStringLiteral("LIKE"));
    type(QStringLiteral("M*"), Qt::Key_Return);
    EXPECT_EQ(field.value().value().toString(), QStringLiteral("M*"));
    EXPECT_EQ(combo->Text(), QStringLiteral("M*"));

    // For a check list each part is matched on its own, ignoring case, and stored in the item's
    // spelling in the order typed: "bon;MAUVAIS" gives "Bon;Mauvais".
    Cl_Edition checks;
    checks.setCtype(ct_lscheck);
    checks.ChpEdition()->SQLlsItems = QStringLiteral("Mauvais;Moyen;Bon");
    combo->setQuery(&checks);
    type(QStringLiteral("bon;MAUVAIS"), Qt::Key_Return);
    EXPECT_EQ(checks.value().value().toString(), QStringLiteral("Bon;Mauvais"));
    // "rien" matches no item: the earlier value stays, the box keeps the text, and the error text
    // says so.
    type(QStringLiteral("rien"), Qt::Key_Return);
    EXPECT_EQ(checks.value().value().toString(), QStringLiteral("Bon;Mauvais"));
    EXPECT_EQ(combo->Text(), QStringLiteral("rien"));
    EXPECT_EQ(checks.TextError(), QStringLiteral("La valeur n'est pas dans la liste"));

    // Back to the single-item field with "=", the text is looked up again. "Excellent" is not an
    // item, so the value stays "M*" from the LIKE step and the field turns invalid.
    combo->setQuery(&field);
    field.setOperateur(QStringLiteral("="));
    type(QStringLiteral("Excellent"), Qt::Key_Return);
    EXPECT_EQ(field.value().value().toString(), QStringLiteral("M*"));
    EXPECT_EQ(combo->Text(), QStringLiteral("Excellent"));
    EXPECT_FALSE(field.valid());
}

TEST_F(SearchComboTest, TheFactoryMakesTheControlAndItsMembersAnswer)
{
    EditorControlFactory factory;
    // The factory builds the control from its class string. A freshly made combo shows
    // "SearchCombo" as its text.
    QObject* made = factory.NewControl(QStringLiteral("Phyllar.SearchCombo"), &host, QStringLiteral("SearchCombo1"));
    ASSERT_TRUE(qobject_cast<SearchCombo*>(made));
    EXPECT_EQ(qobject_cast<SearchCombo*>(made)->Text(), QStringLiteral("SearchCombo"));
    // Going true, false, true checks that setBorderStyle switches the frame between Box and
    // NoFrame in both directions.
    for (const bool single : {true, false, true}) {
        combo->setBorderStyle(single);
        EXPECT_EQ(combo->BorderStyle(), single);
        EXPECT_EQ(combo->frameShape(), single ? QFrame::Box : QFrame::NoFrame);
    }
    // The background reaches the text box, the list and the control.
    combo->setBackcolor(QColor(0xc0, 0xff, 0xc0));
    EXPECT_EQ(combo->backcolor(), QColor(0xc0, 0xff, 0xc0));
    EXPECT_EQ(combo->Combo4()->view()->palette().color(QPalette::Base), QColor(0xc0, 0xff, 0xc0));
    EXPECT_EQ(combo->palette().color(QPalette::Window), QColor(0xc0, 0xff, 0xc0));
    // Locking the control makes its text box read-only.
    combo->setLocked(true);
    EXPECT_TRUE(combo->Text1()->isReadOnly());
    // Only the list's drop-down shows: the text box covers the box, which starts 2 pixels higher.
    EXPECT_EQ(combo->Combo4()->geometry().top(), combo->contentsRect().top() - 2);
    // The text box exactly fills the contents rectangle.
    EXPECT_EQ(combo->Text1()->geometry(), combo->contentsRect());
}

} // namespace
