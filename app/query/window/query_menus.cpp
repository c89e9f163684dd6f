/*
 * Builds the query window's menu bar and popups from the rows of kMenuRows, in table order, and
 * keeps two indexes: m_menus maps a menu name to its QMenu, and m_arrays maps an array name to its
 * QActions in the order they were added. That order gives the index each handler receives.
 * Handlers registered through Connect are kept in m_handlers, so entries added later by Append are
 * wired to them as well. The table order therefore matters: an entry row must come after the row
 * that creates its menu, and the indexes the window uses (for example "mnufic" 10 and 11,
 * "Exporter la Carte" and its separator) are the rows' positions within their array. Flags and
 * shortcuts are applied per entry in add.
 */
#include "query/window/query_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "widgets/browsers/browser_pieces.h"

namespace querywindow {

namespace {

// One row of the menus. A row without an array makes a top menu of the bar, named menu;
// the others add an entry to the menu named menu, in the array, which opens the popup
// named opens when there is one. Captions are UTF-8, "-" a separator; flags: h hidden
// (a hidden top menu is a popup only), o off, t ticked, c can be ticked; shortcuts in
// their portable text.
struct MenuRow
{
    const char* menu;
    const char* array;
    const char* caption;
    // Defaults let a row name only what it needs. A null opens means the entry opens no popup.
    const char* flags = "";
    const char* shortcut = "";
    const char* opens = nullptr;
};

// Separators are entries too, and they take an index in their array. In "mnuvue", Mode Exécution
// is 0, Mode Création is 1, the separator is 2, Exploration is 3, and Rafraîchir and its sibling
// are 10 and 11. An array may span menus: the "mnuend" rows are added to MenuFic after the popup
// rows of MenuPrint.
constexpr MenuRow kMenuRows[] = {
    {"MenuqLock", nullptr, "", "h"},
    {"MenuqLock", "mnuqlock", "'Locked' uniquement", "c"},
    {"MenuqLock", "mnuqlock", "'UnLocked' uniquement", "c"},
    {"MenuqLock", "mnuqlock", "Etat indifférent", "t"},

    {"MenuFic", nullptr, "&Fichier"},
    {"MenuFic", "mnufic", "&Nouvelle Requête"},
    {"MenuFic", "mnufic", "Ouvrir une Requête"},
    {"MenuFic", "mnufic", "-"},
    {"MenuFic", "mnufic", "Enregistrer la Requête"},
    {"MenuFic", "mnufic", "Enregistrer la Requête sous..."},
    {"MenuFic", "mnufic", "-"},
    {"MenuFic", "mnufic", "Exporter..."},
    {"MenuFic", "mnufic", "-"},
    {"MenuFic", "mnufic", "Répertoire des Images"},
    {"MenuFic", "mnufic", "-"},
    {"MenuFic", "mnufic", "Exporter la Carte", "h"},
    {"MenuFic", "mnufic", "-", "h"},
    {"MenuFic", "mnufic", "Mise en Page", "o"},
    {"MenuFic", "mnufic", "&Imprimer", "o", "", "MenuPrint"},
    {"MenuPrint", "mnuprint", "1 exemplaire par étiquette"},
    {"MenuPrint", "mnuprint", "2 exemplaires"},
    {"MenuPrint", "mnuprint", "N exemplaires"},
    {"MenuPrint", "mnuprint", "-", "h"},
    {"MenuFic", "mnuend", "-"},
    {"MenuFic", "mnuend", "&Fermer la Requête"},
    {"MenuFic", "mnuend", "&Quitter"},

    {"MenuEdition", nullptr, "&Edition"},
    {"MenuEdition", "mnuedition", "&Copier", "", "Ctrl+C"},
    {"MenuEdition", "mnuedition", "Copier la &sélection", "", "Ctrl+Q"},
    {"MenuEdition", "mnuedition", "Copier &mise en forme", "ho", "Ctrl+K"},
    {"MenuEdition", "mnuedition", "-"},
    {"MenuEdition", "mnuedition", "Sélection", "", "", "MenuSel1"},
    {"MenuSel1", "mnusel1", "Créer un &raccourci", "h"},
    {"MenuSel1", "mnusel1", "&Ouvrir la sélection", "", "Ctrl+O"},
    {"MenuSel1", "mnusel1", "-"},
    {"MenuSel1", "mnusel1", "&Nouvelle sélection flottante", "", "Ctrl+N"},
    {"MenuSel1", "mnusel1", "&Ajouter à la sélection flottante", "", "Ctrl+P"},
    {"MenuSel1", "mnusel1", "&Soustraire de la sélection flottante", "", "Ctrl+M"},
    {"MenuEdition", "mnuedition", "Sélectionner &tout", "", "Ctrl+A"},
    {"MenuEdition", "mnuedition", "-"},
    {"MenuEdition", "mnuedition", "&Remplacer"},
    {"MenuEdition", "mnuedition", "&Atteindre"},
    {"MenuEdition", "mnuedition", "-"},
    {"MenuEdition", "mnuedition", "Statistiques"},

    {"MenuVue", nullptr, "&Affichage"},
    {"MenuVue", "mnuvue", "Mode &Exécution", "c"},
    {"MenuVue", "mnuvue", "Mode &Création", "c"},
    {"MenuVue", "mnuvue", "-"},
    {"MenuVue", "mnuvue", "Exploration", "", "", "MenuNav"},
    {"MenuNav", "mnunav", "Données", "c"},
    {"MenuVue", "mnuvue", "-"},
    {"MenuVue", "mnuvue", "&Charger les champs...", "", "", "MenuLsChamps"},
    {"MenuLsChamps", "mnulsChamps", "Depuis une &Requête"},
    {"MenuLsChamps", "mnulsChampsModule", "-"},
    {"MenuLsChamps", "mnulsChampsModule", "depuis la &Base"},
    {"MenuLsChamps", "mnulsChampsPicture", "", "hc"},
    {"MenuLsChamps", "mnulsChampsCarte", "", "hc"},
    {"MenuLsChamps", "septmp", "-"},
    {"MenuVue", "mnuvue", "-"},
    {"MenuVue", "mnuvue", "Modèles des fiches", "h"},
    {"MenuVue", "mnuvue", "Cartes de Distribution", "h"},
    {"MenuVue", "mnuvue", "-", "h"},
    {"MenuVue", "mnuvue", "&Rafraîchir"},
    {"MenuVue", "mnuvue", "Rafraïchir la &Sélection"},

    {"MenuMap", nullptr, "&Carte"},
    {"MenuMap", "MnuNode", "Afficher les &Localités", "t"},
    {"MenuMap", "MnuNode", "Afficher la &sélection", "t"},
    {"MenuMap", "MnuNode", "-"},
    {"MenuMap", "MnuNode", "Zoom", "", "", "MenuZoom"},
    {"MenuZoom", "MnuZoom", "Zoom A&rrière"},
    {"MenuZoom", "MnuZoom", "Zoom A&vant"},
    {"MenuZoom", "MnuZoom", "Zoom &Fenêtre", "h"},
    {"MenuZoom", "MnuZoom", "Zoom &Carte"},
    {"MenuZoom", "MnuZoom", "Zoom &Région"},
    {"MenuMap", "MnuNode", "-"},
    {"MenuMap", "MnuNode", "&Couleurs", "", "", "MenuCouleur"},
    {"MenuCouleur", "mnucouleur", "des &points"},
    {"MenuCouleur", "mnucouleur", "des &bordures", "h"},
    {"MenuCouleur", "mnucouleur", "de la &sélection"},
    {"MenuMap", "MnuNode", "&Points", "", "", "MenuPts"},
    {"MenuPts", "mnupts", "Croix", "t"},
    {"MenuPts", "mnupts", "Cercle", "c"},
    {"MenuPts", "mnupts", "Carré", "c"},
    {"MenuPts", "mnupts", "Triangle", "c"},
    {"MenuPts", "mnupts", "Losange", "c"},
    {"MenuMap", "MnuNode", "-", "h"},
    {"MenuMap", "MnuNode", "&Carte", "ho"},

    {"MenuRun", nullptr, "&Données"},
    {"MenuRun", "mnurun", "Trier", "", "", "MenuSort"},
    {"MenuSort", "mnusort", "< Aucun Tri >", "c"},
    {"MenuSort", "mnusort", "Croissant", "c"},
    {"MenuSort", "mnusort", "Décroissant", "c"},
    {"MenuRun", "mnurun", "-"},
    {"MenuRun", "mnurun", "Masquer le champ"},
    {"MenuRun", "mnurun", "-"},
    {"MenuRun", "mnurun", "Filtrer sur sélection"},
    {"MenuRun", "mnurun", "Filtrer hors sélection"},
    {"MenuRun", "mnurun", "Filtrer sur..."},
    {"MenuRun", "mnurun", "Filtrer sur l'&individu"},
    {"MenuRun", "mnurun", "Filtrer hors individu"},
    {"MenuRun", "mnurun", "-"},
    // Their marks show a state that the menu's preparation sets.
    {"MenuRun", "mnurun", "Dénombrer le champ", "c"},
    {"MenuRun", "mnurun", "Fusionner le champ", "c"},
    {"MenuRun", "mnurun", "-"},
    {"MenuRun", "mnurun", "&Propriétés"},

    {"MenuPicture", nullptr, "&Images"},
    {"MenuPicture", "mnupicture", "Afficher les &ID", "t"},
    {"MenuPicture", "mnupicture", "Afficher les &Noms", "t"},
    {"MenuPicture", "mnupicture", "-"},
    {"MenuPicture", "mnupicture", "Nombre de &Colonnes"},
    {"MenuPicture", "mnupicture", "Nombre de &Lignes"},
    {"MenuPicture", "mnupicture", "-"},
    {"MenuPicture", "mnupicture", "&Couleur de Fond"},
    {"MenuPicture", "mnupicture", "-"},
    {"MenuPicture", "mnupicture", "Créer un &Dossier Raccourcis"},
    {"MenuPicture", "mnupicture", "&Intérioriser les vignettes", "h"},
    {"MenuPicture", "mnupicture", "-"},
    {"MenuPicture", "mnupicture", "&Propriétés"},

    {"MenuLiens", nullptr, "", "h"},
    {"MenuLiens", "mnulien", "ET"},
    {"MenuLiens", "mnulien", "OU"},
    {"MenuOps", nullptr, "", "h"},
    {"MenuOps", "mnuOp", ""},

    {"mnuwin", nullptr, "Fe&nêtre"},

    {"MenuHelp", nullptr, "&?"},
    {"MenuHelp", "mnuhelp", "&Sommaire", "o", "F1"}, // the program has no help to show
    {"MenuHelp", "mnuhelp", "-"},
    {"MenuHelp", "mnuhelp", "à Propos"},
};

} // namespace

// The table is read once, in order.
QueryMenus::QueryMenus(QMenuBar* bar, QWidget* window) : m_window(window)
{
    for (const MenuRow& row : kMenuRows) {
        const QString name = QString::fromUtf8(row.menu);
        const QString caption = QString::fromUtf8(row.caption);
        // A row without an array creates a top menu on the bar. Its name becomes the object name
        // and the key in m_menus, and an 'h' flag hides its bar action, so the menu only opens as
        // a popup.
        if (!row.array) {
            QMenu* menu = bar->addMenu(caption);
            menu->setObjectName(name);
            menu->menuAction()->setVisible(!QByteArray(row.flags).contains('h'));
            m_menus.insert(name, menu);
            continue;
        }
        // The menu must already be in m_menus, either from a top row or from an earlier row's
        // opens.
        QMenu* menu = m_menus.value(name);
        QAction* entry = add(menu, QString::fromUtf8(row.array), caption, row.flags, QString::fromUtf8(row.shortcut));
        if (row.opens) {
            // The popup is parented to the menu that holds its entry, and it is registered under
            // its opens name so that the following rows can fill it.
            auto* popup = new QMenu(caption, menu);
            popup->setObjectName(QString::fromUtf8(row.opens));
            entry->setMenu(popup);
            m_menus.insert(popup->objectName(), popup);
        }
    }
    // The "mnuwin" top menu has no entry rows. It is handed to WindowListMenu together with the
    // window.
    new WindowListMenu(m_menus.value(QStringLiteral("mnuwin")), window);
}

QAction* QueryMenus::add(QMenu* menu, const QString& array, const QString& caption, const char* flags,
                         const QString& shortcut)
{
    // A caption of "-" becomes a separator action, which still takes an index in the array.
    QAction* entry = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    const QByteArray marks(flags);
    // 'h' hides the entry and 'o' disables it. 't' or 'c' makes it checkable, and only 't' starts
    // it ticked.
    entry->setVisible(!marks.contains('h'));
    entry->setEnabled(!marks.contains('o'));
    if (marks.contains('t') || marks.contains('c')) {
        entry->setCheckable(true);
        entry->setChecked(marks.contains('t'));
    }
    if (!shortcut.isEmpty()) {
        // The shortcut is parsed as portable text such as "Ctrl+Q". Its context is limited to the
        // widget the action belongs to and that widget's children, rather than the whole
        // application.
        entry->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
        entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The array's list is created on first use, so the entry's index is the list's size before the
    // append.
    m_arrays[array].append(entry);
    return entry;
}

QMenu* QueryMenus::Menu(const QString& name) const
{
    return m_menus.value(name);
}

QAction* QueryMenus::Entry(const QString& array, int index) const
{
    const auto found = m_arrays.constFind(array);
    // An unknown array gives null. QList::value also gives null for an index out of range, so
    // Entry("mnunav", -1) is null.
    return found == m_arrays.constEnd() ? nullptr : found->value(index);
}

int QueryMenus::EntryCount(const QString& array) const
{
    // An unknown array counts 0 entries.
    return int(m_arrays.value(array).size());
}

QAction* QueryMenus::Append(const QString& array, const QString& menu, const QString& caption, const char* flags)
{
    QMenu* into = m_menus.value(menu);
    if (!into)
        return nullptr;
    // add puts the entry at the end of the menu. It is moved below when the array already has
    // entries.
    QAction* entry = add(into, array, caption, flags);
    // Behind the array's last entry, so that the menu keeps the arrays in their order.
    const QList<QAction*>& entries = m_arrays[array];
    // The previous last entry of the array is found in the menu's actions, which end with the new
    // entry. If another action follows that previous entry, the new one is put before that action.
    // For example, with menu [a0, a1, x, new] and array [a0, a1, new], the previous entry's
    // position is 1 and 2 < 3, so the menu becomes [a0, a1, new, x]. If the previous entry is not
    // in this menu, the indexOf gives -1 and the new entry stays at the end.
    if (entries.size() > 1) {
        const QList<QAction*> all = into->actions();
        const qsizetype last = all.indexOf(entries[entries.size() - 2]);
        if (last >= 0 && last + 1 < all.size() - 1) {
            into->removeAction(entry);
            into->insertAction(all.value(last + 1), entry);
        }
    }
    const auto handler = m_handlers.constFind(array);
    // The new entry gets the handler with its index in the array, the same index Entry uses.
    if (handler != m_handlers.constEnd())
        connectEntry(entry, int(entries.size()) - 1, *handler);
    return entry;
}

void QueryMenus::Trim(const QString& array, int count)
{
    // A count at or above the array's size deletes nothing. Deleting a QAction also removes it
    // from its menu.
    QList<QAction*>& entries = m_arrays[array];
    while (entries.size() > count)
        delete entries.takeLast();
}

void QueryMenus::Connect(const QString& array, std::function<void(int)> handler, bool keepTicks)
{
    // The handler is stored for Append. A later Connect on the same array replaces the stored one,
    // but connections already made stay.
    const Handler& held = *m_handlers.insert(array, Handler{std::move(handler), keepTicks});
    // Only the stored handler's function is copied into each connection, so later changes to
    // m_handlers do not reach connections that already exist.
    const QList<QAction*>& entries = m_arrays[array];
    for (int i = 0; i < entries.size(); ++i)
        connectEntry(entries[i], i, held);
}

void QueryMenus::connectEntry(QAction* entry, int index, const Handler& handler)
{
    // The window is the context object, so the connection ends when the window is destroyed. Qt
    // flips a checkable action's mark before triggered is emitted. With keepTicks, the mark is
    // flipped back: a ticked "Croix" that is clicked ends up still ticked when the handler runs,
    // and the handler then sets the marks from the state it changes.
    QObject::connect(entry, &QAction::triggered, m_window, [entry, index, run = handler.run, keep = handler.keepTicks] {
        if (keep && entry->isCheckable())
            entry->setChecked(!entry->isChecked());
        run(index);
    });
}

void QueryMenus::TickOnly(const QString& array, int index)
{
    // setChecked has no effect on entries that are not checkable, such as separators. An index of
    // -1, or one past the end, unticks every entry.
    const QList<QAction*> entries = m_arrays.value(array);
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setChecked(i == index);
}

int QueryMenus::Ticked(const QString& array) const
{
    // The index counts separators and hidden entries, as Entry does.
    const QList<QAction*> entries = m_arrays.value(array);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i]->isChecked())
            return i;
    }
    return -1;
}

void QueryMenus::ShowEntries(const QString& array, bool visible)
{
    // An unknown array has no entries, and nothing happens.
    for (QAction* entry : m_arrays.value(array))
        entry->setVisible(visible);
}

void QueryMenus::ShowMenu(const QString& name, bool visible)
{
    // The visibility is set on the menu's action. For a top menu that is its place on the bar. An
    // unknown name is ignored.
    if (QMenu* menu = m_menus.value(name))
        menu->menuAction()->setVisible(visible);
}

} // namespace querywindow
