/*
 * Tests how UpgradeModuleDef writes a registry slot into the structure table: one "Addin" row for
 * the module and one "TabEdit" row per field. The checks cover positions, type codes, flags,
 * validation text, link columns, descriptor properties, length limits and icons. The StructureRows
 * fixture appends slots to TabAddins and fields to each slot's Cl_Editions. Every test follows the
 * same order: build the slot in memory, call UpgradeModuleDef, then read the stored rows back
 * through structureRow, structureRows, structureRowCount or a recordset.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "contract/field_tab.h"
#include "editing/fields.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/field_definitions.h"
#include "registry/properties.h"
#include "registry/structure_rows.h"
#include "structure_fixture.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

// Property name under which a list field's items are kept as its descriptor; see the descriptor
// test.
const QString kDescripteur = QStringLiteral("Descripteur");

// Fixture whose helpers build registry slots in memory; nothing is written until a test calls
// UpgradeModuleDef.
class StructureRows : public StructureTest
{
protected:
    // A new slot at the end of the registry; its number.
    qint16 addSlot(const QString& name, const QString& connexion = QStringLiteral("User"))
    {
        AddinInfo slot;
        slot.NomModule = name;
        slot.ModuleConnexion = connexion;
        // Index is set to the size before the push, so it equals the number this method returns.
        slot.Index = qint16(TabAddins.size());
        slot.TabEdit = std::make_shared<Cl_Editions>();
        slot.TabEdit->NomModule = name;
        TabAddins.push_back(std::move(slot));
        // Called after each push so that lookups made during UpgradeModuleDef can find the new
        // slot.
        RebuildColAddin();
        return qint16(TabAddins.size() - 1);
    }

    std::shared_ptr<Cl_Edition> addField(qint16 slot, const QString& caption, TypeChamp type,
                                         const QString& champ = QString())
    {
        auto& tab = *TabAddins[std::size_t(slot)].TabEdit;
        // Each field starts with a missing default and help text "<caption> : aide", which the
        // field-row test reads back as TextHelp, e.g. "Nom : aide".
        tab.Add(caption, type, Variant::missing(), caption + QStringLiteral(" : aide"), champ);
        // The field just added is the last item, so the caller can adjust it before the slot is
        // written.
        return tab.Item(tab.Count() - 1);
    }

    AddinInfo& slotAt(qint16 slot) { return TabAddins[std::size_t(slot)]; }
};

// One module setup and the Flags value its Addin row must carry.
struct ModuleCase
{
    const char* name;
    const char* connexion;
    bool individuUnique;
    bool mixteUnique;
    bool dynamicEdit;
    // Expected Flags. In these cases 0x2 appears only with connexion "User", 0x4000 only with
    // mixteUnique, and 0x8000 and 0x20000 only where dynamicEdit is set.
    qint32 flags;
};

TEST_F(StructureRows, ModuleRowCarriesTheSlotAndItsFlags)
{
    const ModuleCase cases[] = {
        {"Individus", "", true, false, false, 0},
        {"Herbiers", "sorbanel", true, true, true, 0x8000 | 0x4000 | 0x20000},
        {"Observations", "User", false, false, false, 0x2},
        {"Relevés", "User", true, false, true, 0x2 | 0x8000 | 0x20000},
    };
    for (const ModuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a slot of its own, so its row's Index must equal that new slot number.
        const qint16 slot = addSlot(QString::fromUtf8(c.name), QString::fromUtf8(c.connexion));
        slotAt(slot).IndividuUnique = c.individuUnique;
        slotAt(slot).IndividuMixteUnique = c.mixteUnique;
        slotAt(slot).DynamicEdit = c.dynamicEdit;
        slotAt(slot).NomObjet = QStringLiteral("Un enregistrement");
        slotAt(slot).Version = QStringLiteral("1.2.3");
        // ChampsLabel is the value the module row stores as TextHelp.
        slotAt(slot).ChampsLabel = QStringLiteral("[Nom] {([Code])}");
        UpgradeModuleDef(slot);

        // A module row is keyed by type "Addin" with the module name as both table and name.
        const StructureRow row = structureRow(QStringLiteral("Addin"), QString::fromUtf8(c.name), QString::fromUtf8(c.name));
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(row[QStringLiteral("Flags")].toInt(), c.flags);
        EXPECT_EQ(row[QStringLiteral("Index")].toInt(), slot);
        EXPECT_EQ(row[QStringLiteral("NomObjet")].toString(), QStringLiteral("Un enregistrement"));
        EXPECT_EQ(row[QStringLiteral("Version")].toString(), QStringLiteral("1.2.3"));
        EXPECT_EQ(row[QStringLiteral("TextHelp")].toString(), QStringLiteral("[Nom] {([Code])}"));
        EXPECT_EQ(row[QStringLiteral("ModuleConnexion")].toString(), QString::fromUtf8(c.connexion));
        // A module row holds an empty Validation that is not Null, unlike a field with a message
        // but no rule.
        EXPECT_EQ(row[QStringLiteral("Validation")].toString(), QStringLiteral(""));
        EXPECT_FALSE(row[QStringLiteral("Validation")].isNull());
    }
}

// Validation rule and message of one field, with the Validation value its row must hold.
struct ValidationCase
{
    const char* rule;
    const char* message;
    QVariant stored; // an invalid QVariant for Null
};

TEST_F(StructureRows, RuleAndMessageAreJoinedAndAMessageAloneIsNull)
{
    // Rule and message join with "|"; a rule alone is stored bare; a message without a rule, or
    // neither, gives Null.
    const ValidationCase cases[] = {
        {"Like \"A*\"", "Doit commencer par A", QStringLiteral("Like \"A*\"|Doit commencer par A")},
        {">0", "", QStringLiteral(">0")},
        {"", "Message sans règle", QVariant()},
        {"", "", QVariant()},
    };
    const qint16 slot = addSlot(QStringLiteral("Observations"));
    for (const ValidationCase& c : cases) {
        // Captions are numbered by the current count ("Champ 0", "Champ 1", ...), so each field
        // gets its own row.
        auto field = addField(slot, QStringLiteral("Champ ") + QString::number(slotAt(slot).TabEdit->Count()), ct_texte);
        field->ChpEdition()->ValidationRule = QString::fromUtf8(c.rule);
        field->ChpEdition()->ValidationTexte = QString::fromUtf8(c.message);
    }
    // A single write covers all four fields, so each row must still match its own field.
    UpgradeModuleDef(slot);
    const auto fields = slotAt(slot).TabEdit->items();
    // The fields were added in case order, so fields[i] belongs to cases[i].
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const StructureRow row = structureRow(QStringLiteral("TabEdit"), QStringLiteral("Observations"), fields[qsizetype(i)]->champ());
        ASSERT_FALSE(row.isEmpty());
        // An invalid QVariant in the case means the row must hold Null.
        if (cases[i].stored.isValid())
            EXPECT_EQ(row[QStringLiteral("Validation")], cases[i].stored);
        else
            EXPECT_TRUE(row[QStringLiteral("Validation")].isNull());
    }
}

// Version holds the field type as text: "3" for ct_texte and "5" for ct_double. NomObjet holds the
// caption, and a plain field's ModuleConnexion holds its own module.
TEST_F(StructureRows, FieldRowsHoldPositionsTypesTextsAndStoredFlags)
{
    const qint16 slot = addSlot(QStringLiteral("Observations"));
    addField(slot, QStringLiteral("Nom"), ct_texte);
    auto height = addField(slot, QStringLiteral("Hauteur"), ct_double, QStringLiteral("Hauteur max"));
    // Menu flag 0x200000 is not stored. Setting AllowNull to false adds 0x10000, so this field's
    // row reads 0x4000 | 0x10000.
    height->setMenuFlags(0x4000 | 0x200000);
    height->setAllowNull(false);
    auto date = addField(slot, QStringLiteral("Date"), ct_date);
    date->setMenuFlags(0x8000 | 0x200000);
    UpgradeModuleDef(slot);

    // With no column name given, the field is found by its caption "Nom".
    const StructureRow name = structureRow(QStringLiteral("TabEdit"), QStringLiteral("Observations"), QStringLiteral("Nom"));
    EXPECT_EQ(name[QStringLiteral("Index")].toInt(), 0);
    EXPECT_EQ(name[QStringLiteral("NomObjet")].toString(), QStringLiteral("Nom"));
    EXPECT_EQ(name[QStringLiteral("Version")].toString(), QStringLiteral("3"));
    EXPECT_EQ(name[QStringLiteral("TextHelp")].toString(), QStringLiteral("Nom : aide"));
    EXPECT_EQ(name[QStringLiteral("ModuleConnexion")].toString(), QStringLiteral("Observations"));
    EXPECT_EQ(name[QStringLiteral("Flags")].toInt(), 0);
    // A field given a column name is found by that name, not by its caption.
    const StructureRow h = structureRow(QStringLiteral("TabEdit"), QStringLiteral("Observations"), QStringLiteral("Hauteur max"));
    EXPECT_EQ(h[QStringLiteral("Index")].toInt(), 1);
    EXPECT_EQ(h[QStringLiteral("NomObjet")].toString(), QStringLiteral("Hauteur"));
    EXPECT_EQ(h[QStringLiteral("Version")].toString(), QStringLiteral("5"));
    EXPECT_EQ(h[QStringLiteral("Flags")].toInt(), 0x4000 | 0x10000);
    const StructureRow d = structureRow(QStringLiteral("TabEdit"), QStringLiteral("Observations"), QStringLiteral("Date"));
    EXPECT_EQ(d[QStringLiteral("Index")].toInt(), 2);
    EXPECT_EQ(d[QStringLiteral("Flags")].toInt(), 0x8000);
    // A field without a module of its own is given the module in the field list.
    EXPECT_EQ(slotAt(slot).TabEdit->Item(0)->NomModule(), QStringLiteral("Observations"));
}

TEST_F(StructureRows, WritingTwiceAddsNoRowAndReorderingMovesPositions)
{
    const qint16 slot = addSlot(QStringLiteral("Observations"));
    for (const char* caption : {"Nom", "Code", "Date"})
        addField(slot, QString::fromUtf8(caption), ct_texte);
    UpgradeModuleDef(slot);
    // Four rows: one for the module and one per field.
    const QList<StructureRow> first = structureRows();
    EXPECT_EQ(first.size(), 4);
    // A second write of the same slot must leave every row unchanged.
    UpgradeModuleDef(slot);
    EXPECT_EQ(structureRows(), first);

    int to = 0;
    // Moving item 2 to position 0 gives the order Date, Nom, Code. The count stays 4, so the rows
    // are updated in place.
    slotAt(slot).TabEdit->MoveItem(2, to);
    UpgradeModuleDef(slot);
    EXPECT_EQ(structureRowCount(), 4);
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Observations"), QStringLiteral("Date"))[QStringLiteral("Index")].toInt(), 0);
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Observations"), QStringLiteral("Nom"))[QStringLiteral("Index")].toInt(), 1);
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Observations"), QStringLiteral("Code"))[QStringLiteral("Index")].toInt(), 2);
}

TEST_F(StructureRows, LinkColumnNamesTheLinkedModule)
{
    const qint16 slot = addSlot(QStringLiteral("Individus"), QStringLiteral(""));
    // A link field given the bare module name "Inventaires" has its column renamed to "ID
    // Inventaires" on writing.
    auto link = addField(slot, QStringLiteral("Localité courante"), ct_lsliens, QStringLiteral("Inventaires"));
    link->setNomModule(QString());
    UpgradeModuleDef(slot);

    EXPECT_EQ(link->champ(), QStringLiteral("ID Inventaires"));
    EXPECT_EQ(link->ctype(), ct_lsliens);
    const StructureRow row = structureRow(QStringLiteral("TabEdit"), QStringLiteral("Individus"), QStringLiteral("ID Inventaires"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row[QStringLiteral("ModuleConnexion")].toString(), QStringLiteral("Inventaires"));
    // "17" is the Version text stored for ct_lsliens, and ModuleConnexion names the linked module.
    EXPECT_EQ(row[QStringLiteral("Version")].toString(), QStringLiteral("17"));
    // The row first made under the bare name was renamed, not left behind.
    EXPECT_TRUE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Individus"), QStringLiteral("Inventaires")).isEmpty());
    // Two rows: the module and the renamed link.
    EXPECT_EQ(structureRowCount(), 2);
}

TEST_F(StructureRows, LinkOfAModuleToItselfBecomesALabelInTheListOnly)
{
    const qint16 slot = addSlot(QStringLiteral("Parcelles"));
    // The column "ID Parcelles" points back at the field's own module Parcelles.
    auto link = addField(slot, QStringLiteral("Parcelle mère"), ct_lsliens, QStringLiteral("ID Parcelles"));
    link->setNomModule(QString());
    UpgradeModuleDef(slot);
    // In memory the field becomes a label, while its stored row keeps the link's type code 17 and
    // its own module as ModuleConnexion.
    EXPECT_EQ(link->ctype(), ct_label);
    const StructureRow row = structureRow(QStringLiteral("TabEdit"), QStringLiteral("Parcelles"), QStringLiteral("ID Parcelles"));
    EXPECT_EQ(row[QStringLiteral("Version")].toString(), QStringLiteral("17"));
    EXPECT_EQ(row[QStringLiteral("ModuleConnexion")].toString(), QStringLiteral("Parcelles"));
}

TEST_F(StructureRows, LinkColumnAlreadyTakenSaysWhyAndKeepsTheRow)
{
    const qint16 slot = addSlot(QStringLiteral("Individus"), QStringLiteral(""));
    // This existing field already owns the column "ID Inventaires" that the link would be renamed
    // to.
    addField(slot, QStringLiteral("Ancien lien"), ct_long, QStringLiteral("ID Inventaires"));
    auto link = addField(slot, QStringLiteral("Localité courante"), ct_lsliens, QStringLiteral("Inventaires"));
    link->setNomModule(QString());
    support::ScriptedMessages messages;
    // The single message raised during the write is answered with OK.
    messages.answer(desktop::vbOK);
    // The write returns false, and a message titled "Mise à jour" explains why.
    EXPECT_FALSE(UpgradeModuleDef(slot)); // not every row was written
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Mise à jour"));
    // The link's row stays under its bare name, and "ID Inventaires" still belongs to the older
    // field.
    EXPECT_FALSE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Individus"), QStringLiteral("Inventaires")).isEmpty());
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Individus"), QStringLiteral("ID Inventaires"))[QStringLiteral("NomObjet")].toString(), QStringLiteral("Ancien lien"));
}

TEST_F(StructureRows, DescriptorListIsMadeOnceFromTheModuleAndNeverOverwritten)
{
    const QString items = QStringLiteral("Mauvais;Moyen;Bon;Excellent;Perdu;Détruit");
    const qint16 slot = addSlot(QStringLiteral("Herbiers"), QStringLiteral("sorbanel"));
    auto state = addField(slot, QStringLiteral("Etat"), ct_lsitems);
    // For ct_lsitems the item list becomes the Descripteur property on the first write.
    state->ChpEdition()->SQLlsItems = items;
    auto checks = addField(slot, QStringLiteral("Usages"), ct_lscheck);
    checks->ChpEdition()->SQLlsItems = QStringLiteral("Médicinal;Alimentaire");
    auto text = addField(slot, QStringLiteral("Remarque"), ct_texte);
    text->ChpEdition()->SQLlsItems = QStringLiteral("a;b");
    // A descriptor that already exists before the first write must survive it.
    ASSERT_TRUE(SetProperty(QStringLiteral("Herbiers"), QStringLiteral("Usages"), kDescripteur, QStringLiteral("Ornemental")));
    UpgradeModuleDef(slot);

    EXPECT_EQ(GetProperty(QStringLiteral("Herbiers"), QStringLiteral("Etat"), kDescripteur), items);
    EXPECT_EQ(GetProperty(QStringLiteral("Herbiers"), QStringLiteral("Usages"), kDescripteur), QStringLiteral("Ornemental"));
    // A text field gets an empty descriptor even though it has items.
    EXPECT_EQ(GetProperty(QStringLiteral("Herbiers"), QStringLiteral("Remarque"), kDescripteur), QStringLiteral(""));
    const int properties = propertyCount();

    // Changing the items later must neither rewrite the descriptor nor add a property.
    state->ChpEdition()->SQLlsItems = QStringLiteral("Autre");
    UpgradeModuleDef(slot);
    EXPECT_EQ(GetProperty(QStringLiteral("Herbiers"), QStringLiteral("Etat"), kDescripteur), items);
    EXPECT_EQ(propertyCount(), properties);
}

TEST_F(StructureRows, ModuleWhoseLibraryIsMissingKeepsItsRows)
{
    const qint16 slot = addSlot(QStringLiteral("Herbiers"), QStringLiteral("sorbanel"));
    addField(slot, QStringLiteral("Nom"), ct_texte);
    slotAt(slot).NomObjet = QStringLiteral("Herbier");
    UpgradeModuleDef(slot);
    const QList<StructureRow> before = structureRows();

    // Once Lockable is set, UpgradeModuleDef returns true but writes nothing. The changed NomObjet
    // and the new field leave the rows as they were.
    slotAt(slot).Lockable = true;
    slotAt(slot).NomObjet = QStringLiteral("Autre");
    addField(slot, QStringLiteral("Code"), ct_texte);
    EXPECT_TRUE(UpgradeModuleDef(slot)); // nothing of it is to be written
    EXPECT_EQ(structureRows(), before);
}

TEST_F(StructureRows, QuotesAndBracketsInNamesAndCaptionsAreStoredAsTyped)
{
    const QString module = QStringLiteral("Relevés \"terrain\" l'été");
    const qint16 slot = addSlot(module);
    slotAt(slot).NomObjet = QStringLiteral("Relevé [\"court\"]");
    addField(slot, QStringLiteral("Hauteur [m] \"max\""), ct_double, QStringLiteral("Taille \"max\""));
    addField(slot, QStringLiteral("Nom d'usage"), ct_texte);
    UpgradeModuleDef(slot);

    // Quotes, brackets and apostrophes come back exactly as typed in the module row.
    EXPECT_EQ(structureRow(QStringLiteral("Addin"), module, module)[QStringLiteral("NomObjet")].toString(), QStringLiteral("Relevé [\"court\"]"));
    const auto tab = LoadTabEdition(module, false);
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->count(), 2);
    EXPECT_EQ(tab->Item(Variant(0))->caption, QStringLiteral("Hauteur [m] \"max\""));
    EXPECT_EQ(tab->Item(Variant(0))->Champ(), QStringLiteral("Taille \"max\""));
    EXPECT_EQ(tab->Item(Variant(1))->Champ(), QStringLiteral("Nom d'usage"));
    // A second write still gives three rows, so names with quotes match their existing rows
    // instead of adding new ones.
    UpgradeModuleDef(slot);
    EXPECT_EQ(structureRowCount(), 3);
}

// A text longer than its column holds is never dropped from a row that is saved: the
// slot's writing fails, names the text and the limit, and leaves the stored row as it was;
// a text that fits exactly is stored whole.
TEST_F(StructureRows, ATextLongerThanItsColumnFailsTheWritingWithItsCause)
{
    const QString module = QStringLiteral("Relevés");
    const qint16 slot = addSlot(module);
    const auto field = addField(slot, QStringLiteral("Hauteur"), ct_double, QStringLiteral("Hauteur"));
    // The first write must succeed, so that each case has a stored value to compare against.
    ASSERT_TRUE(UpgradeModuleDef(slot));

    struct Case
    {
        const char* label;
        std::function<void(const QString&)> set;
        int limit;
        QString type;
        QString table;
        QString column;
        QString cause;  // %1 the text, %2 its length
    };
    // Field caption and module NomObjet are limited to 50 characters; help text and ChampsLabel to
    // 255.
    const Case cases[] = {
        {"field name", [&](const QString& t) { field->setCaption(t); }, 50, QStringLiteral("TabEdit"),
         QStringLiteral("Hauteur"), QStringLiteral("NomObjet"),
         QStringLiteral("Champ « Relevés.%1 » : le nom du champ « %1 » a %2 caractères ; la structure n'en garde que 50.")},
        {"field help", [&](const QString& t) { field->setTextHelp(t); }, 255, QStringLiteral("TabEdit"),
         QStringLiteral("Hauteur"), QStringLiteral("TextHelp"),
         QStringLiteral("Champ « Relevés.Hauteur » : la description « %1 » a %2 caractères ; la structure n'en garde que 255.")},
        {"record name", [&](const QString& t) { slotAt(slot).NomObjet = t; }, 50, QStringLiteral("Addin"), module,
         QStringLiteral("NomObjet"),
         QStringLiteral("Module « Relevés » : l'appellation élémentaire « %1 » a %2 caractères ; la structure n'en garde que 50.")},
        {"display expression", [&](const QString& t) { slotAt(slot).ChampsLabel = t; }, 255, QStringLiteral("Addin"), module,
         QStringLiteral("TextHelp"),
         QStringLiteral("Module « Relevés » : l'appellation abrégée « %1 » a %2 caractères ; la structure n'en garde que 255.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The stored value before the failed write; it must still be there afterwards.
        const QVariant before = structureRow(c.type, module, c.table)[c.column];
        // Length is counted in QString characters: 51 'é' fails a limit of 50, and 50 'é' is
        // stored whole.
        const QString tooLong = QString(c.limit + 1, u'é');
        c.set(tooLong);
        QString cause;
        EXPECT_FALSE(UpgradeModuleDef(slot, &cause));
        // The cause quotes the whole text and its length, e.g. 51 for a limit of 50.
        EXPECT_EQ(cause.toStdString(), c.cause.arg(tooLong).arg(c.limit + 1).toStdString());
        EXPECT_EQ(structureRow(c.type, module, c.table)[c.column], before);

        const QString fits = QString(c.limit, u'é');
        c.set(fits);
        EXPECT_TRUE(UpgradeModuleDef(slot));
        EXPECT_EQ(structureRow(c.type, module, c.table)[c.column].toString(), fits);
        // Restores the caption before the next case, whose cause names the field
        // "Relevés.Hauteur".
        c.set(QStringLiteral("Hauteur"));
    }

    // A module name or a link column too long is named before its row is looked for.
    const QString longModule = QString(51, u'm');
    // A module name of 51 characters is refused before any row is looked for.
    addSlot(longModule);
    QString cause;
    EXPECT_FALSE(UpgradeModuleDef(qint16(TabAddins.size() - 1), &cause));
    EXPECT_EQ(cause, QStringLiteral("Module « %1 » : le nom du module « %1 » a 51 caractères ; la structure n'en garde que 50.")
                         .arg(longModule));
    // "ID " plus 48 characters makes a 51-character link column, one over the 50 allowed.
    const auto link = addField(slot, QStringLiteral("Lien"), ct_lsliens, QStringLiteral("ID ") + QString(48, u'm'));
    EXPECT_FALSE(UpgradeModuleDef(slot, &cause));
    EXPECT_EQ(cause, QStringLiteral("Champ « Relevés.Lien » : la colonne du champ « ID %1 » a 51 caractères ; la structure "
                                    "n'en garde que 50.")
                         .arg(QString(48, u'm')));
}

// Blue left half and red right half, so a stored copy shows whether the size and pixel layout
// survived.
QIcon twoColourIcon(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::blue);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

QImage iconImage(const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    // Takes the first available size at a pixel ratio of 1.0; an icon with no sizes gives a null
    // QImage.
    return sizes.isEmpty() ? QImage() : icon.pixmap(sizes.first(), 1.0).toImage();
}

TEST_F(StructureRows, IconSurvivesTheTableAndANullIconLeavesIt)
{
    const qint16 slot = addSlot(QStringLiteral("Herbiers"), QStringLiteral("sorbanel"));
    slotAt(slot).Icon = twoColourIcon(48, 24);
    UpgradeModuleDef(slot);

    // Reads the Icon blob straight from the table, looking the module row up by the same three key
    // values that structureRow uses.
    auto rs = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    rs->setIndex(registry::kStructureIndex);
    rs->Seek(QStringLiteral("="), {QStringLiteral("Addin"), QStringLiteral("Herbiers"), QStringLiteral("Herbiers")});
    ASSERT_FALSE(rs->NoMatch());
    const QImage stored = iconImage(LoadIconBlob(rs->Fields(QStringLiteral("Icon"))));
    ASSERT_EQ(stored.size(), QSize(48, 24));
    // At 48 by 24, x below 24 is blue, so (5,5) is blue and (40,20) is red.
    EXPECT_EQ(stored.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(stored.pixelColor(40, 20), QColor(Qt::red));
    // The stored bytes, kept to check that writing a null icon leaves them alone.
    const QByteArray bytes = rs->Fields(QStringLiteral("Icon")).Value().toByteArray();

    slotAt(slot).Icon = QIcon();
    UpgradeModuleDef(slot);
    // Seeks again so that the recordset reflects the row after the second write.
    rs->Seek(QStringLiteral("="), {QStringLiteral("Addin"), QStringLiteral("Herbiers"), QStringLiteral("Herbiers")});
    EXPECT_EQ(rs->Fields(QStringLiteral("Icon")).Value().toByteArray(), bytes);
}

TEST_F(StructureRows, BytesThatAreNoPictureGiveNoIcon)
{
    auto rs = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    // A row filled by hand; CancelUpdate at the end keeps it out of the table.
    rs->AddNew();
    rs->Fields(QStringLiteral("Type")).setValue(QStringLiteral("Addin"));
    rs->Fields(QStringLiteral("Table")).setValue(QStringLiteral("X"));
    rs->Fields(QStringLiteral("NomModule")).setValue(QStringLiteral("X"));
    rs->Fields(QStringLiteral("Icon")).AppendChunk(QByteArray("not a picture"));
    // Bytes that are no picture give a null icon.
    EXPECT_TRUE(LoadIconBlob(rs->Fields(QStringLiteral("Icon"))).isNull());
    rs->CancelUpdate();
}

} // namespace
} // namespace registrytest
