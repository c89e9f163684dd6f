// In-place editing in the record editor: the editor of a field's type over its value
// cell, the module's veto, Tab movement across sections, Delete (none on a locked record),
// a list text that matches no item, and an image's date.

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "common/dates.h"
#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "editing/field_services.h"
#include "support/chosen_file.h"
#include "support/no_images.h"
#include "editor_fixture.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/fieldcontrols/user_text.h"

namespace recordeditortest {
namespace {

using recordeditor::Form7;

// Refuses the editing of one field before an editor opens (state 0) and the change of
// another (state 1), and notes every question as "state:index".
class VetoModule : public cxAddin
{
public:
    QString NomModule() override { return QStringLiteral("Herbiers"); }
    bool CancelEdition(const std::shared_ptr<Tabedition>&, qint16& Index, qint16 state) override
    {
        asked << QStringLiteral("%1:%2").arg(state).arg(Index);
        return (state == 0 && Index == refuseOpening) || (state == 1 && Index == refuseChange);
    }
    int refuseOpening = -1;
    int refuseChange = -1;
    QStringList asked;
};

// A shooting date and a thumbnail for every file.
class DatedImages : public support::NoImages
{
public:
    QString ImageDate(const QString&) override { return QStringLiteral("2024/05/06"); }
    QImage GetThumbnail(const QString&, const QString&, bool&) override
    {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    }
};

using EditingTest = EditorTest;

// Adds an image field "Photo" and the date fields to a record's field set, and shows the
// record's section again with them.
std::shared_ptr<Cl_Editions> addPhotoFields(Form7& editor, const QString& key, const QStringList& dates)
{
    const std::shared_ptr<Cl_Editions> set = editor.FieldSets().at(key);
    set->Add(QStringLiteral("Photo"), ct_image);
    for (const QString& date : dates)
        set->Add(date, ct_date);
    editor.CollapseNode(key);
    QString section = key;
    editor.FillGrid(section, false);
    return set;
}

TEST_F(EditingTest, APressOnACaptionHighlightsAndOnAValueOpensTheEditorOfTheType)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    recordeditor::RecordFieldGrid& grid = *editor->MSFlexGrid1();
    const int numero = rowOf(*editor, QStringLiteral("7-Herbiers"), QStringLiteral("Numéro"));
    ASSERT_GT(numero, 0);

    press(*editor, numero, 1);
    ASSERT_TRUE(editor->CurrentField());
    EXPECT_EQ(editor->CurrentField()->Caption(), QStringLiteral("Numéro"));
    EXPECT_EQ(grid.row(numero).cells[0].background.color(), QColor(Qt::red));
    EXPECT_FALSE(editor->UserText1()->isVisible());
    EXPECT_FALSE(editor->Picture2()->isVisible());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Propriétés < Herbiers - ID7>"));

    // A text: the text editor over the value cell, the field button at its right end.
    press(*editor, numero, 2);
    const QRect value = grid.visualRect(grid.model()->index(numero, 2));
    EXPECT_TRUE(editor->UserText1()->isVisible());
    EXPECT_EQ(editor->UserText1()->geometry(), value);
    EXPECT_EQ(editor->UserText1()->ClParent(), editor->CurrentField().get());
    EXPECT_TRUE(editor->Picture2()->isVisible());
    EXPECT_EQ(editor->Picture2()->geometry().right(), value.right() - 2);
    EXPECT_FALSE(editor->SearchCombo1()->isVisible());
    // The previous highlight goes.
    press(*editor, 1, 1);
    EXPECT_NE(grid.row(numero).cells[0].background.color(), QColor(Qt::red));

