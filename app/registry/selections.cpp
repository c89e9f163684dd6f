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

QSet<QString> itemSet(const QStringList& items)
{
    return QSet<QString>(items.begin(), items.end());
}

} // namespace

QString ModuleSelection(const QString& module)
{
    const qint16 slot = AddinIndex(module);
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return QString();
    return TabAddins[std::size_t(slot)].Selection;
}

void LoadSelections(const QString& module, const QString& IDs)
{
    const qint16 slot = AddinIndex(module);
    if (slot >= 0 && std::size_t(slot) < TabAddins.size())
        TabAddins[std::size_t(slot)].Selection = IDs;
    registry::MainTree* tree = registry::mainTree();
    if (!tree)
        return;
    const int count = ListCount(IDs, QStringLiteral(","));
    const QString key = module + QStringLiteral("-self");
    tree->SetNodeText(key, module + QStringLiteral(" < ") + QString::number(count) + QStringLiteral(" >"));
    tree->SetNodeBold(key, count > 0);
    tree->SetNodeExpanded(QStringLiteral("Sélections"), true);
}

void SelectionListEdit(const QString& IDs, QString& list, qint16 mode)
{
    if (list.isEmpty()) {
        list = mode == 2 ? QString() : IDs;
    } else if (mode == 0) {
        list = IDs;
    } else {
        const QStringList items = list.trimmed().split(kComma);
        const QStringList given = IDs.split(kComma);
        QStringList result;
        switch (mode) {
        case 1:
        case 4:
            result = items + given;
            break;
        case 2: {
            const QSet<QString> removed = itemSet(given);
            for (const QString& item : items) {
                if (!removed.contains(item))
                    result.append(item);
            }
            break;
        }
        case 3: {
            const QSet<QString> held = itemSet(items);
            for (const QString& id : given) {
                if (held.contains(id))
                    result.append(id);
            }
            break;
        }
        default:
            result = items;
            break;
        }
        list = result.join(kComma);
    }
    list = TrimChar(list, kComma);
    if (mode == 4)
        list = ListDistinct(list, kComma);
    if (!startsAboveZero(list))
        list.clear();
}
