// The program as it starts: a new base opened by the main window through the start-up
// wiring, with the add-ins folder beside the program, connects the three plug-in
// modules, makes their tables and shows them; its record editor adds their records.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "editing/field.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "images/thumbnail_store.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_wiring.h"
#include "platform/db/database.h"
#include "recordeditor/record_editor.h"
#include "registry/host_services.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/record_editors.h"
#include "registry/record_lookups.h"
#include "support/image_fixtures.h"
#include "support/scoped_environment.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"
#include "widgets/fieldcontrols/user_text.h"
#include "widgets/tree_helpers.h"

namespace addinstest {
namespace {

// A new base opened by the main window through the start-up wiring, with the add-ins
// folder beside the program, which is the build's own.
class PluginsInTheProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QDir(AddinsFolder()).canonicalPath(), QDir(QStringLiteral(OMBREL_ADDINS_DIR)).canonicalPath());
        db::CreateDatabase(path)->Close();
        wiring.setDialogOwner(&window);
        window.BaseFile = path;
        ASSERT_TRUE(window.LoadDataBase());
    }

    support::TempFolder folder;
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    const QString path = folder.file(QStringLiteral("Flore.obx"));
    ProgramWiring wiring;
    MDIForm1 window;
};

struct ExpectedIndex
{
    const char* name;
    std::vector<const char*> fields;
    bool primary;
};

struct ExpectedModule
{
    const char* name;
    const char* connection;
    const char* version;
    std::vector<const char*> columns;
    std::vector<ExpectedIndex> indexes;
};

TEST_F(PluginsInTheProgram, ANewBaseConnectsTheThreeModulesAndMakesTheirTables)
{

    const std::vector<ExpectedModule> modules = {
        {"Images", "Vistrel", "2.0.9",
         {"ID Images", "ID Individus", "KeyParent", "Nom de Fichier", "Date Photo", "ID Photographe", "Qualité", "Contenu",
          "Commentaire", "DateCreate", "DateModify", "Locked"},
         {{"PrimaryKey", {"ID Images"}, true}, {"Nom de Fichier", {"Nom de Fichier"}, false}}},
        {"Herbiers", "Sorbanel", "2.0.8",
         {"ID Herbiers", "ID Individus", "KeyParent", "ID Récolteur", "Référence", "Qualif", "Date Récolte", "NbParts", "Etat",
          "Notes Ecologie", "Notes diverses", "Etiquette", "Duplicatas", "Contenu", "Commentaire", "DateCreate", "DateModify",
          "Locked"},
         {{"PrimaryKey", {"ID Herbiers"}, true}, {"MixUnique", {"ID Récolteur", "Référence", "Qualif"}, false}}},
        {"Inventaires", "Parcelor", "2.0.12",
         {"ID Inventaires", "ID Individus", "KeyParent", "ID Parcelle", "X", "Y", "Z", "Identifiant", "ID Observateur",
          "Date Inventaire", "DateCreate", "DateModify", "Locked"},
         {{"PrimaryKey", {"ID Inventaires"}, true}}},
    };
    const auto base = MainDB();
    ASSERT_TRUE(base);
    for (const ExpectedModule& module : modules) {
        const QString name = QString::fromUtf8(module.name);
        SCOPED_TRACE(module.name);
        const qint16 slot = ColAddin.Item(name);
        ASSERT_GE(slot, 2);
        const AddinInfo& info = TabAddins[std::size_t(slot)];
        EXPECT_EQ(info.ModuleConnexion, QString::fromLatin1(module.connection));
        EXPECT_EQ(info.Version, QString::fromLatin1(module.version));
        ASSERT_TRUE(info.Addin);
        EXPECT_FALSE(info.Lockable);
        ASSERT_TRUE(info.Recordset);
        EXPECT_EQ(info.Recordset->Name(), name);

        const db::TableDefPtr table = base->FindTableDef(name);
        ASSERT_TRUE(table);
        for (const char* column : module.columns)
            EXPECT_TRUE(table->FindField(QString::fromUtf8(column))) << column;
        for (const ExpectedIndex& expected : module.indexes) {
            SCOPED_TRACE(expected.name);
            const db::Index* index = table->FindIndex(QString::fromUtf8(expected.name));
            ASSERT_TRUE(index);
            EXPECT_TRUE(index->Unique());
            EXPECT_EQ(index->Primary(), expected.primary);
            ASSERT_EQ(index->FieldCount(), int(expected.fields.size()));
            for (int i = 0; i < index->FieldCount(); ++i)
                EXPECT_EQ(index->Fields(i).Name(), QString::fromUtf8(expected.fields[std::size_t(i)]));
        }
        // The structure table keeps the library as the module's connection.
        const auto row = base->OpenRecordset(
            QStringLiteral("SELECT ModuleConnexion FROM RVTableDefs WHERE [Type]=\"Addin\" AND NomModule=\"%1\"").arg(name));
        ASSERT_FALSE(row->IsEOF());
        EXPECT_EQ(row->Fields(0).Value().toString(), QString::fromLatin1(module.connection));

        // The main tree shows the module with its count.
        const QTreeWidgetItem* node = FindNode(*window.TreeView1(), name);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->text(0), name + QStringLiteral(" < 0 >"));
    }
}

