/*
 * Builds SharedModels on a test base and checks that it creates the Collecteurs, Localités and
 * Taxons tables and installs its models as the providers that list fields, coordinate fields and
 * record services reach, then that destroying it removes them. Through those providers, list
 * fields show names for stored identifiers and coordinate fields turn degree text into decimal
 * degrees. A second test destroys an older SharedModels after a newer one was built and finds the
 * newer one's providers still in place.
 */
#include <gtest/gtest.h>

#include <memory>

#include "collectors/collector_model.h"
#include "common/dates.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "localities/locality_model.h"
#include "registry/host_services.h"
#include "models/model_fixture.h"
#include "session/shared_models.h"
#include "taxonomy/taxon_model.h"

namespace {

using modeltest::TempBase;

// Builds a lone field of the given type holding the value and returns its display text, which for
// list types comes from whichever name providers are installed at the time.
QString shown(TypeChamp type, const Variant& value)
{
    Cl_Edition field;
    field.setCtype(type);
    field.setValue(value);
    return field.TextValue();
}

TEST(SharedModels, OpeningMakesTheTablesAndFieldsShowRealNames)
{
    TempBase t;
    // English (United States) regional settings are fixed so the coordinate text checks below do
    // not depend on the machine; the settings returned are put back at the end.
    const QLocale before = SetRegionalSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        // The models live only inside this block, so the checks after it see what their
        // destruction leaves.
        SharedModels models(t.base);
        for (const char* table : {"Collecteurs", "Localités", "Taxons"})
            EXPECT_TRUE(t.base->FindTableDef(QString::fromUtf8(table))) << table;
        EXPECT_EQ(editing::collectorNames(), &models.SharedCollecteur());
        EXPECT_EQ(editing::localityNames(), &models.SharedLocalite());
        EXPECT_EQ(editing::taxonNames(), &models.SharedTaxon());
        ASSERT_TRUE(editing::coordinateConversions());
        // The record services reach the models' open tables.
        ASSERT_EQ(registry::sharedTables(), &models);
        EXPECT_EQ(models.RefrsColl(), models.SharedCollecteur().RefrsColl());
        EXPECT_EQ(models.RefrsLocs(), models.SharedLocalite().RefrsLocs());
        EXPECT_EQ(models.RefrsTaxon(), models.SharedTaxon().RefrsTaxon());

        const qint32 botanist = t.add(QStringLiteral("Collecteurs"), {{"Collecteur", QStringLiteral("Jean Dupont")}, {"Initiales", QStringLiteral("JD")}});
        const qint32 place = t.add(QString::fromUtf8("Localités"),
                                   {{"Localité", QStringLiteral("Bois")}, {"LongDD", 1.0}, {"LatDD", 2.0}, {"Nom Entier", QStringLiteral("Massif - Bois")}});
        const qint32 rosa = t.add(QStringLiteral("Taxons"), {{"Taxon", QStringLiteral("Rosa")}, {"Nom Complet", QStringLiteral("Rosa")}});
        EXPECT_EQ(shown(ct_lsbotanistes, botanist), QStringLiteral("Jean Dupont"));
        EXPECT_EQ(shown(ct_lslocalites, place), QStringLiteral("Massif - Bois"));
        EXPECT_EQ(shown(ct_lstaxons, rosa), QStringLiteral("Rosa"));

        // A coordinate typed in degrees, minutes and seconds is stored in decimal degrees.
        Cl_Edition longitude;
        longitude.setCtype(ct_longitude);
        // West makes the value negative, and 12 degrees plus 30 minutes (30/60) gives -12.5; the
        // shown text pads the degrees to three digits and adds the seconds.
        longitude.setValue(Variant("W12 30"));
        EXPECT_TRUE(longitude.valid());
        EXPECT_DOUBLE_EQ(longitude.value().toDouble(), -12.5);
        EXPECT_EQ(longitude.TextValue(), QString::fromUtf8("W012°30'00.00"));
        // A text without digits is refused, not stored as 0 degrees.
        Cl_Edition latitude;
        latitude.setCtype(ct_latitude);
        latitude.setValue(Variant("nord"));
        EXPECT_FALSE(latitude.valid());
    }
    // Closing the base removes the providers.
    EXPECT_EQ(editing::collectorNames(), nullptr);
    EXPECT_EQ(editing::localityNames(), nullptr);
    EXPECT_EQ(editing::taxonNames(), nullptr);
    EXPECT_EQ(editing::coordinateConversions(), nullptr);
    EXPECT_EQ(registry::sharedTables(), nullptr);
    SetRegionalSettings(before);
}

TEST(SharedModels, ReleasingAnOlderBaseKeepsTheNewerOnesProviders)
{
    TempBase first;
    TempBase second;
    auto older = std::make_unique<SharedModels>(first.base);
    SharedModels newer(second.base);
    // The older models go after the newer ones were built, yet the providers still answer with the
    // newer ones.
    older.reset();
    EXPECT_EQ(editing::collectorNames(), &newer.SharedCollecteur());
    EXPECT_EQ(editing::taxonNames(), &newer.SharedTaxon());
    EXPECT_NE(editing::coordinateConversions(), nullptr);
    EXPECT_EQ(registry::sharedTables(), &newer);
}

} // namespace
