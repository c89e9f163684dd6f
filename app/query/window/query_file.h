#pragma once

// The file commands of a query window: its stored query (its row of the properties table,
// "Requête" under the module "Individus", or "Base" under its module for a module's base
// window), the caption that names it, whether it changed since it was loaded or saved,
// and the exports of the views: the result as CSV, the map in the format its file name
// ends with, links to the selected images in a folder.

#include <QString>

namespace query {
class QueryDefinition;
}
namespace images {
class Thumbnails;
}
class Cartographie;
class QWidget;
class Requete;

namespace querywindow {

class QueryFile
{
public:
    // The file of the query definition shown by window, which takes its caption and icon.
    QueryFile(query::QueryDefinition& definition, QWidget* window);

    // The stored row; 0 for a query never saved.
    qint32 QueryID() const { return m_queryID; }
    void setQueryID(qint32 id) { m_queryID = id; }
    QString NomQuery() const { return m_queryName; }

    // Reads the stored query of row id into the definition's module and the name; its
    // text, empty when the row holds none. id takes the row as stored.
    QString Read(qint32& id);
    // Names the query; the window's caption and icon tell a base from a query.
    void SetQueryName(const QString& name);

    // Writes the query into its row, asking a name for a new one.
    void SaveQuery();
    // Writes the query into a new row under a name the user gives; a base window becomes
    // a query window. False when nothing was saved.
    bool SaveQueryAs();
    // The query changed since it was loaded or saved.
    bool ToSave() const;
    // The query as it stands is the saved one.
    void MarkSaved();
    // Asks whether to save a changed query before it closes, saving it on "yes"; true
    // when the query must stay open (cancelled, or the save failed).
    bool AskToSave();

    // Writes the whole result of grid as CSV; an empty name asks for one first. A file
    // that cannot be written is told in a message.
    void ExportResultCSV(Requete& grid, const QString& fileName);
    // Writes the map in the format its file's ending names, asked in a file dialog; a file
    // not written is told in a message.
    void ExportMap(Cartographie& map);
    // Puts a link to each selected image into a folder the user picks; an image missing
    // from the declared folders gives its thumbnail there when the user accepts.
    void CreateShortcuts(const images::Thumbnails& thumbnails);

private:
    query::QueryDefinition& m_definition;
    QWidget* m_window;
    qint32 m_queryID = 0;
    QString m_queryName;
    QString m_savedText;
};

} // namespace querywindow
