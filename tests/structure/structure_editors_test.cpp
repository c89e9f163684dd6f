// The structure editor's in-place editing as the user meets it: the editor each property
// row opens and where, the moments a value is written, Escape and the keys, refused
// names, the inactive module, and the list grid's presses and double clicks.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

#include "common/text_helpers.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "registry/registry_accessors.h"
#include "structure_editor_fixture.h"

namespace structuretest {
namespace {

const QString kYes = QStringLiteral("Vrai");
const QString kNo = QStringLiteral("Faux");
const QString kReadOnly = QStringLiteral(" <Lecture seule >");

class StructureEditorsTest : public StructureEditorTest
{
protected:
    void SetUp() override
    {
        StructureEditorTest::SetUp();
        editor = open();
        ASSERT_TRUE(editor);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        list = editor->MSFlexGrid2();
        page = editor->MSFlexGrid3();
        text = editor->Text3();
        combo = editor->Combo1();
    }

    QTreeWidgetItem* node(const QString& key) const { return FindNode(*editor->TreeView1(), key); }

    // The field list of a module through its node; with a field, that field's page.
    void showModule(const QString& module) { click(*editor->TreeView1(), node(module)); }
    void showField(const QString& module, const QString& column)
    {
        const auto fields = ModuleTabEdition(module);
        ASSERT_TRUE(fields);
        const auto field = fields->Item(fields->Index(column));
        ASSERT_TRUE(field) << column.toStdString();
        QTreeWidgetItem* fieldNode = node(field->key());
        ASSERT_TRUE(fieldNode);
        fieldNode->parent()->setExpanded(true);
        click(*editor->TreeView1(), fieldNode);
        ASSERT_EQ(editor->state().CurrentField, field->champ());
    }
    // The module page, from the module list.
    void showModulePage(const QString& module)
    {
        showModule(QStringLiteral("Bases"));
        const int row = ColAddin.Item(module) + 1;
        if (editor->state().CurrentRow != row)
            pressList(row, 0);
        ASSERT_EQ(editor->state().CurrentModule, module);
        ASSERT_EQ(rowCode(0), 10);
    }

    QPoint listCell(int row, int column) const { return list->visualRect(list->model()->index(row, column)).center(); }
    void pressList(int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(list->viewport(), button, {}, listCell(row, column));
    }
    // Press, release, double click and release, as the window system sends them.
    void doubleClickList(int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint cell = listCell(row, column);
        QTest::mouseClick(list->viewport(), button, {}, cell);
        QTest::mouseDClick(list->viewport(), button, {}, cell);
        QTest::mouseRelease(list->viewport(), button, {}, cell);
    }

