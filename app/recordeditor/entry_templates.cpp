/*
 * Writes, reads and stores entry template texts. Text takes the first top-level node of the tree
 * and its checked key paths, lists each record key once, and writes one Tab-separated line for
 * each marked and valid field of that key's field set. Parse splits such a text at the separator
 * into the head items and the key, column and value lines. Save, Choose and the two CLGabarit
 * handlers all call PropertyByID with the object "Modèle" and the Individus module. Choose keeps
 * the list field in m_list while its wizard is open, so the directly connected delete and rename
 * handlers act on that list.
 */
#include "recordeditor/entry_templates.h"

#include <QTreeWidget>

#include "common/list_helpers.h"
#include "common/text_helpers.h"
#include "editing/list_items.h"
#include "editing/value_text.h"
#include "models/model_services.h"
#include "platform/desktop/message_service.h"
#include "recordeditor/record_field_grid.h"
#include "registry/module_names.h"
#include "registry/properties.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

const QString kModele = QStringLiteral("Modèle");
using registry::kIndividus;
// Menu flags of the template list: its items can be renamed and deleted.
constexpr qint32 kEditableList = 0x80000;
// These flags include the kEditableList bit, which CLGabarit_Delete checks before it deletes
// anything.
constexpr qint32 kTemplateListFlags = 0x80004;

QString separator()
{
    // Text writes this separator and Parse looks for its first occurrence, so both must use the
    // same one.
    return QStringLiteral("\r\n") + QChar(0x2013) + QStringLiteral("\r\n");
}

