/*
 * Checks CSV quoting against one table in which each text comes with its always-quoted form and
 * its quoted-when-needed form. The expected answer of CsvNeedsQuotes is derived from whether the
 * text differs from its when-needed form, so a new case only needs its three strings.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/csv_text.h"
#include "common/qstring_print.h"

namespace {

struct FieldCase
{
    const char* text;
    const char* always;
    const char* whenNeeded;
};

// Only ";", a double quote, CR and LF make a field need its quotes.
const FieldCase kFieldCases[] = {
    {"", "\"\"", ""},
    {"plain", "\"plain\"", "plain"},
    {" blanks ", "\" blanks \"", " blanks "},
    {"a;b", "\"a;b\"", "\"a;b\""},
    {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
    {"\"", "\"\"\"\"", "\"\"\"\""},
    {"two\r\nlines", "\"two\r\nlines\"", "\"two\r\nlines\""},
    {"line\nfeed", "\"line\nfeed\"", "\"line\nfeed\""},
    {"a,b\tc", "\"a,b\tc\"", "a,b\tc"},
    {"Épilobe à fleurs", "\"Épilobe à fleurs\"", "Épilobe à fleurs"},
};

TEST(CsvText, FieldsAreQuotedWithInnerQuotesDoubledAlwaysOrWhenTheyMustBe)
{
    for (const FieldCase& c : kFieldCases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CsvField(text, CsvQuoting::Always), QString::fromUtf8(c.always)) << c.text;
        EXPECT_EQ(CsvField(text, CsvQuoting::WhenNeeded), QString::fromUtf8(c.whenNeeded)) << c.text;
        // strcmp compares the raw bytes: a text needs quotes exactly when its when-needed form is
        // not the text itself.
        EXPECT_EQ(CsvNeedsQuotes(text), std::strcmp(c.text, c.whenNeeded) != 0) << c.text;
    }
    // Lines are expected to end with CR LF.
    EXPECT_EQ(CsvLineEnd(), QStringLiteral("\r\n"));
}

} // namespace