    int rowCode(int row) const
    {
        const QTableWidgetItem* item = page->item(row, 0);
        return item ? item->data(structure::kRowDataRole).toInt() : 0;
    }
    int rowOfCode(int code) const
    {
        for (int row = 0; row < page->rowCount(); ++row) {
            if (rowCode(row) == code)
                return row;
        }
        return -1;
    }
    QString value(int code) const
    {
        const QTableWidgetItem* item = page->item(rowOfCode(code), 1);
        return item ? item->text() : QString();
    }
    // A press on the property row of that code, as the user makes it.
    void pressProperty(int code)
    {
        const int row = rowOfCode(code);
        ASSERT_GE(row, 0) << code;
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {},
                          page->visualRect(page->model()->index(row, 0)).center());
        ASSERT_EQ(page->currentRow(), row);
    }
    // The value cell of a row, in the frame that holds the grid and the editors.
    QRect valueCell(int row) const
    {
        const QRect cell = page->visualRect(page->model()->index(row, 1));
        return cell.translated(page->viewport()->mapTo(editor->Frame3(), QPoint(0, 0)));
    }
    // Types the text into the widget, key by key, accented letters too.
    static void keys(QWidget* widget, const QString& typed)
    {
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    // Replaces the text box's text by typing.
    void type(const QString& typed)
    {
        text->selectAll();
        keys(text, typed);
    }

    std::shared_ptr<Cl_Edition> field(const QString& module, const QString& column) const
    {
        const auto fields = ModuleTabEdition(module);
        return fields ? fields->Item(fields->Index(column)) : nullptr;
    }
    AddinInfo& slot(const QString& module) { return TabAddins[std::size_t(ColAddin.Item(module))]; }
    QAction* save() const { return editor->Toolbar1Button(QStringLiteral("save")); }

    structure::Form12* editor = nullptr;
    QTableWidget* list = nullptr;
    QTableWidget* page = nullptr;
    QLineEdit* text = nullptr;
    QComboBox* combo = nullptr;
};

// Each property row opens its own editor over its value cell, enabled or read-only as the
// module allows, with the "..." button on the rows edited in dialogs.
TEST_F(StructureEditorsTest, EachRowOpensItsEditor)
{
    const struct
    {
        const char* module;
        const char* field;  // null: the module page
        int code;
        bool combo;
        bool enabled;
        bool button;
    } cases[] = {
        {"Carnet", nullptr, 10, false, false, false},  // its table exists
        {"Vide", nullptr, 10, false, true, false},     // no table yet
        {"Carnet", nullptr, 11, false, true, false},
        {"Carnet", nullptr, 12, false, true, true},
        {"Carnet", nullptr, 13, true, true, false},
        {"Carnet", nullptr, 14, true, true, false},
        {"Essais", nullptr, 13, true, false, false},  // the plug-in imposes one record
        {"Essais", nullptr, 14, true, true, false},
        {"Carnet", "Hauteur", 20, false, true, false},
        {"Carnet", "Hauteur", 21, true, false, false},
        {"Carnet", "Hauteur", 22, true, true, false},
        {"Carnet", "Hauteur", 23, true, true, false},
        {"Carnet", "Hauteur", 24, true, true, false},
        {"Carnet", "Hauteur", 25, true, true, false},
        {"Carnet", "Hauteur", 26, false, true, false},
        {"Carnet", "Hauteur", 28, false, true, false},
        {"Carnet", "Hauteur", 29, false, true, false},
        {"Essais", "Hauteur", 22, true, false, false},  // the plug-in refuses an empty height
        {"Essais", "Hauteur", 25, true, true, false},
        {"Individus", "Dominance", 27, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.module << " " << (c.field ? c.field : "") << " " << c.code);
        const QString module = QString::fromUtf8(c.module);
        if (c.field)
            showField(module, QString::fromUtf8(c.field));
        else
            showModulePage(module);
        pressProperty(c.code);
        const int row = rowOfCode(c.code);
        EXPECT_EQ(editor->EditRow(), row);
        QWidget* shown = c.combo ? static_cast<QWidget*>(combo) : text;
        QWidget* other = c.combo ? static_cast<QWidget*>(text) : combo;
        EXPECT_FALSE(shown->isHidden());
        EXPECT_TRUE(other->isHidden());
        EXPECT_EQ(shown->isEnabled(), c.enabled);
        EXPECT_EQ(QApplication::focusWidget() == shown, c.enabled);
        EXPECT_EQ(editor->Label3()->text().endsWith(kReadOnly), !c.enabled);
        EXPECT_TRUE(editor->Label3()->text().startsWith(page->item(row, 0)->text() + QStringLiteral(": ")));
        const QRect cell = valueCell(row);
        EXPECT_EQ(shown->x(), cell.left());
        EXPECT_EQ(shown->y(), cell.top());
        EXPECT_EQ(shown->width(), cell.width());
        if (c.combo) {
            EXPECT_EQ(combo->currentText(), value(c.code));
            if (c.code != 21) {
                EXPECT_EQ(combo->count(), 2);
            }
        } else {
            EXPECT_EQ(text->text(), value(c.code));
            EXPECT_EQ(text->isReadOnly(), c.button);
        }
        QToolButton* button = editor->Picture3();
        EXPECT_EQ(!button->isHidden(), c.button);
        if (c.button) {
            // At the right end of the value cell, over the text box, centred in height.
            EXPECT_EQ(button->geometry().right(), cell.right() - 2);
            EXPECT_LE(qAbs(button->geometry().center().y() - cell.center().y()), 1);
        }
    }
    // The type shows its name and nothing else can be chosen.
    showField(QStringLiteral("Carnet"), QStringLiteral("Hauteur"));
    pressProperty(21);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Réel"));
    EXPECT_EQ(combo->count(), 1);
}

// The names are written when the text box is left, the other texts at each keystroke
// without their outer blanks; Enter writes nothing.
TEST_F(StructureEditorsTest, TextsAreWrittenAtTheirMoment)
{
    const QString carnet = QStringLiteral("Carnet");
    const auto height = [this, carnet] { return field(carnet, QStringLiteral("Hauteur")); };
    const struct
    {
        const char* module;
        const char* field;
        int code;
        const char* typed;
        const char* stored;
        bool atEveryChange;
        std::function<QString()> read;
    } cases[] = {
        {"Carnet", nullptr, 11, "  Carnets de terrain ", "Carnets de terrain", true,
         [&] { return slot(carnet).NomObjet; }},
        {"Carnet", "Hauteur", 26, " En mètres ", "En mètres", true, [&] { return height()->TextHelp(); }},
        {"Carnet", "Hauteur", 28, ">0", ">0", true, [&] { return height()->ChpEdition()->ValidationRule; }},
        {"Carnet", "Hauteur", 29, "Une hauteur positive", "Une hauteur positive", true,
         [&] { return height()->ChpEdition()->ValidationTexte; }},
        {"Carnet", "Hauteur", 20, "date de récolte", "Date De Récolte", false, [&] { return height()->Caption(); }},
        {"Vide", nullptr, 10, "herbier du jardin", "Herbier Du Jardin", false, [] { return TabAddins[4].NomModule; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString module = QString::fromUtf8(c.module);
        if (c.field)
            showField(module, QString::fromUtf8(c.field));
        else
            showModulePage(module);
        pressProperty(c.code);
        const QString before = c.read();
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(c.read(), c.atEveryChange ? QString::fromUtf8(c.stored) : before);
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_EQ(c.read(), c.atEveryChange ? QString::fromUtf8(c.stored) : before);
        EXPECT_EQ(QApplication::focusWidget(), text);
        // Leaving the box.
        QTest::keyClick(text, Qt::Key_Tab);
        EXPECT_EQ(c.read(), QString::fromUtf8(c.stored));
        // The box shows what was stored.
        EXPECT_EQ(text->text(), c.atEveryChange ? QString::fromUtf8(c.typed) : QString::fromUtf8(c.stored));
        EXPECT_TRUE(editor->HasChanges());
        EXPECT_TRUE(save()->isEnabled());
        // The page and the open editor stay where they were.
        EXPECT_EQ(page->currentRow(), rowOfCode(c.code));
        EXPECT_FALSE(text->isHidden());
    }
    // The renamed field in the tree; the renamed module's node.
    EXPECT_EQ(node(height()->key())->text(0), QStringLiteral("Date De Récolte"));
    QTreeWidgetItem* herbier = node(QStringLiteral("Herbier Du Jardin"));
    ASSERT_TRUE(herbier);
    EXPECT_EQ(herbier->text(0), QStringLiteral("Herbier Du Jardin"));
    EXPECT_FALSE(node(QStringLiteral("Vide")));
    EXPECT_EQ(editor->state().CurrentModule, QStringLiteral("Herbier Du Jardin"));
    EXPECT_EQ(value(10), QStringLiteral("Herbier Du Jardin"));
    EXPECT_EQ(editor->TabStrip1()->tabText(editor->TabIndex(QStringLiteral("module"))), QStringLiteral("Herbier Du Jardin"));
    // Still without a table, the module may be renamed again.
    pressProperty(10);
    EXPECT_TRUE(text->isEnabled());
}

// Escape puts back the text the editor opened with, selected; on a row written at each
// keystroke the value goes back too. Every key, Escape or an arrow, records a change.
TEST_F(StructureEditorsTest, EscapeRestoresTheOpeningText)
{
    const QString carnet = QStringLiteral("Carnet");
    field(carnet, QStringLiteral("Hauteur"))->setTextHelp(QStringLiteral("Mesurée au sol"));
    showField(carnet, QStringLiteral("Hauteur"));
    pressProperty(26);
    ASSERT_FALSE(editor->HasChanges());
    QTest::keyClick(text, Qt::Key_Left);
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_TRUE(save()->isEnabled());

    QTest::keyClick(text, Qt::Key_End);
    keys(text, QStringLiteral(", puis au sommet"));
    EXPECT_EQ(field(carnet, QStringLiteral("Hauteur"))->TextHelp(), QStringLiteral("Mesurée au sol, puis au sommet"));
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_EQ(text->text(), QStringLiteral("Mesurée au sol"));
    EXPECT_EQ(text->selectedText(), QStringLiteral("Mesurée au sol"));
    EXPECT_EQ(field(carnet, QStringLiteral("Hauteur"))->TextHelp(), QStringLiteral("Mesurée au sol"));
    EXPECT_EQ(value(26), QStringLiteral("Mesurée au sol"));

    pressProperty(20);
    editor->Properties().MarkChanged(false);
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_TRUE(editor->HasChanges());
    type(QStringLiteral("Taille"));
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_EQ(text->text(), QStringLiteral("Hauteur"));
    EXPECT_EQ(text->selectedText(), QStringLiteral("Hauteur"));
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(field(carnet, QStringLiteral("Hauteur"))->Caption(), QStringLiteral("Hauteur"));
}

// A field name the naming rules refuse shows its message once, puts the caption back and
// keeps the focus on the whole text; the field's own name again is taken, cleaned.
TEST_F(StructureEditorsTest, RefusedFieldNamesKeepTheCaption)
{
    const QString carnet = QStringLiteral("Carnet");
    const struct
    {
        const char* typed;
        const char* caption;  // null: refused, the caption stays "Hauteur"
        const char* shown;    // in the refusal
    } cases[] = {
        {"remarque", nullptr, "Remarque"},
        {"LOCKED", nullptr, "Locked"},
        {"id carnet", nullptr, "Id Carnet"},
        {"vu le", nullptr, "Vu Le"},
        {"hauteur", "Hauteur", nullptr},
        {"  taille.max  ", "Taille_max", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        showField(carnet, QStringLiteral("Hauteur"));
        pressProperty(20);
        type(QString::fromUtf8(c.typed));
        const qsizetype asked = messages.messages().size();
        if (!c.caption) {
            // The box takes the focus while it shows; that is no second validation.
            messages.answer(desktop::vbOK, [this] {
                QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                QCoreApplication::sendEvent(text, &out);
            });
        }
        QTest::keyClick(text, Qt::Key_Tab);
        const auto hauteur = field(carnet, QStringLiteral("Hauteur"));
        if (c.caption) {
            EXPECT_EQ(hauteur->Caption(), QString::fromUtf8(c.caption));
            EXPECT_EQ(messages.messages().size(), asked);
            // Back to the name the other cases start from.
            hauteur->setCaption(QStringLiteral("Hauteur"));
            continue;
        }
        ASSERT_EQ(messages.messages().size(), asked + 1);
        const desktop::MessageRequest& message = messages.messages().last();
        EXPECT_EQ(message.prompt, QStringLiteral("Erreur: le nom de champ ") + QString::fromUtf8(c.shown) +
                                      QStringLiteral(" est invalide ou déja défini dans le tableau \rModifier le nom "
                                                     "afin qu'il soit unique"));
        EXPECT_EQ(message.style, desktop::vbOKOnly + desktop::vbCritical);
        EXPECT_EQ(hauteur->Caption(), QStringLiteral("Hauteur"));
        EXPECT_EQ(text->text(), QStringLiteral("Hauteur"));
        EXPECT_EQ(text->selectedText(), QStringLiteral("Hauteur"));
        EXPECT_EQ(QApplication::focusWidget(), text);
    }
}

// The module's name: refused names with their message, the name kept and shown again.
TEST_F(StructureEditorsTest, RefusedModuleNamesKeepTheName)
{
    for (const char* typed : {"taxons", "Carnet", "ombrel", "rvtabledefs", "Bases"}) {
        SCOPED_TRACE(typed);
        showModulePage(QStringLiteral("Vide"));
        pressProperty(10);
        type(QString::fromUtf8(typed));
        const qsizetype asked = messages.messages().size();
        messages.answer(desktop::vbOK);
        QTest::keyClick(text, Qt::Key_Tab);
        ASSERT_EQ(messages.messages().size(), asked + 1);
        EXPECT_EQ(messages.messages().last().prompt,
                  QStringLiteral("Impossible de renommer ce module: le Nom est invalide ou déjà existant dans la base\r\n"));
        EXPECT_EQ(TabAddins[4].NomModule, QStringLiteral("Vide"));
        EXPECT_EQ(editor->state().CurrentModule, QStringLiteral("Vide"));
        EXPECT_TRUE(node(QStringLiteral("Vide")));
        EXPECT_EQ(text->text(), QStringLiteral("Vide"));
    }
}

// The flag rows write as soon as a value is chosen; "Valeur nulle interdite" writes the
// opposite; Escape chooses the opening value again.
TEST_F(StructureEditorsTest, FlagsAreWrittenWhenChosen)
{
    const QString carnet = QStringLiteral("Carnet");
    showField(carnet, QStringLiteral("Hauteur"));
    const auto hauteur = field(carnet, QStringLiteral("Hauteur"));
    ASSERT_TRUE(hauteur->AllowNull());
    pressProperty(22);
    ASSERT_EQ(combo->currentText(), kNo);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentText(), kYes);
    EXPECT_FALSE(hauteur->AllowNull());
    EXPECT_EQ(value(22), kYes);
    EXPECT_FALSE(combo->isHidden());
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(combo->currentText(), kNo);
    EXPECT_TRUE(hauteur->AllowNull());

    pressProperty(25);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_TRUE(FlagSet(cf_Interface, hauteur->MenuFlags()));

    showModulePage(carnet);
    pressProperty(13);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_TRUE(slot(carnet).IndividuUnique);
    EXPECT_EQ(value(13), kYes);
}

// A module whose library is missing opens no editor: the grid turns grey and disabled with
// the module's message, until an active module's page shows.
TEST_F(StructureEditorsTest, AnInactiveModuleOpensNoEditor)
{
    showField(QStringLiteral("Absent"), QStringLiteral("Mesure"));
    pressProperty(26);
    EXPECT_TRUE(text->isHidden());
    EXPECT_TRUE(combo->isHidden());
    EXPECT_FALSE(page->isEnabled());
    EXPECT_EQ(page->palette().color(QPalette::Text), QColor(128, 128, 128));
    EXPECT_EQ(editor->Label3()->text(), QStringLiteral("Le Module < Absent > est actuellement inactif"));
    QTest::keyClick(page, Qt::Key_A);
    EXPECT_FALSE(editor->HasChanges());

    showModulePage(QStringLiteral("Carnet"));
    EXPECT_TRUE(page->isEnabled());
    pressProperty(11);
    EXPECT_FALSE(text->isHidden());
    EXPECT_EQ(page->palette().color(QPalette::Text), QApplication::palette().color(QPalette::WindowText));
}

// A press on a cell of the field list opens the editor of the same property; a double
// click toggles the flag of its column, unless the module imposes it; the right button
// and the title row do nothing.
TEST_F(StructureEditorsTest, FlagCellsOfTheFieldList)
{
    const QString carnet = QStringLiteral("Carnet");
    showModule(carnet);
    const int row = ModuleTabEdition(carnet)->Index(QStringLiteral("Hauteur")) + 1;
    const auto hauteur = field(carnet, QStringLiteral("Hauteur"));
    pressList(row, 3);
    EXPECT_EQ(editor->state().CurrentField, QStringLiteral("Hauteur"));
    EXPECT_EQ(rowCode(editor->EditRow()), 23);
    EXPECT_FALSE(combo->isHidden());
    EXPECT_EQ(combo->currentText(), kNo);

    const struct
    {
        int column;
        std::function<bool()> flag;
    } columns[] = {
        {2, [&] { return !hauteur->AllowNull(); }},
        {3, [&] { return FlagSet(cf_ChampUnique, hauteur->MenuFlags()); }},
        {4, [&] { return FlagSet(cf_ChampMixteUnique, hauteur->MenuFlags()); }},
        {5, [&] { return FlagSet(cf_Interface, hauteur->MenuFlags()); }},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(c.column);
        const bool before = c.flag();
        doubleClickList(row, c.column);
        EXPECT_NE(c.flag(), before);
        EXPECT_EQ(list->item(row, c.column)->data(structure::kPictureKeyRole).toString(),
                  before ? QString() : QStringLiteral("check"));
        // The open editor shows the flag as it now is.
        EXPECT_EQ(rowCode(editor->EditRow()), 20 + c.column);
        EXPECT_EQ(combo->currentText(), before ? kNo : kYes);
        doubleClickList(row, c.column, Qt::RightButton);
        EXPECT_NE(c.flag(), before);
    }
    const qint32 flags = hauteur->MenuFlags();
    const QString caption = hauteur->Caption();
    doubleClickList(row, 0);
    doubleClickList(row, 6);
    doubleClickList(0, 3);
    EXPECT_EQ(hauteur->MenuFlags(), flags);
    EXPECT_EQ(hauteur->Caption(), caption);
    EXPECT_EQ(editor->state().CurrentModule, carnet);

    // What the plug-in imposes stays.
    const QString essais = QStringLiteral("Essais");
    showModule(essais);
    const int essaisRow = ModuleTabEdition(essais)->Index(QStringLiteral("Hauteur")) + 1;
    editor->Properties().MarkChanged(false);
    pressList(essaisRow, 2);
    EXPECT_FALSE(combo->isEnabled());
    doubleClickList(essaisRow, 2);
    EXPECT_FALSE(field(essais, QStringLiteral("Hauteur"))->AllowNull());
    EXPECT_FALSE(editor->HasChanges());

    // Nothing toggles in a module whose library is missing.
    const QString absent = QStringLiteral("Absent");
    showModule(absent);
    const auto mesure = field(absent, QStringLiteral("Mesure"));
    const qint32 absentFlags = mesure->MenuFlags();
    doubleClickList(1, 3);
    EXPECT_EQ(mesure->MenuFlags(), absentFlags);
}

// The list's selected row is painted in the selection colours; a press on the row already
// selected redraws nothing; a double click on a module row lists that module's fields.
TEST_F(StructureEditorsTest, ListRowsAndModuleDoubleClick)
{
    const QString carnet = QStringLiteral("Carnet");
    showModule(carnet);
    pressList(2, 0);
    const QPalette& palette = list->palette();
    for (int row = 1; row < list->rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list->item(row, 1)->background().color(), palette.color(row == 2 ? QPalette::Highlight : QPalette::Base));
        EXPECT_EQ(list->item(row, 1)->foreground().color(),
                  palette.color(row == 2 ? QPalette::HighlightedText : QPalette::Text));
    }
    EXPECT_EQ(editor->state().CurrentRow, 2);
    EXPECT_TRUE(editor->ListRedraw());
    EXPECT_TRUE(list->updatesEnabled());
    EXPECT_EQ(rowCode(editor->EditRow()), 20);
    pressProperty(26);
    pressList(2, 0);
    EXPECT_EQ(rowCode(editor->EditRow()), 26);
    EXPECT_FALSE(text->isHidden());

    showModule(QStringLiteral("Bases"));
    const int row = ColAddin.Item(carnet) + 1;
    doubleClickList(row, 1, Qt::RightButton);
    EXPECT_EQ(list->item(0, 0)->data(structure::kRowDataRole).toInt(), structure::kModuleListMarker);
    doubleClickList(row, 1);
    EXPECT_EQ(editor->TreeView1()->currentItem(), node(carnet));
    EXPECT_EQ(list->item(0, 0)->data(structure::kRowDataRole).toInt(), structure::kFieldListMarker);
    EXPECT_EQ(list->rowCount(), ModuleTabEdition(carnet)->Count() + 1);
    EXPECT_EQ(editor->state().CurrentModule, carnet);
}

// A module's table is looked up ignoring letter case.
TEST_F(StructureEditorsTest, TableMissingIgnoresCase)
{
    EXPECT_FALSE(editor->TableMissing(QStringLiteral("carnet")));
    EXPECT_FALSE(editor->TableMissing(QStringLiteral("INDIVIDUS")));
    EXPECT_TRUE(editor->TableMissing(QStringLiteral("Vide")));
    EXPECT_TRUE(editor->TableMissing(QString()));
}

} // namespace
} // namespace structuretest
