/*
 * These tests check how LoadTabEdition turns the fixture's structure rows into a module's field
 * tab, or into nullptr. fieldRow builds a typical field row and with overrides one column of it.
 * Each test adds rows through addStructureRow, loads the tab, and compares the decoded fields:
 * type from the Version text, column and module from Table and ModuleConnexion, flags, validation
 * rule and message, and help text. Other tests cover ordering, null cells, the column check
 * against the real table, and descriptor properties filling a field's item list.
 */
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
    // The keys are the structure table's column names. "TabEdit" in Type is what the tests rely on
    // for a row to become a field; Version carries the type text.
    return {{QStringLiteral("Type"), QStringLiteral("TabEdit")},  {QStringLiteral("NomModule"), module}, {QStringLiteral("Index"), index},
            {QStringLiteral("NomObjet"), caption}, {QStringLiteral("Version"), version}, {QStringLiteral("Table"), table},
            {QStringLiteral("TextHelp"), QStringLiteral("aide")}, {QStringLiteral("ModuleConnexion"), module}, {QStringLiteral("Flags"), 0}};
}

// The row is taken by value, so with returns a modified copy and calls nest, as in with(with(row,
// "Flags", …), "Validation", …).
StructureRow with(StructureRow row, const QString& column, const QVariant& value)
{
    row[column] = value;
    return row;
}

using FieldDefinitions = StructureTest;

// Herbiers has a field row, but Individus only has an "Addin" row, so it has no tab at all. A name
// holding quotes that matches nothing also gives nullptr rather than an error.
TEST_F(FieldDefinitions, ModuleWithoutRowsGivesNothing)
{
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 0, QStringLiteral("Nom"), QStringLiteral("3"), QStringLiteral("Nom")));
    addStructureRow({{QStringLiteral("Type"), QStringLiteral("Addin")}, {QStringLiteral("NomModule"), QStringLiteral("Individus")}, {QStringLiteral("Table"), QStringLiteral("Individus")}, {QStringLiteral("Index"), 0}});
    EXPECT_EQ(LoadTabEdition(QStringLiteral("Individus"), false), nullptr);
    EXPECT_EQ(LoadTabEdition(QStringLiteral("Inconnu \"x\""), false), nullptr);
}

// This is one expected field per row, in order. rule and message are the two parts of the row's
// Validation text split on "|".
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
    // Traced results: Version "3" gives ct_texte, "" gives ct_label, "12" gives ct_lsitems, "5.4
    // m" gives ct_double, and "6" gives ct_long. For "17", Table "Lieu" with connection
    // "Localités" links to Localités through "ID Localités". With the connection equal to the
    // module, Table "Inventaires" names the linked module. Table "ID Individus" instead gives a
    // ct_label on the module's own key.
    const QList<StructureRow> rows = {
        fieldRow(m, 0, QStringLiteral("Code"), QStringLiteral("3"), QStringLiteral("Code")),
        fieldRow(m, 1, QStringLiteral("Etiquette"), QStringLiteral(""), QStringLiteral("Etiquette")),
        with(fieldRow(m, 2, QStringLiteral("Etat"), QStringLiteral("12"), QStringLiteral("Etat")), QStringLiteral("Flags"), 0x10000),
        with(fieldRow(m, 3, QStringLiteral("Observateur"), QStringLiteral("3"), QStringLiteral("Observateur")), QStringLiteral("ModuleConnexion"), QStringLiteral("User")),
        with(fieldRow(m, 4, QStringLiteral("Localité"), QStringLiteral("17"), QStringLiteral("Lieu")), QStringLiteral("ModuleConnexion"), QStringLiteral("Localités")),
        fieldRow(m, 5, QStringLiteral("Localité courante"), QStringLiteral("17"), QStringLiteral("Inventaires")),
        fieldRow(m, 6, QStringLiteral("Individu parent"), QStringLiteral("17"), QStringLiteral("ID Individus")),
        with(fieldRow(m, 7, QStringLiteral("Hauteur"), QStringLiteral("5.4 m"), QStringLiteral("Hauteur")), QStringLiteral("Validation"), QStringLiteral(">0|Positive")),
        with(fieldRow(m, 8, QStringLiteral("Largeur"), QStringLiteral("6"), QStringLiteral("Largeur")), QStringLiteral("Validation"), QStringLiteral(">0")),
        with(fieldRow(m, 9, QStringLiteral("Profondeur"), QStringLiteral("6"), QStringLiteral("Profondeur")), QStringLiteral("Validation"), QStringLiteral(">0|Positive|reste")),
        with(fieldRow(m, 10, QStringLiteral("Pente"), QStringLiteral("6"), QStringLiteral("Pente")), QStringLiteral("Validation"), QStringLiteral("")),
    };
    for (const StructureRow& row : rows)
        addStructureRow(row);
    // "Observateur" shows that connection "User" turns into flag 0x2 while the type stays text.
    // "Profondeur" shows that a third "|" part of the validation is dropped, and "Pente" shows
    // that an empty validation leaves both parts empty.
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
    // count() returns a qint16, so the expected size is cast to compare types exactly.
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
        // AllowNull is derived from the flags: it is false only when bit 0x10000 is set, as on
        // "Etat".
        EXPECT_EQ(field->AllowNull(), (e.flags & 0x10000) == 0);
        EXPECT_EQ(field->ValidationRule, QString::fromUtf8(e.rule));
        EXPECT_EQ(field->ValidationTexte, QString::fromUtf8(e.message));
        EXPECT_EQ(field->Txthelp, QStringLiteral("aide"));
        // Fields load without a value; only their definitions come from the rows.
        EXPECT_TRUE(field->value().isNull());
    }
}

