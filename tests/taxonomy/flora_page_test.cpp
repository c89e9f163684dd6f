// The HTML flora on real bases: the exact page, synonyms, escaping, the file and its
// opening.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "support/recording_opener.h"
#include "support/scripted_messages.h"
#include "taxon_fixture.h"
#include "taxonomy/flora_page.h"

namespace {

using namespace taxontest;

const FloraFacts kFacts = {QStringLiteral("Ombrelys"), QVersionNumber(2, 1, 7), QStringLiteral("/data/Flore <test>.obx"),
                           QStringLiteral("2026/12/14 08:00:00")};

// The page around its grouping text, as written for the title and heading given.
QString pageAround(const QString& title, const QString& heading, const QString& grouping)
{
    return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                          "<html>\r\n<head>\r\n\t<meta content=\"text/html; charset=UTF-8\"\r\n"
                          "\thttp-equiv=\"content-type\">\r\n<title>")
        + title
        + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<p style=\"margin-left: 0px; font-style: italic; "
                         "text-align: right; height: 0px; color: rgb(0, 0, 255);\"><font size=\"-1\">Ombrelys, ver. "
                         "2.1.7, DataBase: /data/Flore &lt;test&gt;.obx (2026/12/14 08:00:00)</font></p>\r\n"
                         "<hr style=\"width: 100%; height: 2px;\">\r\n<p style=\"margin-left: 0px; "
                         "text-decoration: underline; font-weight: bold;\" > <font size=\"+2\">")
        + heading + QStringLiteral("</font></p>\r\n") + grouping + QStringLiteral("\r\n</body>\r\n</html>");
}

const QString kP0 = QStringLiteral("<p style=\"margin-left: 0px; text-decoration: font-weight: bold;\" ><font size=\"+2\">\r\n");
const QString kP1 = QStringLiteral(
    "<p style=\"margin-left: 30px; text-decoration: underline; font-weight: bold;\" ><font size=\"+1\">\r\n");
const QString kP2 = QStringLiteral("<p style=\"margin-left: 60px; \" ><font size=\"+0\">\r\n");
const QString kP3 = QStringLiteral("<p style=\"margin-left: 90px; text-decoration: underline;\" ><font size=\"-1\">\r\n");

// One family F with two genera, G1 without species and G2 after it with one species S.
struct SmallFlora : ::testing::Test
{
    TempBase t;
    Cl_Taxon model{t.base};
    qint32 F = addTaxon(t, "Fabaceae", 1, 0, "Fabaceae", "Lindl.");
    qint32 G2 = addTaxon(t, "Lotus", 2, F, "Lotus", "L.");
    qint32 G1 = addTaxon(t, "Acacia", 2, F, "Acacia", "Mill.");
    qint32 S = addTaxon(t, "corniculatus", 3, G2, "Lotus corniculatus", "L.");
};

TEST_F(SmallFlora, TheWholeFloraIsTheExactPage)
{
    FloraPage flora(model, *t.base);
    QList<bool> shown;
    QStringList reports;
    const FloraProgress progress{[&](bool show) { shown << show; },
                                 [&](int percent, const QString& text) {
                                     reports << QString::number(percent) + u' ' + text;
                                 }};
    const QString grouping = QStringLiteral("\r\n") + kP0 + QStringLiteral("Fabaceae Lindl.<br>\r\n</font></p>\r\n") + kP1
        + QStringLiteral("Acacia Mill.<br>\r\n<br>Lotus L.<br>\r\n</font></p>\r\n") + kP2
        + QStringLiteral("Lotus corniculatus L.<br>\r\n</font></p>");
    EXPECT_EQ(flora.PageFlore(0, kFacts, progress),
              pageAround(QStringLiteral("Flore complète"), QStringLiteral("Flore complète"), grouping));
    EXPECT_EQ(shown, (QList<bool>{true, false}));
    EXPECT_EQ(reports, (QStringList{QStringLiteral("0 Récursivité"), QStringLiteral("100 Regroupement des Taxons"),
                                    QStringLiteral("0 Récursivité"), QStringLiteral("50 Regroupement des Taxons"),
                                    QStringLiteral("100 Regroupement des Taxons"), QStringLiteral("0 Récursivité"),
                                    QStringLiteral("100 Regroupement des Taxons")}));
    // A taxon's page lists what is under it only.
    EXPECT_EQ(flora.PageFlore(G2, kFacts),
              pageAround(QStringLiteral("Genre: Lotus L."), QStringLiteral("Genre: Lotus L."),
                         QStringLiteral("\r\n") + kP2 + QStringLiteral("Lotus corniculatus L.<br>\r\n</font></p>")));
}

