// The query window's File menu (new, open and save a query, export the view shown, edit
// the image folders) and its image menu, which sets the thumbnail grid and writes links
// to the selected images into a folder. The query's file and the exports are the window's QueryFile.

#include <array>

#include <QAction>
#include <QToolButton>

#include "common/colours_units.h"
#include "common/file_dialog.h"
#include "editing/fields.h"
#include "images/image_folders.h"
#include "models/model_services.h"
#include "images/controls/thumbnails.h"
#include "mapview/control/cartographie.h"
#include "platform/desktop/message_service.h"
#include "query/window/query_file.h"
#include "query/window/query_window.h"
#include "query/window/result_views.h"
#include "registry/individuals_module.h"
#include "registry/properties.h"
#include "session/base_context.h"

// Dispatches the File menu by entry index; indexes with no case return without doing anything.
void Form1::mnufic_Click(int Index)
{
    switch (Index) {
    case 0: {
        // The new window opens in this window's MDI area.
        windows::QueryWindow* query = windows::NewQueryWindow(queryArea());
        if (!query)
            return;
        qint32 id = 0;
        QString module = m_definition.QueryModule;
        // It loads with id 0 for this window's module and starts in design mode.
        query->LoadRequete(id, module);
        query->setModeRun(false);
        return;
    }
    case 1:
        if (const std::shared_ptr<Cl_Individu> individu = BaseContext::current().individu())
            individu->WizardQueries();
        return;
    case 3:
        // Save and save-as go through the record toolbar's buttons, so they follow the same path
        // as a toolbar click.
        toolbarCommand(QStringLiteral("save"));
        return;
    case 4:
        toolbarCommand(QStringLiteral("saveas"));
        return;
    case 6: {
        // The export follows the view shown: the data grid goes to CSV with no file name given,
        // the map goes through entry 10, and other views export nothing.
        const QString key = resultView();
        if (key == QLatin1String("data"))
            ExportResultCSV(QString());
        else if (key == QLatin1String("map"))
            mnufic_Click(10);
        return;
    }
    case 8:
        EditImageFolders();
        return;
    case 10:
        // A map export needs the map view to be shown and a map control to exist.
        if (resultView() == QLatin1String("map") && m_views->Cartographie1())
            m_file->ExportMap(*m_views->Cartographie1());
        return;
    default:
        return;
    }
}

void Form1::EditImageFolders()
{
    // The folders are edited as a one-page wizard with a single checked-list field, whose items
    // are the known image paths and whose value holds the selected ones.
    Cl_Editions tab;
    tab.Caption = QStringLiteral("Répertoires Images");
    tab.Add(QStringLiteral("Sélection"), ct_lscheck, Variant::missing(),
            QStringLiteral("Sélectionnez et ordonnez les chemins pour la recherche des images"), QStringLiteral("Path"),
            true);
    const Cl_Editions::Field field = tab.Item(0);
    if (!field)
        return;
    field->ChpEdition()->LsArray = Variant();
    field->ChpEdition()->SQLlsItems = images::GetImagePaths();
    field->setValue(Variant(images::GetImagePathsValue()));
    field->setMenuFlags(0x80028);
    // ClPaths points at the field only while the wizard runs, so the Add, Delete and Edit handlers
    // act on it then and do nothing afterwards.
    ClPaths = field.get();
    // The connections are kept so they can be removed once the wizard returns.
    const std::array links = {
        connect(field.get(), &Cl_Edition::Add, this, &Form1::ClPaths_Add),
        connect(field.get(), &Cl_Edition::Delete, this, &Form1::ClPaths_Delete),
        connect(field.get(), &Cl_Edition::Edit, this, &Form1::ClPaths_Edit),
    };
    const int exit = models::CreateWizard(tab, 0, nullptr);
    // Disconnecting before the early return below keeps a later signal from the field from
    // reaching this form.
    for (const QMetaObject::Connection& link : links)
        disconnect(link);
    ClPaths = nullptr;
    // Any end other than finishing leaves the stored properties as they were.
    if (exit != models::kWizardFinished)
        return;
    // The items are rebuilt from the list's text before saving, since commands run during the
    // wizard may have left only the text.
    field->ListeItems();
    // Two properties are written: every path joined by ";", and the field's value.
    SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePaths"), QStringLiteral("Paths"),
                images::LsArrayToString(*field->ChpEdition(), QStringLiteral(";")));
    SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"),
                field->value().toString());
}

// The three handlers pass 1 for add, -1 for delete and 0 for edit to images::EditImagePaths.
void Form1::ClPaths_Add(bool&)
{
    editImagePaths(1);
}

void Form1::ClPaths_Delete(bool&)
{
    editImagePaths(-1);
}

void Form1::ClPaths_Edit(bool&)
{
    editImagePaths(0);
}

// The commands read the list's items as the list control holds them; after a rewrite
// only the item text is left until the items are built again from it.
void Form1::editImagePaths(qint16 action)
{
    if (!ClPaths)
        return;
    ClPaths->ListeItems();
    images::EditImagePaths(action, *ClPaths->ChpEdition());
}

void Form1::ExportResultCSV(const QString& FileName)
{
    m_file->ExportResultCSV(*Requete1(), FileName);
}

// ---- the image menu ----

void Form1::mnupicture_Click(int Index)
{
    // Every image menu entry needs the thumbnail control; without it nothing happens.
    images::Thumbnails* thumbnails = m_views->Thumbnails1();
    if (!thumbnails)
        return;
    switch (Index) {
    case 0:
    case 1: {
        QAction* entry = Entry(QStringLiteral("mnupicture"), Index);
        // Entries 0 and 1 toggle, and the matching checkbox of the views is set to the same state
        // so the two stay in step.
        entry->setChecked(!entry->isChecked());
        m_views->ChkPicture(Index)->setChecked(entry->isChecked());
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
        // The answer is trimmed and read as a whole number: " 4 " sets 4, while "abc", "0" or a
        // cancelled box change nothing.
        const int count = answer.trimmed().toInt(&ok);
        // A grid holds at least one thumbnail.
        if (!ok || count < 1)
            return;
        if (columns)
            thumbnails->setColonnes(count);
        else
            thumbnails->setLignes(count);
        // The grid is redrawn with its new count.
        thumbnails->Refresh();
        return;
    }
    case 6:
        // The colour is packed with red in the low byte: red 255, green 128, blue 0 gives
        // 0x0080FF. A cancelled dialog changes nothing.
        if (const std::optional<QColor> colour = ShowColourDialog())
            thumbnails->setBackGroundColor(quint32(colour->red()) | quint32(colour->green()) << 8
                                           | quint32(colour->blue()) << 16);
        return;
    case 8:
        // Shortcuts to the selected thumbnails are written by the window's QueryFile.
        m_file->CreateShortcuts(*thumbnails);
        return;
    case 11:
        // Editing the record goes through the record toolbar's "edit" command, as a double click
        // does.
        toolbarCommand(QStringLiteral("edit"));
        return;
    default:
        return;
    }
}
