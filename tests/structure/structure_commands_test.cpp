// The structure editor's toolbar commands: the save, moving a field, the entry-wizard preview.

#include <QAction>
#include <QDataStream>
#include <QImage>
#include <QTableWidget>
#include <QToolBar>

#include "common/table_schema.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "models/model_services.h"
#include "registry/registry_accessors.h"
#include "support/chosen_file.h"
#include "structure_editor_fixture.h"

using namespace structuretest;

namespace {

// Every structure row and the base's table names, as one text.
QString structureText()
{
    QStringList rows;
    auto rs = MainDB()->OpenRecordset(QStringLiteral("SELECT * FROM [") + registry::kStructureTable + QStringLiteral("]"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->FieldCount(); ++i)
            values.append(rs->Fields(i).Value().toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    rows.sort();
    QStringList tables;
    for (const db::TableDefPtr& table : MainDB()->TableDefs())
        tables.append(table->Name());
    tables.sort();
    return rows.join(QLatin1Char('\n')) + QStringLiteral("\n--\n") + tables.join(QLatin1Char('\n'));
}

// The number of structure rows of a type, module and caption.
int rowCount(const QString& type, const QString& module, const QString& caption)
{
    auto rs = MainDB()->OpenRecordset(QStringLiteral("SELECT * FROM [") + registry::kStructureTable +
                                      QStringLiteral("] WHERE [Type]=\"") + type + QStringLiteral("\" AND [NomModule]=\"") +
                                      module + QStringLiteral("\" AND [NomObjet]=\"") + caption + QStringLiteral("\""));
    int count = 0;
    for (; !rs->IsEOF(); rs->MoveNext())
        ++count;
    return count;
}

} // namespace

class StructureSave : public StructureEditorTest
{
protected:
    // The messages shown since the fixture's opening.
    QList<desktop::MessageRequest> shown() const { return messages.messages().mid(opening); }
    void SetUp() override
    {
        StructureEditorTest::SetUp();
        opening = messages.messages().size();
    }
    qsizetype opening = 0;

    // Removes the field "Hauteur" of "Carnet" and the module "Vide" as the editor does,
    // and records the change.
    void deleteInTheEditor(structure::Form12& editor)
    {
        TabAddins[3].TabEdit->Remove(QStringLiteral("Hauteur"));
        TabAddins.erase(TabAddins.begin() + 4);
        for (std::size_t slot = 0; slot < TabAddins.size(); ++slot)
            TabAddins[slot].Index = qint16(slot);
        editor.state().CurrentModule = QStringLiteral("Carnet");
        editor.Properties().MarkChanged(true);
        ASSERT_TRUE(editor.HasChanges());
        ASSERT_TRUE(editor.Toolbar1Button(QStringLiteral("save"))->isEnabled());
    }

    static void clickSave(structure::Form12& editor)
    {
        QAction* save = editor.Toolbar1Button(QStringLiteral("save"));
        QTest::mouseClick(editor.Toolbar1()->widgetForAction(save), Qt::LeftButton);
    }
};

TEST_F(StructureSave, WritesTheRegistryAndPurgesWhatWasDeleted)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    ASSERT_EQ(rowCount(QStringLiteral("TabEdit"), QStringLiteral("Carnet"), QStringLiteral("Hauteur")), 1);
    deleteInTheEditor(*editor);

    clickSave(*editor);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(rowCount(QStringLiteral("TabEdit"), QStringLiteral("Carnet"), QStringLiteral("Hauteur")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("Addin"), QStringLiteral("Vide"), QStringLiteral("Vide")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("TabEdit"), QStringLiteral("Carnet"), QStringLiteral("Remarque")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("TabEdit"), QStringLiteral("Carnet"), QStringLiteral("Vu le")), 1);
    // The module of the missing library keeps its rows.
    EXPECT_EQ(rowCount(QStringLiteral("TabEdit"), QStringLiteral("Absent"), QStringLiteral("Mesure")), 1);
    EXPECT_FALSE(editor->HasChanges());
    EXPECT_FALSE(editor->Toolbar1Button(QStringLiteral("save"))->isEnabled());
    EXPECT_TRUE(editor->state().StructureSaved);

    // Closing asks nothing more and reloads the registry from what was saved, which
    // reports the missing library again.
    messages.answer(desktop::vbOK);
    ASSERT_TRUE(editor->close());
    settle();
    EXPECT_EQ(shown().size(), 1);
    EXPECT_FALSE(slotNames().contains(QStringLiteral("Vide")));
    EXPECT_TRUE(slotNames().contains(QStringLiteral("Carnet")));
}

// Another connection's write holds the base: the save is refused, the base stays as it
// was, and the editor keeps its edits, its change record and its closing question.
TEST_F(StructureSave, ARefusedSaveKeepsTheEdits)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    const QString before = structureText();
    deleteInTheEditor(*editor);
    const db::DatabasePtr other = db::OpenDatabase(file.path());
    other->BeginTrans();
    other->Execute(QStringLiteral("UPDATE [") + registry::kStructureTable + QStringLiteral("] SET [Index]=[Index]"),
                   db::dbFailOnError);