// A flora of some fifty taxa over every rank, with synonym chains (one ending on a
// missing taxon, one coming back on itself), taxa without a name, a genus whose hierarchy
// columns disagree with its family's, texts to escape and families with nothing under
// them. Its page is kept as written by the program when it was first checked, byte for
// byte.
struct WideFlora : ::testing::Test
{
    TempBase t;
    Cl_Taxon model{t.base};

    void SetUp() override
    {
        std::vector<qint32> species;
        for (int f = 0; f < 6; ++f) {
            const QByteArray family = "Famille" + QByteArray::number((f * 5) % 6) + (f == 2 ? "<&>" : "");
            const qint32 F = addTaxon(t, family.constData(), 1, 0, family.constData(), f % 2 ? "Juss." : nullptr);
            for (int g = 0; g < f % 4; ++g) {
                const QByteArray genus = "Génus" + QByteArray::number(f) + "x" + QByteArray::number(3 - g);
                const qint32 G = addTaxon(t, genus.constData(), 2, F, genus.constData(), "L.");
                for (int s = 0; s < 1 + (f + g) % 5; ++s) {
                    const QByteArray full = genus + " épithète" + QByteArray::number((s * 7) % 5);
                    const qint32 S = addTaxon(t, full.constData(), 3, G, full.constData(), s % 3 ? "Mill." : "\"Ö\"");
                    species.push_back(S);
                    for (int i = 0; i < s % 3; ++i) {
                        const QByteArray infra = full + " var. " + QByteArray::number(i);
                        addTaxon(t, infra.constData(), 4, S, infra.constData(), "DC.");
                    }
                }
            }
        }
        // Synonyms: a chain of two, a chain to a taxon that is not there, a loop.
        t.set(kTaxons, species.at(1), {{"ID Valid", species.at(2)}});
        t.set(kTaxons, species.at(2), {{"ID Valid", species.at(3)}});
        t.set(kTaxons, species.at(4), {{"ID Valid", 99999}});
        t.set(kTaxons, species.at(5), {{"ID Valid", species.at(6)}});
        t.set(kTaxons, species.at(6), {{"ID Valid", species.at(5)}});
        t.set(kTaxons, species.at(7), {{"Nom Complet", QVariant()}});
        // A genus filed under a family it does not name as its own.
        const qint32 stray = addTaxon(t, "Errans", 2, species.at(8), "Errans", "Hook.");
        t.set(kTaxons, stray, {{"ID Famille", stray}});
    }
};

TEST_F(WideFlora, TheWholeFloraIsThePageKept)
{
    FloraPage flora(model, *t.base);
    QFile kept(QStringLiteral(OMBREL_FLORA_REFERENCE));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QString page = flora.PageFlore(0, kFacts);
    EXPECT_EQ(page.toUtf8(), kept.readAll());
}

using FloraOfRosa = TaxonFixture;

// Synonyms stand at their place with their final valid taxon, as the model names them;
// an infraspecific taxon has nothing under it.
TEST_F(FloraOfRosa, SynonymsAndInfraspecificTaxa)
{
    FloraPage flora(*model, *t.base);
    const auto listed = [&](qint32 id) { return model->NomTaxon(id, 4) + QStringLiteral("<br>\r\n"); };
    EXPECT_EQ(listed(arvensis), QStringLiteral("Rosa arvensis Huds. = Rosa canina L.<br>\r\n"));
    EXPECT_EQ(flora.RegroupementTaxons(genus), QStringLiteral("\r\n") + kP2 + listed(species) + QStringLiteral("</font></p>")
                                                   + QStringLiteral("\r\n") + kP3 + listed(infra)
                                                   + QStringLiteral("</font></p>\r\n") + kP2 + listed(arvensis)
                                                   + listed(canina) + listed(repens) + QStringLiteral("</font></p>"));

    EXPECT_EQ(flora.PageFlore(repens, kFacts),
              pageAround(QStringLiteral("Espèce: Rosa repens Scop."),
                         QStringLiteral("Espèce: Rosa repens Scop. = Rosa canina L."), QString()));
    EXPECT_EQ(flora.PageFlore(infra, kFacts),
              pageAround(QStringLiteral("Taxon infraspécifique: Rosa alba var. alba"),
                         QStringLiteral("Taxon infraspécifique: Rosa alba var. alba"), QString()));
}

