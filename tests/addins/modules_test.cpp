// The three plug-in libraries of the build, loaded and connected through the program's
// loader with a host that records its calls, on a base whose module tables the registry
// made from the modules' own fields.
#include <QSize>

#include "parcelor/parcelor_module.h"
#include "platform/db/database.h"
#include "recording_host.h"
#include "registry/host_services.h"
#include "registry/module_loading.h"
#include "sorbanel/sorbanel_module.h"
#include "support/context_base.h"
#include "vistrel/vistrel_module.h"

namespace addinstest {
namespace {

// A base whose module tables were made from the build's plug-ins, and a recording host whose
// database is that base's main database.
class PluginModules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.opened());
        host.database = MainDB();
        ASSERT_TRUE(host.database);
    }

    // EXPECT rather than ASSERT, so the caller decides with its own ASSERT on the module. The
    // library name and the loader's reason are printed on failure.
    ConnectedLibrary connect(const char* library)
    {
        ConnectedLibrary connected = connectLibrary(QString::fromLatin1(library), &host);
        EXPECT_TRUE(connected.module) << library << ": " << connected.reason.toStdString();
        return connected;
    }

    // A new individual and its key, so that module records may name it.
    qint32 addIndividual()
    {
        const auto rows = host.database->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
        rows->AddNew();
        rows->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
        rows->Fields(QStringLiteral("Dominance")).setValue(QStringLiteral("Abondant"));
        // The key is taken after AddNew and before Update, so module records can name the
        // individual.
        const qint32 id = rows->Fields(QStringLiteral("ID Individus")).Value().toInt();
        rows->Update();
        return id;
    }

    // Its module tables made from the plug-ins beside the program, which are the build's.
    support::ContextBase base{QStringLiteral("base.obx"), support::Plugins::Program};
    // Records each call it gets as a line of text; several tests clear calls and compare the whole
    // list.
    RecordingHost host;
};

// Booleans as "True" or "False", so every member's answer in the case table compares as text.
QString yesNo(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

TEST_F(PluginModules, AnswerAsEachLibraryIsDescribed)
{
    struct Case
    {
        const char* library;
        const char* member;
        int argument;
        const char* expected;
    };
    // For each library: its version, module and object names, three flags, the menu entry by menu
    // kind, and the answers of CancelEdition and RaiseEvents. Among the menus asked, only
    // Vistrel's selection menu and Sorbanel's print menu have entries, and only Parcelor edits
    // dynamically.
    const Case cases[] = {
        {"Vistrel", "Version", 0, "2.0.9"},
        {"Sorbanel", "Version", 0, "2.0.8"},
        {"Parcelor", "Version", 0, "2.0.12"},
        {"Vistrel", "NomModule", 0, "Images"},
        {"Sorbanel", "NomModule", 0, "Herbiers"},
        {"Parcelor", "NomModule", 0, "Inventaires"},
        {"Vistrel", "NomObjet", 0, "Image"},
        {"Sorbanel", "NomObjet", 0, "Herbier"},
        {"Parcelor", "NomObjet", 0, "Référence"},
        {"Vistrel", "IndividuUnique", 0, "False"},
        {"Sorbanel", "IndividuUnique", 0, "False"},
        {"Parcelor", "IndividuUnique", 0, "False"},
        {"Vistrel", "IndividuMixteUnique", 0, "False"},
        {"Sorbanel", "IndividuMixteUnique", 0, "False"},
        {"Parcelor", "IndividuMixteUnique", 0, "False"},
        {"Vistrel", "DynamicEdit", 0, "False"},
        {"Sorbanel", "DynamicEdit", 0, "False"},
        {"Parcelor", "DynamicEdit", 0, "True"},
        {"Vistrel", "MenuString", tp_selection, "Recharger la diapositive"},
        {"Vistrel", "MenuString", tp_fichier, ""},
        {"Vistrel", "MenuString", tp_print, ""},
        {"Vistrel", "MenuString", tp_windows, ""},
        {"Sorbanel", "MenuString", tp_print, "Selon Le nombre de parts"},
        {"Sorbanel", "MenuString", tp_selection, ""},
        {"Sorbanel", "MenuString", tp_fichier, ""},
        {"Sorbanel", "MenuString", tp_filtre, ""},
        {"Parcelor", "MenuString", tp_fichier, ""},
        {"Parcelor", "MenuString", tp_print, ""},
        {"Parcelor", "MenuString", tp_selection, ""},
        {"Parcelor", "MenuString", tp_view, ""},
        // CancelEdition of the two modules without rules: False for any field, also
        // past the last one.
        {"Vistrel", "CancelEdition", 0, "False"},
        {"Vistrel", "CancelEdition", 40, "False"},
        {"Parcelor", "CancelEdition", 0, "False"},
        {"Parcelor", "CancelEdition", 7, "False"},
        {"Sorbanel", "RaiseEvents", 0, "False"},
        {"Parcelor", "RaiseEvents", 0, "False"},
        {"Vistrel", "RaiseEvents", 0, "False"},
    };
    // Each case loads and connects the library anew, so no answer depends on an earlier case.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + "." + c.member + " " + std::to_string(c.argument));
        const ConnectedLibrary library = connect(c.library);
        ASSERT_TRUE(library.module);
        cxAddin& module = *library.module;
        const QString member = QString::fromLatin1(c.member);
        QString answer;
        if (member == QLatin1String("Version"))
            answer = module.Version();
        else if (member == QLatin1String("NomModule"))
            answer = module.NomModule();
        else if (member == QLatin1String("NomObjet"))
            answer = module.NomObjet();
        else if (member == QLatin1String("IndividuUnique"))
            answer = yesNo(module.IndividuUnique());
        else if (member == QLatin1String("IndividuMixteUnique"))
            answer = yesNo(module.IndividuMixteUnique());
        else if (member == QLatin1String("DynamicEdit"))
            answer = yesNo(module.DynamicEdit());
        else if (member == QLatin1String("MenuString"))
            answer = module.MenuString(TypeMenu(c.argument));
        else if (member == QLatin1String("CancelEdition")) {
            // A fresh tab for each case. Index 40 for Vistrel and 7 for Parcelor lie past the
            // tab's last field, and CancelEdition must answer False there too.
            const auto tab = module.GetTabEditions(0);
            const auto before = tab->Item(0)->value();
            qint16 index = qint16(c.argument);
            answer = yesNo(module.CancelEdition(tab, index));
            // CancelEdition takes the index by reference; these two modules leave both it and the
            // first field's value as they were.
            EXPECT_EQ(index, c.argument);
            EXPECT_EQ(tab->Item(0)->value(), before);
        } else if (member == QLatin1String("RaiseEvents")) {
            // All three modules answer ADD_ITEM with False, and the argument comes back as "1".
            Variant argument(QStringLiteral("1"));
            answer = yesNo(module.RaiseEvents(QStringLiteral("ADD_ITEM"), argument));
            EXPECT_EQ(argument, Variant(QStringLiteral("1")));
        }
        EXPECT_EQ(answer, QString::fromUtf8(c.expected));
    }
}

