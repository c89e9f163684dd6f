// The SET items and the UPDATE statement of the bulk replacement.
#include <gtest/gtest.h>

#include "query/components/core/bulk_replace_sql.h"

namespace {

using query::ReplaceField;
using query::ReplaceRow;

// Fixed modification stamp handed to BuildReplaceStatement, so the DateModify assignment in each
// expected statement is known in advance.
const QString kStamp = QStringLiteral("2026/12/14 03:00:00");
// Module name used twice: it qualifies every column on the left of a SET item, and it is the table
// named after UPDATE.
const QString kModule = QStringLiteral("Individus");

// Builds a ReplaceField as the dialog would fill it. isNumber comes from the type alone and is
// true only for ct_double and ct_long, so a ct_boolean or ct_lstaxons field counts as non-numeric
// in these cases.
ReplaceField field(TypeChamp type, const QString& column, const Variant& value)
{
    ReplaceField f;
    f.type = type;
    f.column = column;
    f.value = value;
    f.isNumber = type == ct_double || type == ct_long;
    return f;
}

// One parameterised case: the field type, the raw value, the operator index passed through
// OperatorMarker, and the exact SET item expected from SetItem.
struct SetCase
{
    const char* name;
    TypeChamp type;
    Variant value;
    // Operator index as the expected strings use it: 0 replaces, 1 puts the value before the
    // column, 2 puts it after, 3 to 8 are the arithmetic forms, and 9 is the valid-taxon form.
    int op;
    const char* expected;
};

class SetItems : public ::testing::TestWithParam<SetCase>
{
};

// The same value feeds both the field and the text argument (through toString), so each item is
// derived from one value throughout.
TEST_P(SetItems, WriteTheFieldForItsOperator)
{
    const SetCase& c = GetParam();
    const ReplaceField f = field(c.type, QStringLiteral("Col"), c.value);
    // The expected text is written as UTF-8 bytes and converted before the comparison.
    EXPECT_EQ(query::SetItem(kModule, f, c.value.toString(), query::OperatorMarker(c.op)), QString::fromUtf8(c.expected));
}

// Worked case text_suffix: "vu" with op 2 gives [Individus].[Col] = [Col] & "vu". Only the left
// side is qualified by the module. A number field reads the leading number of its text ("12.5 cm"
// gives 12.5), text that holds no number gives 0, and a whole double such as 5.0 is written 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetItems,
    ::testing::Values(
        SetCase{"text_replace", ct_texte, Variant(QStringLiteral("vu")), 0, "[Individus].[Col] = \"vu\""},
        SetCase{"text_prefix", ct_texte, Variant(QStringLiteral("vu")), 1, "[Individus].[Col] = \"vu\" & [Col]"},
        SetCase{"text_suffix", ct_texte, Variant(QStringLiteral("vu")), 2, "[Individus].[Col] = [Col] & \"vu\""},
        // Quotes around a value go; a quote inside is doubled.
        SetCase{"quotes", ct_texte, Variant(QStringLiteral(" \"l'herbier \"A\" de Paris\" ")), 0,
                "[Individus].[Col] = \"l'herbier \"\"A\"\" de Paris\""},
        // A value ending in "~" is a value, not a marker.
        SetCase{"tilde_kept", ct_texte, Variant(QStringLiteral("abc~&")), 0, "[Individus].[Col] = \"abc~&\""},
        SetCase{"number_add", ct_double, Variant(5.0), 3, "[Individus].[Col] = [Col] + 5"},
        SetCase{"number_multiply", ct_double, Variant(2.5), 4, "[Individus].[Col] = [Col] * 2.5"},
        SetCase{"number_subtract", ct_long, Variant(3), 5, "[Individus].[Col] = [Col] - 3"},
        SetCase{"number_subtract_from", ct_long, Variant(3), 6, "[Individus].[Col] = 3 - [Col]"},
        SetCase{"number_divide", ct_double, Variant(4.0), 7, "[Individus].[Col] = [Col] / 4"},
        SetCase{"number_divide_into", ct_double, Variant(4.0), 8, "[Individus].[Col] = 4 / [Col]"},
        SetCase{"number_text_not_a_number", ct_double, Variant(QStringLiteral("abc")), 3, "[Individus].[Col] = [Col] + 0"},
        SetCase{"number_leading_part", ct_double, Variant(QStringLiteral("12.5 cm")), 0, "[Individus].[Col] = 12.5"},
        // An emptied value replaces with Null; a yes/no field with False.
        SetCase{"emptied_text", ct_texte, Variant::null(), 0, "[Individus].[Col] = Null"},
        SetCase{"emptied_number", ct_double, Variant::null(), 0, "[Individus].[Col] = Null"},
        SetCase{"emptied_boolean", ct_boolean, Variant::null(), 0, "[Individus].[Col] = False"},
        SetCase{"boolean_true", ct_boolean, Variant(true), 3, "[Individus].[Col] = True"},
        SetCase{"valid_taxon", ct_lstaxons, Variant(-2), 9,
                "[Individus].[Col] = IIf([Taxons].[ID Valid] Is Null, [Individus].[Col], [Taxons].[ID Valid])"}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// A closing bracket in either the module name or the column name gives an empty item rather than a
// broken identifier. The operator marker passed here is an empty QString.
TEST(SetItems, ANameThatBracketsCannotHoldGivesNoItem)
{
    EXPECT_EQ(query::SetItem(QStringLiteral("Indi]vidus"), field(ct_texte, QStringLiteral("Col"), Variant(QStringLiteral("x"))),
                             QStringLiteral("x"), QString()),
              QString());
    EXPECT_EQ(query::SetItem(kModule, field(ct_texte, QStringLiteral("C]ol"), Variant(QStringLiteral("x"))),
                             QStringLiteral("x"), QString()),
              QString());
}

// Rows are (field, operator, caption). The SET items follow the row order, then the DateModify
// stamp. The WHERE clause holds the selection and always ends with the Locked filter.
TEST(ReplaceStatement, TheWorkedStatementWithASelection)
{
    const QList<ReplaceRow> rows = {
        {field(ct_double, QStringLiteral("Hauteur"), Variant(5.0)), 3, QStringLiteral("Hauteur")},
        {field(ct_texte, QStringLiteral("Remarque"), Variant(QStringLiteral("vu"))), 2, QStringLiteral("Remarque")},
    };
    // The selection "12,15" becomes IN (12,15). The question lists the row captions, each after a
    // newline and a dash, and ends by naming the current selection of the module.
    const query::ReplaceStatement statement = query::BuildReplaceStatement(kModule, rows, QStringLiteral("12,15"), kStamp);
    EXPECT_EQ(statement.sql,
              QStringLiteral("UPDATE [Individus] SET [Individus].[Hauteur] = [Hauteur] + 5, [Individus].[Remarque] = "
                             "[Remarque] & \"vu\", [Individus].[DateModify]=\"2026/12/14 03:00:00\" WHERE "
                             "[Individus].[ID Individus] IN (12,15) AND [Individus].[Locked]=False"));
    EXPECT_EQ(statement.question,
              QStringLiteral("Etes-vous sûr de procéder au remplacement des propriétés suivantes : \n- Hauteur\n- "
                             "Remarque\ndans la sélection en cours du module Individus"));
    EXPECT_EQ(statement.title, QStringLiteral("Remplacement dans la table Individus"));
}

TEST(ReplaceStatement, WithoutSelectionOnlyUnlockedRecordsAreChanged)
{
    const QList<ReplaceRow> rows = {{field(ct_texte, QStringLiteral("Remarque"), Variant(QStringLiteral("x"))), 0,
                                     QStringLiteral("Remarque")}};
    // An empty selection and a blank one both mean no selection. The statement then covers every
    // unlocked record, and the question names the whole module.
    for (const QString& ids : {QString(), QStringLiteral(" ")}) {
        const query::ReplaceStatement statement = query::BuildReplaceStatement(kModule, rows, ids, kStamp);
        EXPECT_TRUE(statement.sql.endsWith(QStringLiteral("\" WHERE [Individus].[Locked]=False"))) << statement.sql.toStdString();
        EXPECT_TRUE(statement.question.endsWith(QStringLiteral("\ndans le module Individus")));
    }
    // A selection holding no whole number writes nothing, never the whole module.
    for (const QString& ids : {QStringLiteral("5) OR (1=1"), QStringLiteral("abc,"), QStringLiteral(",")}) {
        // None of these selections yields a whole number, so both sql and question come back
        // empty. A text like "5) OR (1=1" is never copied into the WHERE clause.
        const query::ReplaceStatement statement = query::BuildReplaceStatement(kModule, rows, ids, kStamp);
        EXPECT_TRUE(statement.sql.isEmpty()) << ids.toStdString() << ": " << statement.sql.toStdString();
        EXPECT_TRUE(statement.question.isEmpty());
    }
    // Identifiers are whole numbers, others are dropped.
    EXPECT_TRUE(query::BuildReplaceStatement(kModule, rows, QStringLiteral("3, x,4"), kStamp)
                    .sql.endsWith(QStringLiteral("IN (3,4) AND [Individus].[Locked]=False")));
}

// The valid-taxon row (op 9) adds a LEFT JOIN on Taxons, keyed by that row's own column, between
// UPDATE and SET. Its IIf keeps the current value when the taxon has no ID Valid. The other items
// keep their row order.
TEST(ReplaceStatement, AValidTaxonJoinsTheTaxaAtTheHeadOfTheStatement)
{
    const QList<ReplaceRow> rows = {
        {field(ct_texte, QStringLiteral("Remarque"), Variant(QStringLiteral("x"))), 0, QStringLiteral("Remarque")},
        {field(ct_lstaxons, QStringLiteral("Taxon Terrain"), Variant(-2)), 9, QStringLiteral("Taxon")},
    };
    // The selection is empty, so only the head of the statement is checked.
    const QString sql = query::BuildReplaceStatement(kModule, rows, QString(), kStamp).sql;
    EXPECT_TRUE(sql.startsWith(QStringLiteral(
        "UPDATE [Individus] LEFT JOIN [Taxons] ON [Individus].[Taxon Terrain] = [Taxons].[ID Taxons] SET "
        "[Individus].[Remarque] = \"x\", [Individus].[Taxon Terrain] = IIf([Taxons].[ID Valid] Is Null, "
        "[Individus].[Taxon Terrain], [Taxons].[ID Valid])")))
        << sql.toStdString();
}

// With no row there is nothing to set, so sql stays empty even when a selection is given.
TEST(ReplaceStatement, NoRowGivesNoStatement)
{
    EXPECT_TRUE(query::BuildReplaceStatement(kModule, {}, QStringLiteral("1"), kStamp).sql.isEmpty());
}

// Expected RowText forms: op 0 gives "= value", op 1 puts the value before "< caption >", op 3
// puts it after "< caption > +", and op 9 gives "=" with no space. With an empty value and the
// fourth argument true, the fifth argument decides between "=" and an empty text.
TEST(RowTexts, ShowTheValueWithItsOperator)
{
    EXPECT_EQ(query::RowText(0, QStringLiteral("Haut"), QStringLiteral("5"), false, true), QStringLiteral("= 5"));
    EXPECT_EQ(query::RowText(1, QStringLiteral("Rem"), QStringLiteral("vu"), false, true), QStringLiteral("vu & < Rem >"));
    EXPECT_EQ(query::RowText(3, QStringLiteral("Haut"), QStringLiteral("5"), false, true), QStringLiteral("< Haut > + 5"));
    EXPECT_EQ(query::RowText(9, QStringLiteral("Taxon"), QStringLiteral("-2"), false, true), QStringLiteral("=-2"));
    EXPECT_EQ(query::RowText(0, QStringLiteral("Rem"), QString(), true, true), QStringLiteral("="));
    EXPECT_EQ(query::RowText(0, QStringLiteral("Rem"), QString(), true, false), QString());
}

// Text offers replace and the two joins. ct_long offers replace and the six arithmetic operators.
// ct_lstaxons offers replace and the valid-taxon operator. ct_date offers none, an empty list.
TEST(Operators, TheMenuOffersTheOperatorsOfTheType)
{
    EXPECT_EQ(query::OperatorsOfType(ct_texte), (QList<int>{0, 1, 2}));
    EXPECT_EQ(query::OperatorsOfType(ct_long), (QList<int>{0, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(query::OperatorsOfType(ct_lstaxons), (QList<int>{0, 9}));
    EXPECT_TRUE(query::OperatorsOfType(ct_date).isEmpty());
}

} // namespace
