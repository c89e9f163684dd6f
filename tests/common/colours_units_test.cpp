/*
 * Checks the colour and unit helpers against fixed expected results: a packed colour is turned
 * into hex text and split into web components, pixels and twips are converted with a given scale
 * or the screen's own, and a shortcut call is read back as a desktop entry file. Each test only
 * calls the helpers and compares their output. The shortcut test writes its files into a temporary
 * folder.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "qstring_print.h"

#include "common/colours_units.h"
#include "platform/shell/desktop_entry.h"
#include "support/temp_folder.h"

namespace {

// Packs the components with red in the lowest byte, green in the next and blue in the third, e.g.
// rgb(10, 100, 200) = 10 + 25600 + 13107200 = 13132810; components above 255 would spill into the
// next byte.
qint32 rgb(qint32 red, qint32 green, qint32 blue)
{
    return red + green * 256 + blue * 65536;
}

} // namespace

TEST(Colours, HexTextOfWebColours)
{
    struct Case { qint32 colour; const char* hex; };
    const Case cases[] = {
        {rgb(0, 0, 0), "FF000000"},       {rgb(255, 255, 255), "FFFFFFFF"}, {rgb(255, 0, 0), "FF0000FF"},
        {rgb(0, 255, 0), "FF00FF00"},     {rgb(0, 0, 255), "FFFF0000"},     {rgb(128, 128, 128), "FF999999"},
        {rgb(25, 25, 25), "FF000000"},    {rgb(26, 26, 26), "FF333333"},    {rgb(230, 77, 127), "FF6666FF"},
        {rgb(229, 76, 128), "FF9933CC"},
        {-1, "FF000000"},                 // a negative value: components clamp to 0
        {qint32(0x7F000000), "FFFF0000"}, // a fourth byte lands in blue, then clamps
        {rgb(255, 255, 255) + qint32(0x01000000), "FFFFFFFF"},
    };
    // The colour is streamed on failure so the log shows which case went wrong.
    for (const Case& c : cases)
        EXPECT_EQ(ColorToHex(c.colour), QString::fromLatin1(c.hex)) << c.colour;

    // The outputs start at -1 so that a component the call leaves unset shows up as a failure.
    qint32 red = -1, green = -1, blue = -1;
    SplitWebColor(rgb(10, 100, 200), red, green, blue);
    EXPECT_EQ(red, 0);
    // Each component is expected on a step of 51: 100 becomes 102, 200 becomes 204 and 10 becomes
    // 0.
    EXPECT_EQ(green, 102);
    EXPECT_EQ(blue, 204);
}

TEST(Units, PixelsAndTwips)
{
    // 13 pixels at 15 twips per pixel give 13 × 15 = 195; zero and negative counts scale the same
    // way, so -2 gives -30.
    EXPECT_EQ(PixelsToTwips(13, 15.0), 195);
    EXPECT_EQ(PixelsToTwips(0, 15.0), 0);
    EXPECT_EQ(PixelsToTwips(-2, 15.0), -30);
    EXPECT_EQ(PixelsToTwips(1, 12.5), 12); // a half goes to the even neighbour
    // 3 × 12.5 = 37.5 is expected to give 38, while 1 × 12.5 = 12.5 above gives 12, since each
    // half goes to the even neighbour.
    EXPECT_EQ(PixelsToTwips(3, 12.5), 38);
    EXPECT_EQ(TwipsToPixels(195, 15.0), 13);
    // 1440 / 15 = 96 pixels.
    EXPECT_EQ(TwipsToPixels(1440, 15.0), 96);
    // The screen's own measure, whatever it is, converts both ways.
    EXPECT_GT(TwipsPerPixelX(), 0.0);
    EXPECT_GT(TwipsPerPixelY(), 0.0);
    // The screen scale is not known to the test, so only the round trip of 40 pixels back to 40 is
    // checked.
    EXPECT_EQ(TwipsToPixelsX(PixelsToTwipsX(40)), 40);
    EXPECT_EQ(TwipsToPixelsY(PixelsToTwipsY(40)), 40);
}

TEST(Shortcuts, LinkFileToTheTarget)
{
    support::TempFolder temp;
    // As the query window passes them: a "\" path ending in ".lnk", a description and a target.
    const QString shortcut = temp.path() + QStringLiteral("\\p1.jpg.lnk");
    // Only the third argument (a description) and the last (the target) are given; the entry must
    // hold Type Link, the target as a file URL and the description as Comment, and no Icon key.
    CreateShortcut(shortcut, Variant::missing(), QStringLiteral("Raccourci généré par Ombrelys"), Variant::missing(),
                   Variant::missing(), QStringLiteral("/data/img/p1.jpg"));
    const auto entry = shell::readDesktopEntry(temp.file(QStringLiteral("p1.jpg.desktop")));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value(QStringLiteral("Type")), QStringLiteral("Link"));
    EXPECT_EQ(entry->value(QStringLiteral("URL")), QStringLiteral("file:///data/img/p1.jpg"));
    EXPECT_EQ(entry->value(QStringLiteral("Comment")), QStringLiteral("Raccourci généré par Ombrelys"));
    EXPECT_FALSE(entry->contains(QStringLiteral("Icon")));

    // The icon argument ends in ",0"; it is expected to be stored without that trailing part,
    // while the comma inside the file name stays.
    CreateShortcut(temp.file(QStringLiteral("i.lnk")), Variant::missing(), Variant::missing(), Variant::missing(),
                   QStringLiteral("/usr/share/icons/a,b.png,0"), QStringLiteral("/data/x"));
    const auto withIcon = shell::readDesktopEntry(temp.file(QStringLiteral("i.desktop")));
    ASSERT_TRUE(withIcon.has_value());
    EXPECT_EQ(withIcon->value(QStringLiteral("Icon")), QStringLiteral("/usr/share/icons/a,b.png"));

    CreateShortcut(temp.file(QStringLiteral("none.lnk"))); // no target: nothing written, nothing reported
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("none.desktop"))));
}