TEST_F(PluginModules, IconsComeFromTheLibraries)
{
    const struct
    {
        const char* library;
        int size;
    } cases[] = {{"Vistrel", 32}, {"Sorbanel", 16}, {"Parcelor", 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        const ConnectedLibrary library = connect(c.library);
        ASSERT_TRUE(library.module);
        // Each icon carries exactly one size: 32 by 32 for Vistrel and Parcelor, 16 by 16 for
        // Sorbanel.
        const QIcon icon = library.module->Icone();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(c.size, c.size)});
    }
}

// One expected field of a tab, listed in the tab's own order.
struct ExpectedField
{
    const char* caption;
    TypeChamp type;
    const char* column;
    bool allowNull;
    qint32 flags; // besides cf_NotNull, which AllowNull gives
    Variant value;
    const char* items;
    const char* help;
};

// Checks the count first, then compares the tab field by field in order; the tab's own caption is
// empty. The expected flags are the listed flags plus cf_NotNull for a field that does not allow
// Null, so "Nom de Fichier" must carry cf_ChampUnique | cf_NotNull.
void expectTab(const Tabedition& tab, const std::vector<ExpectedField>& expected)
{
    ASSERT_EQ(tab.count(), qint16(expected.size()));
    EXPECT_EQ(tab.caption, QString());
    for (qint16 i = 0; i < tab.count(); ++i) {
        const ExpectedField& want = expected[std::size_t(i)];
        SCOPED_TRACE(want.caption);
        const auto field = tab.Item(i);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->caption, QString::fromUtf8(want.caption));
        EXPECT_EQ(field->ctype, want.type);
        // Champ() gives the column, which may differ from the caption: "Photographe" is stored in
        // "ID Photographe".
        EXPECT_EQ(field->Champ(), QString::fromUtf8(want.column));
        EXPECT_EQ(field->AllowNull(), want.allowNull);
        EXPECT_EQ(field->Flags, want.flags | (want.allowNull ? 0 : cf_NotNull));
        EXPECT_EQ(field->value(), want.value);
        EXPECT_EQ(field->SQLlsItems, QString::fromUtf8(want.items));
        EXPECT_EQ(field->Txthelp, QString::fromUtf8(want.help));
    }
}

// Shared Null value for fields without a default.
const Variant kNull = Variant::null();

