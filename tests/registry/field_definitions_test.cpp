#include <gtest/gtest.h>

#include "contract/field_tab.h"
#include "registry/field_definitions.h"
#include "registry/properties.h"
#include "structure_fixture.h"

namespace registrytest {
namespace {

// A field row of the module with its caption, type text and column, help text "aide",
// the module as its connection and no flags; the caller overrides what it needs.
StructureRow fieldRow(const QString& module, int index, const QVariant& caption, const QVariant& version,
                      const QString& table)
{
    return {{"Type", "TabEdit"},  {"NomModule", module}, {"Index", index},
            {"NomObjet", caption}, {"Version", version}, {"Table", table},
            {"TextHelp", "aide"}, {"ModuleConnexion", module}, {"Flags", 0}};
}

StructureRow with(StructureRow row, const QString& column, const QVariant& value)
{
    row[column] = value;
    return row;
}

using FieldDefinitions = StructureTest;

TEST_F(FieldDefinitions, ModuleWithoutRowsGivesNothing)
{
    addStructureRow(fieldRow("Herbiers", 0, "Nom", "3", "Nom"));
    addStructureRow({{"Type", "Addin"}, {"NomModule", "Individus"}, {"Table", "Individus"}, {"Index", 0}});
    EXPECT_EQ(LoadTabEdition("Individus", false), nullptr);
    EXPECT_EQ(LoadTabEdition("Inconnu \"x\"", false), nullptr);
}

struct Decoded
{
    const char* caption;
    TypeChamp type;
    const char* champ;
    const char* module;
    qint32 flags;
    const char* rule;
    const char* message;
};

TEST_F(FieldDefinitions, RowsDecodeIntoFields)
{
    const QString m = QStringLiteral("Individus");
    const QList<StructureRow> rows = {
        fieldRow(m, 0, "Code", "3", "Code"),
        fieldRow(m, 1, "Etiquette", "", "Etiquette"),
        with(fieldRow(m, 2, "Etat", "12", "Etat"), "Flags", 0x10000),
        with(fieldRow(m, 3, "Observateur", "3", "Observateur"), "ModuleConnexion", "User"),
        with(fieldRow(m, 4, "Localité", "17", "Lieu"), "ModuleConnexion", "Localités"),
        fieldRow(m, 5, "Localité courante", "17", "Inventaires"),
        fieldRow(m, 6, "Individu parent", "17", "ID Individus"),
        with(fieldRow(m, 7, "Hauteur", "5.4 m", "Hauteur"), "Validation", ">0|Positive"),
        with(fieldRow(m, 8, "Largeur", "6", "Largeur"), "Validation", ">0"),
        with(fieldRow(m, 9, "Profondeur", "6", "Profondeur"), "Validation", ">0|Positive|reste"),
        with(fieldRow(m, 10, "Pente", "6", "Pente"), "Validation", ""),
    };
    for (const StructureRow& row : rows)
        addStructureRow(row);
    const Decoded expected[] = {
        {"Code", ct_texte, "Code", "Individus", 0, "", ""},
        {"Etiquette", ct_label, "Etiquette", "Individus", 0, "", ""},
        {"Etat", ct_lsitems, "Etat", "Individus", 0x10000, "", ""},
        {"Observateur", ct_texte, "Observateur", "Individus", 0x2, "", ""},
        {"Localité", ct_lsliens, "ID Localités", "Localités", 0, "", ""},
        {"Localité courante", ct_lsliens, "ID Inventaires", "Inventaires", 0, "", ""},
        {"Individu parent", ct_label, "ID Individus", "Individus", 0, "", ""},
        {"Hauteur", ct_double, "Hauteur", "Individus", 0, ">0", "Positive"},
        {"Largeur", ct_long, "Largeur", "Individus", 0, ">0", ""},
        {"Profondeur", ct_long, "Profondeur", "Individus", 0, ">0", "Positive"},
        {"Pente", ct_long, "Pente", "Individus", 0, "", ""},
    };

    const auto tab = LoadTabEdition(m, false);
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->count(), qint16(std::size(expected)));
    for (int i = 0; i < tab->count(); ++i) {
        const Decoded& e = expected[i];
        SCOPED_TRACE(e.caption);
        const auto field = tab->Item(Variant(i));
        EXPECT_EQ(field->caption, QString::fromUtf8(e.caption));
        EXPECT_EQ(field->ctype, e.type);
        EXPECT_EQ(field->Champ(), QString::fromUtf8(e.champ));
        EXPECT_EQ(field->NomModule, QString::fromUtf8(e.module));
        EXPECT_EQ(field->Flags, e.flags);
        EXPECT_EQ(field->AllowNull(), (e.flags & 0x10000) == 0);
        EXPECT_EQ(field->ValidationRule, QString::fromUtf8(e.rule));
        EXPECT_EQ(field->ValidationTexte, QString::fromUtf8(e.message));
        EXPECT_EQ(field->Txthelp, "aide");
        EXPECT_TRUE(field->value().isNull());
    }
}

TEST_F(FieldDefinitions, RowsComeByIndexThenCaption)
{
    addStructureRow(fieldRow("Herbiers", 1, "Alpha", "3", "Alpha"));
    addStructureRow(fieldRow("Herbiers", 0, "Gamma", "3", "Gamma"));
    addStructureRow(fieldRow("Herbiers", 0, "bêta", "3", "Beta"));
    const auto tab = LoadTabEdition("Herbiers", false);
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->count(), 3);
    EXPECT_EQ(tab->Item(Variant(0))->caption, "bêta");
    EXPECT_EQ(tab->Item(Variant(1))->caption, "Gamma");
    EXPECT_EQ(tab->Item(Variant(2))->caption, "Alpha");
}