    // A list: the search box; a link: the field button alone.
    const QString root = QStringLiteral("12-Individus");
    press(*editor, rowOf(*editor, root, QStringLiteral("Type Biologique")), 2);
    EXPECT_TRUE(editor->SearchCombo1()->isVisible());
    EXPECT_EQ(editor->SearchCombo1()->Query(), editor->CurrentField().get());
    EXPECT_FALSE(editor->UserText1()->isVisible());
    press(*editor, rowOf(*editor, root, QStringLiteral("Taxon courant")), 2);
    EXPECT_FALSE(editor->SearchCombo1()->isVisible());
    EXPECT_FALSE(editor->UserText1()->isVisible());
    EXPECT_TRUE(editor->Picture2()->isVisible());
}

// A press on a link field's caption brings the linked record's section into the grid.
TEST_F(EditingTest, ALinkCaptionTicksTheLinkedRecord)
{
    struct Case
    {
        qint32 link;
        bool ticked;
    };
    for (const Case& c : {Case{4, true}, Case{0, false}}) {
        IndividuFieldsList(12, QStringLiteral("Déterminations"), c.link);
        Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
        ASSERT_TRUE(editor);
        QTreeWidgetItem* identification = FindNode(*editor->TreeView1(), QStringLiteral("4-Déterminations"));
        ASSERT_TRUE(identification);
        EXPECT_EQ(identification->checkState(0), Qt::Unchecked);
        press(*editor, rowOf(*editor, QStringLiteral("12-Individus"), QStringLiteral("Taxon courant")), 1);
        EXPECT_EQ(identification->checkState(0) == Qt::Checked, c.ticked) << c.link;
        EXPECT_EQ(editor->NodeRow(QStringLiteral("4-Déterminations")) > 0, c.ticked) << c.link;
        EXPECT_FALSE(editor->Picture2()->isVisible());
        closeEditor(editor);
    }
}

TEST_F(EditingTest, ALockedRecordOpensNoEditor)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    const int numero = rowOf(*editor, QStringLiteral("8-Herbiers"), QStringLiteral("Numéro"));
    press(*editor, numero, 2);
    EXPECT_EQ(editor->MSFlexGrid1()->row(numero).cells[0].background.color(), QColor(Qt::red));
    EXPECT_FALSE(editor->UserText1()->isVisible());
    EXPECT_FALSE(editor->Picture2()->isVisible());
    EXPECT_TRUE(editor->Button(QStringLiteral("lock"))->isChecked());
    EXPECT_FALSE(editor->Button(QStringLiteral("wizard"))->isEnabled());
    EXPECT_EQ(editor->Picture3()->text(), QStringLiteral("< Lecture seule > - L'enregistrement est verrouillé"));
}

// The module refuses the editing of "Lieu" and any change of "Numéro": no editor opens
// on the one, the other keeps its value and its row its text, and nothing waits to be saved.
TEST_F(EditingTest, TheModuleVetoesEditingAndChanges)
{
    auto veto = std::make_shared<VetoModule>();
    veto->refuseOpening = 1;
    veto->refuseChange = 0;
    TabAddins[std::size_t(AddinIndex(QStringLiteral("Herbiers")))].Addin = veto;
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const QString key = QStringLiteral("7-Herbiers");
    press(*editor, rowOf(*editor, key, QStringLiteral("Lieu")), 2);
    EXPECT_FALSE(editor->UserText1()->isVisible());
    EXPECT_TRUE(veto->asked.contains(QStringLiteral("0:1")));

    const int numero = rowOf(*editor, key, QStringLiteral("Numéro"));
    press(*editor, numero, 2);
    ASSERT_TRUE(editor->UserText1()->isVisible());
    QTest::keyClick(editor->UserText1()->Text1(), Qt::Key_X);
    EXPECT_TRUE(veto->asked.contains(QStringLiteral("1:0")));
    EXPECT_EQ(editor->FieldSets().at(key)->Item(0)->value().toString(), QStringLiteral("H7"));
    EXPECT_EQ(editor->MSFlexGrid1()->row(numero).cells[2].text.trimmed(), QStringLiteral("H7"));
    EXPECT_FALSE(editor->ToSave());
}