// Fields are ordered by Index first, then by caption. "bêta" comes before "Gamma" at index 0
// although "b" sorts after "G" by code point, so the caption comparison is not plain code-point
// order.
TEST_F(FieldDefinitions, RowsComeByIndexThenCaption)
{
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 1, QStringLiteral("Alpha"), QStringLiteral("3"), QStringLiteral("Alpha")));
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 0, QStringLiteral("Gamma"), QStringLiteral("3"), QStringLiteral("Gamma")));
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 0, QStringLiteral("bêta"), QStringLiteral("3"), QStringLiteral("Beta")));
    const auto tab = LoadTabEdition(QStringLiteral("Herbiers"), false);
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->count(), 3);
    EXPECT_EQ(tab->Item(Variant(0))->caption, QStringLiteral("bêta"));
    EXPECT_EQ(tab->Item(Variant(1))->caption, QStringLiteral("Gamma"));
    EXPECT_EQ(tab->Item(Variant(2))->caption, QStringLiteral("Alpha"));
}

// Every nullable cell is null here: the caption and help read as "", the type decodes as ct_label,
// the module falls back to the row's own NomModule, and the flags become 0. The second row shows
// that loading goes on past this row.
TEST_F(FieldDefinitions, NullTextsReadAsEmptyAndKeepTheField)
{
    StructureRow row = fieldRow(QStringLiteral("Herbiers"), 0, QVariant(), QVariant(), QStringLiteral("Code"));
    row[QStringLiteral("TextHelp")] = QVariant();
    row[QStringLiteral("ModuleConnexion")] = QVariant();
    row[QStringLiteral("Flags")] = QVariant();
    addStructureRow(row);
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 1, QStringLiteral("Nom"), QStringLiteral("3"), QStringLiteral("Nom")));
    const auto tab = LoadTabEdition(QStringLiteral("Herbiers"), false);
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->count(), 2);
    const auto field = tab->Item(Variant(0));
    EXPECT_EQ(field->caption, QStringLiteral(""));
    EXPECT_EQ(field->ctype, ct_label);
    EXPECT_EQ(field->Txthelp, QStringLiteral(""));
    EXPECT_EQ(field->Champ(), QStringLiteral("Code"));
    EXPECT_EQ(field->NomModule, QStringLiteral("Herbiers"));
    EXPECT_EQ(field->Flags, 0);
}

