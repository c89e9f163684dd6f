// Libraries that an interrupted copy cut short or that were damaged, in the add-ins folder:
// each is refused with the reason, before the system's loader maps it (which would kill the
// program), and an entry point that is not a function is never called. A library damaged
// where only the system's loader reads kills the helper that tries it, never the program.

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <span>

#include "library_files.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/plugins/trial_load.h"
#include "support/temp_folder.h"

using plugins::LoadError;
using plugins::PluginLoader;
using plugins::detail::IdentityOf;
using plugins::detail::LoadRecord;

namespace {

using pluginstest::readAll;
using pluginstest::realAddins;
using pluginstest::writeFile;

const QString realPlugins[] = {QStringLiteral("Vistrel.so"), QStringLiteral("Sorbanel.so"),
                               QStringLiteral("Parcelor.so")};

template <typename T>
T* at(QByteArray& bytes, quint64 offset)
{
    return reinterpret_cast<T*>(bytes.data() + offset);
}

ElfW(Ehdr)* header(QByteArray& bytes)
{
    return at<ElfW(Ehdr)>(bytes, 0);
}

// The first segment of a type.
ElfW(Phdr)* segment(QByteArray& bytes, quint32 type)
{
    const ElfW(Ehdr)* h = header(bytes);
    for (int i = 0; i < h->e_phnum; ++i) {
        auto* s = at<ElfW(Phdr)>(bytes, h->e_phoff + quint64(i) * sizeof(ElfW(Phdr)));
        if (s->p_type == type)
            return s;
    }
    return nullptr;
}

// The entry of the dynamic section with a tag.
ElfW(Dyn)* dynamicEntry(QByteArray& bytes, qint64 tag)
{
    const ElfW(Phdr)* dynamic = segment(bytes, PT_DYNAMIC);
    for (quint64 i = 0; dynamic && (i + 1) * sizeof(ElfW(Dyn)) <= dynamic->p_filesz; ++i) {
        auto* entry = at<ElfW(Dyn)>(bytes, dynamic->p_offset + i * sizeof(ElfW(Dyn)));
        if (entry->d_tag == tag)
            return entry;
    }
    return nullptr;
}

// Where the loaded segments end in the file: a cut before it leaves a segment short.
quint64 loadedEnd(QByteArray& bytes)
{
    quint64 end = 0;
    const ElfW(Ehdr)* h = header(bytes);
    for (int i = 0; i < h->e_phnum; ++i) {
        const auto* s = at<ElfW(Phdr)>(bytes, h->e_phoff + quint64(i) * sizeof(ElfW(Phdr)));
        if (s->p_type == PT_LOAD)
            end = std::max<quint64>(end, s->p_offset + s->p_filesz);
    }
    return end;
}

struct Damage
{
    const char* label;
    std::function<void(QByteArray&)> apply;
    const char* reason; // what the refusal says of it
};

const Damage damages[] = {
    {"cut in the ELF header", [](QByteArray& b) { b.truncate(40); }, "trop court"},
    {"cut in the segment table", [](QByteArray& b) { b.truncate(qsizetype(header(b)->e_phoff) + 30); },
     "table des segments"},
    {"cut at a quarter of its segments", [](QByteArray& b) { b.truncate(qsizetype(loadedEnd(b) / 4)); }, "tronqué"},
    {"cut at half its segments", [](QByteArray& b) { b.truncate(qsizetype(loadedEnd(b) / 2)); }, "tronqué"},
    {"cut one byte short of its segments", [](QByteArray& b) { b.truncate(qsizetype(loadedEnd(b)) - 1); },
     "tronqué"},
    {"cut in its section table", [](QByteArray& b) { b.chop(10); }, "table des sections"},
    {"not ELF", [](QByteArray& b) { b[1] = 'X'; }, "pas un fichier ELF"},
    {"32-bit class", [](QByteArray& b) { b[EI_CLASS] = ELFCLASS32; }, "32 bits"},
    {"other byte order", [](QByteArray& b) { b[EI_DATA] = ELFDATA2MSB; }, "ordre de ses octets"},
    {"other machine", [](QByteArray& b) { header(b)->e_machine = header(b)->e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64; },
     "autre machine"},
    {"a program, not a library", [](QByteArray& b) { header(b)->e_type = ET_EXEC; }, "pas une bibliothèque partagée"},
    {"segment table past the end", [](QByteArray& b) { header(b)->e_phoff = quint64(b.size()) - 8; },
     "table des segments"},
    {"segment entries of another size", [](QByteArray& b) { header(b)->e_phentsize = 32; }, "table des segments"},
    {"loaded segment longer than the file", [](QByteArray& b) { segment(b, PT_LOAD)->p_filesz = quint64(b.size()) * 2; },
     "dépasse sa fin"},
    {"loaded segment starting past the end", [](QByteArray& b) { segment(b, PT_LOAD)->p_offset = quint64(b.size()) + 4096; },
     "dépasse sa fin"},
    {"loaded segment with more in the file than in memory",
     [](QByteArray& b) {
         ElfW(Phdr)* s = segment(b, PT_LOAD);
         s->p_memsz = s->p_filesz / 2;
     },
     "incohérent"},
    {"no dynamic section", [](QByteArray& b) { segment(b, PT_DYNAMIC)->p_type = PT_NULL; }, "pas de section dynamique"},
    {"dynamic section outside the segments", [](QByteArray& b) { segment(b, PT_DYNAMIC)->p_vaddr += 1u << 30; },
     "hors des segments"},
    {"dynamic section past the end", [](QByteArray& b) { segment(b, PT_DYNAMIC)->p_offset = quint64(b.size()); },
     "dépasse sa fin"},
    {"dynamic section's address apart from its offset", [](QByteArray& b) { segment(b, PT_DYNAMIC)->p_vaddr += 8; },
     "l'adresse de sa section dynamique"},
    {"names outside the segments", [](QByteArray& b) { dynamicEntry(b, DT_STRTAB)->d_un.d_ptr = 0x7fff0000; },
     "ses noms"},
    {"names longer than the segments", [](QByteArray& b) { dynamicEntry(b, DT_STRSZ)->d_un.d_val = 1ull << 40; },
     "ses noms"},
    {"symbols outside the segments", [](QByteArray& b) { dynamicEntry(b, DT_SYMTAB)->d_un.d_ptr = ~0ull - 4; },
     "ses symboles"},
    {"hash table outside the segments", [](QByteArray& b) { dynamicEntry(b, DT_GNU_HASH)->d_un.d_ptr += 1u << 30; },
     "hachage"},
    {"needed library named past the names", [](QByteArray& b) { dynamicEntry(b, DT_NEEDED)->d_un.d_val = 1u << 30; },
     "un nom"},
    {"relocations outside the segments", [](QByteArray& b) { dynamicEntry(b, DT_RELA)->d_un.d_ptr += 1u << 30; },
     "relocations"},
    {"dynamic section without its end",
     [](QByteArray& b) {
         ElfW(Dyn)* end = dynamicEntry(b, DT_NULL);
         const ElfW(Phdr)* dynamic = segment(b, PT_DYNAMIC);
         // Every entry from there to the section's end made a harmless one.
         for (auto* e = end; reinterpret_cast<char*>(e + 1) <= b.data() + dynamic->p_offset + dynamic->p_filesz; ++e)
             e->d_tag = DT_DEBUG;
     },
     "pas de fin"},
};

// Where a damaged table points: into the library's names, which are neither code nor the
// table it should be.
quint64 names(QByteArray& b)
{
    return dynamicEntry(b, DT_STRTAB)->d_un.d_ptr;
}

// Damages that the checks of the file let through, as the system's loader reads what they
// do not follow: each kills the process that loads the library, by a signal or by an
// assertion of the system's loader (which ends it with status 127).
const Damage damagesTheLoaderMeets[] = {
    {"code segment readable only",
     [](QByteArray& b) {
         const ElfW(Ehdr)* h = header(b);
         for (int i = 0; i < h->e_phnum; ++i) {
             auto* s = at<ElfW(Phdr)>(b, h->e_phoff + quint64(i) * sizeof(ElfW(Phdr)));
             if (s->p_type == PT_LOAD && (s->p_flags & PF_X))
                 s->p_flags = PF_R;
         }
     },
     "(signal "},
    {"relocation entries of another size", [](QByteArray& b) { dynamicEntry(b, DT_RELAENT)->d_un.d_val = 16; },
     "ld.so"},
    {"procedure relocations said to be REL", [](QByteArray& b) { dynamicEntry(b, DT_PLTREL)->d_un.d_val = DT_REL; },
     "ld.so"},
    {"every relocation counted as relative",
     [](QByteArray& b) { dynamicEntry(b, DT_RELACOUNT)->d_un.d_val = 0xffffffff; }, "ld.so"},
    {"procedure relocations' tag replaced", [](QByteArray& b) { dynamicEntry(b, DT_JMPREL)->d_tag = DT_DEBUG; },
     "(signal "},
    {"symbol table moved onto the names", [](QByteArray& b) { dynamicEntry(b, DT_SYMTAB)->d_un.d_ptr = names(b); },
     "(signal "},
    {"initialisation pointed at the names", [](QByteArray& b) { dynamicEntry(b, DT_INIT)->d_un.d_ptr = names(b); },
     "(signal "},
    // Loads and creates its Plugin, then kills the process as it ends.
    {"finalisation pointed at the names", [](QByteArray& b) { dynamicEntry(b, DT_FINI)->d_un.d_ptr = names(b); },
     "(signal "},
};

// An add-ins folder laid out as the program's: the libraries that plug-ins need lie in the
// folder above it (linked there from the build), where a plug-in looks for them.
QString programsAddinsFolder(const support::TempFolder& folder)
{
    const QString addins = folder.file(QStringLiteral("addins"));
    QDir().mkpath(addins);
    for (const QString& library : {QStringLiteral("libconduvex.so"), QStringLiteral("libombreldb.so")})
        QFile::link(QDir(realAddins).filePath(QStringLiteral("../") + library), folder.file(library));
    return addins;
}

// Each damage, made to a copy of each of the program's plug-ins, is refused with the error
// and a reason that starts as given (%1 the library) and names what the damage does.
void expectEachRefused(std::span<const Damage> damages, LoadError error, const char* start)
{
    for (const QString& plugin : realPlugins) {
        const QByteArray sound = readAll(QDir(realAddins).filePath(plugin));
        ASSERT_GT(sound.size(), 4096) << plugin.toStdString();
        for (const Damage& d : damages) {
            SCOPED_TRACE(plugin.toStdString() + ": " + d.label);
            support::TempFolder folder;
            const QString addins = programsAddinsFolder(folder);
            QByteArray bytes = sound;
            d.apply(bytes);
            writeFile(QDir(addins).filePath(plugin), bytes);

            const plugins::LoadResult result = PluginLoader(addins).load(plugin);
            EXPECT_FALSE(result);
            EXPECT_EQ(result.error, error);
            EXPECT_TRUE(result.reason.startsWith(QString::fromUtf8(start).arg(plugin))) << result.reason.toStdString();
            EXPECT_TRUE(result.reason.contains(QString::fromUtf8(d.reason))) << result.reason.toStdString();
        }
    }
}

} // namespace

