// The online links of taxa: the placeholders filled from a real taxonomy, the address
// made safe, and only web addresses handed to the desktop's opener.

#include "common/dates.h"
#include "common/online_links.h"
#include "support/recording_opener.h"
#include "support/scripted_messages.h"
#include "taxon_fixture.h"
#include "taxonomy/taxon_links.h"

namespace {

using namespace taxontest;

// Adds a recording opener and scripted message boxes to the taxonomy fixture.
struct TaxonLinks : TaxonFixture
{
    support::RecordingOpener opener;
    support::ScriptedMessages messages;

    // Opens the template for taxon T as the browser does; the addresses handed over.
    QStringList open(const QString& linkTemplate, qint32 T)
    {
        // Cleared so the result holds only the addresses of this call.
        opener.opened.clear();
        // When no values are found for the taxon, no address is built and nothing is opened.
        if (const std::optional<QList<LinkValue>> values = TaxonLinkValues(*model, T))
            OpenWebAddress(LinkAddress(linkTemplate, *values));
        QStringList addresses;
        // The encoded form shows the percent escapes the address was given.
        for (const QUrl& url : opener.opened)
            addresses << QString::fromLatin1(url.toEncoded());
        return addresses;
    }
};

TEST_F(TaxonLinks, PlaceholdersAreFilledByRankAndEncoded)
{
    // A name and authors holding "&", to check that it is escaped inside a parameter.
    const qint32 odd = addTaxon(t, "Rosaceae & Malaceae", 1, 0, "Rosaceae & Malaceae", "Hook. & Arn.");
    // Every placeholder at once; ranks a taxon lacks, as genus and species for a family, become
    // empty.
    const QString all = QStringLiteral("https://names.example/q?n=@TAXA@&g=@GENUS@&s=@SPECIES@&i=@INFRA@&f=@FAMILY@");
    const struct
    {
        const char* name;
        QString linkTemplate;
        qint32 taxon;
        QString opened;
    } cases[] = {
        {"species", all, canina, QStringLiteral("https://names.example/q?n=Rosa%20canina&g=Rosa&s=canina&i=&f=Rosaceae")},
        {"family", all, family, QStringLiteral("https://names.example/q?n=Rosaceae&g=&s=&i=&f=Rosaceae")},
        {"infraspecific", all, infra,
         QStringLiteral("https://names.example/q?n=Rosa%20alba%20var.%20alba&g=Rosa&s=alba&i=Rosa%20alba%20var.%20alba"
                        "&f=Rosaceae")},
        {"quotes", QStringLiteral("http://images.example/images?q=\"\"@TAXA@\"\""), canina,
         QStringLiteral("http://images.example/images?q=%22%22Rosa%20canina%22%22")},
        // "&" in a name cannot start another parameter, nor "@" another placeholder.
        {"ampersand", QStringLiteral("http://ipni.example/search?find_wholeName=@TAXA@&rank=@GENUS@"), odd,
         QStringLiteral("http://ipni.example/search?find_wholeName=Rosaceae%20%26%20Malaceae&rank=")},
        {"no placeholder", QStringLiteral("https://gbif.example/search"), genus, QStringLiteral("https://gbif.example/search")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.linkTemplate, c.taxon), QStringList{c.opened});
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(TaxonLinks, NoCurrentTaxonOrAGoneTaxonOpensNothingWrong)
{
    // No current taxon and a negative id both open nothing and ask nothing.
    EXPECT_TRUE(open(QStringLiteral("https://names.example/?n=@TAXA@"), 0).isEmpty());
    EXPECT_TRUE(open(QStringLiteral("https://names.example/?n=@TAXA@"), -3).isEmpty());
    // A taxon deleted meanwhile names no ancestor, least of all the first taxon.
    EXPECT_EQ(open(QStringLiteral("https://names.example/?n=@TAXA@&f=@FAMILY@"), 999),
              QStringList{QStringLiteral("https://names.example/?n=Indetermineae&f=Indetermineae")});
}

TEST_F(TaxonLinks, OnlyWebAddressesOpen)
{
    // Local, non-web, empty-host and scheme-less addresses are each refused with one critical box
    // naming the encoded address.
    for (const char* refused : {"file:///etc/@TAXA@", "javascript:alert('@TAXA@')", "smb://server/share/@TAXA@",
                                "@TAXA@", "http:///@TAXA@"}) {
        SCOPED_TRACE(refused);
        // A fresh queue per address, so each refusal is counted on its own.
        support::ScriptedMessages asked;
        asked.answer(desktop::vbOK);
        EXPECT_TRUE(open(QString::fromUtf8(refused), canina).isEmpty());
        ASSERT_EQ(asked.messages().size(), 1);
        EXPECT_EQ(asked.messages().at(0).icon(), desktop::vbCritical);
        EXPECT_TRUE(asked.messages().at(0).prompt.contains(QStringLiteral("Rosa%20canina")))
            << asked.messages().at(0).prompt.toStdString();
    }
    // The scheme is matched without regard to case.
    EXPECT_EQ(open(QStringLiteral("HTTPS://names.example/@TAXA@"), canina).size(), 1);
}

// An address that no browser takes is named to the user, not only to the log.
TEST_F(TaxonLinks, AnAddressNoBrowserTakesIsNamed)
{
    // The opener reports failure; the address still counts as handed over, and the user gets the
    // box.
    opener.answer = false;
    messages.answer(desktop::vbOK);
    EXPECT_EQ(open(QStringLiteral("https://names.example/?n=@TAXA@"), canina),
              QStringList{QStringLiteral("https://names.example/?n=Rosa%20canina")});
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).icon(), desktop::vbCritical);
    EXPECT_EQ(messages.messages().at(0).title, QStringLiteral("Liens Web"));
    EXPECT_TRUE(messages.messages().at(0).prompt.contains(QStringLiteral("https://names.example/?n=Rosa%20canina")))
        << messages.messages().at(0).prompt.toStdString();
}

// Numbers go into addresses with "." and up to 15 significant digits, whatever the user's
// regional settings.
TEST(LinkNumber, IgnoresTheRegionalSettings)
{
    const QLocale french(QLocale::French, QLocale::France);
    // The French locale writes "6,5", so a result with "." shows that the regional settings are
    // not used.
    const QLocale formerSettings = SetRegionalSettings(french);
    const QLocale formerDefault = QLocale();
    QLocale::setDefault(french);
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {6.5, "6.5"}, {45.25, "45.25"}, {-0.125, "-0.125"}, {0, "0"}, {1234567.5, "1234567.5"},
        {1.0 / 3.0, "0.333333333333333"}, {-179.99999999999997, "-180"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkNumber(c.value).toStdString(), c.text) << c.value;
    // Both settings are restored after checks that do not abort, so later tests see the former
    // locale even when a case failed.
    QLocale::setDefault(formerDefault);
    SetRegionalSettings(formerSettings);
}

} // namespace