TEST_F(PluginModules, TabsHoldTheModulesFields)
{
    const ConnectedLibrary images = connect("Vistrel");
    const ConnectedLibrary herbiers = connect("Sorbanel");
    const ConnectedLibrary inventaires = connect("Parcelor");
    ASSERT_TRUE(images.module && herbiers.module && inventaires.module);

    // Images has six fields; file name, date and photographer may not be Null.
    expectTab(*images.module->GetTabEditions(0),
              {
                  {"Nom de Fichier", ct_image, "Nom de Fichier", false, cf_ChampUnique, kNull, "", "Nom du ou des fichier(s) image(s)"},
                  {"Date Photo", ct_date, "Date Photo", false, cf_Interface, kNull, "", "Date à laquelle la photo a été prise sur le terrain"},
                  {"Photographe", ct_lsbotanistes, "ID Photographe", false, cf_Interface, kNull, "", "Nom du Photographe"},
                  {"Qualité", ct_lsitems, "Qualité", true, 0, kNull, "", "Qualité photographique du cliché"},
                  {"Contenu", ct_lscheck, "Contenu", true, 0, kNull, "", "Parties visibles de la plante sur la photo"},
                  {"Commentaire", ct_textRTF, "Commentaire", true, 0, kNull, "", "Annotation spécifique à l'image"},
              });
    // Short names for the flags repeated across the herbarium and inventory fields.
    const qint32 mixed = cf_ChampMixteUnique;
    const qint32 onPage = cf_Interface;
    // Herbiers has twelve fields. Collector, reference and qualifier carry cf_ChampMixteUnique,
    // only "Nombre Parts" (1) and "Etat" ("Bon") have a default, and only "Etat" and "Contenu"
    // carry item lists.
    expectTab(*herbiers.module->GetTabEditions(0),
              {
                  {"Récolteur", ct_lsbotanistes, "ID Récolteur", false, mixed, kNull, "", "Nom du récolteur de l'échantillon"},
                  {"Référence", ct_long, "Référence", false, mixed | onPage, kNull, "", "Numéro UNIQUE de l'échantillon pour le récolteur"},
                  {"Qualificateur", ct_texte, "Qualif", true, mixed | onPage, kNull, "", "Indiquez le qualificateur"},
                  {"Date Récolte", ct_date, "Date Récolte", false, onPage, kNull, "", "Date de récolte de l'échantillon"},
                  {"Nombre Parts", ct_long, "NbParts", false, onPage, Variant(1), "", "Nombre de part pour cet échantillon"},
                  {"Etat", ct_lsitems, "Etat", false, 0, Variant("Bon"), "Mauvais;Moyen;Bon;Excellent;Perdu;Détruit",
                   "Etat de conservation de l'échantillon"},
                  {"Notes Ecologie", ct_texte, "Notes Ecologie", true, onPage, kNull, "", "Quelques notes sur l'écologie de la plante"},
                  {"Notes diverses", ct_texte, "Notes diverses", true, onPage, kNull, "", "Notes diverses sur l'échantillon"},
                  {"Etiquette", ct_boolean, "Etiquette", true, onPage, kNull, "", "L'étiquette a-t-elle été imprimée ?"},
                  {"Duplicatas", ct_lscheck, "Duplicatas", false, 0, kNull, "",
                   "Sélectionner les 'Herbarium' possédant au moins une part de l'échantillon"},
                  {"Contenu", ct_lscheck, "Contenu", true, 0, kNull,
                   "Feuilles;Rameaux;Ecorce;Fleurs;Fruits;Graines;Racines;Pollen;Plante entière",
                   "Les différentes parties de l'échantillon"},
                  {"Commentaire", ct_textRTF, "Commentaire", true, 0, kNull, "", "Descriptif de l'échantillon"},
              });
    // Inventaires has seven fields; the tab is kept so that its fields' module links can be
    // checked afterwards.
    const auto plots = inventaires.module->GetTabEditions(0);
    expectTab(*plots,
              {
                  {"Localité", ct_lslocalites, "ID Parcelle", false, 0, kNull, "", "Indiquez le nom de la Localité"},
                  {"X", ct_double, "X", true, onPage, kNull, "", "Coordonnée en X sur la parcelle"},
                  {"Y", ct_double, "Y", true, onPage, kNull, "", "Coordonnée en Y sur la parcelle"},
                  {"Z", ct_double, "Z", true, onPage, kNull, "", "Coordonnée en Z sur la parcelle"},
                  {"Identifiant", ct_texte, "Identifiant", true, 0, kNull, "", "Nom unique dans la parcelle"},
                  {"Observateur", ct_lsbotanistes, "ID Observateur", false, onPage, kNull, "", "Nom du botaniste qui a crée la référence"},
                  {"Date Inventaire", ct_date, "Date Inventaire", false, onPage, kNull, "", "Indiquez la date de l'inventaire"},
              });
    // The plot field names its module; the other fields name none.
    EXPECT_EQ(plots->Item(0)->Connexion.lock(), inventaires.module);
    // An expired Connexion means the field links no module.
    EXPECT_TRUE(plots->Item(1)->Connexion.expired());
}