// In the record editor of an individual, a herbarium specimen added starts with the
// defaults its module offers, its Yes/No field at No, every other field Null; an inventory added and saved
// becomes the individual's current locality ("Localité courante").
TEST_F(PluginsInTheProgram, TheRecordEditorAddsASpecimenAndPlacesTheIndividualThroughAnInventory)
{
    const auto base = MainDB();
    for (const char* sql :
         {"INSERT INTO [Individus] ([ID Individus], [Type Biologique], [Dominance]) VALUES (5, 'Arbre', '1')",
          "INSERT INTO [Collecteurs] ([ID Collecteurs], [Collecteur], [Initiales], [Bot]) VALUES (2, 'Équipe', 'EQ', True)",
          "INSERT INTO [Localités] ([ID Localités], [Localité], [LongDD], [LatDD], [ID Type]) VALUES (3, 'Placette', 1.5, 45.2, 0)"})
        base->Execute(QString::fromUtf8(sql), db::dbFailOnError);
    window.resize(1000, 800);
    window.show();
    ASSERT_TRUE(ShowObjectProperties(QStringLiteral("Individus"), QStringLiteral("5"), 0));
    ASSERT_EQ(registry::OpenRecordEditors().Count(), 1);
    auto* editor = dynamic_cast<recordeditor::Form7*>(registry::OpenRecordEditors().Item(0));
    ASSERT_TRUE(editor);

    const auto add = [&](const QString& module) {
        editor->TreeView1()->setCurrentItem(editor->TreeView1()->topLevelItem(0));
        int index = -1;
        for (int i = 0; i < editor->mnuadd().size(); ++i) {
            if (editor->mnuadd()[i]->text() == module)
                index = i;
        }
        EXPECT_GE(index, 0) << module.toStdString();
        editor->mnuadd_Click(index);
        return NodeKey(editor->TreeView1()->currentItem());
    };
    const QString specimen = add(QStringLiteral("Herbiers"));
    ASSERT_TRUE(specimen.endsWith(QStringLiteral("-Herbiers")));
    QStringList values;
    for (const Cl_Editions::Field& field : editor->FieldSets().at(specimen)->items()) {
        const Variant value = field->ChpEdition()->value();
        values << field->champ() + QLatin1Char('=') + (value.isNull() ? QStringLiteral("Null") : value.toString());
    }
    EXPECT_EQ(values, (QStringList{QStringLiteral("ID Récolteur=Null"), QStringLiteral("Référence=Null"),
                                   QStringLiteral("Qualif=Null"), QStringLiteral("Date Récolte=Null"), QStringLiteral("NbParts=1"),
                                   QStringLiteral("Etat=Bon"), QStringLiteral("Notes Ecologie=Null"),
                                   QStringLiteral("Notes diverses=Null"), QStringLiteral("Etiquette=False"),
                                   QStringLiteral("Duplicatas=Null"), QStringLiteral("Contenu=Null"), QStringLiteral("Commentaire=Null")}));
    editor->Toolbar1_ButtonClick(QStringLiteral("delete")); // the specimen is not kept

    const QString inventory = add(QStringLiteral("Inventaires"));
    ASSERT_TRUE(inventory.endsWith(QStringLiteral("-Inventaires")));
    const std::shared_ptr<Cl_Editions> plot = editor->FieldSets().at(inventory);
    for (const auto& [column, value] : {std::pair<const char*, Variant>{"ID Parcelle", 3}, {"X", 4.5},
                                        {"ID Observateur", 2}, {"Date Inventaire", Variant("2024/05/17")}})
        plot->Item(QString::fromUtf8(column))->setValue(value);
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes);
    EXPECT_TRUE(editor->SavedItem(false, QStringLiteral("ALL")));
    const auto stored = base->OpenRecordset(QStringLiteral(
        "SELECT Individus.[ID Inventaires], Inventaires.[ID Parcelle], Inventaires.[ID Individus] FROM Individus "
        "INNER JOIN Inventaires ON Individus.[ID Inventaires] = Inventaires.[ID Inventaires] WHERE Individus.[ID Individus] = 5"));
    ASSERT_FALSE(stored->IsEOF());
    EXPECT_EQ(stored->Fields(1).Value().toInt(), 3);
    EXPECT_EQ(stored->Fields(2).Value().toInt(), 5);
    EXPECT_EQ(base->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Herbiers"))->Fields(0).Value().toInt(), 0);
}