    messages.answer(desktop::vbCancel); // the retry question
    messages.answer(desktop::vbOK);
    clickSave(*editor);
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Mise à jour"));
    EXPECT_EQ(shown()[1].title, QStringLiteral("Ombrelys"));
    EXPECT_EQ(shown()[1].style, desktop::vbCritical);
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_TRUE(editor->Toolbar1Button(QStringLiteral("save"))->isEnabled());
    EXPECT_FALSE(editor->state().StructureSaved);
    EXPECT_EQ(TabAddins[3].TabEdit->Count(), 2);

    // Closing asks again; a refused save there keeps the editor open with its edits.
    messages.answer(desktop::vbYes);
    messages.answer(desktop::vbCancel);
    messages.answer(desktop::vbOK);
    EXPECT_FALSE(editor->close());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(shown().size(), 5);
    EXPECT_EQ(TabAddins[3].TabEdit->Count(), 2);
    other->Rollback();
    other->Close();
    EXPECT_EQ(structureText().toStdString(), before.toStdString());

    // Once the other write is over, the closing's save goes through.
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    EXPECT_TRUE(editor->close());
    settle();
    EXPECT_EQ(shown().size(), 7);
    EXPECT_EQ(rowCount(QStringLiteral("TabEdit"), QStringLiteral("Carnet"), QStringLiteral("Hauteur")), 0);
}

// A base laid out by a later program keeps its structure rows as they are.
TEST_F(StructureSave, ABaseOfANewerLayoutIsNotRewritten)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    const QString name = QString::fromLatin1(schema::kLayoutVersionProperty);
    const QString later = QString::number(schema::kLayoutVersion + 1);
    if (MainDB()->Properties(name))
        MainDB()->setProperty(name, later);
    else
        MainDB()->CreateProperty(name, later);
    ASSERT_TRUE(schema::IsNewerLayout(*MainDB()));
    const QString before = structureText();
    deleteInTheEditor(*editor);

    messages.answer(desktop::vbOK);
    clickSave(*editor);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].style, desktop::vbCritical);
    EXPECT_TRUE(shown()[0].prompt.contains(QStringLiteral("version plus récente")));
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_FALSE(editor->state().StructureSaved);
    EXPECT_EQ(structureText().toStdString(), before.toStdString());
}

class StructureMove : public StructureEditorTest
{
protected:
    static QStringList captions(const QString& module)
    {
        QStringList names;
        const auto fields = ModuleTabEdition(module);
        for (int i = 0; i < fields->Count(); ++i)
            names << fields->Item(i)->Caption();
        return names;
    }
    static QStringList listRows(const QTableWidget& grid)
    {
        QStringList names;
        for (int row = 1; row < grid.rowCount(); ++row)
            names << (grid.item(row, 0) ? grid.item(row, 0)->text() : QString());
        return names;
    }
    static QStringList childTexts(const QTreeWidgetItem& node)
    {
        QStringList names;
        for (int i = 0; i < node.childCount(); ++i)
            names << node.child(i)->text(0);
        return names;
    }
    static void clickRow(QTableWidget& grid, int row)
    {
        ASSERT_TRUE(grid.item(row, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, 0)).center());
    }
    static void clickButton(structure::Form12& editor, const char* key)
    {
        QAction* button = editor.Toolbar1Button(QString::fromLatin1(key));
        QTest::mouseClick(editor.Toolbar1()->widgetForAction(button), Qt::LeftButton);
    }
};

