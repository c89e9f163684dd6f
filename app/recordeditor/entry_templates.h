#pragma once

// Entry templates of the record editor: the template text of the individual on screen
// (which records, where in the tree, and the values of the marked fields), stored as a
// "Modèle" row of the properties table, chosen again from a list of the stored ones,
// renamed and deleted from that list.
//
// The text: the head, CR LF, the en dash, CR LF, then one line per marked and valid
// field: the record's node key, Tab, the column, Tab, the value in the regional settings.
// The head lists the individual's key, then the key path of every checked node below it.

#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "editing/fields.h"
#include "recordeditor/record_tree.h"

class QWidget;

namespace recordeditor {

// A template text read back.
struct EntryTemplate
{
    struct Line
    {
        QString key, column, value;
    };
    // The head's items: the individual's key, then one key path ("\"-joined) per record.
    QStringList paths;
    QList<Line> lines;
};

class EntryTemplates : public QObject
{
    Q_OBJECT

public:
    // window: the parent of the list of templates.
    explicit EntryTemplates(QWidget* window);

    // The template text of a tree and of its nodes' field sets; empty on an empty tree.
    static QString Text(const QTreeWidget& tree, const NodeFieldSets& sets);
    static EntryTemplate Parse(const QString& text);

    // Stores a template text: the properties service asks its name, again while it is
    // taken, and adds the main tree's node.
    void Save(const QString& text);
    // Offers the stored templates in a list; the chosen one's text, nothing when none was.
    std::optional<QString> Choose();

    // The list field of the template choice while it is open (kept when left unchosen).
    std::shared_ptr<Cl_Edition> CLGabarit() const { return m_list; }
    // The list's answers to deleting and renaming its chosen item.
    void CLGabarit_Delete(bool& cancel);
    void CLGabarit_Edit(bool& cancel);

private:
    QWidget* m_window;
    std::shared_ptr<Cl_Edition> m_list;
};

} // namespace recordeditor