// Names, authors and paths are escaped, so that the page stays valid HTML.
TEST_F(FloraOfRosa, TextsAreEscapedAndThePageIsValidHtml)
{
    const qint32 odd = addTaxon(t, "<b>Odd\"aceae", 1, 0, "<b>Odd\"aceae", "Hook. & Arn.");
    addTaxon(t, "Œnothera", 2, odd, "Œnothera", "L.");
    FloraPage flora(*model, *t.base);
    const QString page = flora.PageFlore(odd, kFacts);
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Famille: &lt;b&gt;Odd&quot;aceae Hook. &amp; Arn.</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("\">\r\nŒnothera L.<br>\r\n")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>")));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is missing";
    support::TempFolder folder;
    const QString path = WriteFloraPage(flora.PageFlore(0, kFacts), folder.path());
    ASSERT_FALSE(path.isEmpty());
    QProcess check;
    check.start(xmllint, {QStringLiteral("--html"), QStringLiteral("--noout"), path});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0);
    EXPECT_EQ(check.readAllStandardError(), QByteArray());
}

// Each export writes the page of its own time over the last one, in UTF-8, and opens it;
// a page that cannot be written opens nothing and says so.
TEST_F(FloraOfRosa, ExportsWriteThePageAndOpenIt)
{
    support::RecordingOpener opener;
    support::TempFolder folder;
    const QString cache = folder.file(QStringLiteral("cache"));
    const auto readBack = [&] {
        QFile file(QDir(cache).filePath(QStringLiteral("tmp.html")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    {
        FloraPage flora(*model, *t.base);
        ASSERT_TRUE(ExportFlora(flora, 0, kFacts, {}, cache));
        EXPECT_EQ(readBack(), flora.PageFlore(0, kFacts) + QStringLiteral("\r\n"));
        EXPECT_FALSE(readBack().contains(QStringLiteral("Pâquerette")));
    }
    addTaxon(t, "Pâquerette", 1, 0, "Pâquerette", "Œder");
    {
        FloraPage flora(*model, *t.base);
        ASSERT_TRUE(ExportFlora(flora, 0, kFacts, {}, cache));
        EXPECT_TRUE(readBack().contains(QStringLiteral("Pâquerette Œder<br>")));
    }
    const QUrl page = QUrl::fromLocalFile(QDir(cache).filePath(QStringLiteral("tmp.html")));
    EXPECT_EQ(opener.opened, (QList<QUrl>{page, page}));

    opener.opened.clear();
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    const QString blocked = folder.file(QStringLiteral("a file"));
    QFile plain(blocked);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    FloraPage flora(*model, *t.base);
    EXPECT_FALSE(ExportFlora(flora, 0, kFacts, {}, blocked + QStringLiteral("/cache")));
    EXPECT_TRUE(opener.opened.isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).icon(), desktop::vbCritical);
    EXPECT_TRUE(messages.messages().at(0).prompt.contains(blocked));
}

// A page written that no browser takes is named to the user by its file.
TEST_F(FloraOfRosa, APageNoBrowserTakesIsNamed)
{
    support::RecordingOpener opener;
    opener.answer = false;
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    support::TempFolder folder;
    FloraPage flora(*model, *t.base);
    EXPECT_FALSE(ExportFlora(flora, 0, kFacts, {}, folder.path()));
    const QString page = QDir(folder.path()).filePath(QStringLiteral("tmp.html"));
    EXPECT_TRUE(QFile::exists(page));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(page)});
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).icon(), desktop::vbCritical);
    EXPECT_TRUE(messages.messages().at(0).prompt.contains(page)) << messages.messages().at(0).prompt.toStdString();
}

} // namespace
