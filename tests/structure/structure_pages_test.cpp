// The structure editor's module and field lists, its property pages, the help of a
// property and the example of a module's abbreviated display, reached by clicks on the
// tree as the user makes them; and the setter writing through the window.
#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QTableWidget>

#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "registry/field_expressions.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "structure_editor_fixture.h"

namespace structuretest {
namespace {

class StructurePagesTest : public StructureEditorTest
{
protected:
    void SetUp() override
    {
        StructureEditorTest::SetUp();
        editor = open();
        ASSERT_TRUE(editor);
        list = editor->MSFlexGrid2();
        page = editor->MSFlexGrid3();
    }

    // A click on the node of a module, or of a field by its column.
    void clickModule(const QString& module)
    {
        click(*editor->TreeView1(), FindNode(*editor->TreeView1(), module));
    }
    void clickField(const QString& module, const QString& column)
    {
        const auto fields = ModuleTabEdition(module);
        ASSERT_TRUE(fields);
        const auto field = fields->Item(fields->Index(column));
        ASSERT_TRUE(field) << column.toStdString();
        QTreeWidgetItem* node = FindNode(*editor->TreeView1(), field->key());
        ASSERT_TRUE(node);
        node->parent()->setExpanded(true);
        click(*editor->TreeView1(), node);
        ASSERT_EQ(editor->state().CurrentField, field->champ());
    }
    void clickRoot() { clickModule(QStringLiteral("Bases")); }

    QString cell(const QTableWidget& grid, int row, int column) const
    {
        const QTableWidgetItem* item = grid.item(row, column);
        return item ? item->text() : QString();
    }
    int rowData(const QTableWidget& grid, int row) const
    {
        const QTableWidgetItem* item = grid.item(row, 0);
        return item ? item->data(structure::kRowDataRole).toInt() : 0;
    }
    QString picture(int row, int column) const
    {
        const QTableWidgetItem* item = list->item(row, column);
        return item ? item->data(structure::kPictureKeyRole).toString() : QString();
    }
    // The four flag cells of a field-list row.
    QStringList pictures(int row) const
    {
        return {picture(row, 2), picture(row, 3), picture(row, 4), picture(row, 5)};
    }
    // The list row of a field of the current module.
    int fieldRow(const QString& column) const
    {
        return ModuleTabEdition(editor->state().CurrentModule)->Index(column) + 1;
    }
    // The value of the page's row of that code; empty for none.
    QString pageValue(int code) const
    {
        for (int row = 0; row < page->rowCount(); ++row) {
            if (rowData(*page, row) == code)
                return cell(*page, row, 1);
        }
        return QString();
    }