TEST_F(FieldDefinitions, EveryRowKeepsItsOwnSettingsWhateverItsCaption)
{
    // Two captions "Notes", a caption that reads as a position, and a caption equal to
    // the column of an earlier field.
    addStructureRow(with(with(fieldRow(QStringLiteral("Herbiers"), 0, QStringLiteral("Notes"), QStringLiteral("3"), QStringLiteral("Notes A")), QStringLiteral("Flags"), 0x4000), QStringLiteral("Validation"), QStringLiteral("r1|m1")));
    addStructureRow(with(with(fieldRow(QStringLiteral("Herbiers"), 1, QStringLiteral("Notes"), QStringLiteral("6"), QStringLiteral("Notes B")), QStringLiteral("Flags"), 0x8000), QStringLiteral("Validation"), QStringLiteral("r2|m2")));
    // The caption "0" could be read as a position. Its Version "5" decodes to ct_double, and flag
    // 0x10000 forbids null.
    addStructureRow(with(fieldRow(QStringLiteral("Herbiers"), 2, QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("Zéro")), QStringLiteral("Flags"), 0x10000));
    // This caption equals the first field's column "Notes A". Its own link settings still apply,
    // giving column "ID Inventaires" in module Inventaires.
    addStructureRow(with(fieldRow(QStringLiteral("Herbiers"), 3, QStringLiteral("Notes A"), QStringLiteral("17"), QStringLiteral("Lien")), QStringLiteral("ModuleConnexion"), QStringLiteral("Inventaires")));
    const auto tab = LoadTabEdition(QStringLiteral("Herbiers"), false);
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->count(), 4);
    // Items are fetched by position through Variant(i), so the duplicate captions and the caption
    // "0" do not change which row each field comes from.
    const auto first = tab->Item(Variant(0));
    const auto second = tab->Item(Variant(1));
    const auto numeric = tab->Item(Variant(2));
    const auto link = tab->Item(Variant(3));
    EXPECT_EQ(first->Flags, 0x4000);
    EXPECT_EQ(first->ValidationRule, QStringLiteral("r1"));
    EXPECT_EQ(first->Champ(), QStringLiteral("Notes A"));
    EXPECT_EQ(first->NomModule, QStringLiteral("Herbiers"));
    EXPECT_EQ(second->Flags, 0x8000);
    EXPECT_EQ(second->ValidationRule, QStringLiteral("r2"));
    EXPECT_EQ(second->ValidationTexte, QStringLiteral("m2"));
    EXPECT_EQ(numeric->Flags, 0x10000);
    EXPECT_FALSE(numeric->AllowNull());
    EXPECT_EQ(numeric->ctype, ct_double);
    EXPECT_EQ(link->Champ(), QStringLiteral("ID Inventaires"));
    EXPECT_EQ(link->NomModule, QStringLiteral("Inventaires"));
}

// Passing true keeps only fields whose column exists in the module's table. Before the table
// exists the result is nullptr. After it is made with "Nom" and "Code", only "Nom" survives:
// "code" differs in case and "Absent" is missing. The unchecked load still returns all three
// fields.
TEST_F(FieldDefinitions, ColumnCheckKeepsOnlyColumnsOfTheTableInTheirExactCase)
{
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 0, QStringLiteral("Nom"), QStringLiteral("3"), QStringLiteral("Nom")));
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 1, QStringLiteral("Code"), QStringLiteral("3"), QStringLiteral("code")));
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 2, QStringLiteral("Absent"), QStringLiteral("3"), QStringLiteral("Absent")));
    EXPECT_EQ(LoadTabEdition(QStringLiteral("Herbiers"), true), nullptr);

    makeTable(*base, QStringLiteral("Herbiers"), {{QStringLiteral("ID Herbiers"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 50}, {QStringLiteral("Code"), db::dbText, 50}});
    const auto checked = LoadTabEdition(QStringLiteral("Herbiers"), true);
    ASSERT_TRUE(checked);
    ASSERT_EQ(checked->count(), 1);
    EXPECT_EQ(checked->Item(Variant(0))->Champ(), QStringLiteral("Nom"));
    EXPECT_EQ(LoadTabEdition(QStringLiteral("Herbiers"), false)->count(), 3);
}

// A "Descripteur" property set on the module and column fills SQLlsItems even for a text field
// like "Remarque". A column without the property gets "".
TEST_F(FieldDefinitions, DescriptorListOfTheColumnFillsTheItemsOfAnyField)
{
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 0, QStringLiteral("Etat"), QStringLiteral("12"), QStringLiteral("Etat")));
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 1, QStringLiteral("Remarque"), QStringLiteral("3"), QStringLiteral("Remarque")));
    addStructureRow(fieldRow(QStringLiteral("Herbiers"), 2, QStringLiteral("Code"), QStringLiteral("3"), QStringLiteral("Code")));
    ASSERT_TRUE(SetProperty(QStringLiteral("Herbiers"), QStringLiteral("Etat"), QStringLiteral("Descripteur"), QStringLiteral("Bon;Mauvais")));
    ASSERT_TRUE(SetProperty(QStringLiteral("Herbiers"), QStringLiteral("Remarque"), QStringLiteral("Descripteur"), QStringLiteral("a;b")));
    const auto tab = LoadTabEdition(QStringLiteral("Herbiers"), false);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->Item(Variant(0))->SQLlsItems, QStringLiteral("Bon;Mauvais"));
    EXPECT_EQ(tab->Item(Variant(1))->SQLlsItems, QStringLiteral("a;b"));
    EXPECT_EQ(tab->Item(Variant(2))->SQLlsItems, QStringLiteral(""));
}

} // namespace
} // namespace registrytest
