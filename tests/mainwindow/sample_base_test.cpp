// The sample base for newcomers: what it holds, and that it is made and opened by the
// program's own sequence.
#include <QFile>
#include <QImage>

#include "images/exif.h"
#include "mainwindow_fixture.h"
#include "platform/imaging/exif_block.h"
#include "registry/descriptor_upkeep.h"
#include "registry/properties.h"
#include "sample_base.h"

namespace mainwindowtest {
namespace {

// Each row of a query as its values joined by "|".
QStringList rowsOf(const QString& sql)
{
    QStringList rows;
    const auto rs = MainDB()->OpenRecordset(sql);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->FieldCount(); ++i)
            values << rs->Fields(i).Value().toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

TEST(SampleBase, HoldsTaxaLocalitiesCollectorsAndIdentifiedIndividuals)
{
    // The inventories and specimens belong to the plug-ins beside the program.
    support::OpenBase base(QStringLiteral("base.obx"), support::Plugins::Program);
    ASSERT_TRUE(base.opened());
    ASSERT_TRUE(FillSampleRecords(*base.window().SharedObjects()));
    Base& host = base.window();

    // Rank of each taxon, and its family.
    QStringList taxa;
    for (const QString& id : rowsOf(QStringLiteral("SELECT [ID Taxons] FROM Taxons ORDER BY [ID Taxons]")))
        taxa << host.Taxon(id.toInt(), ftordre) + QLatin1Char(' ') + host.Taxon(id.toInt()) + QStringLiteral(" (")
                    + host.Taxon(id.toInt(), ftfamille) + QLatin1Char(')');
    EXPECT_EQ(taxa, (QStringList{
                        QStringLiteral("Famille Fagaceae (Fagaceae)"),
                        QStringLiteral("Genre Quercus (Fagaceae)"),
                        QStringLiteral("Espèce Quercus robur (Fagaceae)"),
                        QStringLiteral("Espèce Quercus petraea (Fagaceae)"),
                        QStringLiteral("Genre Fagus (Fagaceae)"),
                        QStringLiteral("Espèce Fagus sylvatica (Fagaceae)"),
                    }));

    // A country, a region in it and a site in the region, with their coordinates.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT [ID Type], [Nom Entier], LongDD, LatDD FROM Localités ORDER BY [ID Localités]")),
              (QStringList{QStringLiteral("0|France|2.35|46.6"), QStringLiteral("1|France - Bretagne|-2.9|48.1"),
                           QStringLiteral("2|Bretagne - Forêt de Paimpont|-2.2456|48.0186")}));
    const QStringList paths = rowsOf(QStringLiteral("SELECT CodeRegion FROM Localités ORDER BY [ID Localités]"));
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(paths[1], paths[0] + QStringLiteral("/2"));
    EXPECT_EQ(paths[2], paths[1] + QStringLiteral("/3"));

    EXPECT_EQ(rowsOf(QStringLiteral("SELECT Collecteur, Initiales FROM Collecteurs ORDER BY [ID Collecteurs]")),
              (QStringList{QStringLiteral("Équipe de terrain|ET"), QStringLiteral("Stagiaire|ST")}));

    // Each individual points to its identification, which names the individual, a species
    // and the first collector.
    const QStringList identified = rowsOf(QStringLiteral(
        "SELECT Individus.[ID Individus], Déterminations.KeyParent, Taxons.[Nom Complet], Collecteurs.Collecteur "
        "FROM ((Individus INNER JOIN Déterminations ON Individus.[ID Déterminations] = Déterminations.[ID Déterminations]) "
        "INNER JOIN Taxons ON Déterminations.[ID Taxons] = Taxons.[ID Taxons]) "
        "INNER JOIN Collecteurs ON Déterminations.[ID Déterminateur] = Collecteurs.[ID Collecteurs] "
        "WHERE Déterminations.[ID Individus] = Individus.[ID Individus] ORDER BY Individus.[ID Individus]"));
    EXPECT_EQ(identified, (QStringList{QStringLiteral("1|1-Individus|Quercus robur|Équipe de terrain"),
                                       QStringLiteral("2|2-Individus|Quercus petraea|Équipe de terrain"),
                                       QStringLiteral("3|3-Individus|Fagus sylvatica|Équipe de terrain")}));