// Tab and Shift+Tab move the editor from field to field across the sections, over
// headers and date rows, and stop at both ends; the stops act for no other focus.
TEST_F(EditingTest, TabMovesTheEditorAcrossSections)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    recordeditor::RecordFieldGrid& grid = *editor->MSFlexGrid1();
    const QString herbier = QStringLiteral("7-Herbiers");
    const int numero = rowOf(*editor, herbier, QStringLiteral("Numéro"));
    const int lieu = rowOf(*editor, herbier, QStringLiteral("Lieu"));
    const int comment = rowOf(*editor, QStringLiteral("12-Individus"), QStringLiteral("Commentaire"));
    ASSERT_GT(comment, 0);
    editor->ShowItem(comment, true);
    ASSERT_TRUE(editor->UserText1()->isVisible());
    auto key = [&](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        return grid.currentRow();
    };
    EXPECT_EQ(key(Qt::NoModifier), numero);
    EXPECT_TRUE(editor->UserText1()->isVisible());
    EXPECT_EQ(editor->UserText1()->ClParent()->Caption(), QStringLiteral("Numéro"));
    EXPECT_EQ(key(Qt::NoModifier), lieu);
    EXPECT_EQ(key(Qt::NoModifier), lieu);
    EXPECT_TRUE(editor->UserText1()->isVisible());
    EXPECT_EQ(key(Qt::ShiftModifier), numero);
    EXPECT_EQ(key(Qt::ShiftModifier), comment);

    editor->ShowItem(1, true);
    editor->TextTabIndexPrev()->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(grid.currentRow(), 1);
    editor->TextTabIndexNext()->setFocus(Qt::MouseFocusReason);
    editor->TextTabIndexPrev()->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(grid.currentRow(), 1);
}

TEST_F(EditingTest, DeleteEmptiesTheFieldAndEnablesSave)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const int lieu = rowOf(*editor, QStringLiteral("7-Herbiers"), QStringLiteral("Lieu"));
    editor->FieldSets().at(QStringLiteral("7-Herbiers"))->Item(1)->ChpEdition()->setValue(Variant(QStringLiteral("Forêt")));
    press(*editor, lieu, 1);
    EXPECT_FALSE(editor->ToSave());
    QTest::keyClick(editor->MSFlexGrid1(), Qt::Key_Delete);
    EXPECT_TRUE(editor->CurrentField()->value().isNull());
    EXPECT_EQ(editor->MSFlexGrid1()->row(lieu).cells[2].text, editor->CurrentField()->FormatedValue().toString());
    EXPECT_TRUE(editor->ToSave());
    EXPECT_TRUE(editor->Button(QStringLiteral("save"))->isEnabled());
    EXPECT_TRUE(editor->Button(QStringLiteral("refresh"))->isEnabled());
    EXPECT_TRUE(editor->MSFlexGrid1()->row(lieu).cells[1].bold);
}

// The lock is the record's: its fields do not know of it, and Delete must not empty them.
TEST_F(EditingTest, DeleteOnALockedRecordChangesNothing)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    const int numero = rowOf(*editor, QStringLiteral("8-Herbiers"), QStringLiteral("Numéro"));
    ASSERT_GT(numero, 0);
    press(*editor, numero, 1);
    ASSERT_TRUE(editor->CurrentField());
    const QString shown = editor->MSFlexGrid1()->row(numero).cells[2].text;
    QTest::keyClick(editor->MSFlexGrid1(), Qt::Key_Delete);
    EXPECT_EQ(editor->CurrentField()->value().toString(), QStringLiteral("H8"));
    EXPECT_FALSE(editor->CurrentField()->Changed());
    EXPECT_EQ(editor->MSFlexGrid1()->row(numero).cells[2].text, shown);
    EXPECT_FALSE(editor->ToSave());
    EXPECT_FALSE(editor->Button(QStringLiteral("save"))->isEnabled());
}