TEST_F(FieldDefinitions, NullTextsReadAsEmptyAndKeepTheField)
{
    StructureRow row = fieldRow("Herbiers", 0, QVariant(), QVariant(), "Code");
    row["TextHelp"] = QVariant();
    row["ModuleConnexion"] = QVariant();
    row["Flags"] = QVariant();
    addStructureRow(row);
    addStructureRow(fieldRow("Herbiers", 1, "Nom", "3", "Nom"));
    const auto tab = LoadTabEdition("Herbiers", false);
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->count(), 2);
    const auto field = tab->Item(Variant(0));
    EXPECT_EQ(field->caption, "");
    EXPECT_EQ(field->ctype, ct_label);
    EXPECT_EQ(field->Txthelp, "");
    EXPECT_EQ(field->Champ(), "Code");
    EXPECT_EQ(field->NomModule, "Herbiers");
    EXPECT_EQ(field->Flags, 0);
}

TEST_F(FieldDefinitions, EveryRowKeepsItsOwnSettingsWhateverItsCaption)
{
    // Two captions "Notes", a caption that reads as a position, and a caption equal to
    // the column of an earlier field.
    addStructureRow(with(with(fieldRow("Herbiers", 0, "Notes", "3", "Notes A"), "Flags", 0x4000), "Validation", "r1|m1"));
    addStructureRow(with(with(fieldRow("Herbiers", 1, "Notes", "6", "Notes B"), "Flags", 0x8000), "Validation", "r2|m2"));
    addStructureRow(with(fieldRow("Herbiers", 2, "0", "5", "Zéro"), "Flags", 0x10000));
    addStructureRow(with(fieldRow("Herbiers", 3, "Notes A", "17", "Lien"), "ModuleConnexion", "Inventaires"));
    const auto tab = LoadTabEdition("Herbiers", false);
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->count(), 4);
    const auto first = tab->Item(Variant(0));
    const auto second = tab->Item(Variant(1));
    const auto numeric = tab->Item(Variant(2));
    const auto link = tab->Item(Variant(3));
    EXPECT_EQ(first->Flags, 0x4000);
    EXPECT_EQ(first->ValidationRule, "r1");
    EXPECT_EQ(first->Champ(), "Notes A");
    EXPECT_EQ(first->NomModule, "Herbiers");
    EXPECT_EQ(second->Flags, 0x8000);
    EXPECT_EQ(second->ValidationRule, "r2");
    EXPECT_EQ(second->ValidationTexte, "m2");
    EXPECT_EQ(numeric->Flags, 0x10000);
    EXPECT_FALSE(numeric->AllowNull());
    EXPECT_EQ(numeric->ctype, ct_double);
    EXPECT_EQ(link->Champ(), "ID Inventaires");
    EXPECT_EQ(link->NomModule, "Inventaires");
}

TEST_F(FieldDefinitions, ColumnCheckKeepsOnlyColumnsOfTheTableInTheirExactCase)
{
    addStructureRow(fieldRow("Herbiers", 0, "Nom", "3", "Nom"));
    addStructureRow(fieldRow("Herbiers", 1, "Code", "3", "code"));
    addStructureRow(fieldRow("Herbiers", 2, "Absent", "3", "Absent"));
    EXPECT_EQ(LoadTabEdition("Herbiers", true), nullptr);

    makeTable(*base, "Herbiers", {{"ID Herbiers", db::dbLong, 0, true}, {"Nom", db::dbText, 50}, {"Code", db::dbText, 50}});
    const auto checked = LoadTabEdition("Herbiers", true);
    ASSERT_TRUE(checked);
    ASSERT_EQ(checked->count(), 1);
    EXPECT_EQ(checked->Item(Variant(0))->Champ(), "Nom");
    EXPECT_EQ(LoadTabEdition("Herbiers", false)->count(), 3);
}

TEST_F(FieldDefinitions, DescriptorListOfTheColumnFillsTheItemsOfAnyField)
{
    addStructureRow(fieldRow("Herbiers", 0, "Etat", "12", "Etat"));
    addStructureRow(fieldRow("Herbiers", 1, "Remarque", "3", "Remarque"));
    addStructureRow(fieldRow("Herbiers", 2, "Code", "3", "Code"));
    ASSERT_TRUE(SetProperty("Herbiers", "Etat", "Descripteur", "Bon;Mauvais"));
    ASSERT_TRUE(SetProperty("Herbiers", "Remarque", "Descripteur", "a;b"));
    const auto tab = LoadTabEdition("Herbiers", false);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->Item(Variant(0))->SQLlsItems, "Bon;Mauvais");
    EXPECT_EQ(tab->Item(Variant(1))->SQLlsItems, "a;b");
    EXPECT_EQ(tab->Item(Variant(2))->SQLlsItems, "");
}

} // namespace
} // namespace registrytest
