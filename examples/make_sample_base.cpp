// Makes a small sample base: make_sample_base <path of a new .obx file>.
// The base is created and opened by the program's own opening sequence, so that it holds
// every table a first base holds, then a few taxa, localities, collectors, individuals
// and their identifications are written through the program's record saving.
#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/record_save.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_identity.h"
#include "platform/db/database.h"
#include "registry/registry_accessors.h"
#include "taxonomy/shared_models.h"

namespace {

struct Value
{
    const char* column; // UTF-8
    QVariant value;
};

// Adds a row with the values whose columns the table has; the new row's key, 0 on failure.
qint32 addRow(db::Recordset& table, const char* keyColumn, std::initializer_list<Value> values)
{
    table.AddNew();
    PendingRowGuard guard(table);
    for (const Value& value : values) {
        const QString column = QString::fromUtf8(value.column);
        try {
            table.Fields(column).setValue(value.value);
        } catch (const db::Error&) {
            std::fprintf(stderr, "column %s skipped\n", value.column);
        }
    }
    if (!SaveRecord(table, true)) {
        std::fprintf(stderr, "a row of %s was refused\n", keyColumn);
        return 0;
    }
    return table.Fields(QString::fromUtf8(keyColumn)).Value().toInt();
}

// Sets one column of the row whose key is id.
void setColumn(db::Recordset& table, qint32 id, const char* column, const QVariant& value)
{
    table.setIndex(QStringLiteral("PrimaryKey"));
    table.Seek(QStringLiteral("="), {id});
    if (table.NoMatch())
        return;
    table.Edit();
    PendingRowGuard guard(table);
    table.Fields(QString::fromUtf8(column)).setValue(value);
    SaveRecord(table, true);
}

qint32 addTaxon(db::Recordset& taxa, const char* name, const char* fullName, const char* authors, int rank,
                const qint32 (&ancestors)[3])
{
    static const char* const rankColumns[] = {"ID Famille", "ID Genre", "ID Espèce", "ID Infra"};
    const qint32 id = addRow(taxa, "ID Taxons",
                             {{"Taxon", QString::fromUtf8(name)},
                              {"Nom Complet", QString::fromUtf8(fullName)},
                              {"Auteurs", QString::fromUtf8(authors)},
                              {"ID Famille", rank > 1 ? QVariant(ancestors[0]) : QVariant()},
                              {"ID Genre", rank > 2 ? QVariant(ancestors[1]) : QVariant()}});
    if (id)
        setColumn(taxa, id, rankColumns[rank - 1], id);
    return id;
}

qint32 addLocality(db::Recordset& places, const char* name, const QString& parentPath, const QString& parentName,
                   double longitude, double latitude, double altitude)
{
    const QString own = QString::fromUtf8(name);
    const qint32 id = addRow(places, "ID Localités",
                             {{"Localité", own},
                              {"LongDD", longitude},
                              {"LatDD", latitude},
                              {"Altitude", altitude},
                              {"ID Type", parentPath.isEmpty() ? 0 : int(parentPath.count(QLatin1Char('/'))) + 1},
                              {"Nom Entier", parentName.isEmpty() ? own : parentName + QStringLiteral(" - ") + own}});
    if (id) {
        const QString path = parentPath.isEmpty() ? QString::number(id) : parentPath + QLatin1Char('/') + QString::number(id);
        setColumn(places, id, "CodeRegion", path);
    }
    return id;
}

bool fill(SharedModels& models)
{
    db::Recordset& taxa = *models.RefrsTaxon();
    const qint32 fagaceae = addTaxon(taxa, "Fagaceae", "Fagaceae", "Dumort.", 1, {0, 0, 0});
    const qint32 quercus = addTaxon(taxa, "Quercus", "Quercus", "L.", 2, {fagaceae, 0, 0});
    const qint32 robur = addTaxon(taxa, "robur", "Quercus robur", "L.", 3, {fagaceae, quercus, 0});
    const qint32 petraea = addTaxon(taxa, "petraea", "Quercus petraea", "(Matt.) Liebl.", 3, {fagaceae, quercus, 0});
    const qint32 fagus = addTaxon(taxa, "Fagus", "Fagus", "L.", 2, {fagaceae, 0, 0});
    const qint32 sylvatica = addTaxon(taxa, "sylvatica", "Fagus sylvatica", "L.", 3, {fagaceae, fagus, 0});

    db::Recordset& places = *models.RefrsLocs();
    const qint32 massif = addLocality(places, "Massif forestier", QString(), QString(), 2.65, 48.40, 120);
    const QString massifPath = QString::number(massif);
    addLocality(places, "Placette 1", massifPath, QStringLiteral("Massif forestier"), 2.651, 48.402, 125);
    addLocality(places, "Placette 2", massifPath, QStringLiteral("Massif forestier"), 2.662, 48.396, 131);

    db::Recordset& people = *models.RefrsColl();
    const qint32 first = addRow(people, "ID Collecteurs",
                                {{"Collecteur", QStringLiteral("Équipe de terrain")},
                                 {"Initiales", QStringLiteral("ET")},
                                 {"Bot", true},
                                 {"Organisme", QStringLiteral("Herbier")}});
    addRow(people, "ID Collecteurs",
           {{"Collecteur", QStringLiteral("Stagiaire")}, {"Initiales", QStringLiteral("ST")}, {"Bot", false}});

    const auto individuals = ModuleRecordset(QStringLiteral("Individus"));
    const auto identifications = ModuleRecordset(QStringLiteral("Déterminations"));
    if (!individuals || !identifications) {
        std::fprintf(stderr, "the module tables are missing\n");
        return false;
    }
    const struct
    {
        qint32 taxon;
        const char* form;
    } plants[] = {{robur, "Phanérophyte"}, {petraea, "Phanérophyte"}, {sylvatica, "Chaméphyte"}};
    for (const auto& plant : plants) {
        const qint32 individual =
            addRow(*individuals, "ID Individus",
                   {{"Type Biologique", QString::fromUtf8(plant.form)}, {"Dominance", QStringLiteral("Abondant")}});
        if (!individual)
            return false;
        const qint32 identification =
            addRow(*identifications, "ID Déterminations",
                   {{"ID Individus", individual},
                    {"KeyParent", QString::number(individual) + QStringLiteral("-Individus")},
                    {"ID Taxons", plant.taxon},
                    {"Date Détermination", QStringLiteral("2024/05/17")},
                    {"ID Déterminateur", first},
                    {"Notes", QStringLiteral("Exemple")}});
        setColumn(*individuals, individual, "ID Déterminations", identification);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramIdentity(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_base <new base.obx>\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists already\n", argv[1]);
        return 1;
    }
    // The opening records its base in the settings file: not in the user's own.
    QTemporaryDir settings;
    qputenv("OMBREL_CONFIG_DIR", settings.path().toUtf8());

    bool done = false;
    try {
        db::CreateDatabase(path)->Close();
        MDIForm1 window;
        window.BaseFile = path;
        done = window.LoadDataBase() && window.SharedObjects() && fill(*window.SharedObjects());
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    }
    if (!done) {
        std::fprintf(stderr, "the sample base could not be made\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
