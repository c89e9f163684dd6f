// The query operator of a field: the operators each type offers, the Null rewrites, and
// what writing an operator or a label stores. These texts are stored in saved queries.

#include <gtest/gtest.h>

#include "editing/field.h"
#include "fakes.h"

namespace {

struct TableCase
{
    qint32 ctype;
    QStringList labels;
    QStringList sql;
};

TEST(QueryOperators, TableOfEveryType)
{
    const QStringList numberLabels = {"Egale", "Différent", "Supérieur", "Inférieur"};
    const QStringList numberSql = {"=", "<>", ">", "<"};
    const QStringList pairLabels = {"Egale", "Différent"};
    const QStringList pairSql = {"=", "<>"};
    const QStringList textLabels = {"Egale", "Différent", "Contient", "Ne Contient pas"};
    const QStringList textSql = {"=", "<>", "LIKE", "NOT LIKE"};
    const TableCase cases[] = {
        {0, textLabels, textSql},
        {1, numberLabels, numberSql},
        {2, numberLabels, numberSql},
        {3, textLabels, textSql},
        {4, pairLabels, pairSql},
        {5, numberLabels, numberSql},
        {6, numberLabels, numberSql},
        {7, {"Egale", "Différent", "Contient", "Ne Contient pas", "Avant", "Après"}, {"=", "<>", "LIKE", "NOT LIKE", "<", ">"}},
        {8, textLabels, textSql},
        {9, {"Contient", "Ne Contient pas"}, {"LIKE", "NOT LIKE"}},
        {10, textLabels, textSql},
        {11, textLabels, textSql},
        {12, textLabels, textSql},
        {13, pairLabels, pairSql},
        {14, {"Egale", "Différent", "Région de"}, {"=", "<>", "<"}},
        {15, pairLabels, pairSql},
        {16, textLabels, textSql},
        {17, {"Inclus", "Exclus"}, {"IN", "NOT IN"}},
    };
    for (const TableCase& c : cases) {
        Cl_Edition field;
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
    QString written;
    Variant value; // stored before the operator is written
    QString operateur;
    QString label;
};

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
    field.ChpEdition()->setValue(c.value);
    if (c.byLabel)
        field.setTextOperateur(c.written);
    else
        field.setOperateur(c.written);
    EXPECT_EQ(field.Operateur(), c.operateur);
    EXPECT_EQ(field.TextOperateur(), c.label);
}

const OperatorCase kOperators[] = {
    {"EmptyTextStoresEqual", ct_texte, false, QString(), Variant("1"), "=", "Egale"},
    {"EqualAgainstNullIsIs", ct_texte, false, "=", Variant::null(), "IS", "Egale"},
    {"DifferentAgainstNullIsIsNot", ct_texte, false, "<>", Variant::null(), "IS NOT", "Différent"},
    {"EmptyTextCountsAsNull", ct_double, false, "<>", Variant(QString()), "IS NOT", "Différent"},
    {"LikeAgainstNullStays", ct_texte, false, "LIKE", Variant::null(), "LIKE", "Contient"},
    {"RichTextEqualIsLike", ct_textRTF, false, "=", Variant("1"), "LIKE", "Contient"},
    {"RichTextDifferentIsNotLike", ct_textRTF, false, "<>", Variant("1"), "NOT LIKE", "Ne Contient pas"},
    {"LinkEqualIsIn", ct_lsliens, false, "=", Variant("1"), "IN", "Inclus"},
    {"LinkDifferentIsNotIn", ct_lsliens, false, "<>", Variant("1"), "NOT IN", "Exclus"},
    {"LinkInAgainstNullStays", ct_lsliens, false, "<>", Variant::null(), "NOT IN", "Exclus"},
    {"LowerCaseWithBlanks", ct_texte, false, "  like ", Variant("1"), "LIKE", "Contient"},
    {"NotLike", ct_texte, false, "not like", Variant("1"), "NOT LIKE", "Ne Contient pas"},
    {"IsNot", ct_texte, false, "is not", Variant("1"), "IS NOT", "Différent"},
    {"GreaterOrEqualRefused", ct_double, false, ">=", Variant("1"), "=", "Egale"},
    {"LessOrEqualRefused", ct_double, false, "<=", Variant("1"), "=", "Egale"},
    {"UnknownRefused", ct_texte, false, "BETWEEN", Variant("1"), "=", "Egale"},
    {"NumberLess", ct_double, false, "<", Variant("1"), "<", "Inférieur"},
    {"NumberGreater", ct_long, false, ">", Variant("1"), ">", "Supérieur"},
    {"DateLessIsBefore", ct_date, false, "<", Variant("1"), "<", "Avant"},
    {"DateGreaterIsAfter", ct_date, false, ">", Variant("1"), ">", "Après"},
    {"LocalityLessIsRegion", ct_lslocalites, false, "<", Variant("1"), "<", "Région de"},
    {"LabelLessOnDate", ct_date, true, "Inférieur", Variant("1"), "<", "Avant"},
    {"LabelGreaterOnDate", ct_date, true, "Supérieur", Variant("1"), ">", "Après"},
    {"LabelLessOnLocality", ct_lslocalites, true, "Inférieur", Variant("1"), "<", "Région de"},
    {"LabelLessOnNumber", ct_double, true, "Inférieur", Variant("1"), "<", "Inférieur"},
    {"LabelRegion", ct_lslocalites, true, "Région de", Variant("1"), "<", "Région de"},
    {"LabelEqualOnLink", ct_lsliens, true, "Egale", Variant("1"), "IN", "Inclus"},
    {"LabelDifferentOnLink", ct_lsliens, true, "Différent", Variant("1"), "NOT IN", "Exclus"},
    {"LabelEqualOnRichText", ct_textRTF, true, "Egale", Variant("1"), "LIKE", "Contient"},
    {"LabelDifferentOnRichText", ct_textRTF, true, "Différent", Variant("1"), "NOT LIKE", "Ne Contient pas"},
    {"LabelContains", ct_texte, true, "Contient", Variant("1"), "LIKE", "Contient"},
    {"LabelExcluded", ct_texte, true, "Exclus", Variant("1"), "NOT IN", "Exclus"},
    {"LabelEqualAgainstNull", ct_lstaxons, true, "Egale", Variant::null(), "IS", "Egale"},
    {"NoLabelStoresEqual", ct_texte, true, "Egal", Variant("1"), "=", "Egale"},
    {"LabelsKeepTheirCase", ct_texte, true, "contient", Variant("1"), "=", "Egale"},
};

INSTANTIATE_TEST_SUITE_P(Cases, QueryOperator, ::testing::ValuesIn(kOperators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QueryOperators, EveryOperatorOfEveryTableStoresAndReadsItsOwnLabel)
{
    fakes::Installed installed;
    for (qint32 code = 0; code <= 17; ++code) {
        Cl_Edition field;
        field.setCtype(TypeChamp(code));
        field.ChpEdition()->setValue(Variant("1"));
        const editing::OperatorTable table = field.TabOperateur();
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