    structure::Form12* editor = nullptr;
    QTableWidget* list = nullptr;
    QTableWidget* page = nullptr;
};

const QString kTrue = QStringLiteral("Vrai");
const QString kFalse = QStringLiteral("Faux");

// One row per registry slot with its status and library: the user modules private, the
// plug-ins public with their library, the two built-in modules with the program's title.
TEST_F(StructurePagesTest, ModuleListShowsEverySlot)
{
    clickRoot();
    ASSERT_EQ(rowData(*list, 0), structure::kModuleListMarker);
    const struct
    {
        const char* module;
        const char* status;
        const char* library;
    } cases[] = {
        {"Individus", "Public", "Ombrelys"},   {"Déterminations", "Public", "Ombrelys"},
        {"Essais", "Public", nullptr},         {"Carnet", "Private", "User"},
        {"Vide", "Private", "User"},           {"Absent", "Public", "absent_addin"},
    };
    ASSERT_EQ(list->rowCount(), 7);
    for (int slot = 0; slot < 6; ++slot) {
        const auto& c = cases[slot];
        const QString module = QString::fromUtf8(c.module);
        SCOPED_TRACE(c.module);
        const int row = slot + 1;
        const AddinInfo& info = TabAddins[std::size_t(slot)];
        EXPECT_EQ(rowData(*list, row), row + 100);
        EXPECT_EQ(cell(*list, row, 0), module);
        EXPECT_EQ(cell(*list, row, 1), QString::fromUtf8(c.status));
        EXPECT_EQ(cell(*list, row, 2), c.library ? QString::fromUtf8(c.library) : info.ModuleConnexion);
        EXPECT_FALSE(cell(*list, row, 2).isEmpty());
        EXPECT_EQ(cell(*list, row, 3), info.Version);
        EXPECT_EQ(cell(*list, row, 5), info.NomObjet);
        // The module without a table counts what can be read, and no record gives the
        // expression itself as the example.
        EXPECT_EQ(cell(*list, row, 4), QString::number(ModuleRecordCount(module)));
        EXPECT_EQ(cell(*list, row, 6), SQLFieldPath(module, QString(), false));
    }
    EXPECT_EQ(cell(*list, 4, 4), QStringLiteral("0"));
}

// The field list of a user module: captions, internal type names, descriptions, and the
// flag cells ticked as the fields are; a write through the setter redraws the row, records
// the module and enables the save command.
TEST_F(StructurePagesTest, FieldListFollowsTheSetter)
{
    const QString carnet = QStringLiteral("Carnet");
    const auto fields = ModuleTabEdition(carnet);
    fields->Item(2)->setTextHelp(QStringLiteral("Jour de la visite"));
    clickField(carnet, QStringLiteral("Hauteur"));
    ASSERT_EQ(rowData(*list, 0), structure::kFieldListMarker);
    ASSERT_EQ(list->rowCount(), 4);
    const char* const types[] = {"Texte", "Réel", "Date"};
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rowData(*list, row), row + 200);
        EXPECT_EQ(cell(*list, row, 0), fields->Item(row - 1)->Caption());
        EXPECT_EQ(cell(*list, row, 1), QString::fromUtf8(types[row - 1]));
        EXPECT_EQ(pictures(row), QStringList(4, QString()));
    }
    EXPECT_EQ(cell(*list, 3, 6), QStringLiteral("Jour de la visite"));

    QAction* save = editor->Toolbar1Button(QStringLiteral("save"));
    QAction* menuSave = editor->MenuFichier()->findChild<QAction*>(QStringLiteral("mnusave"));
    ASSERT_TRUE(menuSave);
    EXPECT_FALSE(save->isEnabled());
    const QString check = QStringLiteral("check");
    const struct
    {
        const char* key;
        Variant value;
        QStringList pictures;  // of the row of "Hauteur" afterwards
        int code;
        QString shown;  // on the field page
    } steps[] = {
        {"ChampUnique", Variant(true), {{}, check, {}, {}}, 23, kTrue},
        {"AllowNull", Variant(false), {check, check, {}, {}}, 22, kTrue},
        {"Interface", Variant(true), {check, check, {}, check}, 25, kTrue},
        {"ChampMixteUnique", Variant(true), {check, check, check, check}, 24, kTrue},
        {"ChampUnique", Variant(false), {check, {}, check, check}, 23, kFalse},
        {"Txthelp", Variant(QStringLiteral("En mètres")), {check, {}, check, check}, 26, QStringLiteral("En mètres")},
    };
    const int row = fieldRow(QStringLiteral("Hauteur"));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        editor->Properties().SetStructureProperty(QString::fromUtf8(step.key), step.value);
        EXPECT_EQ(pictures(row), step.pictures);
        EXPECT_EQ(pageValue(step.code), step.shown);
        EXPECT_TRUE(editor->HasChanges());
        EXPECT_TRUE(save->isEnabled());
        EXPECT_TRUE(menuSave->isEnabled());
    }
    EXPECT_EQ(cell(*list, row, 6), QStringLiteral("En mètres"));
    EXPECT_EQ(list->currentRow(), row);
    EXPECT_EQ(*editor->state().ChangedModules, QStringList{carnet});

    editor->Properties().MarkChanged(false);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(menuSave->isEnabled());
}

