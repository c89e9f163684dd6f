/*
 * Checks the two built-in modules, Cl_Individu and CL_Identification. The tests cover their names
 * and flags, the exact field tables GetTabEditions builds and the fact that each call returns a
 * new table. They also check that the modules have no menu, refusal or event handling, how Version
 * derives from the application version, and where the icons come from. The fixture installs
 * FakeModuleImages as the ModuleImages service for each test. Afterwards it restores the previous
 * service and application version, so a test that changes either leaves the next one unaffected.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include "contract/field_tab.h"
#include "registry/builtin_module_support.h"
#include "registry/host_services.h"
#include "registry/identifications_module.h"
#include "registry/individuals_module.h"
#include "structure_fixture.h"

namespace registrytest {
namespace {

// One expected row of a field table, compared member by member with the field at the same position
// in expectFields.
struct ExpectedField
{
    const char* caption;
    TypeChamp type;
    const char* champ;
    const char* help;
    bool allowNull;
    // The exact Flags value; the tables below use 0, 0x10000, 0x20000 and 0x30000, the last being
    // the first two combined.
    qint32 flags;
};

// The count is asserted first so the loop never reads past the expected rows. Each field is looked
// up by its position wrapped in a Variant, and SCOPED_TRACE names the failing row by caption. The
// last four checks must hold for every field whatever its row.
void expectFields(const Tabedition& tab, std::span<const ExpectedField> expected)
{
    ASSERT_EQ(tab.count(), qint16(expected.size()));
    for (int i = 0; i < tab.count(); ++i) {
        const ExpectedField& e = expected[std::size_t(i)];
        SCOPED_TRACE(e.caption);
        const auto field = tab.Item(Variant(i));
        EXPECT_EQ(field->caption, QString::fromUtf8(e.caption));
        EXPECT_EQ(field->ctype, e.type);
        EXPECT_EQ(field->Champ(), QString::fromUtf8(e.champ));
        EXPECT_EQ(field->Txthelp, QString::fromUtf8(e.help));
        EXPECT_EQ(field->AllowNull(), e.allowNull);
        EXPECT_EQ(field->Flags, e.flags);
        EXPECT_TRUE(field->value().isNull());
        EXPECT_TRUE(field->NomModule.isEmpty());
        EXPECT_TRUE(field->ValidationRule.isEmpty());
        EXPECT_TRUE(field->SQLlsItems.isEmpty());
    }
}

// The six fields of an individual, in order; Type Biologique and Dominance are the only ones
// refusing Null and the only ones flagged 0x10000.
const ExpectedField kIndividu[] = {
    {"Localité courante", ct_lsliens, "Inventaires", "Localisation courante de l'individu", true, 0},
    {"Taxon courant", ct_lsliens, "Déterminations", "Identification valide de l'individu", true, 0},
    {"Type Biologique", ct_lsitems, "Type Biologique", "Type biologique de l'individu observé", false, 0x10000},
    {"Dominance", ct_lsitems, "Dominance", "Représentativité de cet Individu-Taxon dans le milieu", false, 0x10000},
    {"Relief", ct_lsitems, "Relief", "Relief sur lequel se situe l'individu", true, 0},
    {"Commentaire", ct_textRTF, "Commentaire", "Commentaires portant sur l'individu", true, 0},
};

// The four fields of an identification; Notes allows Null yet carries 0x20000, and Déterminateur
// carries 0x30000.
const ExpectedField kDetermination[] = {
    {"Taxon", ct_lstaxons, "ID Taxons", "Sélectionnez le nom du Taxon", false, 0x10000},
    {"Date Détermination", ct_date, "Date Détermination", "Indiquez la date de Détermination", false, 0x10000},
    {"Déterminateur", ct_lsbotanistes, "ID Déterminateur", "Sélectionnez le nom du Déterminateur", false, 0x30000},
    {"Notes", ct_texte, "Notes", "Notes pour la détermination", true, 0x20000},
};

class BuiltinModules : public ::testing::Test
{
protected:
    // Keeps whatever install returns as the previous service, so TearDown can put it back.
    void SetUp() override { previousImages = services::install<registry::ModuleImages>(&images); }
    void TearDown() override
    {
        // Also restores the application version captured in previousVersion, which
        // VersionIsTheProgramsWithoutPadding changes.
        services::install<registry::ModuleImages>(previousImages);
        QCoreApplication::setApplicationVersion(previousVersion);
    }

    FakeModuleImages images;
    Cl_Individu individu;
    CL_Identification determination;

private:
    registry::ModuleImages* previousImages = nullptr;
    // Captured when the fixture object is built, before any test body sets a version.
    QString previousVersion = QCoreApplication::applicationVersion();
};

TEST_F(BuiltinModules, IndividualsAnswerTheirNamesFlagsAndFields)
{
    EXPECT_EQ(individu.NomModule(), QStringLiteral("Individus"));
    EXPECT_EQ(individu.NomObjet(), QStringLiteral("Individu"));
    EXPECT_FALSE(individu.IndividuUnique());
    EXPECT_FALSE(individu.IndividuMixteUnique());
    EXPECT_FALSE(individu.DynamicEdit());
    const auto from = std::make_shared<ChampEdition>();
    from->setValue(Variant("12"));
    from->IDIndividu = 4;
    // A null field and one holding "12" for individual 4 are tried with modes 0 and 3. All four
    // combinations must give the same six fields with IDIndividu and IDItem at 0, so individuals
    // ignore both arguments.
    for (const auto& argument : {std::shared_ptr<ChampEdition>(), from}) {
        for (qint16 mode : {qint16(0), qint16(3)}) {
            const auto tab = individu.GetTabEditions(mode, argument);
            ASSERT_TRUE(tab);
            expectFields(*tab, kIndividu);
            EXPECT_EQ(tab->IDIndividu, 0);
            EXPECT_EQ(tab->IDItem, 0);
        }
    }
}

TEST_F(BuiltinModules, IdentificationsAnswerTheirNamesFlagsAndFields)
{
    EXPECT_EQ(determination.NomModule(), QStringLiteral("Déterminations"));
    EXPECT_EQ(determination.NomObjet(), QStringLiteral("Détermination"));
    EXPECT_FALSE(determination.IndividuUnique());
    EXPECT_FALSE(determination.IndividuMixteUnique());
    EXPECT_FALSE(determination.DynamicEdit());
    // With mode 0 alone, the identification table still leaves IDIndividu and IDItem at 0.
    const auto tab = determination.GetTabEditions(0);
    ASSERT_TRUE(tab);
    expectFields(*tab, kDetermination);
    EXPECT_EQ(tab->IDIndividu, 0);
    EXPECT_EQ(tab->IDItem, 0);
}

// In mode 1 the table copies IDIndividu from the given field and takes IDItem from that field's
// value read as a number. " 7 ans" gives 7, with leading blanks skipped and trailing text dropped.
// 41.6 rounds to 42, while Null and "abc" give 0. The table keeps its four fields in every case.
TEST_F(BuiltinModules, IdentificationTabTakesTheRecordOfItsField)
{
    struct Case
    {
        Variant value;
        qint32 item;
    };
    const Case cases[] = {
        {Variant("12"), 12}, {Variant(" 7 ans"), 7}, {Variant(41.6), 42}, {Variant::null(), 0}, {Variant("abc"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const auto from = std::make_shared<ChampEdition>();
        from->IDIndividu = 35;
        from->setValue(c.value);
        const auto tab = determination.GetTabEditions(1, from);
        EXPECT_EQ(tab->IDIndividu, 35);
        EXPECT_EQ(tab->IDItem, c.item);
        EXPECT_EQ(tab->count(), 4);
    }
}

// Renaming and removing fields in the first table must leave the second whole, with 6 or 4 fields
// and its own caption, so the two calls share no field objects.
TEST_F(BuiltinModules, EveryCallGivesANewTab)
{
    for (cxAddin* module : {static_cast<cxAddin*>(&individu), static_cast<cxAddin*>(&determination)}) {
        const auto first = module->GetTabEditions(0);
        const auto second = module->GetTabEditions(0);
        ASSERT_NE(first, second);
        first->Item(Variant(0))->caption = QStringLiteral("Changé");
        first->Remove(1);
        EXPECT_NE(second->Item(Variant(0))->caption, QStringLiteral("Changé"));
        EXPECT_EQ(second->count(), module == &individu ? 6 : 4);
    }
}

// Menu kinds 0 to 5 and 99 all give an empty string. CancelEdition returns false for states 0, 3
// and 4 and never moves index from -1. Every event returns false and leaves the argument "x"
// unchanged.
TEST_F(BuiltinModules, NoMenuNoRefusalNoEvent)
{
    for (cxAddin* module : {static_cast<cxAddin*>(&individu), static_cast<cxAddin*>(&determination)}) {
        for (qint32 menu : {0, 1, 2, 3, 4, 5, 99})
            EXPECT_EQ(module->MenuString(TypeMenu(menu)), QStringLiteral(""));
        const auto tab = module->GetTabEditions(0);
        qint16 index = -1;
        for (qint16 state : {qint16(0), qint16(3), qint16(4)})
            EXPECT_FALSE(module->CancelEdition(tab, index, state));
        EXPECT_EQ(index, -1);
        for (const char* event : {"ADD_ITEM", "EDIT_ITEM", "DELETE_ITEM", "AUTRE"}) {
            Variant arguments("x");
            EXPECT_FALSE(module->RaiseEvents(QString::fromUtf8(event), arguments));
            EXPECT_EQ(arguments, Variant("x"));
        }
    }
}

// Version rewrites the application version as three numbers without leading zeros. For example,
// "02.01.007" becomes "2.1.7", a missing third part becomes 0 ("3.1" gives "3.1.0"), and an empty
// version gives "0.0.0". Both modules must agree.
TEST_F(BuiltinModules, VersionIsTheProgramsWithoutPadding)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0.9.21", "0.9.21"}, {"2.0.0", "2.0.0"}, {"2.10.0", "2.10.0"}, {"02.01.007", "2.1.7"}, {"3.1", "3.1.0"}, {"", "0.0.0"},
    };
    for (const auto& [application, expected] : cases) {
        QCoreApplication::setApplicationVersion(QString::fromUtf8(application));
        EXPECT_EQ(individu.Version(), QString::fromUtf8(expected));
        EXPECT_EQ(determination.Version(), QString::fromUtf8(expected));
    }
}

// Icons are null until images exist under the modules' keys. Once each DefaultImage is added under
// its ImageKey, both render at 32×32 and differ, so each module looks up its own key.
TEST_F(BuiltinModules, IconsComeFromTheProgramsImageList)
{
    EXPECT_TRUE(individu.Icone().isNull());
    EXPECT_TRUE(determination.Icone().isNull());
    EXPECT_EQ(Cl_Individu::ImageKey(), QStringLiteral("Individuss"));
    EXPECT_EQ(CL_Identification::ImageKey(), QStringLiteral("Déterminationss"));
    images.AddImage(Cl_Individu::ImageKey(), Cl_Individu::DefaultImage());
    images.AddImage(CL_Identification::ImageKey(), CL_Identification::DefaultImage());
    const QImage ind = individu.Icone().pixmap(32, 32).toImage();
    const QImage det = determination.Icone().pixmap(32, 32).toImage();
    ASSERT_FALSE(ind.isNull());
    ASSERT_FALSE(det.isNull());
    EXPECT_NE(ind, det);
}

} // namespace
} // namespace registrytest
