#pragma once

// The program's start-up wiring: what the libraries under the main window implement and
// the program installs for the whole run (the Qt message and file dialogs, the editor
// controls of fields, the entry wizard, the desktop's opener of addresses and files, the
// bulk-replace dialog, the record editors, the query windows, the taxon, locality and botanist
// browsers, the shooting dates, image folders and thumbnail store of image files with the
// image viewer and window, the structure editor, Qt's own French texts for its standard
// buttons and dialogs, the base context with its record services). The main window
// installs its own services as it is made. main() and the wiring test both start the
// program through it; what it installs goes back to what was there when it ends.

#include <QTranslator>

#include "browsers/botanist_browser.h"
#include "browsers/locality_windows.h"
#include "browsers/taxon_windows.h"
#include "images/controls/image_window.h"
#include "images/image_provider.h"
#include "import/window/old_base_import.h"
#include "platform/desktop/message_dialogs.h"
#include "platform/shell/url_opener.h"
#include "query/components/bulk_replace.h"
#include "query/window/query_window.h"
#include "recordeditor/record_editor.h"
#include "structure/window/structure_editor.h"
#include "widgets/dialogs/entry_wizard.h"
#include "widgets/dialogs/file_dialogs.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/editor_controls.h"

class QWidget;

class ProgramWiring
{
public:
    ProgramWiring();
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    // The window that owns file dialogs that name no owner, and the bulk-replace dialog.
    void setDialogOwner(QWidget* owner)
    {
        m_files.setOwner(owner);
        m_colours.setOwner(owner);
        m_bulkReplace.setOwner(owner);
    }

private:
    QTranslator m_qtTexts;
    desktop::DialogPresenter m_messages;
    QtFileDialogPresenter m_files;
    QtColourDialogPresenter m_colours;
    EditorControlFactory m_controls;
    EntryWizardService m_wizard;
    BulkReplaceService m_bulkReplace;
    recordeditor::RecordEditorFactory m_recordEditors;
    TaxonWindows m_taxonWindows;
    LocalityWindows m_localityWindows;
    BotanistBrowserService m_botanists;
    shell::DesktopUrlOpener m_urls;
    QueryWindowFactory m_queryWindows;
    widgets::SharedPopup m_popup;
    images::WithViewer<images::ImageFiles> m_images;
    StructureEditorService m_structureEditor;
    OldBaseImportService m_oldBaseImport;
    services::Installed<desktop::MessagePresenter> m_messagesInstalled{&m_messages};
    services::Installed<FileDialogPresenter> m_filesInstalled{&m_files};
    services::Installed<ColourDialogPresenter> m_coloursInstalled{&m_colours};
    services::Installed<editing::ControlFactory> m_controlsInstalled{&m_controls};
    services::Installed<models::EntryWizard> m_wizardInstalled{&m_wizard};
    services::Installed<windows::BulkReplace> m_bulkReplaceInstalled{&m_bulkReplace};
    services::Installed<registry::RecordEditorFactory> m_recordEditorsInstalled{&m_recordEditors};
    services::Installed<windows::TaxonBrowser> m_taxonWindowsInstalled{&m_taxonWindows};
    services::Installed<windows::LocalityBrowser> m_localityWindowsInstalled{&m_localityWindows};
    services::Installed<windows::BotanistBrowser> m_botanistsInstalled{&m_botanists};
    services::Installed<shell::UrlOpener> m_urlsInstalled{&m_urls};
    services::Installed<widgets::SharedPopup> m_popupInstalled{&m_popup};
    services::Installed<windows::QueryWindowFactory> m_queryWindowsInstalled{&m_queryWindows};
    services::Installed<editing::ImageProvider> m_imagesInstalled{&m_images};
    services::Installed<registry::ThumbnailStore> m_thumbnailsInstalled{&m_images.thumbnails()};
    services::Installed<windows::StructureEditor> m_structureEditorInstalled{&m_structureEditor};
    services::Installed<windows::OldBaseImport> m_oldBaseImportInstalled{&m_oldBaseImport};
};
