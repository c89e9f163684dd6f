// The query operator of a field: the operators each type offers, the Null rewrites, and
// what writing an operator or a label stores. These texts are stored in saved queries.

#include <gtest/gtest.h>

#include "editing/field.h"
#include "fakes.h"

namespace {

// One row per field type code, with the labels a user sees and the SQL each one stores, paired by
// index.
struct TableCase
{
    qint32 ctype;
    QStringList labels;
    QStringList sql;
};

// Codes 0 to 17 in turn: most offer a text table with LIKE, a number table with > and <, or only =
// and <>; code 7 adds "Avant" and "Après" on < and >, code 9 has only the LIKE pair, code 14 shows
// < as "Région de", and code 17 uses IN and NOT IN.
TEST(QueryOperators, TableOfEveryType)
{
    const QStringList numberLabels = {QStringLiteral("Egale"), QStringLiteral("Différent"), QStringLiteral("Supérieur"), QStringLiteral("Inférieur")};
    const QStringList numberSql = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral("<")};
    const QStringList pairLabels = {QStringLiteral("Egale"), QStringLiteral("Différent")};
    const QStringList pairSql = {QStringLiteral("="), QStringLiteral("<>")};
    const QStringList textLabels = {QStringLiteral("Egale"), QStringLiteral("Différent"), QStringLiteral("Contient"), QStringLiteral("Ne Contient pas")};
    const QStringList textSql = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("LIKE"), QStringLiteral("NOT LIKE")};
    const TableCase cases[] = {
        {0, textLabels, textSql},
        {1, numberLabels, numberSql},
        {2, numberLabels, numberSql},
        {3, textLabels, textSql},
        {4, pairLabels, pairSql},
        {5, numberLabels, numberSql},
        {6, numberLabels, numberSql},
        {7, {QStringLiteral("Egale"), QStringLiteral("Différent"), QStringLiteral("Contient"), QStringLiteral("Ne Contient pas"), QStringLiteral("Avant"), QStringLiteral("Après")}, {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("LIKE"), QStringLiteral("NOT LIKE"), QStringLiteral("<"), QStringLiteral(">")}},
        {8, textLabels, textSql},
        {9, {QStringLiteral("Contient"), QStringLiteral("Ne Contient pas")}, {QStringLiteral("LIKE"), QStringLiteral("NOT LIKE")}},
        {10, textLabels, textSql},
        {11, textLabels, textSql},
        {12, textLabels, textSql},
        {13, pairLabels, pairSql},
        {14, {QStringLiteral("Egale"), QStringLiteral("Différent"), QStringLiteral("Région de")}, {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<")}},
        {15, pairLabels, pairSql},
        {16, textLabels, textSql},
        {17, {QStringLiteral("Inclus"), QStringLiteral("Exclus")}, {QStringLiteral("IN"), QStringLiteral("NOT IN")}},
    };
    for (const TableCase& c : cases) {
        Cl_Edition field;
        // The type is built straight from the integer, so codes with no named constant in these
        // tests, such as 10 and 16, are covered too.
        field.setCtype(TypeChamp(c.ctype));
        const editing::OperatorTable table = field.TabOperateur();
        EXPECT_EQ(table.labels, c.labels) << c.ctype;
        EXPECT_EQ(table.sql, c.sql) << c.ctype;
    }
}

// Writing an operator (or a label), then reading both back, against a Null or a set value.
struct OperatorCase
{
    const char* name;
    qint32 ctype;
    bool byLabel;
    // Text handed to setOperateur, or to setTextOperateur when byLabel is set.
    QString written;
    Variant value; // stored before the operator is written
    // Expected stored SQL; a label is translated through its SQL, so "Inférieur" on a date stores
    // "<" and reads back as "Avant".
    QString operateur;
    // Expected label read back; a label may come from another type's table, as "Exclus" on a text
    // field stores NOT IN and reads back "Exclus".
    QString label;
};

// Holds the installed fakes for the length of each parameterised case.
class QueryOperator : public ::testing::TestWithParam<OperatorCase>
{
protected:
    fakes::Installed installed;
};

TEST_P(QueryOperator, StoresAndReadsBack)
{
    const OperatorCase& c = GetParam();
    Cl_Edition field;
    field.setCtype(TypeChamp(c.ctype));
    // The value goes in raw through ChpEdition, skipping the field's conversion, and before the
    // operator, because writing = or <> against a Null value stores IS or IS NOT instead.
    field.ChpEdition()->setValue(c.value);
    if (c.byLabel)
        field.setTextOperateur(c.written);
    else
        field.setOperateur(c.written);
    EXPECT_EQ(field.Operateur(), c.operateur);
    EXPECT_EQ(field.TextOperateur(), c.label);
}

// Worked rules from the rows: "=" against Null or an empty string stores "IS" and "<>" stores "IS
// NOT", while LIKE and the IN pair stay; rich text turns = into LIKE and a link field turns it
// into IN; operator text is trimmed and upper-cased, so "  like " stores "LIKE"; >=, <= and
// unknown text fall back to "=", which rich text then turns into LIKE; labels match only with
// exact case, so "contient" and "Egal" fall back to "=".
const OperatorCase kOperators[] = {
    {"EmptyTextStoresEqual", ct_texte, false, QString(), Variant("1"), QStringLiteral("="), QStringLiteral("Egale")},
    {"EqualAgainstNullIsIs", ct_texte, false, QStringLiteral("="), Variant::null(), QStringLiteral("IS"), QStringLiteral("Egale")},
    {"DifferentAgainstNullIsIsNot", ct_texte, false, QStringLiteral("<>"), Variant::null(), QStringLiteral("IS NOT"), QStringLiteral("Différent")},
    {"EmptyTextCountsAsNull", ct_double, false, QStringLiteral("<>"), Variant(QString()), QStringLiteral("IS NOT"), QStringLiteral("Différent")},
    {"LikeAgainstNullStays", ct_texte, false, QStringLiteral("LIKE"), Variant::null(), QStringLiteral("LIKE"), QStringLiteral("Contient")},
    {"RichTextEqualIsLike", ct_textRTF, false, QStringLiteral("="), Variant("1"), QStringLiteral("LIKE"), QStringLiteral("Contient")},
    {"RichTextDifferentIsNotLike", ct_textRTF, false, QStringLiteral("<>"), Variant("1"), QStringLiteral("NOT LIKE"), QStringLiteral("Ne Contient pas")},
    {"LinkEqualIsIn", ct_lsliens, false, QStringLiteral("="), Variant("1"), QStringLiteral("IN"), QStringLiteral("Inclus")},
    {"LinkDifferentIsNotIn", ct_lsliens, false, QStringLiteral("<>"), Variant("1"), QStringLiteral("NOT IN"), QStringLiteral("Exclus")},
    {"LinkInAgainstNullStays", ct_lsliens, false, QStringLiteral("<>"), Variant::null(), QStringLiteral("NOT IN"), QStringLiteral("Exclus")},
    {"LowerCaseWithBlanks", ct_texte, false, QStringLiteral("  like "), Variant("1"), QStringLiteral("LIKE"), QStringLiteral("Contient")},
    {"NotLike", ct_texte, false, QStringLiteral("not like"), Variant("1"), QStringLiteral("NOT LIKE"), QStringLiteral("Ne Contient pas")},
    {"IsNot", ct_texte, false, QStringLiteral("is not"), Variant("1"), QStringLiteral("IS NOT"), QStringLiteral("Différent")},
    {"GreaterOrEqualRefused", ct_double, false, QStringLiteral(">="), Variant("1"), QStringLiteral("="), QStringLiteral("Egale")},
    {"LessOrEqualRefused", ct_double, false, QStringLiteral("<="), Variant("1"), QStringLiteral("="), QStringLiteral("Egale")},
    {"UnknownRefused", ct_texte, false, QStringLiteral("BETWEEN"), Variant("1"), QStringLiteral("="), QStringLiteral("Egale")},
    // A text of no operator gives the type's own "=", whose label is the one shown.
    {"UnknownOnLinkIsIn", ct_lsliens, true, QStringLiteral("<>"), Variant::null(), QStringLiteral("IN"), QStringLiteral("Inclus")},
    {"UnknownOnRichTextIsLike", ct_textRTF, false, QStringLiteral("BETWEEN"), Variant("1"), QStringLiteral("LIKE"), QStringLiteral("Contient")},
    {"NumberLess", ct_double, false, QStringLiteral("<"), Variant("1"), QStringLiteral("<"), QStringLiteral("Inférieur")},
    {"NumberGreater", ct_long, false, QStringLiteral(">"), Variant("1"), QStringLiteral(">"), QStringLiteral("Supérieur")},
    {"DateLessIsBefore", ct_date, false, QStringLiteral("<"), Variant("1"), QStringLiteral("<"), QStringLiteral("Avant")},
    {"DateGreaterIsAfter", ct_date, false, QStringLiteral(">"), Variant("1"), QStringLiteral(">"), QStringLiteral("Après")},
    {"LocalityLessIsRegion", ct_lslocalites, false, QStringLiteral("<"), Variant("1"), QStringLiteral("<"), QStringLiteral("Région de")},
    {"LabelLessOnDate", ct_date, true, QStringLiteral("Inférieur"), Variant("1"), QStringLiteral("<"), QStringLiteral("Avant")},
    {"LabelGreaterOnDate", ct_date, true, QStringLiteral("Supérieur"), Variant("1"), QStringLiteral(">"), QStringLiteral("Après")},
    {"LabelLessOnLocality", ct_lslocalites, true, QStringLiteral("Inférieur"), Variant("1"), QStringLiteral("<"), QStringLiteral("Région de")},
    {"LabelLessOnNumber", ct_double, true, QStringLiteral("Inférieur"), Variant("1"), QStringLiteral("<"), QStringLiteral("Inférieur")},
    {"LabelRegion", ct_lslocalites, true, QStringLiteral("Région de"), Variant("1"), QStringLiteral("<"), QStringLiteral("Région de")},
    {"LabelEqualOnLink", ct_lsliens, true, QStringLiteral("Egale"), Variant("1"), QStringLiteral("IN"), QStringLiteral("Inclus")},
    {"LabelDifferentOnLink", ct_lsliens, true, QStringLiteral("Différent"), Variant("1"), QStringLiteral("NOT IN"), QStringLiteral("Exclus")},
    {"LabelEqualOnRichText", ct_textRTF, true, QStringLiteral("Egale"), Variant("1"), QStringLiteral("LIKE"), QStringLiteral("Contient")},
    {"LabelDifferentOnRichText", ct_textRTF, true, QStringLiteral("Différent"), Variant("1"), QStringLiteral("NOT LIKE"), QStringLiteral("Ne Contient pas")},
    {"LabelContains", ct_texte, true, QStringLiteral("Contient"), Variant("1"), QStringLiteral("LIKE"), QStringLiteral("Contient")},
    {"LabelExcluded", ct_texte, true, QStringLiteral("Exclus"), Variant("1"), QStringLiteral("NOT IN"), QStringLiteral("Exclus")},
    {"LabelEqualAgainstNull", ct_lstaxons, true, QStringLiteral("Egale"), Variant::null(), QStringLiteral("IS"), QStringLiteral("Egale")},
    {"NoLabelStoresEqual", ct_texte, true, QStringLiteral("Egal"), Variant("1"), QStringLiteral("="), QStringLiteral("Egale")},
    {"LabelsKeepTheirCase", ct_texte, true, QStringLiteral("contient"), Variant("1"), QStringLiteral("="), QStringLiteral("Egale")},
};

// Each case is named by its name field, so names must stay unique and valid as test identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, QueryOperator, ::testing::ValuesIn(kOperators),
                         [](const auto& info) { return std::string(info.param.name); });

// For every code and every row of its table, the label stores that row's SQL and reads back
// unchanged, and writing the SQL itself keeps it; the value "1" is set first so no Null rewrite
// intervenes.
TEST(QueryOperators, EveryOperatorOfEveryTableStoresAndReadsItsOwnLabel)
{
    fakes::Installed installed;
    // The bound 17 matches the last code in the operator table above.
    for (qint32 code = 0; code <= 17; ++code) {
        Cl_Edition field;
        field.setCtype(TypeChamp(code));
        field.ChpEdition()->setValue(Variant("1"));
        const editing::OperatorTable table = field.TabOperateur();
        // Label first, then SQL, so the round trip is checked from both ends for each row.
        for (int i = 0; i < table.count(); ++i) {
            field.setTextOperateur(table.labels[i]);
            EXPECT_EQ(field.Operateur(), table.sql[i]) << code << " " << table.labels[i].toStdString();
            EXPECT_EQ(field.TextOperateur(), table.labels[i]) << code;
            field.setOperateur(table.sql[i]);
            EXPECT_EQ(field.Operateur(), table.sql[i]) << code;
        }
    }
}

} // namespace
