// The structure editor's toolbar commands: the save, moving a field, the entry-wizard preview.

#include <QAction>
#include <QDataStream>
#include <QImage>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>

#include "common/table_schema.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "models/model_services.h"
#include "registry/registry_accessors.h"
#include "registry/structure_rows.h"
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

    const QString releves = QStringLiteral("Relevés");

    // Another program, opened on the same file, saves the module "Relevés" with a text
    // field, makes its table and saves a record in it.
    void anotherProgramSavesAModule()
    {
        const db::DatabasePtr other = db::OpenDatabase(file.path());
        db::RecordsetPtr rows = other->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        addModuleRow(*rows, releves, 6, QStringLiteral("User"), mf_User);
        support::addUserFields(*rows, releves, {{"Note", ct_texte}}, 0);
        rows->Close();
        db::TableDefPtr table = other->CreateTableDef(releves);
        table->AppendField(table->CreateField(QStringLiteral("ID Relevés"), db::dbLong));
        table->AppendField(table->CreateField(QStringLiteral("Note"), db::dbText, 50));
        other->AppendTableDef(table);
        other->Execute(QStringLiteral("INSERT INTO [Relevés] ([ID Relevés], [Note]) VALUES (1, \"sous le col\")"),
                       db::dbFailOnError);
        other->Close();
    }

    static int anotherProgramsRecords()
    {
        auto rs = MainDB()->OpenRecordset(QStringLiteral("SELECT [Note] FROM [Relevés]"));
        int count = 0;
        for (; !rs->IsEOF(); rs->MoveNext())
            ++count;
        return count;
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

// Two programs on one base: the other one saved a new module, made its table and saved a
// record in it after this one read the structure. This editor's save writes nothing and
// says why (its purge would take that module for one it deleted); reopened on the
// structure as it stands, the editor saves its own deletions and leaves that module whole.
TEST_F(StructureSave, AStructureAnotherProgramChangedIsNotOverwritten)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    anotherProgramSavesAModule();
    deleteInTheEditor(*editor);
    const QString before = structureText();

    messages.answer(desktop::vbOK);
    clickSave(*editor);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].style, desktop::vbCritical);
    EXPECT_EQ(shown()[0].prompt.toStdString(),
              QStringLiteral("La structure n'a pas pu être enregistrée : la base n'a pas été modifiée.\r\n\r\n"
                             "Un autre programme a modifié la structure de cette base depuis qu'elle a été lue ici. "
                             "Fermez l'éditeur sans enregistrer, puis rouvrez-le pour travailler sur la structure "
                             "actuelle.")
                  .toStdString());
    EXPECT_EQ(structureText().toStdString(), before.toStdString());
    EXPECT_EQ(anotherProgramsRecords(), 1);
    EXPECT_TRUE(editor->HasChanges());

    // Closed without saving, the registry is read again, with the other program's module,
    // and the main tree shows the base as it stands: that module, and the one deleted in
    // the editor.
    window->TreeView1()->topLevelItem(0)->setText(0, QStringLiteral("marque"));
    messages.answer(desktop::vbNo).answer(desktop::vbOK);
    ASSERT_TRUE(editor->close());
    settle();
    ASSERT_EQ(shown().size(), 3);
    ASSERT_TRUE(slotNames().contains(releves));
    EXPECT_EQ(window->TreeView1()->topLevelItem(0)->text(0), QStringLiteral("Essai"));
    EXPECT_TRUE(FindNode(*window->TreeView1(), releves));
    EXPECT_TRUE(FindNode(*window->TreeView1(), QStringLiteral("Vide")));
    editor = open();
    ASSERT_TRUE(editor);
    deleteInTheEditor(*editor);
    clickSave(*editor);
    EXPECT_EQ(shown().size(), 3);
    EXPECT_TRUE(editor->state().StructureSaved);
    EXPECT_EQ(rowCount(QStringLiteral("TabEdit"), QStringLiteral("Carnet"), QStringLiteral("Hauteur")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("Addin"), QStringLiteral("Vide"), QStringLiteral("Vide")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("Addin"), releves, releves), 1);
    EXPECT_EQ(rowCount(QStringLiteral("TabEdit"), releves, QStringLiteral("Note")), 1);
    EXPECT_EQ(anotherProgramsRecords(), 1);

    // A second save of the same editor compares with what its first one wrote.
    editor->Properties().MarkChanged(true);
    clickSave(*editor);
    EXPECT_EQ(shown().size(), 3);
    EXPECT_FALSE(editor->HasChanges());
}

