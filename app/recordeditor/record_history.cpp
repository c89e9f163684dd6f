/*
 * Keeps the list of visited records behind the editor's prev and suiv navigation. Add writes an
 * entry and moves the current index only when it appends. FillMenus turns the entries on either
 * side of that index into two menus, and Choose offers every entry at once in a one-field wizard
 * list. The same captions serve the menus and that list.
 */
#include "recordeditor/record_history.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

#include "editing/fields.h"
#include "models/model_services.h"
#include "registry/record_lookups.h"

namespace recordeditor {
namespace {

// Menu flags of the one-field list of "Autres".
constexpr qint32 kHistoryListFlags = 0x8001C;
// Entries a navigation menu lists before "Autres".
constexpr int kMenuEntries = 10;

} // namespace

void RecordHistory::Add(const QString& module, qint32 id, int& index)
{
    const int n = Count() - 1;
    // With 3 entries and index -1, index becomes 3, one empty entry is appended, and both m_index
    // and the caller's index become 3. An index of 5 would append three entries.
    if (index < 0)
        index = n + 1;
    if (index > n) {
        while (m_entries.size() <= index)
            m_entries.append(HistoryEntry());
        m_index = index;
    }
    // An index already inside the history is overwritten in place and leaves m_index as it is.
    HistoryEntry& entry = m_entries[index];
    entry.ID = id;
    entry.Module = module;
    entry.Caption = QStringLiteral("< ") + module + QStringLiteral(" > - ") + RecordLabel(module, id);
}

void RecordHistory::Remove(int index)
{
    if (Contains(index))
        m_entries.removeAt(index);
}

void RecordHistory::Clear()
{
    m_entries.clear();
}

void RecordHistory::FillMenus(QMenu& prev, QMenu& suiv) const
{
    auto fill = [this](QMenu& menu, int from, int to, int step, const QString& side) {
        menu.clear();
        int listed = 0;
        for (int i = from; step < 0 ? i >= to : i <= to; i += step) {
            QAction* entry = menu.addAction(m_entries[i].Caption);
            entry->setObjectName(QString::number(i) + QLatin1Char('-') + m_entries[i].Module);
            if (++listed == kMenuEntries) {
                menu.addSeparator()->setObjectName(QStringLiteral("sep") + side);
                menu.addAction(QStringLiteral("Autres"))->setObjectName(QStringLiteral("o") + side);
                break;
            }
        }
    };
    // When m_index lies past the end, as while a record is being made, prev starts at the last
    // entry, so every stored entry lists as previous.
    fill(prev, qMin(m_index - 1, Count() - 1), 0, -1, QStringLiteral("prev"));
    fill(suiv, qMax(m_index + 1, 0), Count() - 1, 1, QStringLiteral("suiv"));
}

std::optional<int> RecordHistory::Choose() const
{
    Cl_Editions choice;
    choice.Caption = QStringLiteral("Liste des enregistrements");
    choice.Add(QStringLiteral("Items"), ct_lsitems, Variant::missing(), QStringLiteral("Sélectionner l'objet à atteindre"),
               QString(), true);
    const std::shared_ptr<Cl_Edition> list = choice.Item(0);
    if (!list)
        return std::nullopt;
    QStringList captions;
    for (const HistoryEntry& entry : m_entries)
        captions << entry.Caption;
    list->ChpEdition()->SQLlsItems = captions.join(QLatin1Char(';'));
    list->setMenuFlags(kHistoryListFlags);
    if (models::CreateWizard(choice, 0, nullptr) != models::kWizardFinished)
        return std::nullopt;
    // An IDItem of 0 gives -1, which the header documents as no entry picked.
    return int(list->IDItem()) - 1;
}

} // namespace recordeditor