// A text that matches no item of a list field stays in the box; the field is refused, which
// its row and the help line say, and the stored value stays. Escape brings the stored
// value back, and the field is valid again.
TEST_F(EditingTest, AListTextThatMatchesNoItemIsRefusedUntilEscape)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const int row = rowOf(*editor, QStringLiteral("12-Individus"), QStringLiteral("Type Biologique"));
    press(*editor, row, 2);
    SearchCombo* combo = editor->SearchCombo1();
    ASSERT_TRUE(combo->isVisible());
    Cl_Edition* field = editor->CurrentField().get();
    ASSERT_EQ(combo->Query(), field);
    const QString help = field->TextHelp();
    combo->Text1()->selectAll();
    QTest::keyClicks(combo->Text1(), QStringLiteral("Zzzz"));
    QTest::keyClick(combo->Text1(), Qt::Key_Return);
    EXPECT_EQ(combo->Text(), QStringLiteral("Zzzz"));
    EXPECT_EQ(field->value().toString(), QStringLiteral("Arbre"));
    EXPECT_FALSE(field->valid());
    EXPECT_EQ(editor->Picture3()->text(), help + QStringLiteral(" : < Erreur: La valeur n'est pas dans la liste >"));
    EXPECT_EQ(editor->MSFlexGrid1()->row(row).cells[1].foreground, QColor(Qt::red));
    // A refused text waits to be mended: the record counts as changed.
    EXPECT_TRUE(editor->ToSave());

    QTest::keyClick(combo->Text1(), Qt::Key_Escape);
    EXPECT_EQ(combo->Text(), QStringLiteral("Arbre"));
    EXPECT_TRUE(field->valid());
    EXPECT_EQ(field->value().toString(), QStringLiteral("Arbre"));
    EXPECT_EQ(editor->Picture3()->text(), help);
    EXPECT_NE(editor->MSFlexGrid1()->row(row).cells[1].foreground, QColor(Qt::red));
}

// An entry its field refuses stays in its cell as typed, in red, with its reason on the help
// line as soon as it is typed; it is still there once the editor has left the row, and comes
// back into the editor opened on it again. The stored value stays as it was.
TEST_F(EditingTest, ARefusedEntryStaysInItsCellWithItsReason)
{
    const QLocale settings = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const QString herbier = QStringLiteral("7-Herbiers");
    const std::shared_ptr<Cl_Editions> set = editor->FieldSets().at(herbier);
    set->Add(QStringLiteral("Récolte"), ct_date);
    set->Add(QStringLiteral("Parts"), ct_long);
    editor->CollapseNode(herbier);
    QString section = herbier;
    editor->FillGrid(section, false);
    recordeditor::RecordFieldGrid& grid = *editor->MSFlexGrid1();
    const struct
    {
        const char* node;
        const char* caption;
        const char* typed;
        const char* reason;
    } cases[] = {
        {"12-Individus", "Dominance", "Tres rare", "La valeur n'est pas dans la liste"},
        {"7-Herbiers", "Récolte", "31/02/2024", "La valeur n'est pas une date du calendrier"},
        // A point is no decimal separator in French.
        {"7-Herbiers", "Parts", "3.25", "La valeur n'est pas un nombre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const QString node = QString::fromUtf8(c.node);
        const QString typed = QString::fromUtf8(c.typed);
        const QString reason = QStringLiteral("< Erreur: ") + QString::fromUtf8(c.reason) + QStringLiteral(" >");
        const int row = rowOf(*editor, node, QString::fromUtf8(c.caption));
        ASSERT_GT(row, 0);
        press(*editor, row, 2);
        Cl_Edition* field = editor->CurrentField().get();
        ASSERT_TRUE(field);
        const Variant before = field->value();
        const bool list = editor->SearchCombo1()->isVisible();
        QLineEdit* box = list ? editor->SearchCombo1()->Text1() : editor->UserText1()->Text1();
        box->selectAll();
        QTest::keyClicks(box, typed);
        // A list searches its items on Return; the other types check each keystroke.
        if (list)
            QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), typed);
        EXPECT_TRUE(editor->Picture3()->text().endsWith(reason)) << editor->Picture3()->text().toStdString();
        if (!list)
            QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), typed);
        EXPECT_EQ(grid.row(row).cells[2].text, typed);
        EXPECT_EQ(grid.row(row).cells[2].foreground, QColor(Qt::red));

        press(*editor, rowOf(*editor, herbier, QStringLiteral("Lieu")), 1);
        EXPECT_EQ(grid.row(row).cells[2].text, typed);
        EXPECT_EQ(grid.row(row).cells[2].foreground, QColor(Qt::red));
        EXPECT_EQ(grid.row(row).cells[1].foreground, QColor(Qt::red));
        EXPECT_EQ(field->value(), list ? before : Variant::null());

        press(*editor, row, 2);
        EXPECT_EQ(box->text(), typed);
        EXPECT_TRUE(editor->Picture3()->text().endsWith(reason)) << editor->Picture3()->text().toStdString();
    }
    SetRegionalSettings(settings);
}

