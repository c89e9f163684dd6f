// The Windows-1252 code page both ways.

#include <gtest/gtest.h>

#include "common/windows1252.h"
#include "common/qstring_print.h"

namespace {

TEST(Windows1252, EveryAssignedByteComesBackAsItself)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = FromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    const QByteArray back = ToWindows1252(text);
    for (int b = 0; b < 256; ++b) {
        const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        // The unassigned bytes read as C1 controls, which the code page cannot write.
        EXPECT_EQ(back.at(b), unassigned ? '?' : char(b)) << b;
    }
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9));
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    struct Case
    {
        const char16_t* text;
        QByteArray bytes;
    } const cases[] = {
        {u"Forêt", QByteArray("For\xEAt")},
        {u"\u0141\u00F3d\u017A", QByteArray("?\xF3" "d?")}, // Łódź: Ł and ź are not in it
        {u"\u20AC \u0152uvre \u2122", QByteArray("\x80 \x8Cuvre \x99")},
        {u"a\U0001F600b", QByteArray("a?b")},     // a pair of surrogates is one character
        {u"a\xD800" "b", QByteArray("a?b")},      // a lone surrogate
        {u"\u0081\u009F\u0100", QByteArray("???")}, // C1 controls and past U+00FF
        {u"", QByteArray()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToWindows1252(QString::fromUtf16(c.text)), c.bytes) << QString::fromUtf16(c.text).toStdString();

    const QString withNul(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(ToWindows1252(withNul), QByteArray("a\0b", 3));
}

} // namespace
