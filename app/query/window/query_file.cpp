/*
 * Carries out the query window's file commands on a QueryDefinition it shares with the window.
 * Stored queries are read and written through PropertyByID, which is given a row id, an object
 * kind, a module, a name and a text; the code reads the id and the name back after the call.
 * m_queryID holds the stored row (0 for none), m_queryName the name shown in the caption, and
 * m_savedText the statement text at the last load or save. ToSave compares m_savedText with the
 * current text. SaveQuery and SaveQueryAs call MarkSaved only after a row is written under a
 * non-empty name. The exports ask for a file or a folder through dialogs, write the grid, the map
 * or image links, and report a failure in a message box.
 */
#include "query/window/query_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include "common/colours_units.h"
#include "common/dates.h"
#include "common/file_dialog.h"
#include "editing/field_services.h"
#include "images/controls/thumbnails.h"
#include "mapview/control/cartographie.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "query/components/result_grid.h"
#include "query/window/core/query_definition.h"
#include "query/window/core/result_export.h"
#include "query/window/query_window_services.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/properties.h"

namespace querywindow {

namespace {

// The object kinds of a properties row: kRequete for a query, kBase for a module's base. kRequete
// also names the icon of a query window and the title of the save prompt.
const QString kRequete = QStringLiteral("Requête");
const QString kBase = QStringLiteral("Base");
using registry::kIndividus;

// The file dialog kinds: CSV, and the map's exports.
constexpr int kCsvFiles = 3;
constexpr int kMapFiles = 10;

// The last part of a stored image name, whichever separator it was written with.
QString bareFileName(const QString& file)
{
    // QFileInfo splits only on '/', so backslashes are turned into slashes first: "a\\b\\c.jpg"
    // gives "c.jpg". A name that ends in a separator gives an empty string, which CreateShortcuts
    // skips.
    QString name = file;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(name).fileName();
}

} // namespace

QueryFile::QueryFile(query::QueryDefinition& definition, QWidget* window) : m_definition(definition), m_window(window)
{
}

// A row id of 0 or less skips the lookup and returns an empty text, leaving the module and the
// name as they were.
QString QueryFile::Read(qint32& id)
{
    QString text;
    if (id > 0) {
        QString objet;
        // The module and the name are cleared before the lookup, so afterwards they hold only what
        // the lookup gave back and nothing from the previous query. The object kind read from the
        // row is discarded.
        m_definition.QueryModule.clear();
        m_queryName.clear();
        PropertyByID(id, objet, m_definition.QueryModule, m_queryName, text, true);
    }
    return text;
}

void QueryFile::SetQueryName(const QString& name)
{
    m_queryName = name;
    // The icon is set only when the ModuleImages service is installed; the caption is always set.
    registry::ModuleImages* images =
        services::isInstalled<registry::ModuleImages>() ? registry::moduleImages() : nullptr;
    // A base window's icon is looked up by its own name, which is the module name, and its caption
    // reads "Base < module >". A query gets the fixed query icon and the caption "Requête < name
    // >".
    if (m_definition.BaseMode) {
        if (images)
            m_window->setWindowIcon(images->Image(name));
        m_window->setWindowTitle(QStringLiteral("Base < ") + name + QStringLiteral(" >"));
    } else {
        if (images)
            m_window->setWindowIcon(images->Image(kRequete));
        m_window->setWindowTitle(QStringLiteral("Requête < ") + name + QStringLiteral(" >"));
    }
}

void QueryFile::SaveQuery()
{
    // These are the values for a query that was never saved: kind "Requête", module "Individus",
    // no name, and the row m_queryID holds. A base window instead writes kind "Base" under its own
    // module, named after the module.
    QString objet = kRequete;
    QString module = kIndividus;
    QString name;
    if (m_definition.BaseMode) {
        name = m_definition.QueryModule;
        objet = kBase;
        module = m_definition.QueryModule;
    }
    if (m_queryID != 0) {
        name = m_queryName;
        // The main tree may have renamed the stored query since it was opened: its row
        // keeps the name it has now.
        if (!m_definition.BaseMode) {
            // The id is copied so that the lookup cannot change m_queryID. If the row is gone or
            // has no name, m_queryID is reset to 0, and the save below writes a new row instead.
            qint32 id = m_queryID;
            QString storedObjet;
            QString storedModule;
            QString storedName;
            QString storedValue;
            if (PropertyByID(id, storedObjet, storedModule, storedName, storedValue, true) && id != 0
                && !storedName.isEmpty())
                name = storedName;
            else
                m_queryID = 0;
        }
    }
    // The full statement is stored: select and conditions together.
    QString text = m_definition.TextSQLStatement();
    const bool ok = PropertyByID(m_queryID, objet, module, name, text, true);
    // The caption and the saved text are updated only after a successful save under a name.
    // Otherwise ToSave still reports the query as changed.
    if (ok && !name.isEmpty()) {
        SetQueryName(name);
        MarkSaved();
    }
}

bool QueryFile::SaveQueryAs()
{
    // The base flag is kept so that it can be restored if nothing is saved.
    const bool wasBase = m_definition.BaseMode;
    // A query holds its conditions too.
    m_definition.BaseMode = false;
    // An id of 0 makes the lookup write a new row, whatever row this window already has.
    qint32 id = 0;
    QString objet = kRequete;
    QString module = kIndividus;
    QString name;
    QString text = m_definition.TextSQLStatement();
    if (!PropertyByID(id, objet, module, name, text, true) || id == 0 || name.isEmpty()) {
        // Nothing saved: a base window stays one, so that its next save writes the base.
        m_definition.BaseMode = wasBase;
        return false;
    }
    // The host's entry for the base window, keyed by module + "-Base", is removed because this
    // window now holds a query.
    if (wasBase && services::isInstalled<QueryWindowHost>())
        services::get<QueryWindowHost>()->RemoveBaseWindow(m_definition.QueryModule + QStringLiteral("-Base"));
    SetQueryName(name);
    m_queryID = id;
    MarkSaved();
    return true;
}

bool QueryFile::ToSave() const
{
    // This is a plain string comparison. Before the first MarkSaved, m_savedText is empty, so any
    // non-empty statement counts as changed.
    return m_definition.TextSQLStatement() != m_savedText;
}

void QueryFile::MarkSaved()
{
    m_savedText = m_definition.TextSQLStatement();
}

bool QueryFile::AskToSave()
{
    const bool base = m_definition.BaseMode;
    const QString prompt = base ? QStringLiteral("Voulez-vous enregistrez les modifications apportées à la structure de la base : '")
                                : QStringLiteral("Voulez-vous enregistrez les modifications apportées à la requête: '");
    // Yes saves and returns ToSave(), which is true only when the save left the text unsaved, so
    // the window stays open. No returns false and the window closes. Cancel returns true.
    const int answer = desktop::MsgBox(prompt + m_queryName + QStringLiteral("' ?"),
                                       desktop::vbYesNoCancel + desktop::vbExclamation,
                                       QStringLiteral("Enregistrement de la ") + (base ? kBase : kRequete));
    if (answer == desktop::vbYes) {
        SaveQuery();
        return ToSave();
    }
    return answer != desktop::vbNo;
}

void QueryFile::ExportResultCSV(Requete& grid, const QString& fileName)
{
    // If the dialog is cancelled the name stays empty, and the export stops without a message.
    QString name = fileName;
    if (name.isEmpty())
        name = ShowFileDialog(true, kCsvFiles);
    if (name.isEmpty())
        return;
    const std::shared_ptr<db::Recordset> rows = grid.RecordSet();
    // A grid without a recordset exports nothing and shows no message.
    if (!rows)
        return;
    // The export walks the grid's recordset: it is put back on the grid's record after.
    int position = -1;
    try {
        position = rows->AbsolutePosition();
    } catch (const db::Error&) {
        position = -1;
    }
    QString reason;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The module decides the first exported field ("Individus" starts at field 2). The regional
    // settings decide how the values are written.
    const bool written = query::ExportResultCSV(*rows, m_definition.QueryModule, name, RegionalSettings(), &reason);
    QApplication::restoreOverrideCursor();
    try {
        // The grid's position is restored before any failure message is shown.
        if (position >= 0)
            rows->setAbsolutePosition(position);
    } catch (const db::Error&) {
    }
    if (!written)
        desktop::MsgBox(QStringLiteral("Impossible d'accéder au fichier. Vérifiez qu'il est bien présent et qu'il "
                                       "n'est ouvert par aucune autre applications :\r")
                            + reason,
                        desktop::vbCritical + desktop::vbOKOnly, QStringLiteral("Exportation CSV"));
}

void QueryFile::ExportMap(Cartographie& map)
{
    // The map is frozen only while the file dialog is open, so it does not redraw behind the
    // dialog.
    map.FreezeRefresh(true);
    const QString name = ShowFileDialog(true, kMapFiles);
    map.FreezeRefresh(false);
    if (name.isEmpty())
        return;
    // The suffix is lowercased, so "Carte.KML" is accepted. An unknown ending is refused before
    // anything is written.
    const QString ending = QFileInfo(name).suffix().toLower();
    if (ending != QLatin1String("gtm") && ending != QLatin1String("kml") && ending != QLatin1String("scr")
        && ending != QLatin1String("bmp") && ending != QLatin1String("csv")) {
        desktop::MsgBox(QStringLiteral("Le nom du fichier doit se terminer par .kml, .gtm, .scr, .bmp ou .csv : "
                                       "son extension désigne le format de la carte exportée."),
                        desktop::vbExclamation + desktop::vbOKOnly);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool written = false;
    if (ending == QLatin1String("gtm")) {
        written = map.SaveToGTM(name);
    } else if (ending == QLatin1String("kml")) {
        written = map.SaveToKML(name);
    } else if (ending == QLatin1String("scr")) {
        written = map.SaveToAcadScr(name);
    } else if (ending == QLatin1String("bmp")) {
        // A BMP is written from the map's current picture. A null picture counts as a failure,
        // just like a failed save.
        const QImage picture = map.PictureCarte();
        written = !picture.isNull() && picture.save(name, "BMP");
    } else {
        written = map.SaveToCSV(name);
    }
    QApplication::restoreOverrideCursor();
    if (!written)
        desktop::MsgBox(map.unwrittenMessage(name),
                        desktop::vbExclamation + desktop::vbOKOnly, QStringLiteral("Exporter..."));
}

void QueryFile::CreateShortcuts(const images::Thumbnails& thumbnails)
{
    // A folder of only blanks counts as a cancel.
    const QString folder = BrowseFolder(m_window, true).trimmed();
    if (folder.isEmpty())
        return;
    editing::ImageProvider* images = editing::imageProvider();
    bool asked = false;
    int answer = desktop::vbNo;
    // Selected files are separated by ';'. An empty piece, such as the one after a trailing ';',
    // has an empty bare name and is skipped.
    for (const QString& file : thumbnails.SelectedlsFiles().split(QLatin1Char(';'))) {
        // Only the file's own name is used inside the folder, whatever the stored name holds.
        const QString bare = bareFileName(file);
        // "." and ".." are refused so that every link is named inside the chosen folder.
        if (bare.isEmpty() || bare == QLatin1String("..") || bare == QLatin1String("."))
            continue;
        // An image found in the declared folders gets a link named "<bare name>.lnk" in the
        // folder, pointing at its resolved path.
        const QString full = images ? images->ResolveImageFile(file) : QString();
        if (!full.isEmpty()) {
            CreateShortcut(Variant(folder + QLatin1Char('/') + bare + QStringLiteral(".lnk")), Variant::missing(),
                           Variant(QStringLiteral("Raccourci généré par Ombrelys")), Variant::missing(),
                           Variant::missing(), Variant(full));
            continue;
        }
        // Only the first missing image prompts the question. The answer then applies to every
        // later missing image. Cancel stops the loop, and links already made stay.
        if (!asked) {
            answer = desktop::MsgBox(QStringLiteral("L'image ") + file
                                         + QStringLiteral(" est introuvable dans les répertoires déclarés\r\n"
                                                          "Voulez-vous générer une imagette de l'image"),
                                     desktop::vbYesNoCancel + desktop::vbQuestion);
            asked = true;
            if (answer == desktop::vbCancel)
                return;
        }
        // The thumbnail is written into the folder under the image's bare name. If there is no
        // image provider, nothing is written.
        if (answer == desktop::vbYes && images) {
            bool refresh = false;
            images->GetThumbnail(file, folder + QLatin1Char('/') + bare, refresh);
        }
    }
}

} // namespace querywindow
