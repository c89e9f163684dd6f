// The file menu: a new base, another base, the import of an older base, the structure
// editor, the optimisation of the open base, and the end of the program.
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "common/file_dialog.h"
#include "import/windows_base.h"
#include "mainwindow/base_compaction.h"
#include "mainwindow/database_repairs.h"
#include "registry/window_services.h"
#include "common/pass_over.h"
#include "mainwindow/main_window.h"
#include "mainwindow/mainwindow_log.h"
#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "registry/properties.h"
#include "registry/record_deletion.h"
#include "session/base_context.h"
#include "widgets/dialogs/frm_popup.h"

namespace {

// The file dialog's kind for the program's bases.
constexpr int kBaseFiles = 8;
// The locale new bases are made with.
const QString kNewBaseLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

enum MenuIndex { kNewBase = 0, kOpenBase = 1, kImport = 2, kStructure = 4, kOptimise = 6 };

QString optimisationTitle()
{
    return desktop::defaultTitle() + QStringLiteral(" - Optimisation");
}

QString optimisationQuestion()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("L'optimisation permet de vérifier la cohérence des liens et de réduire considérablement la "
                          "taille de la base de données")
           + crlf
           + QStringLiteral("Le temps nécessaire pour optimiser la base dépend de la fréquence et du nombre "
                            "d'enregistrement")
           + crlf + QStringLiteral("Une copie de la base actuelle sera conservée, comportant l'extension .bak.") + crlf
           + QStringLiteral("Si l'optimisation échoue vous pouvez récupérer l'état initial de vos données avant "
                            "l'opération")
           + crlf + crlf + QStringLiteral("Voulez-vous optimiser la base de données actuelle ?");
}

// The hourglass while the optimisation works; the normal pointer again once it is gone.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void restore()
    {
        if (std::exchange(m_shown, false))
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_shown = true;
};

// One row of the optimisation: its progress, its text and its work. A row whose work
// fails ends the work on the file; the base is then reopened as it stands.
struct OptimisationRow
{
    int percent;
    const char* text; // UTF-8
    bool (*work)(MDIForm1& window, const QString& path, QString& error);
};

const OptimisationRow kOptimisationRows[] = {
    {5, "Vérification des Liens courant", [](MDIForm1&, const QString&, QString&) { ClearLostIndividuLinks(); return true; }},
    {15, "Vérification des Liens indirects",
     [](MDIForm1& window, const QString&, QString&) { window.VerifLiensIndirects(); return true; }},
    {35, "Vérification des Taxons", [](MDIForm1& window, const QString&, QString&) { window.VerifTaxons(); return true; }},
    {55, "Vérification des Localités",
     [](MDIForm1& window, const QString&, QString&) { window.VerifLocalites(); return true; }},
    {65, "Fermeture de la Base de données", [](MDIForm1&, const QString&, QString&) { CloseBase(); return true; }},
    {70, "Sauvegarde le base actuelle",
     [](MDIForm1&, const QString& path, QString& error) { return mainwindow::KeepBackup(path, error); }},
    {75, "Compactage le base actuelle",
     [](MDIForm1& window, const QString& path, QString& error) {
         return mainwindow::CompactInPlace(path, error, window.compaction());
     }},
};

void reportFailure(const QString& error)
{
    const QString crlf = QStringLiteral("\r\n");
    desktop::MsgBox(QStringLiteral("L'optimisation de la base de données a échoué :") + crlf + error + crlf + crlf
                        + QStringLiteral("La base de données reste en place, telle qu'elle était avant le compactage."),
                    desktop::vbOKOnly + desktop::vbCritical, optimisationTitle());
}

void reportExistingFile(const QString& path)
{
    const QString crlf = QStringLiteral("\r\n");
    desktop::MsgBox(QStringLiteral("Le fichier existe déjà :") + crlf + QDir::toNativeSeparators(path) + crlf + crlf
                        + QStringLiteral("Choisissez un autre nom pour la nouvelle base de données."),
                    desktop::vbOKOnly + desktop::vbCritical);
}

} // namespace

void MDIForm1::mnubase_Click(int Index)
{
    switch (Index) {
    case kImport: {
        const QString path = windows::ImportOldBase();
        if (!path.isEmpty()) {
            BaseFile = path;
            LoadDataBase();
        }
        // The import's steps were shown in the progress area.
        ProgressBarInit(false);
        return;
    }
    case kStructure:
        windows::ShowStructureEditor(this);
        return;
    case kOptimise:
        OptimiseBase();
        return;
    case kNewBase:
    case kOpenBase:
        break;
    default:
        return;
    }
    BaseFile = Index == kNewBase ? ShowNewFileDialog(kBaseFiles) : ShowFileDialog(false, kBaseFiles);
    if (BaseFile.isEmpty())
        return;
    // The dialog does not offer to replace a file: a new base never takes the place of
    // one, nor opens it as if it were new.
    if (Index == kNewBase && QFileInfo::exists(BaseFile)) {
        reportExistingFile(BaseFile);
        return;
    }
    // A base that cannot be opened is named before the editors of the open one are asked; a
    // base of the Windows version is converted by the opening, which asks first.
    if (Index == kOpenBase && !IsJetFile(BaseFile)) {
        const QString refusal = BaseFileRefusal(BaseFile);
        if (!refusal.isEmpty()) {
            ReportRefusedBase(BaseFile, refusal);
            return;
        }
    }
    // Editors with unsaved changes are asked before anything is made; a cancel keeps the
    // open base as it is.
    if (!CloseEditors())
        return;
    if (Index == kNewBase) {
        // A file that cannot be made is named by the opening that follows.
        passOver(lcMainWindow, QStringLiteral("making base ") + BaseFile,
                 [&] { db::CreateDatabase(BaseFile, kNewBaseLocale)->Close(); });
    }
    // The shared pop-up holds controls bound to fields of the closing base.
    FrmPopup::UnloadShared();
    LoadDataBase();
}

void MDIForm1::mnufichier_Click()
{
    close();
}

// Works on the base that is open, whatever BaseFile last held. The repairs run on it
// open; then it is closed, copied to its backup and compacted in its place, and opened
// again, as compacted or, after a failure, as it stands.
void MDIForm1::OptimiseBase()
{
    const auto base = MainDB();
    if (!base)
        return;
    if (desktop::MsgBox(optimisationQuestion(), desktop::vbYesNo + desktop::vbExclamation, optimisationTitle())
        != desktop::vbYes)
        return;
    if (!CloseEditors())
        return;
    const QString path = base->Name();
    BaseFile = path;

    WaitCursor cursor;
    ProgressBarInit(true);
    Label1()->clear();
    // The progress area takes its place before the work starts; the user's input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QString error;
    bool done = true;
    for (const OptimisationRow& row : kOptimisationRows) {
        ProgressBar(row.percent, QString::fromUtf8(row.text));
        if (!row.work(*this, path, error)) {
            done = false;
            break;
        }
    }
    cursor.restore();
    if (!done) {
        qCWarning(lcMainWindow) << "optimisation failed:" << error;
        CloseBase();
        ProgressBarInit(false);
        reportFailure(error);
    } else {
        ProgressBar(75, QStringLiteral("Compactage terminé..."));
    }
    LoadDataBase();
}
