/*
 * Checks a shared library file against its own ELF headers before the system's loader maps it, and
 * tells whether an exported address is a function. ElfDefect reads the whole file and hands the
 * bytes to Image. Image's defect() checks the ELF header against this program's own header, fills
 * the segment list, then runs segmentsDefect and dynamicDefect in that order. The dynamic checks
 * rely on the loadable segments collected there and on every segment's file range having been
 * checked already. Each check returns the first problem it finds as French text for the user, or
 * empty text when everything holds. IsFunctionSymbol asks the dynamic linker for the symbol table
 * entry that covers an address.
 */
#include "platform/plugins/elf_image.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <QFile>

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

// The program's own ELF header: the class, byte order and machine a library must share.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace plugins {

namespace {

using Header = ElfW(Ehdr);
using Segment = ElfW(Phdr);
using Dynamic = ElfW(Dyn);
using Address = ElfW(Addr);

// a + b, or nothing when it overflows.
std::optional<quint64> sum(quint64 a, quint64 b)
{
    // The builtin reports wraparound, so an offset near 2^64 plus a size gives no sum instead of a
    // small one: 0xffffffffffffff00 + 0x200 yields nothing.
    quint64 total = 0;
    if (__builtin_add_overflow(a, b, &total))
        return std::nullopt;
    return total;
}

// Whether [offset, offset + size) lies within a file of `length` bytes.
bool inFile(quint64 offset, quint64 size, quint64 length)
{
    const auto end = sum(offset, size);
    // An end that overflows counts as outside the file, while an empty range exactly at the end
    // passes: offset 100, size 0 and length 100 is accepted.
    return end && *end <= length;
}

// Copies sizeof(T) bytes from an offset that the caller has already checked against the length.
// Using memcpy lets a structure be read at any offset, aligned or not.
template <typename T>
T readAt(const QByteArray& bytes, quint64 offset)
{
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// Keeps a reference to the bytes, so the array must outlive the Image. ElfDefect keeps both alive
// for its single call to defect().
class Image
{
public:
    explicit Image(const QByteArray& bytes) : m_bytes(bytes), m_length(quint64(bytes.size())) {}

    // Each check reads only fields that the earlier checks made safe to read. The length comes
    // first, so the header can be copied, and the table's bounds come before its entries are
    // copied.
    QString defect()
    {
        if (m_length < sizeof(Header))
            return QStringLiteral("le fichier est trop court pour une bibliothèque (%1 octets)").arg(m_length);
        const Header header = readAt<Header>(m_bytes, 0);
        if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
            return QStringLiteral("ce n'est pas un fichier ELF");
        // Class, byte order and machine are compared with the running program's own header, so a
        // 32-bit library is refused in a 64-bit program. An unknown class shows as 0 bits.
        if (header.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS])
            return QStringLiteral("elle est construite pour des adresses de %1 bits")
                .arg(header.e_ident[EI_CLASS] == ELFCLASS32 ? 32 : header.e_ident[EI_CLASS] == ELFCLASS64 ? 64 : 0);
        if (header.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA])
            return QStringLiteral("l'ordre de ses octets n'est pas celui de cette machine");
        if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
            return QStringLiteral("sa version ELF (%1) est inconnue").arg(header.e_version);
        if (header.e_type != ET_DYN)
            return QStringLiteral("ce n'est pas une bibliothèque partagée (type ELF %1)").arg(header.e_type);
        if (header.e_machine != __ehdr_start.e_machine)
            return QStringLiteral("elle est construite pour une autre machine (ELF %1)").arg(header.e_machine);
        // Entries must have exactly this program's program-header size, and a count of 0 or
        // PN_XNUM is refused.
        if (header.e_phentsize != sizeof(Segment) || header.e_phnum == 0 || header.e_phnum == PN_XNUM)
            return QStringLiteral("sa table des segments est incohérente");
        // e_phnum is at most 65535, so the table's size cannot overflow before inFile adds it to
        // the offset.
        if (!inFile(header.e_phoff, quint64(header.e_phnum) * sizeof(Segment), m_length))
            return QStringLiteral("le fichier est tronqué : sa table des segments dépasse sa fin");
        for (int i = 0; i < header.e_phnum; ++i)
            m_segments.push_back(readAt<Segment>(m_bytes, header.e_phoff + quint64(i) * sizeof(Segment)));
        // Segments are checked first because the dynamic checks look addresses up in m_loads,
        // which segmentsDefect fills.
        if (QString problem = segmentsDefect(); !problem.isEmpty())
            return problem;
        if (QString problem = dynamicDefect(); !problem.isEmpty())
            return problem;
        // Not read by the system's loader, but a copy cut there was interrupted all the same.
        if (header.e_shoff != 0 && !inFile(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize, m_length))
            return QStringLiteral("le fichier est tronqué : sa table des sections dépasse sa fin");
        return QString();
    }

private:
    // Checks the file range of every segment, then the consistency of the loadable ones, and
    // collects those loadable segments in m_loads in table order.
    QString segmentsDefect()
    {
        Address previous = 0;
        for (size_t i = 0; i < m_segments.size(); ++i) {
            const Segment& s = m_segments[i];
            // An entry with p_filesz 0 occupies no file bytes, so its offset is not checked.
            if (s.p_filesz > 0 && !inFile(s.p_offset, s.p_filesz, m_length))
                return QStringLiteral("le fichier est tronqué : le segment %1 dépasse sa fin").arg(i);
            if (s.p_type != PT_LOAD)
                continue;
            // An alignment of 0 counts as none; any other alignment must be a power of two. For
            // example, 0x1000 & 0xfff is 0 and passes, while 0x1800 & 0x17ff is 0x1000 and is
            // refused.
            const bool powerOfTwo = s.p_align == 0 || (s.p_align & (s.p_align - 1)) == 0;
            // A loadable segment needs no more file bytes than memory bytes, an address congruent
            // to its offset modulo the alignment (vaddr 0x3e10, offset 0x2e10, align 0x1000
            // passes), an end address that does not wrap, and an address no lower than the
            // previous loadable segment's.
            if (s.p_filesz > s.p_memsz || !powerOfTwo || (s.p_align > 1 && (s.p_vaddr - s.p_offset) % s.p_align != 0)
                || !sum(s.p_vaddr, s.p_memsz) || (!m_loads.empty() && s.p_vaddr < previous))
                return QStringLiteral("le segment %1 est incohérent").arg(i);
            previous = s.p_vaddr;
            m_loads.push_back(s);
        }
        if (m_loads.empty())
            return QStringLiteral("elle n'a aucun segment à charger");
        // What the system's loader reads at its address once the file is mapped.
        for (size_t i = 0; i < m_segments.size(); ++i) {
            const Segment& s = m_segments[i];
            // These segments must lie in the file-backed part of a single loaded segment, not in
            // the zero-filled memory beyond p_filesz.
            const bool read = s.p_type == PT_DYNAMIC || s.p_type == PT_TLS || s.p_type == PT_NOTE
                || s.p_type == PT_GNU_PROPERTY || s.p_type == PT_GNU_EH_FRAME || s.p_type == PT_PHDR;
            if (read && s.p_filesz > 0 && !mapped(s.p_vaddr, s.p_filesz))
                return QStringLiteral("le segment %1 est hors des segments chargés").arg(i);
        }
        return QString();
    }

