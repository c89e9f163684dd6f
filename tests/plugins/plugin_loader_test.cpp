// The loader takes only plug-in libraries of its own folder, with the entry point and
// ABI version of this program, and refuses everything else with a reason.

#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "contract/module_interface.h"
#include "library_files.h"
#include "platform/plugins/plugin_loader.h"
#include "support/temp_folder.h"

using plugins::LoadError;
using plugins::PluginLoader;

namespace {

using pluginstest::buildAddins;
using pluginstest::testAddin;
using pluginstest::writeFile;

// Each byte is drawn in 0 to 255, since bounded excludes its upper bound, so the content differs
// on every run and the case must be refused as NotALibrary whatever bytes come out.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A temporary add-ins folder inside a temporary folder, so that "outside" has a place.
struct Folders
{
    support::TempFolder root;
    // Members are initialised in the order they are declared, so root must come before addins,
    // which is built from it; the constructor then creates the add-ins folder, so every case
    // starts with it present.
    QString addins = root.file(QStringLiteral("addins"));
    Folders() { QDir().mkpath(addins); }
    QString inAddins(const QString& name) const { return QDir(addins).filePath(name); }
};

// One refusal: a label for the trace, the preparation that lays out files and answers the folder,
// the name handed to load, and the error the refusal must carry.
struct RefusalCase
{
    const char* label;
    // Prepares the folders and answers the add-ins folder to load from.
    std::function<QString(Folders&)> prepare;
    QString name;
    LoadError expected;
};

// The temporary add-ins folder, left as made, for cases whose file is absent or lies elsewhere.
QString tempAddins(Folders& f)
{
    return f.addins;
}

// Cases that answer buildAddins ignore their Folders and load the test plug-ins the build makes,
// each built to fail at one step.
const RefusalCase refusalCases[] = {
    {"RandomBytes",
     [](Folders& f) { writeFile(f.inAddins(QStringLiteral("bruit.so")), randomBytes(4096)); return f.addins; },
     QStringLiteral("bruit.so"), LoadError::NotALibrary},
    {"EmptyFile", [](Folders& f) { writeFile(f.inAddins(QStringLiteral("vide.so")), {}); return f.addins; },
     QStringLiteral("vide.so"), LoadError::NotALibrary},
    {"ElfHeaderOnly",
     [](Folders& f) {
         // The literal is split after \x7f because a hex escape would otherwise swallow the E that
         // follows, which is a hex digit; the length 7 is given as the bytes are taken as written,
         // then random bytes follow.
         writeFile(f.inAddins(QStringLiteral("tronque.so")), QByteArray("\x7f" "ELF\x02\x01\x01", 7) + randomBytes(64));
         return f.addins;
     },
     QStringLiteral("tronque.so"), LoadError::NotALibrary},
    {"Folder", [](Folders& f) { QDir().mkpath(f.inAddins(QStringLiteral("dossier.so"))); return f.addins; },
     QStringLiteral("dossier.so"), LoadError::NotALibrary},
    {"NoEntryPoint", [](Folders&) { return buildAddins; }, QStringLiteral("noentry_addin.so"),
     LoadError::NoEntryPoint},
    {"OtherAbiVersion", [](Folders&) { return buildAddins; }, QStringLiteral("otherabi_addin.so"),
     LoadError::WrongAbiVersion},
    {"FactoryThrows", [](Folders&) { return buildAddins; }, QStringLiteral("nocreate_addin.so"), LoadError::NoPlugin},
    {"MissingFile", tempAddins, QStringLiteral("absent.so"), LoadError::MissingFile},
    {"EmptyName", tempAddins, QString(), LoadError::MissingFile},
    {"MissingFolder", [](Folders& f) { return f.root.file(QStringLiteral("nulle-part")); },
     QStringLiteral("test_addin.so"), LoadError::MissingFile},
    {"ParentPath",
     [](Folders& f) {
         // The copy lies in the root, one level above the add-ins folder, so "../test_addin.so"
         // names a real library and must give OutsideFolder, not MissingFile.
         QFile::copy(testAddin(), f.root.file(QStringLiteral("test_addin.so")));
         return f.addins;
     },
     QStringLiteral("../test_addin.so"), LoadError::OutsideFolder},
    {"AbsolutePathElsewhere", tempAddins, testAddin(), LoadError::OutsideFolder},
    {"Subfolder",
     [](Folders& f) {
         // A real library one level down is still refused: only files directly in the folder
         // count.
         QDir().mkpath(f.inAddins(QStringLiteral("sous")));
         QFile::copy(testAddin(), f.inAddins(QStringLiteral("sous/copie.so")));
         return f.addins;
     },
     QStringLiteral("sous/copie.so"), LoadError::OutsideFolder},
    {"LinkLeadingOut",
     [](Folders& f) {
         // The link itself lies in the folder but leads to the build's folder, so it is where the
         // link leads that decides; a link that stays inside is accepted further on.
         QFile::link(testAddin(), f.inAddins(QStringLiteral("lien.so")));
         return f.addins;
     },
     QStringLiteral("lien.so"), LoadError::OutsideFolder},
};

} // namespace