// Up and down move the field in its module's list, its list row and its tree node
// together; the first field goes no higher, the last no lower.
TEST_F(StructureMove, FieldListRowAndNodeMoveTogether)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    QTreeWidget& tree = *editor->TreeView1();
    QTableWidget& grid = *editor->MSFlexGrid2();
    QTreeWidgetItem* carnet = FindNode(tree, QStringLiteral("Carnet"));
    click(tree, carnet);
    ASSERT_EQ(captions(QStringLiteral("Carnet")),
              (QStringList{QStringLiteral("Remarque"), QStringLiteral("Hauteur"), QStringLiteral("Vu le")}));
    ASSERT_EQ(listRows(grid), captions(QStringLiteral("Carnet")));
    clickRow(grid, 2);
    ASSERT_EQ(editor->state().CurrentField, ModuleTabEdition(QStringLiteral("Carnet"))->Item(1)->champ());
    const QString moved = editor->state().CurrentField;

    struct Step
    {
        const char* key;
        QStringList order;
        int row;
        bool up;
        bool down;
    };
    const Step steps[] = {
        {"down", {QStringLiteral("Remarque"), QStringLiteral("Vu le"), QStringLiteral("Hauteur")}, 3, true, false},
        {"up", {QStringLiteral("Remarque"), QStringLiteral("Hauteur"), QStringLiteral("Vu le")}, 2, true, true},
        {"up", {QStringLiteral("Hauteur"), QStringLiteral("Remarque"), QStringLiteral("Vu le")}, 1, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        clickButton(*editor, step.key);
        EXPECT_EQ(captions(QStringLiteral("Carnet")), step.order);
        EXPECT_EQ(listRows(grid), step.order);
        EXPECT_EQ(childTexts(*carnet), step.order);
        EXPECT_EQ(grid.currentRow(), step.row);
        EXPECT_EQ(editor->state().CurrentField, moved);
        // The nodes keep their places and exchange keys with what they show.
        EXPECT_EQ(FindNode(tree, ModuleTabEdition(QStringLiteral("Carnet"))->Item(step.row - 1)->key()),
                  carnet->child(step.row - 1));
        EXPECT_EQ(editor->Toolbar1Button(QStringLiteral("up"))->isEnabled(), step.up);
        EXPECT_EQ(editor->Toolbar1Button(QStringLiteral("down"))->isEnabled(), step.down);
        EXPECT_TRUE(editor->HasChanges());
    }
    // The list rows still stand for the fields at their places.
    clickRow(grid, 3);
    EXPECT_EQ(editor->state().CurrentField, ModuleTabEdition(QStringLiteral("Carnet"))->Item(2)->champ());

    // Closing without a save drops the new order.
    messages.answer(desktop::vbNo).answer(desktop::vbOK);
    ASSERT_TRUE(editor->close());
    settle();
    EXPECT_EQ(captions(QStringLiteral("Carnet")),
              (QStringList{QStringLiteral("Remarque"), QStringLiteral("Hauteur"), QStringLiteral("Vu le")}));
}

namespace {

// A wizard that types into every field it is shown and finishes.
class TypingWizard : public models::EntryWizard
{
public:
    int CreateWizard(Cl_Editions& tab, int index, QWidget* parent) override
    {
        title = tab.Caption;
        start = index;
        owner = parent;
        for (int i = 0; i < tab.Count(); ++i) {
            captions << tab.Item(i)->Caption();
            tab.Item(i)->ChpEdition()->setValue(Variant(QStringLiteral("typed")));
            tab.Item(i)->Refuse(QStringLiteral("refused"));
        }
        return models::kWizardFinished;
    }
    QString title;
    int start = -1;
    QWidget* owner = reinterpret_cast<QWidget*>(1);
    QStringList captions;
};

} // namespace