TEST_F(PluginModules, EachCallGivesANewTab)
{
    for (const char* name : {"Vistrel", "Sorbanel", "Parcelor"}) {
        SCOPED_TRACE(name);
        const ConnectedLibrary library = connect(name);
        ASSERT_TRUE(library.module);
        const auto first = library.module->GetTabEditions(0);
        const auto second = library.module->GetTabEditions(0);
        // Each call builds a new tab with new field objects.
        ASSERT_NE(first, second);
        ASSERT_EQ(first->count(), second->count());
        for (qint16 i = 0; i < first->count(); ++i)
            EXPECT_NE(first->Item(i), second->Item(i));
        const Variant value = second->Item(0)->value();
        const qint32 flags = second->Item(0)->Flags;
        // Changing the first tab's value, flags and field count must not reach a tab built
        // afterwards, so no field state is shared through the module.
        first->Item(0)->setValue(QStringLiteral("changé"));
        first->Item(0)->Flags |= cf_Marked;
        first->Remove(1);
        const auto third = library.module->GetTabEditions(0);
        EXPECT_EQ(third->count(), second->count());
        EXPECT_EQ(third->Item(0)->value(), value);
        EXPECT_EQ(third->Item(0)->Flags, flags);
    }
}

TEST_F(PluginModules, ImagesChangeTheirFileAndDateFieldsByEditingMode)
{
    const ConnectedLibrary images = connect("Vistrel");
    ASSERT_TRUE(images.module);
    const auto& module = moduleOf<vistrel::Vistrel>(images);
    // The module's list of parts stays empty until a tab has been asked.
    EXPECT_TRUE(module.lsOrganes().isEmpty());
    const struct
    {
        qint16 mode;
        Variant file;
        TypeChamp date;
    } cases[] = {{0, kNull, ct_date}, {1, kNull, ct_date}, {2, Variant(-1), ct_texte}, {3, kNull, ct_texte}, {4, kNull, ct_date}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Mode 2 gives the file field -1 and a text date, and mode 3 gives a text date with a Null
        // file. Modes 0, 1 and 4 keep a Null file and a calendar date. The photographer field
        // stays a botanist list in every mode.
        const auto tab = images.module->GetTabEditions(c.mode);
        EXPECT_EQ(tab->Item(0)->value(), c.file);
        EXPECT_EQ(tab->Item(1)->ctype, c.date);
        EXPECT_EQ(tab->Item(2)->ctype, ct_lsbotanistes);
    }
    // Asking tabs filled the list with 24 entries: "Organes" first, "X végétative" 21st and
    // "Anomalies" last.
    ASSERT_EQ(module.lsOrganes().size(), 24);
    EXPECT_EQ(module.lsOrganes().first(), QStringLiteral("Organes"));
    EXPECT_EQ(module.lsOrganes().at(20), QStringLiteral("X végétative"));
    EXPECT_EQ(module.lsOrganes().last(), QStringLiteral("Anomalies"));
}