// A flag the plug-in's own definition imposes shows locked; the same flag set by the user
// shows a plain tick; an inactive module locks every set flag, "Lien Interface" too.
TEST_F(StructurePagesTest, FlagCellsLockWhatCannotChange)
{
    const QString essais = QStringLiteral("Essais");
    clickField(essais, QStringLiteral("Hauteur"));
    // The plug-in refuses an empty height; the date may be empty.
    EXPECT_EQ(pictures(fieldRow(QStringLiteral("Hauteur"))),
              (QStringList{QStringLiteral("checklock"), {}, {}, {}}));
    EXPECT_EQ(pictures(fieldRow(QStringLiteral("Date"))), QStringList(4, QString()));
    // The pictures come from the program's images.
    EXPECT_FALSE(list->item(fieldRow(QStringLiteral("Hauteur")), 2)->icon().isNull());
    // What the plug-in imposes is not written: no record, the save command stays off.
    editor->Properties().SetStructureProperty(QStringLiteral("AllowNull"), Variant(true));
    EXPECT_EQ(picture(fieldRow(QStringLiteral("Hauteur")), 2), QStringLiteral("checklock"));
    EXPECT_FALSE(editor->HasChanges());
    EXPECT_FALSE(editor->Toolbar1Button(QStringLiteral("save"))->isEnabled());

    const QString absent = QStringLiteral("Absent");
    const auto field = ModuleTabEdition(absent)->Item(0);
    field->setMenuFlags(field->MenuFlags() | cf_ChampUnique | cf_Interface);
    field->setAllowNull(true);
    clickModule(absent);
    EXPECT_TRUE(editor->state().ModuleInactive);
    EXPECT_EQ(pictures(1), (QStringList{{}, QStringLiteral("checklock"), {}, QStringLiteral("checklock")}));

    // The redraw of one cell says the lock back to the caller.
    bool locked = false;
    editor->SetCheckCell(3, true, locked);
    EXPECT_TRUE(locked);

    clickModule(QStringLiteral("Carnet"));
    EXPECT_FALSE(editor->state().ModuleInactive);
    const auto remark = ModuleTabEdition(QStringLiteral("Carnet"))->Item(0);
    remark->setMenuFlags(remark->MenuFlags() | cf_ChampUnique);
    QString column = remark->champ();
    editor->ShowFieldList(column);
    EXPECT_EQ(picture(1, 3), QStringLiteral("check"));
    EXPECT_FALSE(list->item(1, 3)->icon().isNull());
}

// A row redrawn while the list shows the other kind changes nothing; an empty name is the
// current module or field, and the caller's variable gets it.
TEST_F(StructurePagesTest, RowsRedrawOnlyTheirOwnList)
{
    clickRoot();
    editor->state().CurrentField = QStringLiteral("Remarque");
    editor->state().CurrentModule = QStringLiteral("Carnet");
    const QString before = cell(*list, 1, 0);
    QString field;
    editor->ShowFieldList(field);
    EXPECT_TRUE(field.isEmpty());
    EXPECT_EQ(cell(*list, 1, 0), before);
    EXPECT_EQ(picture(1, 2), QString());
    // The module's own row, by the current module.
    const int row = ColAddin.Item(QStringLiteral("Carnet")) + 1;
    list->item(row, 0)->setText(QString());
    QString module;
    editor->ShowModuleList(module);
    EXPECT_EQ(module, QStringLiteral("Carnet"));
    EXPECT_EQ(cell(*list, row, 0), QStringLiteral("Carnet"));

    clickModule(QStringLiteral("Carnet"));
    const QString caption = cell(*list, 1, 0);
    module = QStringLiteral("Individus");
    editor->ShowModuleList(module);
    EXPECT_EQ(cell(*list, 1, 0), caption);
    EXPECT_EQ(rowData(*list, 1), 201);

    editor->state().CurrentField = QStringLiteral("Vu le");
    field.clear();
    editor->ShowFieldList(field);
    EXPECT_EQ(field, QStringLiteral("Vu le"));
    EXPECT_EQ(list->currentRow(), 3);
    // A name the module does not know leaves the list as it was.
    field = QStringLiteral("Inconnu");
    editor->ShowFieldList(field);
    EXPECT_EQ(list->currentRow(), 3);
}