// An image's shooting date goes into every date field of its record.
TEST_F(EditingTest, AnImagesShootingDateFillsEveryDateField)
{
    DatedImages images;
    services::Installed<editing::ImageProvider> installed(&images);
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const QString key = QStringLiteral("7-Herbiers");
    const std::shared_ptr<Cl_Editions> set =
        addPhotoFields(*editor, key, {QStringLiteral("Récolte"), QStringLiteral("Séchage")});
    const int photo = rowOf(*editor, key, QStringLiteral("Photo"));
    ASSERT_GT(photo, 0);
    editor->ShowItem(photo, true);
    ASSERT_TRUE(editor->UserText1()->isVisible());
    editor->CurrentField()->setValue(Variant(QStringLiteral("planche.jpg")));
    for (const QString& date : {QStringLiteral("Récolte"), QStringLiteral("Séchage")}) {
        EXPECT_FALSE(set->Item(set->Index(date))->value().isNull()) << date.toStdString();
        const int row = rowOf(*editor, key, date);
        EXPECT_EQ(editor->MSFlexGrid1()->row(row).cells[2].text, set->Item(set->Index(date))->FormatedValue().toString());
        EXPECT_FALSE(editor->MSFlexGrid1()->row(row).cells[2].text.isEmpty());
    }
    // The field being edited stays the active one, its editor over its own row.
    EXPECT_EQ(editor->CurrentField()->Caption(), QStringLiteral("Photo"));
    EXPECT_EQ(editor->UserText1()->ClParent()->Caption(), QStringLiteral("Photo"));
    EXPECT_EQ(editor->UserText1()->geometry().top(), editor->MSFlexGrid1()->visualRect(editor->MSFlexGrid1()->model()->index(photo, 2)).top());
    EXPECT_EQ(editor->MSFlexGrid1()->row(photo).cells[2].picture, QStringLiteral("thumbnail"));
    EXPECT_TRUE(editor->ToSave());
}

// A file name typed into an image's row, whose shooting date fills the record's dates on the
// way: the help line and the highlight stay on the file's row, where the editor is, so that
// what is typed next goes where they say. The editor's "..." asks for an image file.
TEST_F(EditingTest, AfterAnImagesDatesTheHelpLineStaysWithTheEditor)
{
    // As on disk, only the whole name typed finds the picture and its date.
    class WholeName : public DatedImages
    {
    public:
        QString ImageDate(const QString& file) override
        {
            return file == QLatin1String("planche.jpg") ? DatedImages::ImageDate(file) : QString();
        }
    } images;
    services::Installed<editing::ImageProvider> installed(&images);
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const QString key = QStringLiteral("7-Herbiers");
    const std::shared_ptr<Cl_Editions> set = addPhotoFields(*editor, key, {QStringLiteral("Récolte")});
    set->Item(set->Index(QStringLiteral("Photo")))->setTextHelp(QStringLiteral("Fichier de la planche"));
    set->Item(set->Index(QStringLiteral("Récolte")))->setTextHelp(QStringLiteral("Date de la récolte"));
    recordeditor::RecordFieldGrid& grid = *editor->MSFlexGrid1();
    const int photo = rowOf(*editor, key, QStringLiteral("Photo"));
    const int date = rowOf(*editor, key, QStringLiteral("Récolte"));
    ASSERT_GT(photo, 0);
    ASSERT_GT(date, 0);
    press(*editor, photo, 2);
    QLineEdit* box = editor->UserText1()->Text1();
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("planche.jpg"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_FALSE(set->Item(set->Index(QStringLiteral("Récolte")))->value().isNull());

    EXPECT_EQ(editor->Picture3()->text(), QStringLiteral("Fichier de la planche"));
    EXPECT_EQ(grid.row(photo).cells[0].background.color(), QColor(Qt::red));
    EXPECT_NE(grid.row(date).cells[0].background.color(), QColor(Qt::red));
    EXPECT_EQ(grid.currentRow(), photo);
    EXPECT_EQ(editor->CurrentField()->Caption(), QStringLiteral("Photo"));
    EXPECT_EQ(editor->UserText1()->ClParent()->Caption(), QStringLiteral("Photo"));
    EXPECT_TRUE(box->hasFocus());

    // The "..." of the file's editor: the image file dialog, offered the name typed; the file
    // chosen becomes the field's value.
    support::ChosenFile dialog;
    dialog.answer = QStringLiteral("/photos/herbier/planche-2.jpg");
    QToolButton* browse = editor->UserText1()->Picture1();
    ASSERT_TRUE(browse->isVisible());
    QTest::mouseClick(browse, Qt::LeftButton);
    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(dialog.requests[0].mode, FileDialogRequest::Mode::Open);
    EXPECT_TRUE(dialog.requests[0].filter.startsWith(QStringLiteral("Fichier Image (*.jpg)|")))
        << dialog.requests[0].filter.toStdString();
    EXPECT_EQ(dialog.requests[0].fileName, QStringLiteral("planche.jpg"));
    EXPECT_EQ(set->Item(set->Index(QStringLiteral("Photo")))->value().toString(), dialog.answer);
    EXPECT_EQ(editor->Picture3()->text(), QStringLiteral("Fichier de la planche"));
    EXPECT_TRUE(editor->UserText1()->isVisible());
}

} // namespace
} // namespace recordeditortest