    // Each individual stands in the site's plot through its own inventory, its current
    // locality; the two oaks have a specimen each.
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "SELECT Individus.[ID Individus], Inventaires.KeyParent, Localités.Localité, Inventaires.Identifiant "
                  "FROM (Individus INNER JOIN Inventaires ON Individus.[ID Inventaires] = Inventaires.[ID Inventaires]) "
                  "INNER JOIN Localités ON Inventaires.[ID Parcelle] = Localités.[ID Localités] "
                  "WHERE Inventaires.[ID Individus] = Individus.[ID Individus] ORDER BY Individus.[ID Individus]")),
              (QStringList{QStringLiteral("1|1-Individus|Forêt de Paimpont|P1-1"),
                           QStringLiteral("2|2-Individus|Forêt de Paimpont|P1-2"),
                           QStringLiteral("3|3-Individus|Forêt de Paimpont|P1-3")}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT [ID Individus], KeyParent, Référence, NbParts, Etat FROM Herbiers ORDER BY [ID Herbiers]")),
              (QStringList{QStringLiteral("1|1-Individus|101|2|Bon"), QStringLiteral("2|2-Individus|102|2|Bon")}));
    // A specimen needs its duplicates' herbaria: the list offers those the specimens name.
    const QString herbaria = GetProperty(QStringLiteral("Herbiers"), QStringLiteral("Duplicatas"), QStringLiteral("Descripteur"));
    for (const QString& named : rowsOf(QStringLiteral("SELECT Duplicatas FROM Herbiers")))
        EXPECT_TRUE(registry::DescriptorListHolds(herbaria, named)) << named.toStdString() << " in " << herbaria.toStdString();
    // The individuals' lists offer the values their records hold, in the order first met.
    const struct
    {
        QString column;
        QString list;
    } lists[] = {{QStringLiteral("Type Biologique"), QString::fromUtf8("Phanérophyte;Chaméphyte")},
                 {QStringLiteral("Dominance"), QStringLiteral("Abondant")}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.column.toStdString());
        const QString stored = GetProperty(QStringLiteral("Individus"), l.column, QStringLiteral("Descripteur"));
        EXPECT_EQ(stored, l.list);
        for (const QString& used : rowsOf(QStringLiteral("SELECT [%1] FROM Individus").arg(l.column)))
            EXPECT_TRUE(registry::DescriptorListHolds(stored, used)) << used.toStdString();
    }
}

// The maker's base opens again like any base, without a question; an existing file is
// never made again.
TEST(SampleBase, IsMadeByTheOpeningSequenceAndOpensAgain)
{
    support::TempFolder folder;
    support::ScopedEnvironment config("OMBREL_CONFIG_DIR", folder.path());
    const QString path = folder.file(QStringLiteral("Demo.obx"));
    ASSERT_TRUE(MakeSampleBase(path));
    EXPECT_FALSE(MainDB());

    EXPECT_FALSE(MakeSampleBase(path));
    EXPECT_FALSE(MakeSampleBase(folder.file(QStringLiteral("absent/Demo.obx"))));

    {
        support::ScriptedMessages messages;
        MDIForm1 window;
        window.BaseFile = path;
        ASSERT_TRUE(window.LoadDataBase());
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT Count(*) FROM Individus")), QStringList{QStringLiteral("3")});
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT Count(*) FROM Déterminations")), QStringList{QStringLiteral("3")});
        // The map beside the base, calibrated over the forest's site.
        EXPECT_EQ(rowsOf(QString::fromUtf8("SELECT Localité, ImageRegion FROM Localités WHERE [ID Type]=-1")),
                  QStringList{QStringLiteral("Carte de Paimpont|") + folder.file(QStringLiteral("Paimpont.png"))});
        EXPECT_EQ(QImage(folder.file(QStringLiteral("Paimpont.png"))).size(), QSize(800, 600));
        const QStringList edges = rowsOf(QString::fromUtf8(
            "SELECT LongDD, LatDD, SizeLongDD, SizeLatDD FROM Localités WHERE [ID Type]=-1"));
        ASSERT_EQ(edges.size(), 1);
        const QStringList e = edges.first().split(u'|');
        ASSERT_EQ(e.size(), 4);
        EXPECT_LT(e[0].toDouble(), -2.2456);
        EXPECT_GT(e[2].toDouble(), -2.2456);
        EXPECT_GT(e[1].toDouble(), 48.0186);
        EXPECT_LT(e[3].toDouble(), 48.0186);
        // The site's place is plain forest in the picture: nothing of the picture's own hides
        // the map's point there.
        const QImage picture(folder.file(QStringLiteral("Paimpont.png")));
        const int x = qRound((-2.2456 - e[0].toDouble()) / (e[2].toDouble() - e[0].toDouble()) * picture.width());
        const int y = qRound((e[1].toDouble() - 48.0186) / (e[1].toDouble() - e[3].toDouble()) * picture.height());
        for (int dy = -6; dy <= 6; ++dy) {
            for (int dx = -6; dx <= 6; ++dx)
                EXPECT_EQ(picture.pixelColor(x + dx, y + dy), picture.pixelColor(x + 10, y + 10)) << dx << "," << dy;
        }

        // The first oak's photograph beside the base, found in the folder the base declares,
        // with its shooting date.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT [ID Individus], KeyParent, [Nom de Fichier] FROM Images")),
                  QStringList{QStringLiteral("1|1-Individus|Quercus-robur-P1-1.jpg")});
        for (const char* name : {"ImagePaths", "ImagePathsValue"})
            EXPECT_EQ(GetProperty(QStringLiteral("Images"), QString::fromLatin1(name), QStringLiteral("Paths")),
                      folder.path())
                << name;
        const QString photo = folder.file(QStringLiteral("Quercus-robur-P1-1.jpg"));
        EXPECT_EQ(QImage(photo).size(), QSize(320, 240));
        imaging::ExifBlock exif;
        ASSERT_TRUE(exif.read(photo));
        const std::optional<imaging::ExifItem> taken = exif.item(quint32(images::kDateTimeOriginal));
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->bytes, QByteArray("2024:05:17 10:42:00", 20));
    }
    TabAddins.clear();
    ColAddin.Clear();
}

} // namespace
} // namespace mainwindowtest
