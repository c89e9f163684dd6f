// The online links of localities on a real table: name and coordinates in the address,
// whatever the user's regional settings.

#include <gtest/gtest.h>

#include "common/dates.h"
#include "localities/locality_links.h"
#include "localities/locality_model.h"
#include "models/model_fixture.h"
#include "support/recording_opener.h"

namespace {

using modeltest::TempBase;

const QString kLocalites = QString::fromUtf8("Localités");

// The opener records addresses instead of opening them.
struct LocalityLinks : ::testing::Test
{
    TempBase t;
    Cl_Localite model{t.base};
    support::RecordingOpener opener;

    // Adds a top-level locality: its path is its own identifier and its full name is its name; a
    // missing altitude stays null.
    qint32 add(const char* name, double longitude, double latitude, QVariant altitude = QVariant())
    {
        const qint32 id = t.add(kLocalites, {{"Localité", QString::fromUtf8(name)}, {"LongDD", longitude},
                                             {"LatDD", latitude}, {"Altitude", altitude}});
        t.set(kLocalites, id, {{"CodeRegion", QString::number(id)}, {"Nom Entier", QString::fromUtf8(name)}});
        return id;
    }

    // An identifier without values opens nothing; the encoded address is returned only when
    // exactly one was opened, else an empty text.
    QString opened(const QString& linkTemplate, qint32 id)
    {
        opener.opened.clear();
        if (const auto values = LocalityLinkValues(model, id))
            OpenWebAddress(LinkAddress(linkTemplate, *values));
        return opener.opened.size() == 1 ? QString::fromLatin1(opener.opened.at(0).toEncoded()) : QString();
    }
};

// Under French settings decimals would take a comma, yet the address must still carry dots, with
// spaces percent-encoded. Both settings are put back after.
TEST_F(LocalityLinks, TheDefaultMapLinkUnderFrenchSettings)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale formerSettings = SetRegionalSettings(french);
    const QLocale formerDefault = QLocale();
    QLocale::setDefault(french);
    const qint32 col = add("Col du Lac", 6.5, 45.25);
    EXPECT_EQ(opened(QStringLiteral("http://maps.example/maps?q=@LATITUDE@,@LONGITUDE@(@NOM@)&ll=@LATITUDE@,@LONGITUDE@"
                                    "&spn=0.1,0.1&t=k&hl=fr&om=1"),
                     col),
              QStringLiteral("http://maps.example/maps?q=45.25,6.5(Col%20du%20Lac)&ll=45.25,6.5&spn=0.1,0.1&t=k&hl=fr&om=1"));
    QLocale::setDefault(formerDefault);
    SetRegionalSettings(formerSettings);
}

TEST_F(LocalityLinks, AltitudeAndNamesInTheAddress)
{
    const qint32 flat = add("Prés de l'Étang", -1.75, 47.5);
    const qint32 high = add("Pic", 0.5, 42.5, 3404.5);
    const QString altitude = QStringLiteral("https://alt.example/?z=@ALTITUDE@&n=@NOM@");
    // A null altitude is written as 0, and accented letters and the apostrophe are percent-encoded
    // from UTF-8.
    EXPECT_EQ(opened(altitude, flat), QStringLiteral("https://alt.example/?z=0&n=Pr%C3%A9s%20de%20l%27%C3%89tang"));
    EXPECT_EQ(opened(altitude, high), QStringLiteral("https://alt.example/?z=3404.5&n=Pic"));
    EXPECT_EQ(opened(QStringLiteral("https://alt.example/?x=@LONGITUDE@"), flat), QStringLiteral("https://alt.example/?x=-1.75"));
    // Identifier 0 yields no values, so nothing is opened.
    EXPECT_EQ(opened(altitude, 0), QString());
}

} // namespace