    // Whether [address, address + size) is read from the file within one loaded segment.
    bool mapped(Address address, quint64 size) const
    {
        // Each loaded segment is tested on its own, so a range straddling two adjacent segments is
        // refused. Bytes between p_filesz and p_memsz do not count.
        for (const Segment& load : m_loads)
            if (address >= load.p_vaddr && inFile(address - load.p_vaddr, size, load.p_filesz))
                return true;
        return false;
    }

    // Whether [address, address + size) lies in the memory of one loaded segment.
    bool loaded(Address address, quint64 size) const
    {
        // Unlike mapped, the whole memory size counts here, so a target may lie in the zero-filled
        // part beyond the file bytes.
        for (const Segment& load : m_loads)
            if (address >= load.p_vaddr && inFile(address - load.p_vaddr, size, load.p_memsz))
                return true;
        return false;
    }

    // The file offset of a mapped address.
    quint64 offsetOf(Address address) const
    {
        // The first loaded segment whose file bytes hold the address gives the offset: vaddr
        // 0x3e10 at offset 0x2e10 maps 0x3e20 to 0x2e20. An address that no segment holds gives 0,
        // so callers pass only addresses that mapped() has accepted.
        for (const Segment& load : m_loads)
            if (address >= load.p_vaddr && address - load.p_vaddr < load.p_filesz)
                return load.p_offset + (address - load.p_vaddr);
        return 0;
    }

