// The query window's File menu (new, open and save a query, export the view shown) and
// its image menu, which sets the thumbnail grid and writes links to the selected images
// into a folder. The CSV file itself is written by query::ExportResultCSV.

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTabBar>

#include "common/colours_units.h"
#include "common/dates.h"
#include "common/file_dialog.h"
#include "editing/field_services.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "query/components/result_grid.h"
#include "query/window/core/result_export.h"
#include "query/window/query_window.h"
#include "registry/individuals_module.h"
#include "session/base_context.h"

namespace {

const QString kFic = QStringLiteral("mnufic");
const QString kPictures = QStringLiteral("mnupicture");

// The file dialog kinds: CSV, and the map's exports.
constexpr int kCsvFiles = 3;
constexpr int kMapFiles = 10;

// The last part of a stored image name, whichever separator it was written with.
QString bareFileName(const QString& file)
{
    QString name = file;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(name).fileName();
}

} // namespace

void Form1::connectFileCommands()
{
    connectArray(kFic, &Form1::mnufic_Click);
    connectArray(kPictures, &Form1::mnupicture_Click);
}

void Form1::mnufic_Click(int Index)
{
    switch (Index) {
    case 0: {
        windows::QueryWindow* query = windows::NewQueryWindow(queryArea());
        if (!query)
            return;
        qint32 id = 0;
        QString module = m_definition.QueryModule;
        query->LoadRequete(id, module);
        query->setModeRun(false);
        return;
    }
    case 1:
        if (const std::shared_ptr<Cl_Individu> individu = BaseContext::current().individu())
            individu->WizardQueries();
        return;
    case 3:
        toolbarCommand(QStringLiteral("save"));
        return;
    case 4:
        toolbarCommand(QStringLiteral("saveas"));
        return;
    case 6: {
        const QString key = m_tabStrip2->tabData(m_tabStrip2->currentIndex()).toString();
        if (key == QLatin1String("data")) {
            const QString name = ShowFileDialog(true, kCsvFiles);
            if (name.isEmpty())
                return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ExportResultCSV(name);
            QApplication::restoreOverrideCursor();
        } else if (key == QLatin1String("map")) {
            exportMap();
        }
        return;
    }
    default:
        return;
    }
}

void Form1::ExportResultCSV(const QString& FileName)
{
    QString name = FileName;
    if (name.isEmpty())
        name = ShowFileDialog(true, kCsvFiles);
    if (name.isEmpty())
        return;
    const std::shared_ptr<db::Recordset> rows = m_requete->RecordSet();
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
    const bool written = query::ExportResultCSV(*rows, m_definition.QueryModule, name, RegionalSettings(), &reason);
    try {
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

void Form1::exportMap()
{
    if (!m_map)
        return;
    m_map->setFreezeRefresh(true);
    const QString name = ShowFileDialog(true, kMapFiles);
    m_map->setFreezeRefresh(false);
    if (name.isEmpty())
        return;
    const QString ending = QFileInfo(name).suffix().toLower();
    if (ending != QLatin1String("gtm") && ending != QLatin1String("kml") && ending != QLatin1String("scr")
        && ending != QLatin1String("bmp") && ending != QLatin1String("csv")) {
        desktop::MsgBox(QStringLiteral("Le nom du fichier doit se terminer par .kml, .gtm, .scr, .bmp ou .csv : "
                                       "son extension désigne le format de la carte exportée."),
                        desktop::vbExclamation + desktop::vbOKOnly);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (ending == QLatin1String("gtm"))
        m_map->SaveToGTM(name);
    else if (ending == QLatin1String("kml"))
        m_map->SaveToKML(name);
    else if (ending == QLatin1String("scr"))
        m_map->SaveToAcadScr(name);
    else if (ending == QLatin1String("bmp"))
        m_map->PictureCarte().save(name, "BMP");
    else
        m_map->SaveToCSV(name);
    QApplication::restoreOverrideCursor();
}

// ---- the image menu ----

void Form1::mnupicture_Click(int Index)
{
    if (!m_thumbnails)
        return;
    switch (Index) {
    case 0:
    case 1: {
        QAction* entry = Entry(kPictures, Index);
        entry->setChecked(!entry->isChecked());
        if (Index == 0)
            m_thumbnails->setShowIDPicture(entry->isChecked());
        else
            m_thumbnails->setShowNamePicture(entry->isChecked());
        return;
    }
    case 3:
    case 4: {
        const bool columns = Index == 3;
        const QString answer =
            desktop::InputBox(columns ? QStringLiteral("Nombre de colonnes pour la grille")
                                      : QStringLiteral("Nombre de lignes pour la grille"),
                              QString(), QString::number(columns ? m_thumbnails->Colonnes() : m_thumbnails->Lignes()));
        bool ok = false;
        const int count = answer.trimmed().toInt(&ok);
        // A grid holds at least one thumbnail.
        if (!ok || count < 1)
            return;
        if (columns)
            m_thumbnails->setColonnes(count);
        else
            m_thumbnails->setLignes(count);
        m_thumbnails->Refresh();
        return;
    }
    case 6:
        if (const std::optional<QColor> colour = ShowColourDialog())
            m_thumbnails->setBackGroundColor(quint32(colour->red()) | quint32(colour->green()) << 8
                                             | quint32(colour->blue()) << 16);
        return;
    case 8:
        createShortcuts();
        return;
    case 11:
        toolbarCommand(QStringLiteral("edit"));
        return;
    default:
        return;
    }
}

void Form1::createShortcuts()
{
    const QString folder = BrowseFolder(this, true).trimmed();
    if (folder.isEmpty())
        return;
    editing::ImageProvider& images = editing::images();
    bool asked = false;
    int answer = desktop::vbNo;
    for (const QString& file : m_thumbnails->SelectedlsFiles().split(QLatin1Char(';'))) {
        // Only the file's own name is used inside the folder, whatever the stored name holds.
        const QString bare = bareFileName(file);
        if (bare.isEmpty() || bare == QLatin1String("..") || bare == QLatin1String("."))
            continue;
        const QString full = images.ResolveImageFile(file);
        if (!full.isEmpty()) {
            CreateShortcut(Variant(folder + QLatin1Char('/') + bare + QStringLiteral(".lnk")), Variant::missing(),
                           Variant(QStringLiteral("Raccourci généré par Ombrelys")), Variant::missing(),
                           Variant::missing(), Variant(full));
            continue;
        }
        if (!asked) {
            answer = desktop::MsgBox(QStringLiteral("L'image ") + file
                                         + QStringLiteral(" est introuvable dans les répertoires déclarés\r\n"
                                                          "Voulez-vous générer une imagette de l'image"),
                                     desktop::vbYesNoCancel + desktop::vbQuestion);
            asked = true;
            if (answer == desktop::vbCancel)
                return;
        }
        if (answer == desktop::vbYes) {
            bool refresh = false;
            images.GetThumbnail(file, folder + QLatin1Char('/') + bare, refresh);
        }
    }
}
