/*
 * Checks how the registry merges plug-in modules into their slots. SyncModuleDef(slot) copies the
 * module's facts into the slot's AddinInfo and merges the field tab the module offers into the
 * stored tab. SyncAllModuleDefs runs this over every slot. ValidateStructure(false) writes the
 * structure rows, and SQLDisplayNames renders a tab's display lines. The fixture fills three slots
 * and puts a scripted FakePlugin in slot 2. Tests change its answers after SetUp, and storedTab
 * seeds the stored tab the way loading would.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QImage>
#include <QPixmap>

#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "registry/field_definitions.h"
#include "registry/identifications_module.h"
#include "registry/individuals_module.h"
#include "registry/module_sync.h"
#include "registry/properties.h"
#include "structure_fixture.h"

namespace registrytest {
namespace {

// One field as both sides describe it: caption, type, column name, menu flags, validation rule and
// list items, taken from UTF-8 literals so accented captions survive.
struct OfferedField
{
    OfferedField(const char* caption, TypeChamp type, const char* champ, qint32 flags = 0, const char* rule = "",
                 const char* items = "")
        : caption(QString::fromUtf8(caption)), type(type), champ(QString::fromUtf8(champ)), flags(flags),
          rule(QString::fromUtf8(rule)), items(QString::fromUtf8(items))
    {
    }

    QString caption;
    TypeChamp type;
    QString champ;
    qint32 flags;
    QString rule;
    QString items;
};

// A plug-in module whose answers the test sets; every GetTabEditions builds a new tab,
// as real modules do.
class FakePlugin : public cxAddin
{
public:
    QString name = QStringLiteral("Herbiers");
    QString version = QStringLiteral("2.1");
    QString objet = QStringLiteral("Herbier");
    QIcon icon;
    bool failVersion = false;
    bool individuUnique = true;
    QList<OfferedField> fields;

    // When failVersion is set the call throws; the sync test expects the slot to keep its earlier
    // version rather than take the new one.
    QString Version() override
    {
        if (failVersion)
            throw std::runtime_error("no version");
        return version;
    }
    QString NomModule() override { return name; }
    QString NomObjet() override { return objet; }
    QIcon Icone() override { return icon; }
    bool IndividuUnique() override { return individuUnique; }
    bool DynamicEdit() override { return true; }
    // The slot index and ChampEdition arguments are ignored. Add does not take flags, rule or
    // items, so each entry is fetched back at position count()-1, the one just added, and these
    // are set on it.
    std::shared_ptr<Tabedition> GetTabEditions(qint16, const std::shared_ptr<ChampEdition>&) override
    {
        auto tab = std::make_shared<Tabedition>();
        for (const OfferedField& f : fields) {
            tab->Add(f.caption, f.type, Variant::missing(), QString(), f.champ);
            const auto added = tab->Item(Variant(int(tab->count()) - 1));
            added->Flags = f.flags;
            added->ValidationRule = f.rule;
            added->SQLlsItems = f.items;
        }
        return tab;
    }
};

// A solid 16×16 image, so a test can tell two icons apart by the colour of the centre pixel (8,
// 8).
QIcon filledIcon(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return QIcon(QPixmap::fromImage(image));
}

class ModuleSync : public StructureTest
{
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        // Only slot 2 gets a module object and a connection name; slots 0 and 1 carry names only.
        // RebuildColAddin runs last so name lookups see all three.
        TabAddins.resize(3);
        TabAddins[0].NomModule = QStringLiteral("Individus");
        TabAddins[1].NomModule = QStringLiteral("Déterminations");
        TabAddins[2].NomModule = QStringLiteral("Herbiers");
        TabAddins[2].ModuleConnexion = QStringLiteral("sorbanel");
        TabAddins[2].Addin = plugin;
        RebuildColAddin();
    }

    // The registry's stored field tab of a slot, as the loading gives it.
    std::shared_ptr<Cl_Editions> storedTab(std::size_t slot, const QList<OfferedField>& fields)
    {
        // Mirrors FakePlugin::GetTabEditions on the registry's Cl_Editions, where flags go through
        // setMenuFlags and rule and items through ChpEdition. The tab is named after the slot and
        // installed as its TabEdit.
        auto tab = std::make_shared<Cl_Editions>();
        tab->NomModule = TabAddins[slot].NomModule;
        for (const OfferedField& f : fields) {
            tab->Add(f.caption, f.type, Variant::missing(), QString(), f.champ);
            const auto added = tab->Item(tab->Count() - 1);
            added->setMenuFlags(f.flags);
            added->ChpEdition()->ValidationRule = f.rule;
            added->ChpEdition()->SQLlsItems = f.items;
        }
        TabAddins[slot].TabEdit = tab;
        return tab;
    }

    QStringList columns(std::size_t slot)
    {
        // Column names in stored order, so a test can check where merged fields end up.
        QStringList names;
        for (const auto& field : TabAddins[slot].TabEdit->items())
            names << field->champ();
        return names;
    }

    // The same object is the slot 2 Addin, so changes a test makes to it are what SyncModuleDef
    // reads.
    std::shared_ptr<FakePlugin> plugin = std::make_shared<FakePlugin>();
};

TEST_F(ModuleSync, SlotTakesTheModuleFactsButKeepsAKnownRecordNameAndIcon)
{
    plugin->icon = filledIcon(Qt::green);
    TabAddins[2].NomObjet = QStringLiteral("Part d'herbier");
    TabAddins[2].Index = 7;
    // The stale Index 7 is replaced by the slot's position 2. Version, DynamicEdit and
    // IndividuUnique come from the module. The non-empty NomObjet stays, and the slot, having no
    // icon yet, takes the module's green one.
    SyncModuleDef(2);
    const AddinInfo& slot = TabAddins[2];
    EXPECT_EQ(slot.Index, 2);
    EXPECT_EQ(slot.Version, QStringLiteral("2.1"));
    EXPECT_TRUE(slot.DynamicEdit);
    EXPECT_TRUE(slot.IndividuUnique);
    EXPECT_EQ(slot.NomObjet, QStringLiteral("Part d'herbier"));
    EXPECT_EQ(slot.Icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));

    // Second pass: the slot now has a red icon and no record name, and the module offers blue and
    // throws from Version. The result fills NomObjet from the module ("Herbier"), keeps red and
    // keeps "2.1", so "3.0" is never read.
    TabAddins[2].Icon = filledIcon(Qt::red);
    TabAddins[2].NomObjet.clear();
    plugin->icon = filledIcon(Qt::blue);
    plugin->failVersion = true;
    plugin->version = QStringLiteral("3.0");
    SyncModuleDef(2);
    EXPECT_EQ(TabAddins[2].NomObjet, QStringLiteral("Herbier"));
    EXPECT_EQ(TabAddins[2].Icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(TabAddins[2].Version, QStringLiteral("2.1"));
}

TEST_F(ModuleSync, NewFieldsAreAppendedAndStoredFieldsStay)
{
    // Stored Nom, Remarque, Ancien; offered Nouveau and Nom. Only Nouveau is appended, the stored
    // order holds, and Ancien stays though the module no longer offers it.
    storedTab(2, {{"Nom", ct_texte, "Nom"},
                  {"Remarque", ct_texte, "Remarque", 0x2, "Len([Remarque])<200"},
                  {"Ancien", ct_long, "Ancien"}});
    plugin->fields = {{"Nouveau", ct_date, "Nouveau"}, {"Nom", ct_texte, "Nom"}};
    SyncModuleDef(2);
    EXPECT_EQ(columns(2), QStringList({QStringLiteral("Nom"), QStringLiteral("Remarque"), QStringLiteral("Ancien"), QStringLiteral("Nouveau")}));
    const auto user = TabAddins[2].TabEdit->Item(QStringLiteral("Remarque"));
    // The user's flags and rule on Remarque survive because the module does not offer that field.
    EXPECT_EQ(user->MenuFlags(), 0x2);
    EXPECT_EQ(user->ChpEdition()->ValidationRule, QStringLiteral("Len([Remarque])<200"));
    EXPECT_EQ(user->ctype(), ct_texte);

    // Structure rows take their Index from the field's place in the tab: Ancien at 2, the appended
    // Nouveau at 3.
    ValidateStructure(false);
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Herbiers"), QStringLiteral("Nouveau"))[QStringLiteral("Index")].toInt(), 3);
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Herbiers"), QStringLiteral("Ancien"))[QStringLiteral("Index")].toInt(), 2);
}

TEST_F(ModuleSync, ModuleAddsFlagsRuleTypeAndItemsButNeverTheInterfaceLink)
{
    // Etat gets a Descripteur property equal to its stored items, and its stored list stays. Usage
    // has no property, so it takes the module's list.
    ASSERT_TRUE(SetProperty(QStringLiteral("Herbiers"), QStringLiteral("Etat"), QStringLiteral("Descripteur"), QStringLiteral("Bon;Mauvais")));
    storedTab(2, {{"Code", ct_texte, "Code", 0x4000 | 0x2, "Like \"H*\""},
                  {"Taille", ct_texte, "Taille", 0, "<10"},
                  {"Etat", ct_lsitems, "Etat", 0, "", "Bon;Mauvais"},
                  {"Usage", ct_lsitems, "Usage"}});
    plugin->fields = {{"Code", ct_long, "Code", 0x8000 | 0x20000, ""},
                      {"Taille", ct_double, "Taille", 0, ">0"},
                      {"Etat", ct_lsitems, "Etat", 0, "", "Neuf;Usé"},
                      {"Usage", ct_lsitems, "Usage", 0, "", "Alimentaire;Médicinal"}};
    SyncModuleDef(2);
    const auto& tab = *TabAddins[2].TabEdit;
    // Flags are OR-ed except the 0x20000 bit: stored 0x4000|0x2 with offered 0x8000|0x20000 gives
    // 0x4000|0x8000|0x2. An empty offered rule keeps "Like \"H*\"", while a non-empty one replaces
    // "<10" with ">0". The offered type always wins here.
    EXPECT_EQ(tab.Item(0)->MenuFlags(), 0x4000 | 0x8000 | 0x2);
    EXPECT_EQ(tab.Item(0)->ChpEdition()->ValidationRule, QStringLiteral("Like \"H*\""));
    EXPECT_EQ(tab.Item(0)->ctype(), ct_long);
    EXPECT_EQ(tab.Item(1)->ChpEdition()->ValidationRule, QStringLiteral(">0"));
    EXPECT_EQ(tab.Item(1)->ctype(), ct_double);
    EXPECT_EQ(tab.Item(2)->ChpEdition()->SQLlsItems, QStringLiteral("Bon;Mauvais"));
    EXPECT_EQ(tab.Item(3)->ChpEdition()->SQLlsItems, QStringLiteral("Alimentaire;Médicinal"));
    EXPECT_EQ(tab.Count(), 4);
}

TEST_F(ModuleSync, ColumnNamesThatReadAsNumbersAreMatchedByName)
{
    // "2010" and "1" would be valid positions if taken as numbers. The expected result matches
    // them by name: "2010" keeps its 0x4000 though the module offers 0, Nom gains 0x8000, and "1"
    // is appended.
    storedTab(2, {{"Année", ct_long, "2010", 0x4000}, {"Nom", ct_texte, "Nom"}});
    plugin->fields = {{"Nom", ct_texte, "Nom", 0x8000}, {"Année", ct_long, "2010", 0}, {"Code", ct_texte, "1"}};
    SyncModuleDef(2);
    EXPECT_EQ(columns(2), QStringList({QStringLiteral("2010"), QStringLiteral("Nom"), QStringLiteral("1")}));
    EXPECT_EQ(TabAddins[2].TabEdit->Item(0)->MenuFlags(), 0x4000);
    EXPECT_EQ(TabAddins[2].TabEdit->Item(1)->MenuFlags(), 0x8000);
}

TEST_F(ModuleSync, EmptyStructureTabTakesTheModuleFieldsWithTheirNames)
{
    // With no stored tab the offered fields are taken whole. A link field offering "Inventaires"
    // becomes column "ID Inventaires" linked to Inventaires; "ID Parcelles" keeps its column and
    // links to Parcelles. The empty column name of Nom becomes its caption, linked to the slot's
    // own module.
    plugin->fields = {{"Localité", ct_lsliens, "Inventaires"},
                      {"Parcelle", ct_lsliens, "ID Parcelles"},
                      {"Nom", ct_texte, ""}};
    SyncModuleDef(2);
    const auto& tab = *TabAddins[2].TabEdit;
    ASSERT_EQ(tab.Count(), 3);
    EXPECT_EQ(tab.Item(0)->champ(), QStringLiteral("ID Inventaires"));
    EXPECT_EQ(tab.Item(0)->NomModule(), QStringLiteral("Inventaires"));
    EXPECT_EQ(tab.Item(1)->champ(), QStringLiteral("ID Parcelles"));
    EXPECT_EQ(tab.Item(1)->NomModule(), QStringLiteral("Parcelles"));
    EXPECT_EQ(tab.Item(2)->champ(), QStringLiteral("Nom"));
    EXPECT_EQ(tab.Item(2)->NomModule(), QStringLiteral("Herbiers"));
    EXPECT_TRUE(TabAddins[2].AddinTabEdit);
}

TEST_F(ModuleSync, SlotWithoutModuleObjectIsLeftAlone)
{
    // With no module object the slot is skipped entirely: the stale Index 9 stays, no tab is made
    // and GetAddinTabEdition gives null.
    TabAddins[2].Addin.reset();
    TabAddins[2].Index = 9;
    SyncAllModuleDefs();
    EXPECT_EQ(TabAddins[2].Index, 9);
    EXPECT_FALSE(TabAddins[2].TabEdit);
    EXPECT_EQ(GetAddinTabEdition(2), nullptr);
}

TEST_F(ModuleSync, ValidateStructureWithoutPurgeLeavesRowsOfRemovedModules)
{
    // Slot 3 is a user module with its own table and field rows. Dropping the slot and validating
    // without purge must keep every row and the table. ColAddin was last rebuilt in SetUp, so
    // Observations never appears there.
    TabAddins.resize(4);
    TabAddins[3].NomModule = QStringLiteral("Observations");
    TabAddins[3].ModuleConnexion = QStringLiteral("User");
    storedTab(3, {{"Note", ct_texte, "Note", 0x2}});
    makeTable(*base, QStringLiteral("Observations"), {{QStringLiteral("ID Observations"), db::dbLong, 0, true}, {QStringLiteral("Note"), db::dbText, 50}});
    ValidateStructure(false);
    const int rows = structureRowCount();

    TabAddins.resize(3);
    ValidateStructure(false);
    EXPECT_EQ(structureRowCount(), rows);
    EXPECT_FALSE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Observations"), QStringLiteral("Note")).isEmpty());
    EXPECT_NE(base->FindTableDef(QStringLiteral("Observations")), nullptr);
    EXPECT_EQ(ColAddin.Item(QStringLiteral("Observations")), -1);
}

// The registry as an opening of the base leaves it before the module tables: built-in
// modules in slots 0 and 1 over the field tabs that their rows give.
void openBase(db::Database& base, const std::shared_ptr<cxAddin>& individus, const std::shared_ptr<cxAddin>& determinations)
{
    // The order matters: clear the slots, open the structure, make the two built-in slots, and
    // load each stored tab by slot name, renaming it after the slot. Only then are modules
    // attached, synchronised and validated.
    TabAddins.clear();
    registry::OpenStructure(base);
    TabAddins.resize(2);
    TabAddins[0].NomModule = QStringLiteral("Individus");
    TabAddins[1].NomModule = QStringLiteral("Déterminations");
    for (AddinInfo& slot : TabAddins) {
        if (const auto tab = LoadTabEdition(slot.NomModule, false)) {
            slot.TabEdit = CloneTabEdition(tab);
            slot.TabEdit->NomModule = slot.NomModule;
        }
    }
    TabAddins[0].Addin = individus;
    TabAddins[1].Addin = determinations;
    SyncAllModuleDefs();
    ValidateStructure(false);
}

TEST_F(ModuleSync, OpeningTheSameBaseTwiceKeepsTheStructureRows)
{
    // The images of both built-in modules are registered under their keys before the modules are
    // built.
    images.images.insert(Cl_Individu::ImageKey(), Cl_Individu::DefaultImage());
    images.images.insert(CL_Identification::ImageKey(), CL_Identification::DefaultImage());
    const auto individus = std::make_shared<Cl_Individu>();
    const auto determinations = std::make_shared<CL_Identification>();
    openBase(*base, individus, determinations);
    const QList<StructureRow> first = structureRows();
    // Two Addin rows, one per module, plus 6 field rows for Individus and 4 for Déterminations
    // give 12.
    EXPECT_EQ(first.size(), 2 + 6 + 4);
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Individus"), QStringLiteral("ID Inventaires"))[QStringLiteral("ModuleConnexion")].toString(), QStringLiteral("Inventaires"));
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Individus"), QStringLiteral("ID Déterminations"))[QStringLiteral("Version")].toString(), QStringLiteral("17"));
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Individus"), QStringLiteral("Dominance"))[QStringLiteral("Flags")].toInt(), 0x10000);
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Déterminations"), QStringLiteral("ID Déterminateur"))[QStringLiteral("Flags")].toInt(), 0x30000);
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Déterminations"), QStringLiteral("Notes"))[QStringLiteral("Flags")].toInt(), 0x20000);
    EXPECT_EQ(structureRow(QStringLiteral("Addin"), QStringLiteral("Déterminations"), QStringLiteral("Déterminations"))[QStringLiteral("NomObjet")].toString(), QStringLiteral("Détermination"));
    EXPECT_FALSE(structureRow(QStringLiteral("Addin"), QStringLiteral("Individus"), QStringLiteral("Individus"))[QStringLiteral("Icon")].isNull());

    // Opening again must give the same rows without duplicating fields, so the tabs still hold 6
    // and 4.
    openBase(*base, individus, determinations);
    EXPECT_EQ(structureRows(), first);
    EXPECT_EQ(TabAddins[0].TabEdit->Count(), 6);
    EXPECT_EQ(TabAddins[1].TabEdit->Count(), 4);
}

class DisplayNames : public ModuleSync
{
protected:
    // A user module in a new slot with the fields given.
    void addModule(const QString& name, const QList<OfferedField>& fields)
    {
        // Appends a slot with a stored tab and rebuilds ColAddin, so link fields can find the new
        // module by name.
        TabAddins.emplace_back();
        TabAddins.back().NomModule = name;
        storedTab(TabAddins.size() - 1, fields);
        RebuildColAddin();
    }
};

TEST_F(DisplayNames, EachTypeGivesItsLine)
{
    const auto tab = storedTab(2, {{"Nom", ct_texte, "Nom"},
                                   {"Récolteur", ct_lsbotanistes, "ID Récolteur"},
                                   {"Lieu", ct_lslocalites, "ID Localités"},
                                   {"Taxon", ct_lstaxons, "ID Taxons"},
                                   {"Notes", ct_textRTF, "Notes"},
                                   {"Herbier parent", ct_lsliens, "ID Herbiers"},
                                   {"Date", ct_date, "Date"}});
    tab->Item(5)->setNomModule(QStringLiteral("Herbiers"));
    // Each line is the caption, two tabs, then a dotted path from the module through the column.
    // Lookup types add the target's display column (Collecteur, Nom Entier, Nom Complet). Lines
    // are joined by CRLF with none after the last. The RTF field and the link back to Herbiers
    // give no line.
    EXPECT_EQ(SQLDisplayNames(*tab), QStringLiteral("Nom\t\tHerbiers.Nom\r\n"
                                                    "Récolteur\t\tHerbiers.ID Récolteur.Collecteur\r\n"
                                                    "Lieu\t\tHerbiers.ID Localités.Nom Entier\r\n"
                                                    "Taxon\t\tHerbiers.ID Taxons.Nom Complet\r\n"
                                                    "Date\t\tHerbiers.Date"));
}

TEST_F(DisplayNames, LinkedModuleLinesRunThroughTheLinkColumn)
{
    addModule(QStringLiteral("Inventaires"), {{"Surface", ct_double, "Surface"}, {"Lieu", ct_lslocalites, "ID Localités"}});
    const auto tab = storedTab(0, {{"Localité courante", ct_lsliens, "ID Inventaires"}, {"Relief", ct_lsitems, "Relief"}});
    tab->Item(0)->setNomModule(QStringLiteral("Inventaires"));
    // A link field gives no line of its own. It expands into the linked module's lines through its
    // column, so Inventaires' lookup nests a level deeper.
    EXPECT_EQ(SQLDisplayNames(*tab), QStringLiteral("Surface\t\tIndividus.ID Inventaires.Surface\r\n"
                                                    "Lieu\t\tIndividus.ID Inventaires.ID Localités.Nom Entier\r\n"
                                                    "Relief\t\tIndividus.Relief"));
}

TEST_F(DisplayNames, CycleOfLinksEnds)
{
    addModule(QStringLiteral("Alpha"), {{"Nom", ct_texte, "Nom"}, {"Vers Beta", ct_lsliens, "ID Beta"}});
    addModule(QStringLiteral("Beta"), {{"Code", ct_texte, "Code"}, {"Vers Alpha", ct_lsliens, "ID Alpha"}});
    TabAddins[3].TabEdit->Item(1)->setNomModule(QStringLiteral("Beta"));
    TabAddins[4].TabEdit->Item(1)->setNomModule(QStringLiteral("Alpha"));
    // Alpha links to Beta and Beta back to Alpha. The expansion enters Beta once and stops at the
    // link back, so the output ends after two lines.
    EXPECT_EQ(SQLDisplayNames(*TabAddins[3].TabEdit), QStringLiteral("Nom\t\tAlpha.Nom\r\n"
                                                                      "Code\t\tAlpha.ID Beta.Code"));
}

} // namespace
} // namespace registrytest