TEST(DamagedLibrary, EachOfTheProgramsPlugInsCutOrDamagedIsRefusedWithItsReason)
{
    expectEachRefused(damages, LoadError::NotALibrary, "Le fichier « %1 » n'est pas une bibliothèque chargeable : ");
}

TEST(DamagedLibrary, EachOfTheProgramsPlugInsDamagedWhereTheSystemsLoaderReadsIsRefusedWithHowItStoppedItsTrial)
{
    expectEachRefused(damagesTheLoaderMeets, LoadError::FailedTrial,
                      "La bibliothèque « %1 » arrête le programme qui la charge ");
    // The loader is still there, and loads the sound libraries.
    for (const QString& plugin : realPlugins) {
        const plugins::LoadResult result = PluginLoader(realAddins).load(plugin);
        EXPECT_TRUE(result) << result.reason.toStdString();
    }
}

// A damaged copy written over a library that loaded well, with its size and its time of
// change set back, is still another file: it is tried, and refused.
TEST(DamagedLibrary, ADamagedCopyWithTheSizeAndTimeOfTheSoundOneIsTriedAgain)
{
    support::TempFolder folder;
    const QString addins = programsAddinsFolder(folder);
    const QString library = QDir(addins).filePath(QStringLiteral("Sorbanel.so"));
    const QString record = folder.file(QStringLiteral("Ombrel.addins"));
    const QByteArray sound = readAll(QDir(realAddins).filePath(QStringLiteral("Sorbanel.so")));
    ASSERT_GT(sound.size(), 4096);
    writeFile(library, sound);
    // As a previous run leaves it; this process never maps the file, which changes below.
    const auto before = IdentityOf(library);
    ASSERT_TRUE(before);
    const QString canonical = QFileInfo(library).canonicalFilePath();
    LoadRecord(record).add(canonical, *before);
    ASSERT_TRUE(LoadRecord(record).holds(canonical, *before));

    // Written over it in place: the same inode and size, the finalisation moved.
    QByteArray damaged = sound;
    dynamicEntry(damaged, DT_FINI)->d_un.d_ptr = names(damaged);
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(damaged);
    file.close();
    // Its time of modification set back; the time of its last change, which no one can
    // set, is taken once the system's clock has moved on from the first write's.
    const timespec times[2] = {{0, UTIME_OMIT}, {before->modified / 1'000'000'000, before->modified % 1'000'000'000}};
    std::optional<plugins::detail::FileIdentity> after;
    for (int attempt = 0; attempt < 500 && (!after || after->changed == before->changed); ++attempt) {
        if (after)
            QThread::msleep(1);
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(library).constData(), times, 0), 0);
        after = IdentityOf(library);
    }
    ASSERT_TRUE(after);
    ASSERT_NE(after->changed, before->changed);
    ASSERT_EQ(after->size, before->size);
    ASSERT_EQ(after->modified, before->modified);
    ASSERT_EQ(after->inode, before->inode);

    plugins::TrialLoad trial;
    trial.recordFile = record;
    const plugins::LoadResult result = PluginLoader(addins, trial).load(QStringLiteral("Sorbanel.so"));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, LoadError::FailedTrial) << result.reason.toStdString();
}

TEST(DamagedLibrary, TheSoundPlugInsStillLoad)
{
    for (const QString& plugin : realPlugins) {
        const plugins::LoadResult result = PluginLoader(realAddins).load(plugin);
        EXPECT_TRUE(result) << result.reason.toStdString();
    }
}

TEST(DamagedLibrary, AnEntryPointExportedAsAVariableIsNeverCalled)
{
    const plugins::LoadResult result = PluginLoader(QStringLiteral(OMBREL_TEST_ADDINS_DIR)).load(QStringLiteral("dataentry_addin.so"));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, LoadError::NoEntryPoint);
    EXPECT_EQ(result.reason.toStdString(),
              "La bibliothèque « dataentry_addin.so » exporte « ombrel_plugin_descriptor », mais pas comme une "
              "fonction : ce n'est pas un complément.");
}
