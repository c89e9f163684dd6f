/*
 * Keeps each module's floating selection in its registry slot, shows its size on the main tree and
 * edits identifier lists by mode. SelectionListEdit works on the text itself. It splits the list
 * at commas into views, and a set of whole items decides removal or intersection. distinctItems
 * then drops repeats in mode 4, and startsAboveZero empties a list whose head is no number above
 * 0.
 */
#include "registry/selections.h"

#include <QSet>
#include <QStringList>

#include "common/list_helpers.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"

namespace {

const QString kComma = QStringLiteral(",");

// The number at the head of the text (blanks skipped, as Val reads it): whether it is
// above 0.
bool startsAboveZero(const QString& text)
{
    // Blanks are skipped anywhere, a sign counts only before any digit, one point is taken, and
    // the first other character ends the number. "12,5" reads 12 (true), "0,4" reads 0 and "-3"
    // reads -3 (both false). The empty text reads 0 (false).
    QString digits;
    bool point = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (digits.isEmpty() && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            digits.append(c);
            continue;
        }
        if (c == QLatin1Char('.') && !point) {
            point = true;
            digits.append(c);
            continue;
        }
        if (!c.isDigit())
            break;
        digits.append(c);
    }
    return digits.toDouble() > 0;
}

// The list without repeated identifiers, the first of each kept; items are compared
// trimmed and without regard to letter case, as lists are.
QString distinctItems(const QString& list)
{
    // Items with letters compare case-folded, while other items compare exactly once trimmed, so 3
    // and 03 both stay: "4, 9,4,Ab,aB" gives "4,9,Ab". Kept items are written trimmed. The views
    // in seen point into list, which lasts through the loop.
    if (list.isEmpty())
        return list;
    QString kept;
    kept.reserve(list.size());
    QSet<QStringView> seen;
    QSet<QString> seenFolded; // items with letters, compared case-folded
    seen.reserve(list.size() / 4);
    bool first = true;
    for (const QStringView item : QStringView(list).tokenize(kComma)) {
        const QStringView trimmed = item.trimmed();
        bool letters = false;
        for (const QChar c : trimmed)
            letters = letters || c.isLetter();
        bool added = false;
        if (letters) {
            const QString folded = trimmed.toString().toCaseFolded();
            added = !seenFolded.contains(folded);
            if (added)
                seenFolded.insert(folded);
        } else {
            added = !seen.contains(trimmed);
            if (added)
                seen.insert(trimmed);
        }
        if (!added)
            continue;
        if (!first)
            kept += kComma;
        kept += trimmed;
        first = false;
    }
    return kept;
}

QSet<QStringView> itemSet(QStringView list)
{
    // Items are kept untrimmed, so " 3" and "3" are different items.
    QSet<QStringView> items;
    for (const QStringView item : list.tokenize(kComma))
        items.insert(item);
    return items;
}

} // namespace

QString ModuleSelection(const QString& module)
{
    // A name the registry does not hold gives -1, which the bounds test turns into the empty
    // selection.
    const qint16 slot = AddinIndex(module);
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return QString();
    return TabAddins[std::size_t(slot)].Selection;
}

void LoadSelections(const QString& module, const QString& IDs)
{
    // A module without a slot keeps no selection, but its tree node is still rewritten; without a
    // main tree, only the slot changes.
    const qint16 slot = AddinIndex(module);
    if (slot >= 0 && std::size_t(slot) < TabAddins.size())
        TabAddins[std::size_t(slot)].Selection = IDs;
    registry::MainTree* tree = registry::mainTree();
    if (!tree)
        return;
    // The count is the number of comma-separated items, so "4,9,12" shows as module < 3 > in bold.
    const int count = ListCount(IDs, QStringLiteral(","));
    const QString key = module + QStringLiteral("-self");
    tree->SetNodeText(key, module + QStringLiteral(" < ") + QString::number(count) + QStringLiteral(" >"));
    tree->SetNodeBold(key, count > 0);
    tree->SetNodeExpanded(QStringLiteral("Sélections"), true);
}

void SelectionListEdit(const QString& IDs, QString& list, qint16 mode)
{
    if (list.isEmpty()) {
        // An empty list takes IDs in every mode but 2, mode 3 included, so the common part of an
        // empty list and IDs is IDs.
        list = mode == 2 ? QString() : IDs;
    } else if (mode == 0) {
        list = IDs;
    } else if (mode == 1 || mode == 4) {
        // The trimmed list and IDs are joined by a comma; a comma left at either end is trimmed
        // below.
        list = list.trimmed() + kComma + IDs;
    } else if (mode == 2 || mode == 3) {
        const QString trimmed = list.trimmed();
        // Whole items compared exactly: removing 3 leaves 13 and 33.
        const QSet<QStringView> removedOrHeld = itemSet(mode == 2 ? QStringView(IDs) : QStringView(trimmed));
        QString result;
        result.reserve(trimmed.size());
        // Mode 2 holds the identifiers to remove and walks the list. Mode 3 holds the list and
        // walks IDs, keeping what the list holds: list "4,9,12" with IDs "9,5,4" gives "9,4".
        for (const QStringView item : QStringView(mode == 2 ? trimmed : IDs).tokenize(kComma)) {
            // The test is true for an item to remove in mode 2, and false for an item the list
            // lacks in mode 3; both are skipped. Each kept item carries a comma, which the trim
            // after the loop takes off the last one.
            if (removedOrHeld.contains(item) == (mode == 2))
                continue;
            result += item;
            result += kComma;
        }
        list = result;
    }
    // A mode number other than 0 to 4 leaves a non-empty list as it was, apart from these trims.
    list = TrimChar(list, kComma);
    if (mode == 4)
        list = distinctItems(list);
    // "0,5" and "-2,7" become empty, and so does a list whose first item has no leading number.
    if (!startsAboveZero(list))
        list.clear();
}