// Individual 5 and collector 2 in the base, and the individual's record editor shown with a
// new record of the module added; its node key in key. Its fields are then typed as a user
// does: a click on the field's value cell, the text in the editor that opens, Return.
class RecordTyped : public PluginsInTheProgram
{
protected:
    recordeditor::Form7* newRecord(const QString& module)
    {
        const auto base = MainDB();
        for (const char* sql :
             {"INSERT INTO [Individus] ([ID Individus], [Type Biologique], [Dominance]) VALUES (5, 'Arbre', '1')",
              "INSERT INTO [Collecteurs] ([ID Collecteurs], [Collecteur], [Initiales], [Bot]) VALUES (2, 'Équipe', 'EQ', True)"})
            base->Execute(QString::fromUtf8(sql), db::dbFailOnError);
        window.resize(1000, 800);
        window.show();
        if (!ShowObjectProperties(QStringLiteral("Individus"), QStringLiteral("5"), 0))
            return nullptr;
        editor = dynamic_cast<recordeditor::Form7*>(registry::OpenRecordEditors().Item(0));
        if (!editor)
            return nullptr;
        editor->TreeView1()->setCurrentItem(editor->TreeView1()->topLevelItem(0));
        for (int i = 0; i < editor->mnuadd().size(); ++i) {
            if (editor->mnuadd()[i]->text() == module)
                editor->mnuadd_Click(i);
        }
        key = NodeKey(editor->TreeView1()->currentItem());
        return key.endsWith(QLatin1Char('-') + module) ? editor : nullptr;
    }

    recordeditor::RecordFieldGrid& grid() { return *editor->MSFlexGrid1(); }

    int rowOf(const QString& caption)
    {
        for (int row = editor->NodeRow(key) + 1; row < grid().rowCount() && editor->RowTag(row) >= 0; ++row)
            if (grid().row(row).cells[1].text == caption)
                return row;
        return -1;
    }

    QRect cell(const QString& caption) { return grid().visualRect(grid().model()->index(rowOf(caption), 2)); }

    void typeInto(const QString& caption, const QString& text)
    {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell(caption).center());
        QLineEdit* box = editor->UserText1()->Text1();
        EXPECT_TRUE(box->hasFocus()) << caption.toStdString();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    recordeditor::Form7* editor = nullptr;
    QString key;
};

// The record's editors as a user meets them: a new photograph's file typed into its row,
// Return, then its date typed into the date's row, Return, and the record saved. The file's
// shooting date fills the date on the way; the editor stays on the row it edits, the file's
// "..." on the file's row, and each value is stored as typed, the file name shown as stored.
TEST_F(RecordTyped, APhotographIsEnteredFieldByFieldAndSavedAsTyped)
{
    const QString photo = support::WriteFieldPhoto(folder.path(), QStringLiteral("gentiane-fleur.jpg"));
    ASSERT_FALSE(photo.isEmpty());
    ASSERT_TRUE(newRecord(QStringLiteral("Images")));
    const QString file = QStringLiteral("Nom de Fichier");
    const QString date = QStringLiteral("Date Photo");
    ASSERT_GT(rowOf(file), 0);
    ASSERT_GT(rowOf(date), 0);

    typeInto(file, photo);
    UserText* text = editor->UserText1();
    ASSERT_TRUE(text->ClParent());
    EXPECT_EQ(text->ClParent()->Caption(), file);
    EXPECT_EQ(editor->CurrentField()->Caption(), file);
    EXPECT_EQ(text->geometry().top(), cell(file).top());
    EXPECT_TRUE(text->Picture1()->isVisible()); // the file dialog's "..."
    EXPECT_EQ(grid().row(rowOf(file)).cells[2].text, QStringLiteral("gentiane-fleur.jpg"));

    typeInto(date, QStringLiteral("22/06/2024"));
    ASSERT_TRUE(text->ClParent());
    EXPECT_EQ(text->ClParent()->Caption(), date);
    EXPECT_EQ(text->geometry().top(), cell(date).top());
    EXPECT_FALSE(text->Picture1()->isVisible());
    editor->FieldSets().at(key)->Item(QStringLiteral("ID Photographe"))->setValue(Variant(2));

    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbNo);
    EXPECT_TRUE(editor->SavedItem(false, QStringLiteral("ALL")));
    const auto stored = MainDB()->OpenRecordset(QStringLiteral("SELECT [Nom de Fichier], [Date Photo] FROM Images"));
    ASSERT_FALSE(stored->IsEOF());
    EXPECT_EQ(stored->Fields(0).Value().toString(), photo);
    EXPECT_EQ(stored->Fields(1).Value().toString(), QStringLiteral("2024/06/22"));
}