    QString dynamicDefect()
    {
        // When several PT_DYNAMIC entries appear, the last one is used.
        const Segment* dynamic = nullptr;
        for (const Segment& s : m_segments)
            if (s.p_type == PT_DYNAMIC)
                dynamic = &s;
        // A section shorter than one entry is refused. A longer one was already found mapped by
        // segmentsDefect, so offsetOf below finds its segment.
        if (!dynamic || dynamic->p_filesz < sizeof(Dynamic))
            return QStringLiteral("elle n'a pas de section dynamique");
        // The system's loader reads the section at its address, these checks at its offset:
        // both must name the same bytes.
        if (offsetOf(dynamic->p_vaddr) != dynamic->p_offset)
            return QStringLiteral("l'adresse de sa section dynamique ne correspond pas à sa place dans le fichier");
        const auto outside = [](const char* what) {
            return QStringLiteral("sa section dynamique désigne %1 hors de ses segments").arg(QLatin1String(what));
        };
        // Each table with the entry of its size, or 0 where a single entry gives it.
        struct Table
        {
            qint64 tag;
            qint64 sizeTag;
            quint64 fixedSize;
            const char* what;
        };
        // A table with a size tag is checked over that many bytes, and one with a fixed size over
        // that many bytes from its address. When the size tag is absent the size is 0.
        static const Table tables[] = {
            {DT_STRTAB, DT_STRSZ, 0, "ses noms"},
            {DT_SYMTAB, 0, sizeof(ElfW(Sym)), "ses symboles"},
            {DT_HASH, 0, 8, "sa table de hachage"},
            {DT_GNU_HASH, 0, 16, "sa table de hachage"},
            {DT_RELA, DT_RELASZ, 0, "ses relocations"},
            {DT_REL, DT_RELSZ, 0, "ses relocations"},
            {DT_JMPREL, DT_PLTRELSZ, 0, "ses relocations"},
            {DT_INIT_ARRAY, DT_INIT_ARRAYSZ, 0, "ses initialisations"},
            {DT_FINI_ARRAY, DT_FINI_ARRAYSZ, 0, "ses finalisations"},
            {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ, 0, "ses initialisations"},
            {DT_INIT, 0, 1, "son initialisation"},
            {DT_FINI, 0, 1, "sa finalisation"},
            {DT_VERSYM, 0, 2, "ses versions"},
            {DT_VERNEED, 0, sizeof(ElfW(Verneed)), "ses versions"},
            {DT_VERDEF, 0, sizeof(ElfW(Verdef)), "ses versions"},
        };
        std::vector<Dynamic> entries;
        bool ended = false;
        // Entries are read only while a whole entry fits within p_filesz. A DT_NULL must come
        // before that end, and entries after it are never looked at.
        for (quint64 at = 0; at + sizeof(Dynamic) <= dynamic->p_filesz; at += sizeof(Dynamic)) {
            const Dynamic entry = readAt<Dynamic>(m_bytes, dynamic->p_offset + at);
            if (entry.d_tag == DT_NULL) {
                ended = true;
                break;
            }
            entries.push_back(entry);
        }
        if (!ended)
            return QStringLiteral("le fichier est tronqué : sa section dynamique n'a pas de fin");
        // Returns the first entry carrying the tag, so a repeated tag is checked and used by its
        // first value only.
        const auto value = [&entries](qint64 tag) -> std::optional<quint64> {
            for (const Dynamic& entry : entries)
                if (entry.d_tag == tag)
                    return entry.d_un.d_val;
            return std::nullopt;
        };
        for (const Table& table : tables) {
            const auto address = value(table.tag);
            if (!address)
                continue;
            const quint64 size = table.sizeTag ? value(table.sizeTag).value_or(0) : table.fixedSize;
            // With a size of 0, an address exactly at a segment's file end would pass, so one byte
            // at the address must be mapped as well.
            if (!mapped(*address, size) || (size == 0 && !mapped(*address, 1)))
                return outside(table.what);
        }
        // The names it gives (libraries needed, its own name, search paths) within its names.
        const quint64 names = value(DT_STRSZ).value_or(0);
        for (const Dynamic& entry : entries) {
            const bool name = entry.d_tag == DT_NEEDED || entry.d_tag == DT_SONAME || entry.d_tag == DT_RPATH
                || entry.d_tag == DT_RUNPATH;
            // Each of these entries holds an offset into the string table that must fall below its
            // size: 0x20 with a DT_STRSZ of 0x20 is refused.
            if (name && entry.d_un.d_val >= names)
                return outside("un nom");
        }
        if (names > 0 && value(DT_STRTAB)) {
            // The names end with a zero: no read runs past them.
            const quint64 last = offsetOf(*value(DT_STRTAB)) + names - 1;
            if (m_bytes.at(qsizetype(last)) != '\0')
                return outside("ses noms");
        }
        // Each place a relocation writes lies in a loaded segment.
        const std::pair<qint64, qint64> relocations[] = {{DT_RELA, DT_RELASZ}, {DT_JMPREL, DT_PLTRELSZ}};
        for (const auto& [tag, sizeTag] : relocations) {
            const auto address = value(tag);
            // Both lists are read as Rela entries and are skipped when DT_PLTREL is present and
            // names anything but DT_RELA. The table loop has already kept each list within the
            // file over its size tag, so every entry read here is in the file.
            if (!address || value(DT_PLTREL).value_or(DT_RELA) != DT_RELA)
                continue;
            const quint64 at = offsetOf(*address);
            // Only whole entries are read: with 24-byte entries, a size of 50 reads two and leaves
            // the trailing 2 bytes unread.
            for (quint64 i = 0; i + sizeof(ElfW(Rela)) <= value(sizeTag).value_or(0); i += sizeof(ElfW(Rela))) {
                const Address target = readAt<ElfW(Rela)>(m_bytes, at + i).r_offset;
                // Each target must have room for one address inside a loaded segment's memory,
                // whether file-backed or not.
                if (!loaded(target, sizeof(Address)))
                    return outside("une relocation");
            }
        }
        if (const auto gnuHash = value(DT_GNU_HASH)) {
            // Buckets and filter words counted in its own header.
            const quint64 at = offsetOf(*gnuHash);
            // The table loop kept 16 bytes of this header mapped, so the counts at offsets 0 and 8
            // come from the file. The full size is the header, plus the filter words, plus 4 bytes
            // per bucket: 3 buckets and 2 words of 8 bytes give 16 + 16 + 12 = 44.
            const quint32 buckets = readAt<quint32>(m_bytes, at);
            const quint32 words = readAt<quint32>(m_bytes, at + 8);
            const quint64 size = 16 + quint64(words) * sizeof(Address) + quint64(buckets) * 4;
            if (!mapped(*gnuHash, size))
                return outside("sa table de hachage");
        }
        return QString();
    }

    const QByteArray& m_bytes;
    const quint64 m_length;
    // m_segments holds every program header in table order. m_loads holds only the PT_LOAD headers
    // that passed, each at an address no lower than the one before.
    std::vector<Segment> m_segments;
    std::vector<Segment> m_loads;
};

} // namespace

QString ElfDefect(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray bytes = file.readAll();
    // A read that ends short, for example on a file shrinking while it is read, is refused rather
    // than checked as if it were whole.
    if (bytes.size() != file.size())
        return QStringLiteral("le fichier n'a pas pu être lu en entier");
    // The temporary Image refers to bytes, which lives until defect() returns.
    return Image(bytes).defect();
}

bool IsFunctionSymbol(const void* address)
{
    Dl_info info;
    void* entry = nullptr;
    // The address must be a symbol's exact start: dli_saddr differs when the address falls inside
    // a symbol, and entry stays null when no symbol table entry is found.
    if (!dladdr1(address, &info, &entry, RTLD_DL_SYMENT) || !entry || info.dli_saddr != address)
        return false;
    // The type sits in the same bits of st_info for both classes.
    return ELF64_ST_TYPE(static_cast<const ElfW(Sym)*>(entry)->st_info) == STT_FUNC;
}

} // namespace plugins