// Each case: the herbarium tab, with the fields of another module a host may add, after
// the field `changed` took `value`; `watched` then holds `expected`.
TEST_F(PluginModules, HerbiersFillTheirFieldsAsOthersChange)
{
    const ConnectedLibrary herbiers = connect("Sorbanel");
    ASSERT_TRUE(herbiers.module);
    struct Case
    {
        const char* title;
        std::vector<std::pair<const char*, Variant>> before; // columns set first (added when missing)
        const char* changed;
        Variant value;
        const char* watched;
        Variant expected;
    };
    const Variant date("2024/05/17");
    // Worked cases: the parts count becomes the whole part of its absolute value, so -3.5 gives 3,
    // 2.9 gives 2 and the text "-4.2" gives 4. Null and text that is no number stay as they are.
    // The column is matched with its case, so "nbparts" is left alone.
    const std::vector<Case> cases = {
        {"parts negative", {}, "NbParts", -3.5, "NbParts", Variant(3)},
        {"parts fraction", {}, "NbParts", 2.9, "NbParts", Variant(2)},
        {"parts as text", {}, "NbParts", Variant("-4.2"), "NbParts", Variant(4)},
        {"parts Null", {}, "NbParts", kNull, "NbParts", kNull},
        {"parts no number", {}, "NbParts", Variant("douze"), "NbParts", Variant("douze")},
        {"parts in another case", {{"nbparts", 0}}, "nbparts", -3.5, "nbparts", -3.5},
        {"determiner, no collector", {{"ID Déterminateur", kNull}}, "ID Déterminateur", 12, "ID Récolteur", 12},
        {"determiner, collector 0", {{"ID Déterminateur", kNull}, {"ID Récolteur", 0}}, "ID Déterminateur", 12,
         "ID Récolteur", 12},
        {"determiner, collector of letters", {{"ID Déterminateur", kNull}, {"ID Récolteur", Variant("ab")}},
         "ID Déterminateur", 12, "ID Récolteur", 12},
        {"determiner, collector 7", {{"ID Déterminateur", kNull}, {"ID Récolteur", 7}}, "ID Déterminateur", 12,
         "ID Récolteur", 7},
        {"determiner, collector 7 read from its start", {{"ID Déterminateur", kNull}, {"ID Récolteur", Variant(" 7 bis")}},
         "ID Déterminateur", 12, "ID Récolteur", Variant(" 7 bis")},
        {"altitude, no date", {{"Altitude", kNull}, {"Date Détermination", date}}, "Altitude", 120, "Date Récolte", date},
        {"altitude, a date of no calendar", {{"Altitude", kNull}, {"Date Détermination", date}, {"Date Récolte", Variant("printemps")}},
         "Altitude", 120, "Date Récolte", date},
        {"altitude, no identification date", {{"Altitude", kNull}, {"Date Détermination", kNull}, {"Date Récolte", Variant("printemps")}},
         "Altitude", 120, "Date Récolte", kNull},
        {"altitude, collected on a date", {{"Altitude", kNull}, {"Date Détermination", date}, {"Date Récolte", Variant("2023/04/01")}},
         "Altitude", 120, "Date Récolte", Variant("2023/04/01")},
        {"altitude, collected on a day-first date", {{"Altitude", kNull}, {"Date Détermination", date}, {"Date Récolte", Variant("01/04/2023")}},
         "Altitude", 120, "Date Récolte", Variant("01/04/2023")},
        {"altitude, no identification field", {{"Altitude", kNull}, {"Date Récolte", Variant("printemps")}}, "Altitude", 120,
         "Date Récolte", Variant("printemps")},
        {"date changed", {{"Date Détermination", date}}, "Date Récolte", Variant("hier"), "Date Récolte", Variant("hier")},
        {"other field", {}, "Etat", Variant("Perdu"), "NbParts", Variant(1)},
    };
    // A new determiner fills the collector when that is Null, 0 or letters, but keeps a collector
    // read as 7 from its start (" 7 bis"). A new altitude copies the identification date into a
    // collection date that is Null or no calendar date, Null included. It keeps a real date in
    // either order, and does nothing when the identification field is absent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh tab per case, so values set by one case do not reach the next.
        const auto tab = herbiers.module->GetTabEditions(0);
        for (const auto& [column, value] : c.before) {
            auto field = tab->Item(QString::fromUtf8(column));
            if (!field) {
                // A column the herbarium tab lacks is added as a text field under that name with a
                // missing value, standing for another module's field that a host may add.
                tab->Add(QString::fromUtf8(column), ct_texte, Variant::missing(), QString(), QString::fromUtf8(column));
                field = tab->Item(QString::fromUtf8(column));
            }
            field->setValue(value);
        }
        // The changed field is found by its column, and the last match wins. The index stays -1
        // when none matches, and the ASSERT then stops the case.
        qint16 index = -1;
        for (qint16 i = 0; i < tab->count(); ++i) {
            if (tab->Item(i)->Champ() == QString::fromUtf8(c.changed))
                index = i;
        }
        ASSERT_GE(index, 0);
        tab->Item(index)->setValue(c.value);
        const qint16 asked = index;
        // The index goes in by reference and must come back the same. The answer is False even
        // when another field was filled.
        EXPECT_FALSE(herbiers.module->CancelEdition(tab, index));
        EXPECT_EQ(index, asked);
        EXPECT_EQ(tab->Item(QString::fromUtf8(c.watched))->value(), c.expected);
    }
    // A field past the last one, or no tab, changes nothing.
    const auto tab = herbiers.module->GetTabEditions(0);
    // 30 lies past the twelve fields.
    qint16 past = 30;
    EXPECT_FALSE(herbiers.module->CancelEdition(tab, past));
    // A null tab is answered with False as well.
    EXPECT_FALSE(herbiers.module->CancelEdition(nullptr, past));
}

