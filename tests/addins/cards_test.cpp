// The photographs module's cards, asked of the real library through the program's loader
// on a base of the registry holding "Images" rows, with slides stored by the program's
// thumbnail store in the base or in its side file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "images/thumbnail_store.h"
#include "platform/db/database.h"
#include "recording_host.h"
#include "registry/host_services.h"
#include "support/context_base.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "vistrel/vistrel_module.h"

namespace addinstest {
namespace {

// A host that names two botanists and fails for a third.
class CardsHost : public RecordingHost
{
public:
    // Records each call, then answers by key: 9 throws, 7 gives a name full of HTML-special
    // characters that the card must escape, 4 gives "Dupont", and any other key, 0 and 5 among
    // them, gives an empty name. Case 4 of EachLineThatCannotBeMadeIsLeftOut relies on the throw
    // to see the photographer line dropped while the event still answers.
    QString Botaniste(qint32 IDBotaniste, fbotaniste formatb) override
    {
        calls << QStringLiteral("Botaniste %1 %2").arg(IDBotaniste).arg(formatb);
        if (IDBotaniste == 9)
            throw std::runtime_error("botanist unreadable");
        if (IDBotaniste == 7)
            return QStringLiteral("O'Brien & <Fils>");
        return IDBotaniste == 4 ? QStringLiteral("Dupont") : QString();
    }
};

// The embedded zero byte means a copy that treated the slide as text would stop early and fail the
// byte comparisons with the written slide files.
const QByteArray kSlide1 = QByteArrayLiteral("\xFF\xD8\xFF\xE0 slide one \x00\x01\xFF\xD9");
// Stored for photo3.jpg. The cards still write it out unchanged as a slide, so its content's
// format is not checked.
const QByteArray kSlide3 = QByteArrayLiteral("not a JPEG at all");

// An unreadable or missing file gives an empty array, which never equals either slide, so a
// missing slide simply fails the comparison.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and system entries are listed too, so any stray file left in a watched folder shows up in
// the before-and-after comparisons. "." and ".." are left out, so an empty folder gives an empty
// list.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Builds an expected list from UTF-8 literals, in the order given.
QStringList names(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// The keys of the cards of a block, in order.
QStringList cardKeys(const QString& block)
{
    // The key is the number before "-Images" in each card's link. A minus sign is allowed so that
    // a negative key would still show, and duplicates stay, as the case of a key given twice
    // needs.
    static const QRegularExpression link(QStringLiteral("<a href=\"(-?\\d+)-Images\">"));
    QStringList keys;
    for (auto it = link.globalMatch(block); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

// The slide files a block shows, in order.
QStringList slideFiles(const QString& block)
{
    // Matches the slide tag exactly as the module writes it, trailing space included, and captures
    // only the path. A card without a slide adds nothing, so this list may be shorter than the
    // list of keys.
    static const QRegularExpression image(QStringLiteral("<img border='4' src='([^']+)'> "));
    QStringList files;
    for (auto it = image.globalMatch(block); it.hasNext();)
        files << it.next().captured(1);
    return files;
}

// Every answer block starts with this CRLF and table tag and ends with "</table>", even when no
// card is made: an empty block is exactly kOpening followed by "</table>".
const QString kOpening = QStringLiteral("\r\n<table border=\"2\" style=\"border-collapse: collapse\" bordercolor=\"#800000\" "
                                        "width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");

// One individual with five Images rows keyed 1 to 5 (SetUp says what each row exercises), the
// CardsHost answering botanist names, and a thumbnail store for the same base.
class PhotographCards : public ::testing::Test
{
protected:
    // The individual goes in first because each Images row names it through "ID Individus".
    void SetUp() override
    {
        ASSERT_TRUE(base.opened());
        host.database = MainDB();
        const auto rows = host.database->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
        rows->AddNew();
        rows->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
        rows->Fields(QStringLiteral("Dominance")).setValue(QStringLiteral("Abondant"));
        // The new row's key is taken after AddNew and before Update; addImage checks the Images
        // keys the same way.
        individual = rows->Fields(QStringLiteral("ID Individus")).Value().toInt();
        rows->Update();
        // 1: a slide, every value; 2: no slide, parts past the list; 3: a slide that is
        // no JPEG, no botanist 0, a date of no calendar; 4: a failing host, no parts.
        addImage(1, "photo1.jpg", "2024/05/17", 7, "0101");
        addImage(2, "photo2.jpg", "03/01/2023", 4, "0010100000000000000000000001");
        addImage(3, " photo3.jpg ;autre.jpg", "printemps", 0, "Feuilles;Fleurs");
        addImage(4, "photo4.jpg", "2024/13/01", 9, nullptr);
        addImage(5, "photo5.jpg", "2020-12-25", 5, "1");
    }

    // Appends one Images row for the individual. The photographer is a QVariant so a row may carry
    // any value, and a null contenu stores Null rather than empty text, which record 4 uses for
    // its Null parts.
    void addImage(qint32 id, const char* file, const char* date, const QVariant& photographer, const char* contenu)
    {
        const auto rows = host.database->OpenRecordset(QStringLiteral("Images"), db::dbOpenTable);
        rows->AddNew();
        rows->Fields(QStringLiteral("ID Individus")).setValue(individual);
        rows->Fields(QStringLiteral("Nom de Fichier")).setValue(QString::fromUtf8(file));
        rows->Fields(QStringLiteral("Date Photo")).setValue(QString::fromUtf8(date));
        rows->Fields(QStringLiteral("ID Photographe")).setValue(photographer);
        rows->Fields(QStringLiteral("Contenu")).setValue(contenu ? QVariant(QString::fromUtf8(contenu)) : QVariant());
        ASSERT_EQ(rows->Fields(QStringLiteral("ID Images")).Value().toInt(), id); // a new table counts from 1
        rows->Update();
    }

    // Slides stored by the program's store, where it keeps its table for the base.
    void storeSlides()
    {
        // The store writes into the thumbnail table of the current base, or of its side file when
        // the table lives there, as the last test arranges.
        store.OpenThumbnailBase();
        ASSERT_TRUE(store.isOpen());
        ASSERT_TRUE(store.StoreThumbnail(kSlide1, QStringLiteral("photo1.jpg")));
        // Record 3 names " photo3.jpg ;autre.jpg", and the cards still find this slide for it, so
        // the name is taken from that list with its blanks trimmed.
        ASSERT_TRUE(store.StoreThumbnail(kSlide3, QStringLiteral("photo3.jpg")));
        ASSERT_TRUE(store.StoreThumbnail(kSlide1, QStringLiteral("PHOTO2.JPG"))); // not photo2.jpg's
        store.CloseThumbnailBase();
    }

    // The Images module of the library, with its recordset and, unless told, its tab.
    ConnectedLibrary connectImages(bool withTab = true)
    {
        // The loader's reason is printed when loading fails; the EXPECT leaves it to the caller's
        // ASSERT to stop the test.
        ConnectedLibrary images = connectLibrary(QStringLiteral("Vistrel"), &host);
        EXPECT_TRUE(images.module) << images.reason.toStdString();
        if (images.module) {
            // The recordset comes first. GetTabEditions is what fills the module's list of parts
            // (see ImagesChangeTheirFileAndDateFieldsByEditingMode), so without it the cards show
            // empty parts, as the "no tab asked yet" case expects.
            images.module->setRecordset(host.database->OpenRecordset(QStringLiteral("Images"), db::dbOpenTable));
            if (withTab)
                images.module->GetTabEditions(0);
        }
        return images;
    }

    // The keys go in, and the answer comes back, through the same in/out argument. RaiseEvents
    // answers false even when it makes cards, and an argument it cannot use comes back unchanged.
    static Variant cards(cxAddin& module, const Variant& keys, const char* event = "SYNTHESE_0")
    {
        Variant argument = keys;
        EXPECT_FALSE(module.RaiseEvents(QString::fromUtf8(event), argument));
        return argument;
    }

    // Members are built in declaration order: the temporary folder, then TMPDIR pointing at it,
    // both before the base and the host. The slide folder a module makes later therefore lies
    // inside this folder.
    support::TempFolder temporary;
    support::ScopedEnvironment tmpdir{"TMPDIR", temporary.path()};
    support::ContextBase base{QStringLiteral("base.obx"), support::Plugins::Program};
    CardsHost host;
    // One store object serves storeSlides and the bare-name test, which reopens it to add a row.
    images::ThumbnailStore store;
    // Key of the one individual, given to every Images row.
    qint32 individual = 0;
};

TEST_F(PhotographCards, TwoRecordsGiveTheExactBlockWithWellFormedCards)
{
    // Slides are stored before the module connects. Record 2's photo2.jpg does not match the
    // PHOTO2.JPG row, so only card 1 gets a slide.
    storeSlides();
    const ConnectedLibrary images = connectImages();
    ASSERT_TRUE(images.module);
    const Variant answer = cards(*images.module, Variant(QStringLiteral("1,2")));
    const QString block = answer.toString();
    const QStringList slides = slideFiles(block);
    ASSERT_EQ(slides.size(), 1);
    // Slide files are named by the card's number within this module object, here the first card.
    EXPECT_TRUE(slides.first().endsWith(QStringLiteral("/Img1.jpg")));

    const QString NL = QStringLiteral("\r\n");
    const QString IND = QStringLiteral("     ");
    // Rebuilds one card row character for character. Every line ends in CRLF and the next starts
    // with five spaces, the row ends with a blank line, and an empty img text stands for a card
    // without a slide.
    const auto card = [&](int key, const QString& img, const char* parts, const QString& photographer, const char* date) {
        return QStringLiteral("<tr>") + NL + IND + QStringLiteral("<td width=\"19%\"><p align=\"center\">")
               + QStringLiteral("<a href=\"%1-Images\">").arg(key) + img + QStringLiteral("</a></td>") + NL + IND
               + QStringLiteral("<td width=\"71%\">") + NL + IND + QStringLiteral("<table border=\"0\" width=\"100%\" >") + NL
               + IND + QStringLiteral("<tr>") + NL + IND + QStringLiteral("<td width=\"20%\">") + NL + IND
               + QStringLiteral("<p style=\"margin-top: 1; margin-bottom: 1\"><u><i>Contenu:</i></u></p>") + NL + IND
               + QStringLiteral("</td>") + NL + IND + QStringLiteral("<td width=\"80%\" align=\"right\"><b>")
               + QString::fromUtf8(parts) + QStringLiteral("</b></td>") + NL + IND + QStringLiteral("</tr>") + NL + IND
               + QStringLiteral("<tr>") + NL + IND + QStringLiteral("<td width=\"20%\">") + NL + IND
               + QStringLiteral("<p style=\"margin-top: 1; margin-bottom: 1\"><u><i>Photographe:</i></u></p>") + NL + IND
               + QStringLiteral("</td>") + NL + IND + QStringLiteral("<td width=\"80%\" align=\"right\"><b>") + photographer
               + QStringLiteral("</b></td>") + NL + IND + QStringLiteral("</tr>") + NL + IND + QStringLiteral("<tr>") + NL
               + IND + QStringLiteral("<td width=\"20%\"><u><i>Date:</i></u></td>") + NL + IND
               + QStringLiteral("<td width=\"80%\" align=\"right\"><b>le ") + QString::fromUtf8(date)
               + QStringLiteral("</b></td>") + NL + IND + QStringLiteral("</tr>") + NL + IND + QStringLiteral("</table>") + NL
               + IND + QStringLiteral("</td>") + NL + QStringLiteral("</tr>") + NL + NL;
    };
    // Worked values: record 1's parts "0101" have 1s at positions 2 and 4, naming Rameaux and
    // Fleurs. Record 2's 1s at 3, 5 and 28 give Ecorce and Fruits, with 28 lying past the list.
    // Botanist 7's name comes HTML-escaped. Dates read year-first or day-first are written as day,
    // French month, year, keeping the "03".
    const QString expected = kOpening
                             + card(1, QStringLiteral("<img border='4' src='%1'> ").arg(slides.first()), "Rameaux,Fleurs",
                                    QStringLiteral("O&#39;Brien &amp; &lt;Fils&gt;"), "17 mai 2024")
                             + card(2, QString(), "Ecorce,Fruits", QStringLiteral("Dupont"), "03 janvier 2023")
                             + QStringLiteral("</table>");
    EXPECT_EQ(block, expected);
    EXPECT_EQ(bytesOf(slides.first()), kSlide1);
    // The photographer's name is asked with format 0.
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Botaniste 7 0")));

    // The block parses as HTML without a single complaint.
    const QString page = temporary.file(QStringLiteral("cards.html"));
    QFile html(page);
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write(QStringLiteral("<html><body>%1</body></html>").arg(block).toUtf8());
    html.close();
    QProcess lint;
    // xmllint must be installed: when it cannot start, waitForFinished returns false and the
    // assert fails. An empty standard error means not even a warning was given, beyond the zero
    // exit code.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), page});
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0);
    EXPECT_EQ(lint.readAllStandardError(), QByteArray());
}

TEST_F(PhotographCards, EachLineThatCannotBeMadeIsLeftOut)
{
    storeSlides();
    const ConnectedLibrary images = connectImages();
    ASSERT_TRUE(images.module);
    // Each case makes one card and checks its photographer, date, parts and slide lines
    // separately.
    const struct
    {
        const char* keys;
        const char* photographer; // null: the line is left out
        const char* date;
        const char* parts;
        bool slide;
    } cases[] = {
        {"3", "", nullptr, "", true},            // no botanist 0, no calendar date, item texts
        {"4", nullptr, nullptr, "", false},      // a failing host, a month 13, Null parts
        {"5", "", "25 décembre 2020", "Feuilles", false}, // a botanist without name; position 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each key is its own event on the same module object.
        const QString block = cards(*images.module, Variant(c.keys)).toString();
        ASSERT_EQ(cardKeys(block), QStringList{QString::fromUtf8(c.keys)});
        // The text right after the Photographe caption cell. The value cell follows it when the
        // line is made; the row closes straight away when the line is left out.
        const QString afterCaption = QStringLiteral("Photographe:</i></u></p>\r\n     </td>\r\n     ");
        if (c.photographer) {
            EXPECT_TRUE(block.contains(afterCaption + QStringLiteral("<td width=\"80%\" align=\"right\"><b>%1</b></td>\r\n     </tr>")
                                                          .arg(QString::fromUtf8(c.photographer))));
        } else {
            EXPECT_TRUE(block.contains(afterCaption + QStringLiteral("</tr>")));
        }
        // The date value starts with "le ". A date that is no calendar date ("printemps"), or one
        // with a month 13, leaves the whole date line out.
        EXPECT_EQ(block.contains(QStringLiteral("<b>le ")), c.date != nullptr);
        if (c.date) {
            EXPECT_TRUE(block.contains(QStringLiteral("<b>le %1</b>").arg(QString::fromUtf8(c.date))));
        }
        // The parts cell is the one just before the Photographe row. Item texts such as
        // "Feuilles;Fleurs" and Null give an empty cell, while "1" gives the first part, Feuilles.
        EXPECT_TRUE(block.contains(QStringLiteral("<b>%1</b></td>\r\n     </tr>\r\n     <tr>\r\n     <td width=\"20%\">\r\n     "
                                                  "<p style=\"margin-top: 1; margin-bottom: 1\"><u><i>Photographe:")
                                       .arg(QString::fromUtf8(c.parts))));
        const QStringList slides = slideFiles(block);
        ASSERT_EQ(slides.size(), c.slide ? 1 : 0);
        if (c.slide) {
            EXPECT_EQ(bytesOf(slides.first()), kSlide3) << "written as stored";
        }
    }
}

TEST_F(PhotographCards, KeysAndPartsFollowTheirRules)
{
    storeSlides();
    // Text of blanks only is no key list, so the argument must come back as it went in.
    const Variant spaces(QStringLiteral("   "));
    const struct
    {
        const char* what;
        Variant keys;
        bool withTab;
        std::optional<QStringList> expected; // the cards' keys; nullopt: the argument unchanged
        const char* parts;                   // of the first card
    } cases[] = {
        {"spaces only", spaces, true, std::nullopt, ""},
        {"empty", Variant(QString()), true, std::nullopt, ""},
        {"Null", Variant::null(), true, std::nullopt, ""},
        {"the same key twice", Variant("1,1"), true, names({"1", "1"}), "Rameaux,Fleurs"},
        {"a second key without record", Variant("1,99"), true, names({"1"}), "Rameaux,Fleurs"},
        {"a second item not a number", Variant("1,x"), true, QStringList{}, ""},
        {"an empty item", Variant("1,,2"), true, QStringList{}, ""},
        {"blanks around a key", Variant(" 2 "), true, names({"2"}), "Ecorce,Fruits"},
        {"a negative key", Variant("-3"), true, QStringList{}, ""},
        {"key 0", Variant("0"), true, QStringList{}, ""},
        {"past a Long", Variant("99999999999"), true, QStringList{}, ""},
        {"another separator", Variant("1;2"), true, QStringList{}, ""},
        {"a number", Variant(2), true, names({"2"}), "Ecorce,Fruits"},
        {"no tab asked yet", Variant("1"), false, names({"1"}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case connects a fresh module, so slide numbering and tab state start over.
        const ConnectedLibrary images = connectImages(c.withTab);
        ASSERT_TRUE(images.module);
        const Variant answer = cards(*images.module, c.keys);
        // With no block made, the argument must keep both its value and its kind, so a Null or an
        // empty text is not turned into another empty value.
        if (!c.expected) {
            EXPECT_EQ(answer, c.keys);
            EXPECT_EQ(answer.kind(), c.keys.kind());
            continue;
        }
        const QString block = answer.toString();
        EXPECT_TRUE(block.startsWith(kOpening));
        EXPECT_TRUE(block.endsWith(QStringLiteral("</table>")));
        // The cases show that one bad item rejects the whole list ("1,x", "1,,2", "-3", "0", a
        // number past a Long, ";" as separator), giving a block with no card. A key without a
        // record loses only its own card.
        EXPECT_EQ(cardKeys(block), *c.expected);
        if (!c.expected->isEmpty()) {
            EXPECT_TRUE(block.contains(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(c.parts))));
        } else {
            // An empty block is the opening followed straight away by the closing tag.
            EXPECT_EQ(block, kOpening + QStringLiteral("</table>"));
        }
        if (c.expected->size() == 2) {
            // Two cards alike but for their slides, numbered 1 and 2.
            const QStringList slides = slideFiles(block);
            ASSERT_EQ(slides.size(), 2);
            EXPECT_TRUE(slides.at(0).endsWith(QStringLiteral("/Img1.jpg")));
            EXPECT_TRUE(slides.at(1).endsWith(QStringLiteral("/Img2.jpg")));
            // Putting the first slide's path in place of the second makes the two rows identical,
            // unless something else differs.
            QString second = block;
            second.replace(slides.at(1), slides.at(0));
            // The search starts one past the first row's own "<tr>", which sits right at
            // kOpening.size(), so it finds the start of the second row.
            const qsizetype middle = second.indexOf(QStringLiteral("<tr>\r\n     <td width=\"19%\">"), kOpening.size() + 1);
            // The first row runs from the end of the opening to middle; the second runs from
            // middle to the end, less the 8 characters of "</table>".
            EXPECT_EQ(second.mid(kOpening.size(), middle - kOpening.size()),
                      second.mid(middle, second.size() - middle - 8));
        }
    }
}

TEST_F(PhotographCards, SlidesLieInTheObjectsOwnFolderAndGoWithIt)
{
    storeSlides();
    // The working, program and temporary folders are listed before the module connects, to show
    // afterwards that the cards add only the slide folder.
    const QString working = QDir::currentPath();
    const QString program = QStringLiteral(OMBREL_ADDINS_DIR);
    const QStringList workingBefore = entriesOf(working);
    const QStringList programBefore = entriesOf(program);
    const QStringList temporaryBefore = entriesOf(temporary.path());

    ConnectedLibrary images = connectImages();
    ASSERT_TRUE(images.module);
    // Two events of three cards, slides only for 1 and 3: the last card is number 6.
    const QStringList first = slideFiles(cards(*images.module, Variant("1,2,3")).toString());
    const QStringList second = slideFiles(cards(*images.module, Variant("3,2,1"), "SYNTHESE_liste_0").toString());
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(second.size(), 2);
    // All slide files of one object lie in the same folder.
    const QString folder = QFileInfo(first.first()).path();
    QStringList written;
    for (const QString& file : first + second) {
        EXPECT_EQ(QFileInfo(file).path(), folder);
        written << QFileInfo(file).fileName();
    }
    // Numbering counts cards, not slides, across the object's events. The cards for record 2
    // (numbers 2 and 5) write no file, so Img2 and Img5 never appear.
    EXPECT_EQ(written, (names({"Img1.jpg", "Img3.jpg", "Img4.jpg", "Img6.jpg"})));
    EXPECT_EQ(bytesOf(first.at(0)), kSlide1);
    EXPECT_EQ(bytesOf(first.at(1)), kSlide3);
    EXPECT_EQ(bytesOf(second.at(0)), kSlide3);
    EXPECT_EQ(bytesOf(second.at(1)), kSlide1);
    // The folder holds the four slides and nothing else.
    EXPECT_EQ(entriesOf(folder), (names({"Img1.jpg", "Img3.jpg", "Img4.jpg", "Img6.jpg"})));
    // No group or other permission bit is set on the folder: only its owner may enter it.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                  | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    // The folder is the one thing added; nothing lands in the working or program folders.
    EXPECT_EQ(QFileInfo(folder).dir().canonicalPath(), QDir(temporary.path()).canonicalPath());
    // The listing afterwards must be the earlier one plus the slide folder's name.
    QStringList temporaryAfter = temporaryBefore + QStringList{QFileInfo(folder).fileName()};
    temporaryAfter.sort();
    EXPECT_EQ(entriesOf(temporary.path()), temporaryAfter);
    EXPECT_EQ(entriesOf(working), workingBefore);
    EXPECT_EQ(entriesOf(program), programBefore);

    // A second object has its own folder and counts from 1.
    const ConnectedLibrary other = connectImages();
    const QStringList own = slideFiles(cards(*other.module, Variant("1")).toString());
    ASSERT_EQ(own.size(), 1);
    // A second object of the same library gets a different folder and its own numbering from 1.
    EXPECT_NE(QFileInfo(own.first()).path(), folder);
    EXPECT_TRUE(own.first().endsWith(QStringLiteral("/Img1.jpg")));

    // Destroying the first module removes its folder along with its slides, while the other
    // object's slide stays.
    images.module.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(own.first()));
}

// Converted bases and older versions keep thumbnails under the bare file name: a record
// naming the file with its folder finds its slide there, as the thumbnail grid does, and
// a row under the whole text comes first.
TEST_F(PhotographCards, AThumbnailKeptUnderTheBareNameGivesTheSlide)
{
    // Records 6 to 9 name files with folders; storeSlides then adds rows under bare names only.
    addImage(6, "/terrain/2019/photo1.jpg", "2024/05/17", 4, "1");
    // A Windows path with backslashes also reduces to its bare name, photo3.jpg.
    addImage(7, "C:\\Terrain\\photo3.jpg", "2024/05/17", 4, "1");
    addImage(8, "/terrain/photo5.jpg", "2024/05/17", 4, "1");
    addImage(9, "/terrain/own/photo3.jpg", "2024/05/17", 4, "1");
    storeSlides();
    store.OpenThumbnailBase();
    // A row under record 9's whole text, holding the other slide, so the test can tell which row
    // was used.
    ASSERT_TRUE(store.StoreThumbnail(kSlide1, QStringLiteral("/terrain/own/photo3.jpg")));
    store.CloseThumbnailBase();

    const ConnectedLibrary images = connectImages();
    ASSERT_TRUE(images.module);
    // Worked: 6 finds photo1.jpg's slide as card 1, and 7 finds photo3.jpg's as card 2. 8 finds no
    // photo5.jpg row, so card 3 has no slide. 9 takes its whole-text row, kSlide1, over the bare
    // photo3.jpg row, as card 4.
    const QString block = cards(*images.module, Variant("6,7,8,9")).toString();
    EXPECT_EQ(cardKeys(block), (names({"6", "7", "8", "9"})));
    const QStringList slides = slideFiles(block);
    ASSERT_EQ(slides.size(), 3);
    EXPECT_TRUE(slides.at(0).endsWith(QStringLiteral("/Img1.jpg")));
    EXPECT_EQ(bytesOf(slides.at(0)), kSlide1);
    EXPECT_TRUE(slides.at(1).endsWith(QStringLiteral("/Img2.jpg")));
    EXPECT_EQ(bytesOf(slides.at(1)), kSlide3);
    EXPECT_TRUE(slides.at(2).endsWith(QStringLiteral("/Img4.jpg")));
    EXPECT_EQ(bytesOf(slides.at(2)), kSlide1);
}

TEST_F(PhotographCards, TheSlideIsReadFromTheSideFileWhenTheTableLivesThere)
{
    // The side file of ours holding the table, which the store then writes to.
    const QString side = images::ThumbnailSideFile(base.path());
    {
        // The side file is made by hand with only the thumbnail table, with its file-name and
        // slide columns, so the store then writes there.
        const db::DatabasePtr made = db::CreateDatabase(side);
        const db::TableDefPtr table = made->CreateTableDef(QStringLiteral("RVThumbnails"));
        table->AppendField(table->CreateField(QStringLiteral("Fichier"), db::dbText, 255));
        table->AppendField(table->CreateField(QStringLiteral("Diapositive"), db::dbLongBinary));
        made->AppendTableDef(table);
        made->Close();
    }
    storeSlides();
    // The main base must stay without the table, so any slide found can only come from the side
    // file.
    ASSERT_FALSE(host.database->FindTableDef(QStringLiteral("RVThumbnails")));
    const QByteArray sideBefore = bytesOf(side);

    const ConnectedLibrary images = connectImages();
    ASSERT_TRUE(images.module);
    // Keys "2,1": record 2's card comes first and has no slide but still takes number 1, so record
    // 1's slide is Img2.
    const QStringList slides = slideFiles(cards(*images.module, Variant("2,1")).toString());
    ASSERT_EQ(slides.size(), 1);
    EXPECT_TRUE(slides.first().endsWith(QStringLiteral("/Img2.jpg")));
    EXPECT_EQ(bytesOf(slides.first()), kSlide1);
    EXPECT_EQ(bytesOf(side), sideBefore) << "only read";
}

} // namespace
} // namespace addinstest