TEST(Loader, RefusesWithAReasonAndNoCrash)
{
    // Each case gets fresh Folders, so files one case writes never reach another, and the trace
    // names the case that failed.
    for (const RefusalCase& c : refusalCases) {
        SCOPED_TRACE(c.label);
        Folders folders;
        // prepare runs first, as it both lays out the files and decides which folder the loader
        // reads.
        const PluginLoader loader(c.prepare(folders));
        const plugins::LoadResult result = loader.load(c.name);
        EXPECT_FALSE(result);
        // A refusal carries no plug-in as well as its error and a non-empty reason.
        EXPECT_EQ(result.plugin, nullptr);
        EXPECT_EQ(result.error, c.expected) << result.reason.toStdString();
        EXPECT_FALSE(result.reason.isEmpty());
    }
}

// A library built against other classes than the program's, the contract's or the
// database classes it hands out, is refused with the version it was built for and the
// one the program expects: the number and the hash of the headers.
TEST(Loader, RefusesALibraryBuiltAgainstOtherClassesNamingBothVersions)
{
    // The ABI number, a dash, then the headers hash in hexadecimal padded with zeros to 16 digits:
    // a hash of 0xabc gives the number followed by "-0000000000000abc".
    const auto version = [](quint64 headersHash) {
        return QString::number(OMBREL_PLUGIN_ABI_VERSION) + QLatin1Char('-')
               + QString::number(headersHash, 16).rightJustified(16, QLatin1Char('0'));
    };
    const struct {
        QString file;
        QString builtFor;
    } cases[] = {
        {QStringLiteral("otherdatabase_addin.so"), version(OMBREL_TEST_DATABASE_HASH)},
        {QStringLiteral("otherrecordset_addin.so"), version(OMBREL_TEST_RECORDSET_HASH)},
        // Of a descriptor of another version, nothing but the number is read.
        {QStringLiteral("otherabi_addin.so"), QString::number(OMBREL_PLUGIN_ABI_VERSION + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const plugins::LoadResult result = PluginLoader(buildAddins).load(c.file);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, LoadError::WrongAbiVersion);
        // The whole message is compared, so the version the library was built for and the
        // program's, made from OMBREL_PLUGIN_HEADERS_HASH, must both appear in it, in that order.
        EXPECT_EQ(result.reason.toStdString(),
                  QStringLiteral("La bibliothèque « %1 » a été construite pour la version %2 du contrat des "
                                 "compléments ; ce programme attend la version %3.")
                      .arg(c.file, c.builtFor, version(OMBREL_PLUGIN_HEADERS_HASH))
                      .toStdString());
    }
}

TEST(Loader, AcceptsEveryWayOfNamingAFileOfTheFolder)
{
    Folders f;
    ASSERT_TRUE(QFile::copy(testAddin(), f.inAddins(QStringLiteral("essais.so"))));
    // The link's target is relative, resolved against the link's own folder, so the alias stays
    // inside the add-ins folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("essais.so"), f.inAddins(QStringLiteral("alias.so"))));
    const QString linkedFolder = f.root.file(QStringLiteral("lien-addins"));
    // A second path to the same folder, through a link, to check that the folder is compared once
    // resolved.
    ASSERT_TRUE(QFile::link(f.addins, linkedFolder));
    // canonicalFilePath resolves the links, so every way of naming the copy must report this one
    // path.
    const QString copy = QFileInfo(f.inAddins(QStringLiteral("essais.so"))).canonicalFilePath();

    const struct {
        QString folder;
        QString name;
        QString libraryName;
    } cases[] = {
        {f.addins, QStringLiteral("essais.so"), QStringLiteral("essais")},
        {f.addins, QStringLiteral("./essais.so"), QStringLiteral("essais")},
        {f.addins, QStringLiteral("../addins/essais.so"), QStringLiteral("essais")},
        {f.addins, f.inAddins(QStringLiteral("essais.so")), QStringLiteral("essais")},
        {linkedFolder, QStringLiteral("essais.so"), QStringLiteral("essais")},
        {linkedFolder, QDir(linkedFolder).filePath(QStringLiteral("essais.so")), QStringLiteral("essais")},
        // A link that stays in the folder keeps the name it is found under.
        {f.addins, QStringLiteral("alias.so"), QStringLiteral("alias")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.folder + QStringLiteral(" | ") + c.name).toStdString());
        const plugins::LoadResult result = PluginLoader(c.folder).load(c.name);
        ASSERT_TRUE(result) << result.reason.toStdString();
        EXPECT_EQ(result.error, LoadError::None);
        EXPECT_TRUE(result.reason.isEmpty());
        // libraryName is the name the file was asked by, without .so, not the name of its target.
        EXPECT_EQ(result.libraryName, c.libraryName);
        EXPECT_EQ(result.filePath, copy);
    }
}