// The editor opened after another program saved its structure opens on the structure as
// it now stands, in the main window's tree too, and its save keeps that program's module.
TEST_F(StructureSave, TheEditorOpensOnTheStructureAnotherProgramSaved)
{
    anotherProgramSavesAModule();
    messages.answer(desktop::vbOK); // the reading reports the missing library again
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(slotNames().contains(releves));
    EXPECT_TRUE(FindNode(*editor->TreeView1(), releves));
    deleteInTheEditor(*editor);
    clickSave(*editor);
    EXPECT_EQ(shown().size(), 1);
    EXPECT_TRUE(editor->state().StructureSaved);
    EXPECT_EQ(rowCount(QStringLiteral("Addin"), releves, releves), 1);
    EXPECT_EQ(anotherProgramsRecords(), 1);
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
    // User modules without fields, in the registry's last slots.
    static void addUserModules(std::initializer_list<QString> names)
    {
        for (const QString& name : names) {
            AddinInfo slot;
            slot.NomModule = name;
            slot.ModuleConnexion = QStringLiteral("User");
            slot.Index = qint16(TabAddins.size());
            slot.TabEdit = std::make_shared<Cl_Editions>();
            TabAddins.push_back(slot);
        }
        RebuildColAddin();
    }
    // The link submenu's item of the module; -1 when it offers none.
    static int linkItem(structure::Form12& editor, const QString& module)
    {
        for (int index = 0; index < editor.mnuliens().size(); ++index)
            if (editor.mnuliens().at(index)->text() == module)
                return index;
        return -1;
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

// "Nouveau" on the root makes a user module of the first free name, with its node, slot
// and icon; on any other node it only opens the add-field menu.
TEST_F(StructureMove, NewModulesOnTheRootOnly)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    QTreeWidget& tree = *editor->TreeView1();
    QTreeWidgetItem* root = FindNode(tree, QStringLiteral("Bases"));
    const std::size_t slotCount = TabAddins.size();
    const QStringList names{QStringLiteral("Module"), QStringLiteral("Module 1"), QStringLiteral("Module 2")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        click(tree, root);
        clickButton(*editor, "add");
        const qint16 slot = ColAddin.Item(name);
        ASSERT_GE(slot, 0);
        const AddinInfo& info = TabAddins[std::size_t(slot)];
        EXPECT_EQ(std::size_t(slot), TabAddins.size() - 1);
        EXPECT_EQ(info.Index, slot);
        EXPECT_EQ(info.NomModule, name);
        EXPECT_EQ(info.NomObjet, QStringLiteral("Nom ") + name);
        EXPECT_EQ(info.ModuleConnexion, QStringLiteral("User"));
        EXPECT_FALSE(info.Addin);
        ASSERT_TRUE(info.TabEdit);
        EXPECT_EQ(info.TabEdit->Count(), 0);
        QTreeWidgetItem* node = FindNode(tree, name);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->parent(), root);
        EXPECT_EQ(tree.currentItem(), node);
        EXPECT_EQ(editor->state().CurrentModule, name);
        EXPECT_TRUE(registry::moduleImages()->HasImage(name));
        EXPECT_TRUE(editor->state().ChangedModules->contains(name));
    }
    EXPECT_EQ(TabAddins.size(), slotCount + 3);

    click(tree, FindNode(tree, QStringLiteral("Carnet")));
    clickButton(*editor, "add");
    QMenu* menu = editor->MenuGrid()->findChild<QMenu*>(QStringLiteral("mnugrid"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    EXPECT_EQ(TabAddins.size(), slotCount + 3);
}

// The add-field menu: numbered captions and columns that the module does not hold yet,
// a link of "Individus" once per module, and indexes outside the menus adding nothing.
TEST_F(StructureMove, AddFieldAndLinkMenus)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    QTreeWidget& tree = *editor->TreeView1();
    // The table of the notebook already holds a column the first short text would take.
    db::TableDef& table = MainDB()->TableDefs(QStringLiteral("Carnet"));
    table.AppendField(table.CreateField(QStringLiteral("USER3_1")));
    click(tree, FindNode(tree, QStringLiteral("Carnet")));
    const int shortText = int(editor->state().TypeNames.indexOf(QStringLiteral("Texte court")));
    ASSERT_GE(shortText, 0);
    const auto fields = ModuleTabEdition(QStringLiteral("Carnet"));
    const int count = fields->Count();

    struct Case
    {
        const char* caption;
        const char* column;
    };
    const Case cases[] = {{"Texte court1", "USER3_2"}, {"Texte court2", "USER3_3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        editor->mnuadd().at(shortText)->trigger();
        const auto field = fields->Item(fields->Count() - 1);
        EXPECT_EQ(field->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(field->champ(), QString::fromLatin1(c.column));
        EXPECT_EQ(field->ctype(), ct_texte);
        EXPECT_EQ(field->MenuFlags(), cf_User);
        EXPECT_EQ(field->NomModule(), QStringLiteral("Carnet"));
        EXPECT_EQ(field->TextHelp(), QStringLiteral("Description contextuelle pour le champ"));
        EXPECT_TRUE(field->AllowNull());
        QTreeWidgetItem* node = FindNode(tree, field->key());
        ASSERT_TRUE(node);
        EXPECT_EQ(node->parent(), FindNode(tree, QStringLiteral("Carnet")));
        EXPECT_EQ(tree.currentItem(), node);
        EXPECT_EQ(editor->state().CurrentField, field->champ());
    }
    EXPECT_EQ(fields->Count(), count + 2);
    for (int index : {-99, 16, 200})
        editor->mnuadd_Click(index);
    EXPECT_EQ(fields->Count(), count + 2);

    // A link to "Vide", chosen from the menu and then once more: one field of
    // "Individus". The link submenu offers every module but "Individus".
    click(tree, FindNode(tree, QStringLiteral("Individus")));
    const auto individuals = ModuleTabEdition(QStringLiteral("Individus"));
    const int links = individuals->Count();
    QStringList offered;
    int vide = -1;
    for (int index = 0; index < editor->mnuliens().size(); ++index) {
        QAction* item = editor->mnuliens().at(index);
        if (item->isVisible())
            offered << item->text();
        if (item->text() == QStringLiteral("Vide"))
            vide = index;
    }
    EXPECT_EQ(offered, slotNames().mid(1));
    ASSERT_GT(vide, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        editor->state().ChangedModules.reset();
        if (round == 0)
            editor->mnuliens().at(vide)->trigger();
        else
            editor->mnuliens_Click(vide);
        EXPECT_EQ(individuals->Count(), links + 1);
        const auto field = individuals->Item(QStringLiteral("ID Vide"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->Caption(), QStringLiteral("Lien courant Vide"));
        EXPECT_EQ(field->ctype(), ct_lsliens);
        EXPECT_EQ(field->NomModule(), QStringLiteral("Vide"));
        EXPECT_EQ(field->MenuFlags(), cf_User);
        EXPECT_EQ(tree.currentItem(), FindNode(tree, field->key()));
        EXPECT_TRUE(editor->HasChanges());
    }
    editor->mnuliens_Click(0);
    EXPECT_EQ(individuals->Count(), links + 1);
}

// The link's column and caption are stored in its structure row: a link to a module whose
// name makes "ID " and the name longer than the structure keeps is refused with the limit;
// the program's caption, "Lien courant " and the name, is cut to what the row keeps.
TEST_F(StructureMove, ALinkTheStructureCannotKeepIsRefused)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    const QString fits = QString(47, u'v');
    const QString tooLong = QString(48, u'w');
    addUserModules({fits, tooLong});
    QTreeWidget& tree = *editor->TreeView1();
    click(tree, FindNode(tree, QStringLiteral("Individus")));
    const auto item = [&](const QString& name) { return linkItem(*editor, name); };
    ASSERT_GT(item(tooLong), 0);
    const auto individuals = ModuleTabEdition(QStringLiteral("Individus"));
    const int links = individuals->Count();
    const qsizetype asked = messages.messages().size();

    messages.answer(desktop::vbOK);
    editor->mnuliens_Click(item(tooLong));
    ASSERT_EQ(messages.messages().size(), asked + 1);
    EXPECT_EQ(messages.messages().last().prompt,
              QStringLiteral("Impossible de lier les Individus au module %1 : la colonne du lien, « ID » suivi du nom du "
                             "module, compte 51 caractères, la structure n'en garde que 50")
                  .arg(tooLong));
    EXPECT_EQ(individuals->Count(), links);

    editor->mnuliens_Click(item(fits));
    EXPECT_EQ(messages.messages().size(), asked + 1);
    const auto link = individuals->Item(QStringLiteral("ID ") + fits);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Caption(), (QStringLiteral("Lien courant ") + fits).left(50));
}

// Two modules whose names share the letters that the cut caption keeps: the second link is
// a field of its own, under a numbered caption that the structure keeps, and linking either
// again adds nothing.
TEST_F(StructureMove, LinksToLongNamesSharingTheirCaptionAreBothMade)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    const QString stem = QString(37, u'v');
    const QString first = stem + QStringLiteral("Nord");
    const QString second = stem + QStringLiteral("Sud");
    addUserModules({first, second});
    QTreeWidget& tree = *editor->TreeView1();
    click(tree, FindNode(tree, QStringLiteral("Individus")));
    const auto item = [&](const QString& name) { return linkItem(*editor, name); };
    ASSERT_GT(item(first), 0);
    ASSERT_GT(item(second), 0);
    const auto individuals = ModuleTabEdition(QStringLiteral("Individus"));
    const int links = individuals->Count();
    const qsizetype asked = messages.messages().size();

    editor->mnuliens_Click(item(first));
    editor->mnuliens_Click(item(second));
    EXPECT_EQ(messages.messages().size(), asked);
    ASSERT_EQ(individuals->Count(), links + 2);
    const auto one = individuals->Item(QStringLiteral("ID ") + first);
    const auto two = individuals->Item(QStringLiteral("ID ") + second);
    ASSERT_TRUE(one);
    ASSERT_TRUE(two);
    EXPECT_EQ(one->Caption(), (QStringLiteral("Lien courant ") + stem));
    EXPECT_EQ(two->Caption(), (QStringLiteral("Lien courant ") + stem).left(48) + QStringLiteral(" 2"));
    EXPECT_EQ(two->NomModule(), second);
    EXPECT_EQ(two->ctype(), ct_lsliens);
    EXPECT_EQ(tree.currentItem(), FindNode(tree, two->key()));

    for (const QString& name : {first, second}) {
        editor->mnuliens_Click(item(name));
        EXPECT_EQ(individuals->Count(), links + 2);
        EXPECT_EQ(tree.currentItem(), FindNode(tree, individuals->Item(QStringLiteral("ID ") + name)->key()));
    }
}

namespace {

bool hasColumn(const QString& table, const QString& column)
{
    db::TableDefPtr def = MainDB()->FindTableDef(table);
    return def && def->FindField(column);
}

// Whether the main tree holds the module's node.
bool inTree(const QTreeWidget& tree, const QString& module)
{
    return FindNode(tree, module) != nullptr;
}

} // namespace

// From the toolbar to the base: two modules with two fields each, saved and closed, get
// their tables and their place in the main tree; then a field and one of the modules
// deleted and saved lose their column and table while the other module stays whole.
TEST_F(StructureSave, CommandsSavedEndToEnd)
{
    structure::Form12* editor = open();
    ASSERT_TRUE(editor);
    QTreeWidget* tree = editor->TreeView1();
    const int shortText = int(editor->state().TypeNames.indexOf(QStringLiteral("Texte court")));
    for (const QString& name : {QStringLiteral("Module"), QStringLiteral("Module 1")}) {
        click(*tree, FindNode(*tree, QStringLiteral("Bases")));
        QTest::mouseClick(editor->Toolbar1()->widgetForAction(editor->Toolbar1Button(QStringLiteral("add"))),
                          Qt::LeftButton);
        editor->HideEditors();
        ASSERT_EQ(editor->state().CurrentModule, name);
        editor->mnuadd().at(shortText)->trigger();
        editor->mnuadd().at(shortText)->trigger();
        ASSERT_EQ(ModuleTabEdition(name)->Count(), 2);
    }
    clickSave(*editor);
    EXPECT_TRUE(shown().isEmpty());
    messages.answer(desktop::vbOK); // the reload reports the missing library
    ASSERT_TRUE(editor->close());
    settle();
    for (const QString& name : {QStringLiteral("Module"), QStringLiteral("Module 1")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(hasColumn(name, QStringLiteral("ID ") + name));
        EXPECT_TRUE(hasColumn(name, QStringLiteral("USER3_1")));
        EXPECT_TRUE(hasColumn(name, QStringLiteral("USER3_2")));
        EXPECT_TRUE(inTree(*window->TreeView1(), name));
    }

    editor = open();
    ASSERT_TRUE(editor);
    tree = editor->TreeView1();
    const auto carnet = ModuleTabEdition(QStringLiteral("Carnet"));
    click(*tree, FindNode(*tree, carnet->Item(QStringLiteral("Hauteur"))->key()));
    messages.answer(desktop::vbYes);
    QTest::mouseClick(editor->Toolbar1()->widgetForAction(editor->Toolbar1Button(QStringLiteral("delete"))),
                      Qt::LeftButton);
    EXPECT_FALSE(carnet->Item(QStringLiteral("Hauteur")));
    click(*tree, FindNode(*tree, QStringLiteral("Module")));
    messages.answer(desktop::vbYes);
    QTest::mouseClick(editor->Toolbar1()->widgetForAction(editor->Toolbar1Button(QStringLiteral("delete"))),
                      Qt::LeftButton);
    EXPECT_FALSE(FindNode(*tree, QStringLiteral("Module")));
    const qsizetype asked = shown().size();
    clickSave(*editor);
    EXPECT_EQ(shown().size(), asked);
    EXPECT_FALSE(MainDB()->FindTableDef(QStringLiteral("Module")));
    EXPECT_FALSE(hasColumn(QStringLiteral("Carnet"), QStringLiteral("Hauteur")));
    EXPECT_TRUE(hasColumn(QStringLiteral("Carnet"), QStringLiteral("Remarque")));
    EXPECT_TRUE(hasColumn(QStringLiteral("Module 1"), QStringLiteral("USER3_2")));
    EXPECT_EQ(rowCount(QStringLiteral("TabEdit"), QStringLiteral("Module 1"), QStringLiteral("Texte court2")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("Addin"), QStringLiteral("Module"), QStringLiteral("Nom Module")), 0);
    messages.answer(desktop::vbOK);
    ASSERT_TRUE(editor->close());
    settle();
    EXPECT_FALSE(inTree(*window->TreeView1(), QStringLiteral("Module")));
    EXPECT_TRUE(inTree(*window->TreeView1(), QStringLiteral("Module 1")));
}