// The photographs' and the inventories' current key, read and set on the recordset the
// host hands over.
TEST_F(PluginModules, KeysOfTheCurrentRecordFollowTheRecordset)
{
    const qint32 individual = addIndividual();
    // Three rows in each table, keyed 1 to 3 since both tables start empty in the new base.
    for (int i = 1; i <= 3; ++i) {
        host.database->Execute(QStringLiteral("INSERT INTO Images ([ID Individus], [Nom de Fichier], [Date Photo], [ID Photographe]) "
                                              "VALUES (%1, \"photo%2.jpg\", \"2024/05/17\", 1)")
                                   .arg(individual)
                                   .arg(i),
                               db::dbFailOnError);
        host.database->Execute(QStringLiteral("INSERT INTO Inventaires ([ID Individus], [ID Parcelle], [ID Observateur], "
                                              "[Date Inventaire]) VALUES (%1, 3, 1, \"2024/05/17\")")
                                   .arg(individual),
                               db::dbFailOnError);
    }
    const ConnectedLibrary images = connect("Vistrel");
    const ConnectedLibrary inventaires = connect("Parcelor");
    ASSERT_TRUE(images.module && inventaires.module);
    auto& photographs = moduleOf<vistrel::Vistrel>(images);
    auto& plots = moduleOf<parcelor::Parcelor>(inventaires);

    // Before any recordset: 0, and positioning changes nothing.
    EXPECT_EQ(photographs.IDimage(), 0);
    // Before any recordset, both keys read 0 and moving to a key does nothing.
    EXPECT_EQ(plots.IDcurrent(), 0);
    photographs.MoveToImage(2);
    plots.setIDcurrent(2);
    EXPECT_EQ(photographs.IDimage(), 0);
    EXPECT_EQ(plots.IDcurrent(), 0);

    const auto imageRows = host.database->OpenRecordset(QStringLiteral("Images"), db::dbOpenTable);
    const auto plotRows = host.database->OpenRecordset(QStringLiteral("Inventaires"), db::dbOpenTable);
    // Handing the recordsets over puts each module on its first record, key 1. Vistrel keeps the
    // pointer in its public rsImages.
    images.module->setRecordset(imageRows);
    inventaires.module->setRecordset(plotRows);
    EXPECT_EQ(photographs.rsImages, imageRows);
    EXPECT_EQ(photographs.IDimage(), 1);
    EXPECT_EQ(plots.IDcurrent(), 1);

    // MoveToImage moves the recordset that was handed over, as the file name read from imageRows
    // then shows photo3.jpg.
    photographs.MoveToImage(3);
    plots.setIDcurrent(2);
    EXPECT_EQ(photographs.IDimage(), 3);
    EXPECT_EQ(imageRows->Fields(QStringLiteral("Nom de Fichier")).Value().toString(), QStringLiteral("photo3.jpg"));
    EXPECT_EQ(plots.IDcurrent(), 2);

    // A key without record leaves the recordset past its last record.
    photographs.MoveToImage(9);
    // A key without a record leaves both recordsets at their end. The keys then read 0, and a
    // later move still finds record 2.
    plots.setIDcurrent(-1);
    EXPECT_TRUE(imageRows->IsEOF());
    EXPECT_TRUE(plotRows->IsEOF());
    EXPECT_EQ(photographs.IDimage(), 0);
    EXPECT_EQ(plots.IDcurrent(), 0);
    photographs.MoveToImage(2);
    EXPECT_EQ(photographs.IDimage(), 2);

    // A recordset of another table: no key, and it does not move.
    photographs.rsImages = plotRows;
    plots.setIDcurrent(3);
    // With rsImages holding the Inventaires recordset, the image key reads 0, and MoveToImage(1)
    // leaves that recordset on its record 3.
    EXPECT_EQ(photographs.IDimage(), 0);
    photographs.MoveToImage(1);
    EXPECT_EQ(plots.IDcurrent(), 3);
    // Nor does a closed one raise.
    imageRows->Close();
    // A closed recordset handed over makes the key read 0 without a throw.
    inventaires.module->setRecordset(imageRows);
    plots.setIDcurrent(1);
    EXPECT_EQ(plots.IDcurrent(), 0);
}

// A two-by-two table given as a list of rows, with its first cell chosen. "Nom de Fichier" there
// makes it the header the SYNTHESE events act on.
Variant table2x2(const QString& first)
{
    return Variant(QVariant(QVariantList{QVariant(QVariantList{first, QStringLiteral("b")}),
                                         QVariant(QVariantList{QStringLiteral("c"), QStringLiteral("d")})}));
}

TEST_F(PluginModules, ImagesAnswerEventsByTheirExactName)
{
    const ConnectedLibrary images = connect("Vistrel");
    ASSERT_TRUE(images.module);
    const Variant header = table2x2(QStringLiteral("Nom de Fichier"));
    const Variant blanked = table2x2(QString());
    const Variant other = table2x2(QStringLiteral("Nom"));
    struct Case
    {
        const char* event;
        Variant argument;
        bool opensDialog;
        Variant after;
    };
    // MenuFichier opens the dialog only when the argument reads as 1, including text read from its
    // start ("1abc"). It does not for 2, 0.5, empty text, letters, Null, nothing or a table. Event
    // names keep their case. Events starting with SYNTHESE blank a "Nom de Fichier" header cell
    // and leave other tables and plain values alone; every other argument comes back as it was.
    const Case cases[] = {
        {"MenuFichier", 1, true, 1},
        {"MenuFichier", 1.0, true, 1.0},
        {"MenuFichier", Variant("1"), true, Variant("1")},
        {"MenuFichier", Variant("  1"), true, Variant("  1")},
        {"MenuFichier", Variant("1.00"), true, Variant("1.00")},
        {"MenuFichier", Variant("1abc"), true, Variant("1abc")},
        {"MenuFichier", 2, false, 2},
        {"MenuFichier", 0.5, false, 0.5},
        {"MenuFichier", Variant(""), false, Variant("")},
        {"MenuFichier", Variant("abc"), false, Variant("abc")},
        {"MenuFichier", kNull, false, kNull},
        {"MenuFichier", Variant(), false, Variant()},
        {"MenuFichier", header, false, header},
        {"menufichier", 1, false, 1},
        {"SYNTHESE", header, false, blanked},
        {"SYNTHESE", other, false, other},
        {"SYNTHESE", Variant("Nom de Fichier"), false, Variant("Nom de Fichier")},
        {"SYNTHESE", kNull, false, kNull},
        {"SYNTHESE_10", header, false, blanked},
        {"SYNTHESEX", header, false, blanked},
        {"synthese", header, false, header},
        {"OLEFiles", header, false, header},
        {"ADD_ITEM", 1, false, 1},
        {"EDIT_ITEM", header, false, header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.argument.toString().toStdString());
        // The host's recorded wizard tabs are cleared so that each case counts only its own
        // dialog.
        host.wizardTabs.clear();
        Variant argument = c.argument;
        EXPECT_FALSE(images.module->RaiseEvents(QString::fromUtf8(c.event), argument));
        EXPECT_EQ(host.wizardTabs.size(), c.opensDialog ? 1 : 0);
        EXPECT_EQ(argument, c.after);
        EXPECT_EQ(argument.value(), c.after.value());
    }
}

