// The query window's File menu (new, open and save a query, export the view shown) and
// its image menu, which sets the thumbnail grid and writes links to the selected images
// into a folder. The query's file and the exports are the window's QueryFile.

#include <QAction>

#include "common/colours_units.h"
#include "common/file_dialog.h"
#include "mapview/control/cartographie.h"
#include "platform/desktop/message_service.h"
#include "query/window/query_file.h"
#include "query/window/query_window.h"
#include "query/window/result_views.h"
#include "registry/individuals_module.h"
#include "session/base_context.h"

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
        const QString key = resultView();
        if (key == QLatin1String("data"))
            ExportResultCSV(QString());
        else if (key == QLatin1String("map") && m_views->Cartographie1()) {
            m_file->ExportMap(*m_views->Cartographie1());
        }
        return;
    }
    default:
        return;
    }
}

void Form1::ExportResultCSV(const QString& FileName)
{
    m_file->ExportResultCSV(*Requete1(), FileName);
}

// ---- the image menu ----

void Form1::mnupicture_Click(int Index)
{
    querywindow::ThumbnailView* thumbnails = m_views->Thumbnails1();
    if (!thumbnails)
        return;
    switch (Index) {
    case 0:
    case 1: {
        QAction* entry = Entry(QStringLiteral("mnupicture"), Index);
        entry->setChecked(!entry->isChecked());
        if (Index == 0)
            thumbnails->setShowIDPicture(entry->isChecked());
        else
            thumbnails->setShowNamePicture(entry->isChecked());
        return;
    }
    case 3:
    case 4: {
        const bool columns = Index == 3;
        const QString answer =
            desktop::InputBox(columns ? QStringLiteral("Nombre de colonnes pour la grille")
                                      : QStringLiteral("Nombre de lignes pour la grille"),
                              QString(), QString::number(columns ? thumbnails->Colonnes() : thumbnails->Lignes()));
        bool ok = false;
        const int count = answer.trimmed().toInt(&ok);
        // A grid holds at least one thumbnail.
        if (!ok || count < 1)
            return;
        if (columns)
            thumbnails->setColonnes(count);
        else
            thumbnails->setLignes(count);
        thumbnails->Refresh();
        return;
    }
    case 6:
        if (const std::optional<QColor> colour = ShowColourDialog())
            thumbnails->setBackGroundColor(quint32(colour->red()) | quint32(colour->green()) << 8
                                           | quint32(colour->blue()) << 16);
        return;
    case 8:
        m_file->CreateShortcuts(*thumbnails);
        return;
    case 11:
        toolbarCommand(QStringLiteral("edit"));
        return;
    default:
        return;
    }
}