namespace recordeditortest {
namespace {

// A double click on a header collapses and expands its section; on a field's marker
// cell it toggles the field's template mark.
TEST_F(EditorTest, DoubleClicksCollapseSectionsAndMarkFields)
{
    recordeditor::Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    recordeditor::RecordFieldGrid& grid = *editor->MSFlexGrid1();
    const QString key = QStringLiteral("7-Herbiers");
    const int lieu = rowOf(*editor, key, QStringLiteral("Lieu"));
    // A double click: a first click, then the second press that Qt reports as a double click.
    auto doubleClick = [&](int row, int col) {
        const QPoint at = grid.visualRect(grid.model()->index(row, col)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    auto marked = [&] {
        return grid.row(rowOf(*editor, key, QStringLiteral("Lieu"))).cells[0].picture;
    };
    doubleClick(lieu, 0);
    EXPECT_EQ(marked(), QStringLiteral("PictChecked"));
    EXPECT_TRUE(editor->FieldSets().at(key)->Item(QStringLiteral("Lieu"))->MenuFlags() & recordeditor::cf_Marked);
    doubleClick(lieu, 0);
    EXPECT_EQ(marked(), QString());

    const int header = editor->NodeRow(key);
    const int rows = grid.rowCount();
    doubleClick(header, 1);
    EXPECT_TRUE(editor->IsCollapsed(key));
    EXPECT_EQ(grid.rowCount(), rows - 4);
    doubleClick(header, 1);
    EXPECT_FALSE(editor->IsCollapsed(key));
    EXPECT_EQ(grid.rowCount(), rows);
}

// The field button of a list opens the shared pop-up editor on the field; a press in the
// grid hides it again.
TEST_F(EditorTest, TheFieldButtonOpensThePopupEditor)
{
    recordeditor::Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const int row = rowOf(*editor, QStringLiteral("12-Individus"), QStringLiteral("Type Biologique"));
    press(*editor, row, 2);
    ASSERT_TRUE(editor->Picture2()->isVisible());
    QTest::mousePress(editor->Picture2(), Qt::LeftButton);
    QTest::mouseRelease(editor->Picture2(), Qt::LeftButton);
    ASSERT_TRUE(editor->PopupEditor());
    EXPECT_TRUE(editor->PopupEditor()->isVisible());
    EXPECT_EQ(editor->PopupEditor()->windowTitle(), QStringLiteral("Type Biologique"));
    press(*editor, row, 1);
    EXPECT_FALSE(editor->PopupEditor()->isVisible());
    popups.unload();
}

} // namespace
} // namespace recordeditortest