TEST_F(PluginModules, TheFolderDialogRunsTheWizardOnOneOrderedList)
{
    const ConnectedLibrary images = connect("Vistrel");
    ASSERT_TRUE(images.module);
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        host.wizardTabs.clear();
        // The host's answer to the wizard. The argument must come back as 1 whether the wizard
        // finishes or not.
        host.wizardAnswer = finished;
        Variant argument(1);
        EXPECT_FALSE(images.module->RaiseEvents(QStringLiteral("MenuFichier"), argument));
        ASSERT_EQ(host.wizardTabs.size(), 1);
        const Tabedition& tab = *host.wizardTabs.first();
        EXPECT_EQ(tab.caption, QStringLiteral("Répertoires Images"));
        ASSERT_EQ(tab.count(), 1);
        const auto field = tab.Item(0);
        EXPECT_EQ(field->caption, QStringLiteral("Sélection"));
        EXPECT_EQ(field->ctype, ct_lscheck);
        EXPECT_EQ(field->Champ(), QStringLiteral("Path"));
        EXPECT_EQ(field->Txthelp, QStringLiteral("Sélectionnez et ordonnez les chemins où rechercher les images"));
        // cf_Ordered alone: the user orders the folders as well as picking them.
        EXPECT_EQ(field->Flags, qint32(cf_Ordered));
        EXPECT_EQ(field->value(), Variant(QString()));
        // One empty entry: the module keeps no folder list.
        EXPECT_EQ(field->LsArray, Variant(QVariant(QVariantList{QVariant(QVariantList{QString()})})));
        // The field links back to the Images module that opened the dialog.
        EXPECT_EQ(field->Connexion.lock(), images.module);
        EXPECT_EQ(argument, Variant(1));
    }
}