// A value stays on its own line and in its own column: the reader cuts lines at CR LF and
// columns at Tab, so each of these characters inside a value becomes a blank.
QString lineValue(QString text)
{
    // Replaces each character in place. For example, "a\tb" becomes "a b".
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

// Blanks and line breaks removed at both ends, Tabs kept: a last line whose value is
// empty keeps its second Tab.
QString trimLines(const QString& text)
{
    // For example, a last line "12-X\tNote\t\r\n" becomes "12-X\tNote\t", so Parse still finds
    // three items on it.
    auto loose = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && loose(text.at(from)))
        ++from;
    while (to > from && loose(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

} // namespace

EntryTemplates::EntryTemplates(QWidget* window) : QObject(window), m_window(window) {}

QString EntryTemplates::Text(const QTreeWidget& tree, const NodeFieldSets& sets)
{
    // An empty tree gives an empty string, without even the separator.
    QTreeWidgetItem* root = tree.topLevelItemCount() > 0 ? tree.topLevelItem(0) : nullptr;
    if (!root)
        return QString();
    const QString rootKey = NodeKey(root);
    const QString paths = NodePath(tree, rootKey, true, NodeValueKeyPath, QStringLiteral(";"));
    // The head is the root key followed by the paths. The ';' characters are trimmed from both
    // ends of the paths and from the end of the whole, so an empty path list leaves only the root
    // key.
    const QString head = TrimRightChar(rootKey + QLatin1Char(';') + TrimChar(paths, QStringLiteral(";")),
                                       QStringLiteral(";"));
    QString lines;
    // Paths join their keys with '\'. Turning those into ';' hands ListDistinct every record key
    // as its own item. For example, "1-Individus;1-Individus\2-X" becomes
    // "1-Individus;1-Individus;2-X".
    const QString records = ListDistinct(QString(head).replace(QLatin1Char('\\'), QLatin1Char(';')), QStringLiteral(";"));
    for (const QString& key : records.split(QLatin1Char(';'))) {
        const auto set = sets.find(key);
        // A key with no loaded field set writes no lines.
        if (set == sets.end() || !set->second)
            continue;
        for (const auto& field : set->second->items()) {
            if (!(field->MenuFlags() & cf_Marked) || !field->valid())
                continue;
            lines += key + QLatin1Char('\t') + field->champ() + QLatin1Char('\t') +
                     lineValue(editing::ValueText(field->value())) + QStringLiteral("\r\n");
        }
    }
    // The separator is written even when no field is marked.
    return head + separator() + trimLines(lines);
}

EntryTemplate EntryTemplates::Parse(const QString& text)
{
    const QString sep = separator();
    // With no separator the whole text is the head and the template has no lines.
    const int at = int(text.indexOf(sep));
    const QString head = TrimChar(at < 0 ? text : text.left(at), sep);
    const QString values = at < 0 ? QString() : TrimChar(text.mid(at + sep.size()), QStringLiteral("\r\n"));
    EntryTemplate parsed;
    if (!values.isEmpty()) {
        for (const QString& line : values.split(QStringLiteral("\r\n"))) {
            const QStringList items = line.split(QLatin1Char('\t'));
            // QStringList::value gives an empty string for a missing item, so a line with fewer
            // than two Tabs yields an empty column or value instead of failing.
            parsed.lines.append({items.value(0), items.value(1), items.value(2)});
        }
    }
    // An empty head still gives one empty item.
    parsed.paths = head.split(QLatin1Char(';'));
    return parsed;
}

void EntryTemplates::Save(const QString& text)
{
    qint32 id = 0;
    QString objet = kModele;
    QString module = kIndividus;
    QString nom;
    QString value = text;
    // Passes a zero id and an empty name, with the whole text as the value.
    PropertyByID(id, objet, module, nom, value, false);
}

std::optional<QString> EntryTemplates::Choose()
{
    Cl_Editions choice;
    choice.Add(QStringLiteral("Nom du Modèle"), ct_lsitems, Variant::missing(),
               QStringLiteral("Sélectionnez le modèle que vous voulez utiliser"), kModele, true);
    const std::shared_ptr<Cl_Edition> list = choice.Item(0);
    if (!list)
        return std::nullopt;
    list->setListeItems(Variant::null());
    list->ChpEdition()->SQLlsItems = SQLProperties(kModele, QString(), true);
    list->setMenuFlags(kTemplateListFlags);
    choice.Caption = QStringLiteral("Charger un Modèle");
    list->setNomModule(kIndividus);
    // Stored before the wizard opens, because the delete and rename handlers find the list only
    // through m_list.
    m_list = list;
    // A direct connection runs the handler during the emit, so the cancel flag it writes is seen
    // by the list before the list continues.
    connect(list.get(), &Cl_Edition::Delete, this, &EntryTemplates::CLGabarit_Delete, Qt::DirectConnection);
    connect(list.get(), &Cl_Edition::Edit, this, &EntryTemplates::CLGabarit_Edit, Qt::DirectConnection);
    if (models::CreateWizard(choice, 0, m_window) != models::kWizardFinished)
        return std::nullopt;
    // A non-positive identifier means no template was chosen.
    qint32 id = editing::ChosenItemID(*list);
    if (id <= 0)
        return std::nullopt;
    QString objet;
    QString module;
    QString nom;
    QString text;
    if (!PropertyByID(id, objet, module, nom, text, false))
        return std::nullopt;
    // m_list is cleared only on this successful path.
    m_list.reset();
    return text;
}

void EntryTemplates::CLGabarit_Delete(bool& cancel)
{
    // Lists without the editable bit ignore delete requests.
    if (!m_list || !(m_list->MenuFlags() & kEditableList))
        return;
    const qint32 chosen = editing::ChosenItemID(*m_list);
    m_list->setIDItem(chosen);
    qint32 id = -chosen;
    QString objet = kModele;
    QString module = kIndividus;
    QString nom = m_list->value().toString();
    QString value;
    const bool deleted = PropertyByID(id, objet, module, nom, value, true);
    // The deletion is cancelled when PropertyByID fails. On success the list's items are set to
    // null.
    cancel = !deleted;
    if (deleted)
        m_list->setListeItems(Variant::null());
}

void EntryTemplates::CLGabarit_Edit(bool& cancel)
{
    // Cancel starts out true, so every early return refuses the rename; it becomes false only
    // after PropertyByID has succeeded.
    cancel = true;
    if (!m_list)
        return;
    const qint32 chosen = editing::ChosenItemID(*m_list);
    const QString current = m_list->value().toString();
    const QString answer =
        desktop::InputBox(QStringLiteral("Indiquer le nouveau nom du modèle"), QStringLiteral("Renommer un modèle"), current);
    // Keeping the same name, including when the input box returns the current text, changes
    // nothing.
    if (answer == current)
        return;
    qint32 id = chosen;
    QString objet = kModele;
    QString module = kIndividus;
    QString nom = answer;
    QString value;
    if (!PropertyByID(id, objet, module, nom, value, false))
        return;
    m_list->setListeItems(Variant::null());
    // The list is given the new name as its value.
    m_list->setValue(Variant(nom));
    cancel = false;
}

} // namespace recordeditor
