/*
 * Builds a links submenu with two fixed entries, an "Organiser les Liens" action and a separator
 * that starts hidden, followed by one action per link name read from the main database for the
 * module. The constructor adds the fixed entries and then calls LoadLiensMenu. LoadLiensMenu drops
 * the previous link actions and appends the current names, wiring each one to mnulien_Click with
 * its entry index. A click on entry 0 runs the current individual's links wizard and reloads the
 * list. A click on a link fills that link's stored template with the current record's values and
 * opens the address.
 */
#include "widgets/browsers/links_menu.h"

#include <QAction>
#include <QMenu>

#include <utility>

#include "common/pass_over.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/individuals_module.h"
#include "registry/properties.h"
#include "session/base_context.h"
#include "widgets/widgets_log.h"

namespace {

const QString kLiens = QStringLiteral("Liens");

// The names of the module's links, sorted; empty when no base is open.
QStringList linkNames(const QString& module)
{
    QStringList names;
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return names;
    passOver(lcWidgets, QStringLiteral("online links of ") + module, [&] {
        db::RecordsetPtr rows = base->OpenRecordset(SQLProperties(kLiens, module, true), db::dbOpenDynaset);
        for (; !rows->IsEOF(); rows->MoveNext())
            names << rows->Fields(QStringLiteral("Nom")).Value().toString();
    });
    // Sorted after the query, ignoring case, so "bcd" comes after "Abc".
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

LinksMenu::LinksMenu(QMenu* menu, const QString& module, const QString& keywords, CurrentValues values,
                     QObject* parent)
    : QObject(parent), m_menu(menu), m_module(module), m_keywords(keywords), m_values(std::move(values))
{
    m_organise = m_menu->addAction(QStringLiteral("Organiser les Liens"));
    m_organise->setObjectName(QStringLiteral("mnulien_0"));
    connect(m_organise, &QAction::triggered, this, [this] { mnulien_Click(0); });
    m_separator = m_menu->addSeparator();
    m_separator->setObjectName(QStringLiteral("mnulien_1"));
    m_separator->setVisible(false);
    LoadLiensMenu();
}

QAction* LinksMenu::mnulien(int index) const
{
    if (index == 0)
        return m_organise;
    if (index == 1)
        return m_separator;
    // Links begin at entry 2, so index 2 maps to m_links[0]; count() is the upper bound.
    return index >= 2 && index < count() ? m_links.at(index - 2) : nullptr;
}

void LinksMenu::LoadLiensMenu()
{
    // Each old action leaves the menu at once, while deleteLater postpones its destruction until
    // control returns to the event loop.
    for (QAction* link : std::as_const(m_links)) {
        m_menu->removeAction(link);
        link->deleteLater();
    }
    m_links.clear();
    const QStringList names = linkNames(m_module);
    // With no link the separator keeps the visibility it had.
    if (names.isEmpty())
        return;
    m_separator->setVisible(true);
    for (const QString& name : names) {
        // count() is read before the append, so the first link gets index 2 and the second gets 3,
        // which matches the index - 2 lookup in mnulien.
        const int index = count();
        QAction* link = m_menu->addAction(name);
        link->setObjectName(QStringLiteral("mnulien_%1").arg(index));
        connect(link, &QAction::triggered, this, [this, index] { mnulien_Click(index); });
        m_links << link;
    }
}

void LinksMenu::mnulien_Click(int index)
{
    if (index == 0) {
        if (const std::shared_ptr<Cl_Individu> individu = BaseContext::current().individu())
            individu->WizardLinks(m_module, m_keywords);
        LoadLiensMenu();
        return;
    }
    QAction* link = mnulien(index);
    // Indexes below 2 cover the separator and negative values; a null action covers indexes past
    // the last link.
    if (index < 2 || !link)
        return;
    // Read again at each click: a link deleted meanwhile does nothing.
    const QString linkTemplate = GetProperty(m_module, link->text(), kLiens);
    if (linkTemplate.isEmpty())
        return;
    // An empty callback, or one that returns nothing because there is no current record, opens
    // nothing.
    const std::optional<QList<LinkValue>> values = m_values ? m_values() : std::nullopt;
    if (!values)
        return;
    OpenWebAddress(LinkAddress(linkTemplate, *values));
}
