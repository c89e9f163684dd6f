#pragma once

// The submenu "Liens Web" of a browser: entry 0 "Organiser les Liens", entry 1 a
// separator shown once the module has a link, then one entry per online link of the
// module, by name. Choosing a link reads its template again from the properties table,
// fills it with the values of the browser's current record and opens the address
// (common/online_links.h); "Organiser les Liens" opens the links page of the module and
// then lists the links again.

#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include "common/online_links.h"

class QAction;
class QMenu;

class LinksMenu : public QObject
{
    Q_OBJECT

public:
    // The values of the current record; nothing when the browser has none.
    using CurrentValues = std::function<std::optional<QList<LinkValue>>()>;

    // Fills the menu, which the browser owns, and lists the module's links. keywords: the
    // placeholders the links page offers.
    LinksMenu(QMenu* menu, const QString& module, const QString& keywords, CurrentValues values,
              QObject* parent = nullptr);

    // Lists the module's links again, from the properties table.
    void LoadLiensMenu();
    // What choosing entry index does; the other entries than links do nothing.
    void mnulien_Click(int index);

    // Entry index of the menu (0 "Organiser les Liens", 1 the separator, 2 and up the
    // links); null past the last.
    QAction* mnulien(int index) const;
    // The number of entries, the two fixed ones included.
    int count() const { return 2 + int(m_links.size()); }

private:
    QMenu* m_menu;
    QString m_module;
    QString m_keywords;
    CurrentValues m_values;
    QAction* m_organise;
    QAction* m_separator;
    QList<QAction*> m_links;
};