// The module page with its captions, codes and values, the field page of a plain field
// without a descriptor row, and of list fields counting their descriptors.
TEST_F(StructurePagesTest, PagesShowTheProperties)
{
    // The selection of a module in the module list shows its page.
    const QString essais = QStringLiteral("Essais");
    clickRoot();
    list->setCurrentCell(ColAddin.Item(essais) + 1, 0);
    QTabBar* tabs = editor->TabStrip1();
    EXPECT_EQ(tabs->tabData(tabs->currentIndex()).toString(), QStringLiteral("module"));
    ASSERT_EQ(page->rowCount(), 5);
    const char* const captions[] = {"Nom du module", "Appellation élémentaire", "Appellation abrégée",
                                    "Un enregistrement par Individu", "Une combinaison par Individu"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(rowData(*page, row), 10 + row);
        EXPECT_EQ(cell(*page, row, 0), QString::fromUtf8(captions[row]));
    }
    EXPECT_EQ(cell(*page, 0, 1), essais);
    EXPECT_EQ(cell(*page, 1, 1), QStringLiteral("Essai"));
    EXPECT_EQ(cell(*page, 2, 1), SQLFieldPath(essais, QString(), false));
    EXPECT_EQ(cell(*page, 3, 1), kTrue);
    EXPECT_EQ(cell(*page, 4, 1), kFalse);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), essais);
    EXPECT_EQ(editor->Label3()->text(), QStringLiteral("Propriétés du Module <Essais>"));

    const QString individus = QStringLiteral("Individus");
    ASSERT_TRUE(SetProperty(individus, QStringLiteral("Dominance"), QStringLiteral("Descripteur"),
                            QStringLiteral("Rare;Abondant")));
    ASSERT_TRUE(SetProperty(individus, QStringLiteral("Relief"), QStringLiteral("Descripteur"), QStringLiteral("Plat;")));
    const struct
    {
        const char* module;
        const char* column;
        const char* type;
        const char* descriptors;  // null: the row is hidden
    } cases[] = {
        {"Individus", "Dominance", "ListeSimple", "2 descripteur(s)"},
        {"Individus", "Relief", "ListeSimple", "2 descripteur(s)"},
        {"Individus", "Type Biologique", "ListeSimple", "0 descripteur(s)"},
        {"Carnet", "Hauteur", "Réel", nullptr},
        {"Individus", "ID Carnet", "LienCourant", nullptr},
        {"Essais", "Hauteur", "Réel", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        clickField(QString::fromUtf8(c.module), QString::fromUtf8(c.column));
        EXPECT_EQ(tabs->tabData(tabs->currentIndex()).toString(), QStringLiteral("champ"));
        ASSERT_EQ(page->rowCount(), 10);
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(rowData(*page, row), 20 + row);
        const auto fields = ModuleTabEdition(QString::fromUtf8(c.module));
        const auto field = fields->Item(fields->Index(QString::fromUtf8(c.column)));
        EXPECT_EQ(cell(*page, 0, 1), field->Caption());
        EXPECT_EQ(cell(*page, 1, 1), QString::fromUtf8(c.type));
        EXPECT_EQ(cell(*page, 2, 1), field->AllowNull() ? kFalse : kTrue);
        EXPECT_EQ(cell(*page, 8, 1), field->ChpEdition()->ValidationRule);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), field->Caption());
        EXPECT_EQ(editor->Label3PageTitle(), QStringLiteral("Propriétés du Champ <") + field->Caption() + QStringLiteral(">"));
        EXPECT_EQ(page->isRowHidden(7), c.descriptors == nullptr);
        EXPECT_EQ(cell(*page, 7, 1), c.descriptors ? QString::fromUtf8(c.descriptors) : QString());
        EXPECT_EQ(cell(*page, 7, 0), c.descriptors ? QStringLiteral("Liste des descripteurs") : QString());
    }
}

