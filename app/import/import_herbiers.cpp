/*
 * Copies the older Observations rows that carry a herbarium number into Herbiers through
 * CopyTable. Each column is either taken from an older column, converted, or fixed. The Duplicatas
 * column runs the older herbarium list through NormaliseDuplicates. That is an ordered chain of
 * case-sensitive replacements, removal of stray characters, then the list helpers with ";" as
 * separator and a blank trim. Its results are cached per older text in a hash that the column's
 * lambda copies share.
 */
#include "import/import_herbiers.h"

#include <QHash>

#include <array>
#include <memory>
#include <string_view>

#include "common/list_helpers.h"
#include "import/copy_remap.h"
#include "import/import_keys.h"

namespace import {

namespace {

// One find-and-replace step. Both views point at static literals.
struct Replacement
{
    std::u16string_view find;
    std::u16string_view with;
};

// In this order, each on the result of the one before. "spé. " keeps its period past the
// turning of periods into separators under a placeholder.
constexpr std::array<Replacement, 36> kReplacements = {{
    {u"spe", u"spé"},
    {u"D.S.", u"DS"},
    {u"spéc", u"spé"},
    {u"Spé", u"spé"},
    {u"spé.", u"spé"},
    {u"Br", u"BR"},
    {u"spé", u"@@OBTemp@@"},
    {u"sp", u"@@OBTemp@@"},
    {u"Sp", u"@@OBTemp@@"},
    {u"SP", u"@@OBTemp@@"},
    {u".", u";"},
    {u"@@OBTemp@@", u"spé. "},
    {u"  ", u" "},
    {u",", u";"},
    {u"+", u""},
    {u"`", u""},
    {u"Orvendal", u""},
    {u"0AY", u"CAY"},
    {u"CAY (2)", u"CAY"},
    {u"CAY(2)", u"CAY"},
    {u"CAY(fertile)", u"CAY"},
    {u"K (spé. )", u"spé. K"},
    {u"spé. à K", u"spé. K"},
    {u"MO (2)", u"MO"},
    {u"MPU (3)", u"MPU"},
    {u"MPU(2)", u"MPU"},
    {u"NY MO", u"NY;MO"},
    {u"P Z", u"P;Z"},
    {u"CAY NY", u"CAY;NY"},
    {u"CAY US", u"CAY;US"},
    {u"U NY", u"U;NY"},
    {u"ref", u"Ref."},
    // Debris of the older program's text fields.
    {u"\u00B6\u00DF\u0040\u00B4\u0004", u""},
    {u"\u20AC\u00F6\u00DF\u0040\u00B2\u0005", u""},
    {u"\u0001", u""},
    {std::u16string_view(u"\0", 1), u""},
}};

// Removed one by one after the sequences above.
constexpr char16_t kStrayCharacters[] = {u'\u0001', u'\u0004', u'\u0005', u'\u0040', u'\u007C', u'\u20AC', u'\u02DC',
                                         u'\u00B2',  u'\u00B4', u'\u00B6', u'\u00DE', u'\u00DF', u'\u00F6'};

// Takes the view's length, not a terminator, so the one-character view holding u'\0' converts as
// well.
QString fromView(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Strips only U+0020 spaces at both ends; tabs and other whitespace stay.
QString trimmedBlanks(QString text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ')
        ++first;
    qsizetype last = text.size();
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

// Stored when normalising leaves nothing, so Duplicatas never gets an empty text.
const QString kNoDuplicates = QStringLiteral("< Collection >");

// Normalised herbarium lists kept at most during an import: a base of all different lists
// takes no more than this.
constexpr qsizetype kNormalisedKept = 1024;

} // namespace

// Example: "spe. CAY" becomes "spé. CAY" by spe, then "spé CAY" by "spé.", then "@@OBTemp@@ CAY"
// under the placeholder, then "spé.  CAY" when it is restored, then "spé. CAY" once the double
// blank goes. The period survives the "." to ";" step because it was hidden then.
QString NormaliseDuplicates(const QString& older)
{
    QString text = older;
    // Case-sensitive, which is why Spé, Sp and SP have their own entries.
    for (const Replacement& r : kReplacements)
        text.replace(fromView(r.find), fromView(r.with), Qt::CaseSensitive);
    for (char16_t c : kStrayCharacters)
        text.remove(QChar(c), Qt::CaseSensitive);
    // The list helpers receive the ";" that the replacements turned periods and commas into.
    const QString separator = QStringLiteral(";");
    return trimmedBlanks(ListToCollection(ListClean(text, separator), separator));
}

void ImportHerbiers(OldBase& old, QStringList& report, const ImportKeys& keys)
{
    // fixed(v) gives a column source that ignores the row and returns v.
    const auto fixed = [](const QString& value) { return [value](const OlderRow&) { return QVariant(value); }; };
    // The same few herbarium lists come back on most sheets: each is normalised once.
    auto normalised = std::make_shared<QHash<QString, QString>>();
    // Rows come from the older Observations with a herbarium number, keyed by ID Observation. ID
    // Récolteur passes through keys.Person, so a person that ImportBotanistes recorded as a
    // duplicate gets these sheets under the kept key. NbParts keeps the older value when its
    // leading number is above 0, and is otherwise 100.
    TableCopy copy{
        QStringLiteral("Herbiers"),
        true,
        {},
        QStringLiteral("SELECT * From Observations WHERE Observations.[N° herbier] Is Not Null"),
        QStringLiteral("ID Observation"),
        {{QStringLiteral("ID Récolteur"), QStringLiteral("ID Collecteur"), [&keys](const QVariant& older) { return keys.Person(older); }},
         {QStringLiteral("ID Individus"), QStringLiteral("ID Synonyme")},
         {QStringLiteral("Référence"), QStringLiteral("N° herbier")},
         {QStringLiteral("Qualif"), QStringLiteral("Qualif")},
         {QStringLiteral("Date Récolte"), QStringLiteral("Date observation"), OlderDateText},
         {QStringLiteral("Etat"), {}, {}, fixed(QStringLiteral("Bon"))},
         {QStringLiteral("NbParts"), QStringLiteral("Nombre de parts"),
          [](const QVariant& parts) { return OlderLeadingNumber(parts) > 0 ? parts : QVariant(100); }},
         {QStringLiteral("Duplicatas"), {}, {}, [normalised](const OlderRow& row) {
              // A known herbarium sheet whose older text names its herbarium wrongly.
              if (row(QStringLiteral("ID Observation")).toInt() == 33871)
                  return QVariant(QStringLiteral("NY"));
              const QString older = row(QStringLiteral("Herbiers")).toString();
              auto known = normalised->constFind(older);
              if (known == normalised->constEnd()) {
                  const QString made = NormaliseDuplicates(older);
                  // When the cache is full it is emptied whole before the insert, so it never
                  // holds more than kNormalisedKept entries.
                  if (normalised->size() >= kNormalisedKept)
                      normalised->clear();
                  // insert returns an iterator to the new entry, which is then read like a found
                  // one.
                  known = normalised->insert(older, made);
              }
              const QString& duplicates = *known;
              return QVariant(duplicates.isEmpty() ? kNoDuplicates : duplicates);
          }},
         {QStringLiteral("Contenu"), {}, {}, fixed(QStringLiteral("Feuilles;Rameaux"))},
         {QStringLiteral("Commentaire"), QStringLiteral("Morphologie")},
         {QStringLiteral("Notes Ecologie"), QStringLiteral("Notes Ecologie")},
         {QStringLiteral("Notes diverses"), QStringLiteral("Notes diverses")},
         {QStringLiteral("Etiquette"), QStringLiteral("Etiquette")}},
        QStringLiteral("HERBIERS"),
        QStringLiteral("Herbiers"),
        {{QStringLiteral("ID Récolteur"), QStringLiteral("Collecteurs")}},
        {}};
    copy.oldTables = {QStringLiteral("Observations")};
    CopyTable(copy, old, report);
}

} // namespace import