// The preview shows the module's fields from the first one, without owner, under the
// page title of the module, and leaves no value behind, finished or not.
TEST_F(StructureMove, ThePreviewLeavesNothingBehind)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    click(*editor->TreeView1(), FindNode(*editor->TreeView1(), QStringLiteral("Carnet")));
    const auto fields = ModuleTabEdition(QStringLiteral("Carnet"));
    fields->Item(0)->ChpEdition()->setValue(Variant(QStringLiteral("avant")));
    const QString before = structureText();
    const QString title = fields->Caption;

    TypingWizard wizard;
    services::Installed<models::EntryWizard> installedWizard{&wizard};
    clickButton(*editor, "wizard");
    EXPECT_EQ(wizard.title, QStringLiteral("Saisie Carnet"));
    EXPECT_EQ(wizard.start, 0);
    EXPECT_EQ(wizard.owner, nullptr);
    EXPECT_EQ(wizard.captions, captions(QStringLiteral("Carnet")));

    EXPECT_EQ(fields->Item(0)->ChpEdition()->value().toString(), QStringLiteral("avant"));
    for (int i = 1; i < fields->Count(); ++i)
        EXPECT_TRUE(fields->Item(i)->ChpEdition()->value().isNull()) << i;
    for (int i = 0; i < fields->Count(); ++i)
        EXPECT_TRUE(fields->Item(i)->Refusal().isEmpty()) << i;
    EXPECT_EQ(fields->Caption, title);
    EXPECT_EQ(structureText().toStdString(), before.toStdString());
    EXPECT_FALSE(editor->HasChanges());
}

namespace {

// A bitmap file header that claims a picture of 0 x 0 pixels.
QByteArray emptyBitmap()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(0) << qint32(0) << quint16(1) << quint16(24) << quint32(0) << quint32(0)
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    return bytes;
}

} // namespace

// The icon of a chosen picture file: a picture up to a little more than the list's
// size stands as it is, a larger one is brought to the list's size, and a file that is
// no picture, or too large a one, changes nothing.
TEST_F(StructureMove, IconSizesAndFilesThatAreRefused)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    click(*editor->TreeView1(), FindNode(*editor->TreeView1(), QStringLiteral("Carnet")));
    const qint16 slot = ColAddin.Item(QStringLiteral("Carnet"));
    ASSERT_GE(slot, 0);
    support::ChosenFile chooser;

    struct Case
    {
        const char* name;
        QSize picture; // empty: the file is written as it is below
        QByteArray bytes;
        QSize icon;     // empty: refused with a message
    };
    const Case cases[] = {
        {"p16.png", {16, 16}, {}, {16, 16}},
        {"p18.png", {18, 18}, {}, {18, 18}},
        {"p19.bmp", {19, 19}, {}, {16, 16}},
        {"p48.png", {48, 48}, {}, {16, 16}},
        {"p18x19.png", {18, 19}, {}, {16, 16}},
        {"tall.png", {1, 10000}, {}, {}},
        {"wide.png", {5000, 1}, {}, {}},
        {"empty.bmp", {}, emptyBitmap(), {}},
        {"texte.ico", {}, QByteArray("pas une image"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file.folder().file(QString::fromLatin1(c.name));
        if (c.picture.isEmpty()) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        } else {
            QImage picture(c.picture, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            ASSERT_TRUE(picture.save(path));
        }
        chooser.answer = path;
        const qint64 before = TabAddins[std::size_t(slot)].Icon.cacheKey();
        editor->Properties().MarkChanged(false);
        const int asked = int(messages.messages().size());
        if (c.icon.isEmpty())
            messages.answer(desktop::vbOK);
        clickButton(*editor, "icon");
        ASSERT_FALSE(chooser.requests.isEmpty());
        EXPECT_EQ(chooser.requests.last().filter, FileDialogFilter(9));
        const QIcon& icon = TabAddins[std::size_t(slot)].Icon;
        if (c.icon.isEmpty()) {
            ASSERT_EQ(messages.messages().size(), asked + 1);
            EXPECT_EQ(messages.messages().last().style, desktop::vbCritical);
            EXPECT_EQ(icon.cacheKey(), before);
            EXPECT_FALSE(editor->HasChanges());
        } else {
            EXPECT_EQ(messages.messages().size(), asked);
            EXPECT_EQ(icon.availableSizes(), QList<QSize>{c.icon});
            EXPECT_EQ(registry::moduleImages()->Image(QStringLiteral("Carnet")).availableSizes(),
                      QList<QSize>{c.picture});
            EXPECT_TRUE(editor->HasChanges());
        }
    }
    // A cancelled dialog changes nothing.
    chooser.answer.clear();
    const qint64 before = TabAddins[std::size_t(slot)].Icon.cacheKey();
    editor->Properties().MarkChanged(false);
    clickButton(*editor, "icon");
    EXPECT_EQ(TabAddins[std::size_t(slot)].Icon.cacheKey(), before);
    EXPECT_FALSE(editor->HasChanges());
}