// The help of each property row: its caption, ": " and its help text, none for the rows
// per individual.
TEST_F(StructurePagesTest, PropertyHelpOfEveryRow)
{
    const std::pair<int, const char*> help[] = {
        {10, "Indiquer le nom du Module"},
        {11, "Indiquer le nom usuel pour spécifier un seul enregistrement"},
        {12, "Combinaison de champs et de textes pour l'affichage abrégé d'un enregistrement"},
        {13, ""},
        {14, ""},
        {20, "Indiquer l'appellation usuelle du champ"},
        {21, "Sélectionner le Type du champ"},
        {22, "La valeur nulle est elle interdite ?"},
        {23, "La valeur du champ doit elle être Unique dans le Module ?"},
        {24, "La combinaison formée par tous les champs cochés dans la colonne doit elle être Unique ?"},
        {25, "Le champ doit il être lié au champ précédent dans l'assistant de saisie ? Tester l'Interface pour "
             "vérifier"},
        {26, "Indiquer une description ou des explications concernant le contenu du champ"},
        {27, "Ajouter/modifier/supprimer les descripteurs prédéfinis pour le champ sélectionné"},
        {28, "Indiquer une règle unique pour valider le champ (ex: >0 ou <>\"Exemple\""},
        {29, "Indiquer le message qui apparaîtra si la règle de validation n'est pas respectée"},
    };
    clickRoot();
    for (const auto& [code, text] : help) {
        SCOPED_TRACE(code);
        if (code == 20)
            clickField(QStringLiteral("Individus"), QStringLiteral("Dominance"));
        const int row = code < 20 ? code - 10 : code - 20;
        page->setCurrentCell(row, 0);
        editor->ShowPropertyHelp();
        EXPECT_EQ(editor->Label3()->text(), cell(*page, row, 0) + QStringLiteral(": ") + QString::fromUtf8(text));
    }
    EXPECT_EQ(editor->Label3()->text().left(23), QStringLiteral("Message si validation é"));
}

// The example of a module's display: the record the shared recordset stands on, else its
// first; the expression itself without records; a reference to a missing field passes.
TEST_F(StructurePagesTest, ExampleLabelOfARecord)
{
    // The notebook's records belong to an individual.
    db::RecordsetPtr individuals = MainDB()->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    individuals->AddNew();
    individuals->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
    individuals->Fields(QStringLiteral("Dominance")).setValue(QStringLiteral("1"));
    individuals->Update();
    individuals->MoveLast();
    const int individual = individuals->Fields(QStringLiteral("ID Individus")).Value().toInt();
    const QString carnet = QStringLiteral("Carnet");
    const auto records = ModuleRecordset(carnet);
    ASSERT_TRUE(records);
    for (const char* remark : {"Premier passage", "Second passage"}) {
        records->AddNew();
        records->Fields(QStringLiteral("ID Individus")).setValue(individual);
        records->Fields(QStringLiteral("Remarque")).setValue(QString::fromUtf8(remark));
        records->Update();
    }
    const qint16 slot = ColAddin.Item(carnet);
    TabAddins[std::size_t(slot)].ChampsLabel = QStringLiteral("[Carnet.Remarque]");
    // Nowhere first: the first record.
    records->MoveLast();
    records->MoveNext();
    ASSERT_TRUE(records->IsEOF());
    EXPECT_EQ(editor->ExampleLabel(carnet), QStringLiteral("Premier passage"));
    records->MoveLast();
    EXPECT_EQ(editor->ExampleLabel(carnet), QStringLiteral("Second passage"));

    // Shown in the list and on the page.
    clickRoot();
    EXPECT_EQ(cell(*list, slot + 1, 6), QStringLiteral("Second passage"));
    EXPECT_EQ(cell(*list, slot + 1, 4), QStringLiteral("2"));
    list->setCurrentCell(slot + 1, 0);
    EXPECT_EQ(pageValue(12), QStringLiteral("Second passage"));

    TabAddins[std::size_t(slot)].ChampsLabel = QStringLiteral("[Carnet.Inconnu] ([Carnet.Remarque])");
    EXPECT_NO_THROW(editor->ExampleLabel(carnet));
    EXPECT_TRUE(editor->ExampleLabel(carnet).contains(QStringLiteral("Second passage")));

    const QString vide = QStringLiteral("Vide");
    EXPECT_EQ(editor->ExampleLabel(vide), SQLFieldPath(vide, QString(), false));
    EXPECT_FALSE(editor->ExampleLabel(vide).isEmpty());
}

} // namespace
} // namespace structuretest
