// Entry templates of the record editor: the template text of the individual on screen
// (which records, where in the tree, and the values of the marked fields), stored as a
// "Modèle" row of the properties table, chosen again from a list of the stored ones,
// renamed and deleted from that list.
//
// The text: the head, CR LF, the en dash, CR LF, then one line per marked and valid
// field: the record's node key, Tab, the column, Tab, the value in the regional settings.
// The head lists the individual's key, then the key path of every checked node below it.

#include <QTreeWidget>

#include "common/list_helpers.h"
#include "editing/list_items.h"
#include "editing/value_text.h"
#include "models/model_services.h"
#include "platform/desktop/message_service.h"
#include "recordeditor/record_editor.h"
#include "registry/module_names.h"
#include "registry/properties.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

const QString kModele = QStringLiteral("Modèle");
using registry::kIndividus;
// Menu flags of the template list: its items can be renamed and deleted.
constexpr qint32 kEditableList = 0x80000;
constexpr qint32 kTemplateListFlags = 0x80004;

// A value stays on its own line and in its own column: the reader cuts lines at CR LF and
// columns at Tab, so each of these characters inside a value becomes a blank.
QString lineValue(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

// Blanks and line breaks removed at both ends, Tabs kept: a last line whose value is
// empty keeps its second Tab.
QString trimLines(const QString& text)
{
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

QString Form7::GetModeleText()
{
    QTreeWidgetItem* root = rootNode();
    if (!root)
        return QString();
    const QString rootKey = NodeKey(root);
    const QString paths = NodePath(*m_tree, rootKey, true, NodeValueKeyPath, QStringLiteral(";"));
    const QString head = TrimRightChar(rootKey + QLatin1Char(';') + TrimChar(paths, QStringLiteral(";")),
                                       QStringLiteral(";"));
    QString lines;
    const QString records = ListDistinct(QString(head).replace(QLatin1Char('\\'), QLatin1Char(';')), QStringLiteral(";"));
    for (const QString& key : records.split(QLatin1Char(';'))) {
        const auto set = Items.find(key);
        if (set == Items.end() || !set->second)
            continue;
        for (const auto& field : set->second->items()) {
            if (!(field->MenuFlags() & cf_Marked) || !field->valid())
                continue;
            lines += key + QLatin1Char('\t') + field->champ() + QLatin1Char('\t') +
                     lineValue(editing::ValueText(field->value())) + QStringLiteral("\r\n");
        }
    }
    return head + QStringLiteral("\r\n") + QChar(0x2013) + QStringLiteral("\r\n") + trimLines(lines);
}

void Form7::saveTemplate()
{
    qint32 id = 0;
    QString objet = kModele;
    QString module = kIndividus;
    QString nom;
    QString value = GetModeleText();
    // The properties service asks the name, again while it is taken, and adds the main
    // tree's node.
    PropertyByID(id, objet, module, nom, value, false);
}

void Form7::loadTemplate()
{
    Cl_Editions choice;
    choice.Add(QStringLiteral("Nom du Modèle"), ct_lsitems, Variant::missing(),
               QStringLiteral("Sélectionnez le modèle que vous voulez utiliser"), kModele, true);
    const std::shared_ptr<Cl_Edition> list = choice.Item(0);
    if (!list)
        return;
    list->setListeItems(Variant::null());
    list->ChpEdition()->SQLlsItems = SQLProperties(kModele, QString(), true);
    list->setMenuFlags(kTemplateListFlags);
    choice.Caption = QStringLiteral("Charger un Modèle");
    list->setNomModule(kIndividus);
    CLGabarit = list;
    connect(list.get(), &Cl_Edition::Delete, this, &Form7::CLGabarit_Delete, Qt::DirectConnection);
    connect(list.get(), &Cl_Edition::Edit, this, &Form7::CLGabarit_Edit, Qt::DirectConnection);
    if (models::CreateWizard(choice, 0, this) != models::kWizardFinished)
        return;
    qint32 id = editing::ChosenItemID(*list);
    if (id <= 0)
        return;
    QString objet;
    QString module;
    QString nom;
    QString text;
    if (!PropertyByID(id, objet, module, nom, text, false))
        return;
    CLGabarit.reset();
    NewFromModele(text);
}

void Form7::CLGabarit_Delete(bool& cancel)
{
    if (!CLGabarit || !(CLGabarit->MenuFlags() & kEditableList))
        return;
    const qint32 chosen = editing::ChosenItemID(*CLGabarit);
    CLGabarit->setIDItem(chosen);
    qint32 id = -chosen;
    QString objet = kModele;
    QString module = kIndividus;
    QString nom = CLGabarit->value().toString();
    QString value;
    const bool deleted = PropertyByID(id, objet, module, nom, value, true);
    cancel = !deleted;
    if (deleted)
        CLGabarit->setListeItems(Variant::null());
}

void Form7::CLGabarit_Edit(bool& cancel)
{
    cancel = true;
    if (!CLGabarit)
        return;
    const qint32 chosen = editing::ChosenItemID(*CLGabarit);
    const QString current = CLGabarit->value().toString();
    const QString answer =
        desktop::InputBox(QStringLiteral("Indiquer le nouveau nom du modèle"), QStringLiteral("Renommer un modèle"), current);
    if (answer == current)
        return;
    qint32 id = chosen;
    QString objet = kModele;
    QString module = kIndividus;
    QString nom = answer;
    QString value;
    if (!PropertyByID(id, objet, module, nom, value, false))
        return;
    CLGabarit->setListeItems(Variant::null());
    CLGabarit->setValue(Variant(nom));
    cancel = false;
}

} // namespace recordeditor