TEST(SplitListString, GivesTheItemsOfAListFieldAndTidiesTheText)
{
    const Variant none;
    // Builds the expected one-column table from items, in the shape SplitListString returns.
    const auto rows = [](std::initializer_list<const char*> items) {
        QVariantList column;
        for (const char* item : items)
            column << QString::fromUtf8(item);
        return Variant(QVariant(QVariantList{QVariant(column)}));
    };
    // Each list begins with an empty item, and trailing separators are dropped from the text.
    // "a;;;b" keeps one empty item and becomes "a;;b". Text of separators only gives an empty
    // Variant, while empty text gives the lone empty item.
    const struct
    {
        const char* text;
        Variant expected;
        const char* after;
    } cases[] = {
        {"a;;b;", rows({"", "a", "b"}), "a;b"},
        {";;;", none, ""},
        {"", rows({""}), ""},
        {"a", rows({"", "a"}), "a"},
        {"a;;;b", rows({"", "a", "", "b"}), "a;;b"},
        {";a;;;;", rows({"", "", "a"}), ";a"},
        {"Forêt;Prairie", rows({"", "Forêt", "Prairie"}), "Forêt;Prairie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is passed by reference and tidied in place.
        QString text = QString::fromUtf8(c.text);
        const Variant result = vistrel::SplitListString(text);
        EXPECT_EQ(result.kind(), c.expected.kind());
        EXPECT_EQ(result.value(), c.expected.value());
        EXPECT_EQ(text, QString::fromUtf8(c.after));
    }
}

TEST_F(PluginModules, ImagesTellTheHostTheirFileTypesAtEveryConnection)
{
    // Each connection makes these calls in this order: "mdbase", then one call per image extension
    // (jpg, jpeg, jif) for the "Nom de Fichier" column.
    const QStringList connection = {QStringLiteral("mdbase"), QStringLiteral("OLEFiletype Images.Nom de Fichier jpg"),
                                    QStringLiteral("OLEFiletype Images.Nom de Fichier jpeg"),
                                    QStringLiteral("OLEFiletype Images.Nom de Fichier jif")};
    const ConnectedLibrary first = connect("Vistrel");
    EXPECT_EQ(host.calls, connection);
    host.calls.clear();
    const ConnectedLibrary second = connect("Vistrel");
    EXPECT_EQ(host.calls, connection);
    ASSERT_TRUE(first.module && second.module);
    // Connecting twice gives two distinct module objects, and each connection repeats the calls.
    EXPECT_NE(first.module, second.module);
    EXPECT_EQ(first.module->NomModule(), QStringLiteral("Images"));
    EXPECT_EQ(first.module->GetTabEditions(0)->count(), 6);

    // A host whose database fails still gets the file types, and the module connects.
    host.calls.clear();
    // With the database failing, Vistrel still connects and still declares its file types.
    host.databaseFails = true;
    const ConnectedLibrary failing = connect("Vistrel");
    EXPECT_TRUE(failing.module);
    EXPECT_EQ(host.calls, connection);
}

TEST_F(PluginModules, HerbiersAndInventoriesRefuseAHostThatCannotGiveItsDatabase)
{
    // With the database failing, Herbiers and Inventaires refuse the connection after a single
    // "mdbase" call, and the reason says the base does not answer.
    host.databaseFails = true;
    for (const char* name : {"Sorbanel", "Parcelor"}) {
        SCOPED_TRACE(name);
        host.calls.clear();
        const ConnectedLibrary refused = connectLibrary(QString::fromLatin1(name), &host);
        EXPECT_FALSE(refused.module);
        EXPECT_TRUE(refused.reason.contains(QStringLiteral("la base ne répond pas"))) << refused.reason.toStdString();
        EXPECT_EQ(host.calls, QStringList{QStringLiteral("mdbase")});
    }
    // Without a host at all, they refuse too rather than fail later.
    for (const char* name : {"Sorbanel", "Parcelor"}) {
        SCOPED_TRACE(name);
        // A null host is refused as well.
        EXPECT_FALSE(connectLibrary(QString::fromLatin1(name), nullptr).module);
    }
}

// Through the host of their library's latest connection: another library connected
// later with another host keeps its own.
TEST_F(PluginModules, HerbiersAndInventoriesAskTheHostToEditARecord)
{
    const ConnectedLibrary herbiers = connect("Sorbanel");
    const ConnectedLibrary inventaires = connect("Parcelor");
    ASSERT_TRUE(herbiers.module && inventaires.module);
    // A second host, used only by the Vistrel connection.
    RecordingHost other;
    const ConnectedLibrary images = connectLibrary(QStringLiteral("Vistrel"), &other);
    ASSERT_TRUE(images.module);
    host.calls.clear();
    other.calls.clear();
    qint32 id = 5;
    // iedit passes the request to the host as "EditItem <module> <id>" and answers empty text; the
    // other host gets nothing.
    EXPECT_TRUE(moduleOf<sorbanel::Sorbanel>(herbiers).iedit(id).isEmpty());
    id = 6;
    EXPECT_TRUE(moduleOf<parcelor::Parcelor>(inventaires).iedit(id).isEmpty());
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("EditItem Herbiers 5"), QStringLiteral("EditItem Inventaires 6")}));
    EXPECT_TRUE(other.calls.isEmpty());
    Variant argument(1);
    // The Images wizard goes to its own host, and the first host keeps its two calls.
    images.module->RaiseEvents(QStringLiteral("MenuFichier"), argument);
    EXPECT_EQ(other.calls, QStringList{QStringLiteral("Wizard")});
    EXPECT_EQ(host.calls.size(), 2);
}

// A host without database, as a program without window connects them: every member
// answers its empty value.
TEST_F(PluginModules, AHostWithoutDatabaseLeavesEveryMemberWorking)
{
    // With no database at all, each library still connects, builds a tab of more than five fields,
    // answers False to CancelEdition and to MenuFichier, and accepts a null recordset.
    host.database = nullptr;
    for (const char* name : {"Vistrel", "Sorbanel", "Parcelor"}) {
        SCOPED_TRACE(name);
        const ConnectedLibrary library = connect(name);
        ASSERT_TRUE(library.module);
        cxAddin& module = *library.module;
        const auto tab = module.GetTabEditions(0);
        ASSERT_TRUE(tab);
        EXPECT_GT(tab->count(), 5);
        qint16 index = 4;
        EXPECT_FALSE(module.CancelEdition(tab, index));
        Variant argument(1);
        EXPECT_FALSE(module.RaiseEvents(QStringLiteral("MenuFichier"), argument));
        module.setRecordset(nullptr);
    }
    // Without a recordset the image key reads 0, and setting the inventory key changes nothing.
    const ConnectedLibrary images = connect("Vistrel");
    const ConnectedLibrary inventaires = connect("Parcelor");
    EXPECT_EQ(moduleOf<vistrel::Vistrel>(images).IDimage(), 0);
    moduleOf<parcelor::Parcelor>(inventaires).setIDcurrent(4);
    EXPECT_EQ(moduleOf<parcelor::Parcelor>(inventaires).IDcurrent(), 0);
}

} // namespace
} // namespace addinstest