// A herbarium specimen typed row by row, its label not ticked: the label stays at No while
// the number and the date are typed, an impossible date first, and the specimen is saved as
// typed with no question on the way.
TEST_F(RecordTyped, ASpecimenTypedWithoutItsLabelTickedKeepsItAtNoAndIsSaved)
{
    ASSERT_TRUE(newRecord(QStringLiteral("Herbiers")));
    const QString label = QStringLiteral("Etiquette");
    const std::shared_ptr<Cl_Editions> fields = editor->FieldSets().at(key);
    const std::shared_ptr<Cl_Edition> labelField = fields->Item(label);
    ASSERT_TRUE(labelField);
    ASSERT_GT(rowOf(label), 0);
    const QString no = labelField->FormatedValue().toString();
    EXPECT_EQ(labelField->value(), Variant(QStringLiteral("False")));
    EXPECT_EQ(grid().row(rowOf(label)).cells[2].text.trimmed(), no);
    fields->Item(QStringLiteral("ID Récolteur"))->setValue(Variant(2));

    for (const auto& [caption, typed] : {std::pair<const char*, const char*>{"Référence", "17"},
                                         {"Date Récolte", "31/02/2024"}, {"Date Récolte", "22/06/2024"}}) {
        SCOPED_TRACE(typed);
        typeInto(QString::fromUtf8(caption), QString::fromUtf8(typed));
        EXPECT_EQ(labelField->value(), Variant(QStringLiteral("False")));
        EXPECT_EQ(grid().row(rowOf(label)).cells[2].text.trimmed(), no);
    }
    fields->Item(QStringLiteral("Duplicatas"))->setValue(Variant("P"));

    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbNo);
    EXPECT_TRUE(editor->SavedItem(false, QStringLiteral("ALL")));
    for (const desktop::MessageRequest& shown : messages.messages())
        EXPECT_NE(shown.title, QStringLiteral("Mise à jour")) << shown.prompt.toStdString();
    const auto stored =
        MainDB()->OpenRecordset(QStringLiteral("SELECT [Etiquette], [Référence], [Date Récolte] FROM Herbiers"));
    ASSERT_FALSE(stored->IsEOF());
    EXPECT_EQ(stored->Fields(0).Value(), QVariant(false));
    EXPECT_EQ(stored->Fields(1).Value().toInt(), 17);
    EXPECT_EQ(stored->Fields(2).Value().toString(), QStringLiteral("2024/06/22"));
}

// No window asks for the photographs' cards; a host or another module does, through the
// module the program connected, and gets them with the program's own botanist and slide.
TEST_F(PluginsInTheProgram, TheConnectedImagesModuleAnswersCardsWithTheProgramsSlides)
{
    const auto base = MainDB();
    for (const char* sql :
         {"INSERT INTO [Individus] ([ID Individus], [Type Biologique], [Dominance]) VALUES (5, 'Arbre', '1')",
          "INSERT INTO [Collecteurs] ([ID Collecteurs], [Collecteur], [Initiales], [Bot]) VALUES (2, 'Équipe', 'EQ', True)",
          "INSERT INTO [Images] ([ID Images], [ID Individus], [Nom de Fichier], [Date Photo], [ID Photographe], [Contenu]) "
          "VALUES (8, 5, 'tige.jpg', '2021/07/14', 2, '00001')"})
        base->Execute(QString::fromUtf8(sql), db::dbFailOnError);
    const QByteArray slide = QByteArrayLiteral("\xFF\xD8 slide \xFF\xD9");
    images::ThumbnailStore store;
    store.OpenThumbnailBase();
    ASSERT_TRUE(store.StoreThumbnail(slide, QStringLiteral("tige.jpg")));
    store.CloseThumbnailBase();

    const qint16 slot = ColAddin.Item(QStringLiteral("Images"));
    ASSERT_GE(slot, 2);
    const std::shared_ptr<cxAddin> module = TabAddins[std::size_t(slot)].Addin;
    ASSERT_TRUE(module);
    module->GetTabEditions(0); // its plant parts come with its tab
    Variant argument(QStringLiteral("8"));
    EXPECT_FALSE(module->RaiseEvents(QStringLiteral("SYNTHESE_0"), argument));
    const QString block = argument.toString();
    EXPECT_TRUE(block.contains(QStringLiteral("<a href=\"8-Images\"><img border='4' src='"))) << block.toStdString();
    EXPECT_TRUE(block.contains(QStringLiteral("<b>Fruits</b>"))) << block.toStdString();
    EXPECT_TRUE(block.contains(QStringLiteral("<b>Équipe</b>")));
    EXPECT_TRUE(block.contains(QStringLiteral("<b>le 14 juillet 2021</b>")));
    const qsizetype from = block.indexOf(QStringLiteral("src='")) + 5;
    QFile written(block.mid(from, block.indexOf(QLatin1Char('\''), from) - from));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), slide);
}

} // namespace
} // namespace addinstest