TEST(Loader, ClassIdentifierNamesItsLibrary)
{
    const struct {
        QString classId;
        QString library;
    } cases[] = {
        {QStringLiteral("test_addin.Plugin"), QStringLiteral("test_addin")},
        {QStringLiteral("vistrel.Plugin"), QStringLiteral("vistrel")},
        {QStringLiteral("a.b.Plugin"), QStringLiteral("a.b")},
        {QStringLiteral(".Plugin"), QString()},
        {QStringLiteral("Plugin"), QString()},
        {QStringLiteral("test_addin.plugin"), QString()},
        {QStringLiteral("test_addin"), QString()},
        {QString(), QString()},
    };
    // The cases show the suffix ".Plugin" is matched with its case and must follow a non-empty
    // name; everything before it, dots included, is the library.
    for (const auto& c : cases)
        EXPECT_EQ(PluginLoader::libraryOfClass(c.classId), c.library) << c.classId.toStdString();

    const PluginLoader loader(buildAddins);
    const plugins::LoadResult loaded = loader.loadClass(QStringLiteral("test_addin.Plugin"));
    ASSERT_TRUE(loaded) << loaded.reason.toStdString();
    EXPECT_EQ(loaded.libraryName, QStringLiteral("test_addin"));

    // A class identifier without the suffix is refused as BadClassId, while one with a path or an
    // absent library goes on to the same refusals as load.
    const plugins::LoadResult refused = loader.loadClass(QStringLiteral("test_addin"));
    EXPECT_EQ(refused.error, LoadError::BadClassId);
    EXPECT_FALSE(refused.reason.isEmpty());
    EXPECT_EQ(loader.loadClass(QStringLiteral("../test_addin.Plugin")).error, LoadError::OutsideFolder);
    EXPECT_EQ(loader.loadClass(QStringLiteral("absent.Plugin")).error, LoadError::MissingFile);
}

TEST(Loader, ListsTheLibrariesOfTheFolderOnly)
{
    Folders f;
    // b.so is written before a.so, and the list expected is in name order.
    writeFile(f.inAddins(QStringLiteral("b.so")), "b");
    writeFile(f.inAddins(QStringLiteral("a.so")), "a");
    writeFile(f.inAddins(QStringLiteral("notes.txt")), "n");
    writeFile(f.root.file(QStringLiteral("dehors.so")), "d");
    // A folder with a .so name, a file in a subfolder, a file of another extension and a link
    // leading out are each left out; a link to a file of the folder is listed.
    QDir().mkpath(f.inAddins(QStringLiteral("dossier.so")));
    QDir().mkpath(f.inAddins(QStringLiteral("sous")));
    writeFile(f.inAddins(QStringLiteral("sous/c.so")), "c");
    ASSERT_TRUE(QFile::link(f.root.file(QStringLiteral("dehors.so")), f.inAddins(QStringLiteral("lien-dehors.so"))));
    ASSERT_TRUE(QFile::link(f.inAddins(QStringLiteral("a.so")), f.inAddins(QStringLiteral("lien-dedans.so"))));

    EXPECT_EQ(PluginLoader(f.addins).libraries(),
              (QStringList{QStringLiteral("a.so"), QStringLiteral("b.so"), QStringLiteral("lien-dedans.so")}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(PluginLoader(f.root.file(QStringLiteral("nulle-part"))).libraries().isEmpty());
    EXPECT_TRUE(PluginLoader(buildAddins).libraries().contains(QStringLiteral("test_addin.so")));
}

namespace {

// Connexion answers null without throwing, so connect must refuse a plug-in that gives no module
// as well as one that throws.
class NoModulePlugin : public Plugin
{
public:
    std::shared_ptr<cxAddin> Connexion(Base*) override { return nullptr; }
};

} // namespace

TEST(Loader, ConnexionThatFailsIsRefusedWithAReason)
{
    const plugins::LoadResult loaded = PluginLoader(buildAddins).load(QStringLiteral("failing_addin.so"));
    ASSERT_TRUE(loaded) << loaded.reason.toStdString();
    // failing_addin loads well; only its Connexion fails, here with a null base, and the reason it
    // gives is carried into the refusal.
    const plugins::ConnectResult thrown = PluginLoader::connect(*loaded.plugin, nullptr);
    EXPECT_FALSE(thrown);
    EXPECT_TRUE(thrown.reason.contains(QStringLiteral("base refusée"))) << thrown.reason.toStdString();

    NoModulePlugin empty;
    const plugins::ConnectResult nothing = PluginLoader::connect(empty, nullptr);
    EXPECT_FALSE(nothing);
    EXPECT_FALSE(nothing.reason.isEmpty());
}
