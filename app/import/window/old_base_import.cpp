/*
 * Runs the import of an older base from the base menu: checks that a base is open, asks for the
 * file, and opens and checks it before asking for confirmation. It then closes the main window's
 * child windows and the base, imports into a work copy through ImportIntoCopy, keeps the report,
 * and shows the outcome.
 */
#include "import/window/old_base_import.h"

#include <QFileInfo>

#include "import/import_driver.h"
#include "import/importers.h"
#include "import/old_base.h"
#include "platform/desktop/message_service.h"
#include "registry/host_services.h"
#include "session/base_context.h"

namespace {

const QString kTitle = QStringLiteral("Ombrelys - Importation");

} // namespace

QString OldBaseImportService::ImportOldBase()
{
    BaseContext& context = BaseContext::current();
    const QString basePath = context.path();
    if (!context.isOpen() || basePath.isEmpty())
        return {};
    const QString file = GetOldBaseFileName(QString());
    if (file.isEmpty())
        return {};
    // Opened before the question, so a refused file shows its reason and the open base is never
    // touched.
    OldBaseOpening opening = OpenOldBase(file);
    if (!opening.base) {
        desktop::MsgBox(opening.reason, desktop::vbExclamation, kTitle);
        return {};
    }
    const QString question = QStringLiteral("Le contenu de la base %1 (données, requêtes, modèles et paramètres) sera "
                                            "remplacé par celui de %2. Continuer ?")
                                 .arg(QFileInfo(basePath).fileName(), QFileInfo(file).fileName());
    if (desktop::MsgBox(question, desktop::vbYesNo + desktop::vbExclamation, kTitle) != desktop::vbYes)
        return {};
    // A child window that refuses to close stops the import while the base is still open; without
    // a main window host, the import goes on.
    if (registry::MainWindowHost* host = registry::mainWindowHost()) {
        if (!host->CloseChildWindows())
            return {};
    }
    // From here the base is closed, so both outcomes return its path, and the main window opens it
    // again.
    context.close();
    const import::ImportOutcome outcome = import::ImportIntoCopy(basePath, *opening.base, import::OldBaseImporters());
    // Kept whether or not the copy replaced the base.
    m_report = outcome.report;
    if (outcome.replaced) {
        QStringList shown = m_report;
        shown.prepend(QStringLiteral("La base %1 a reçu le contenu de %2.").arg(QFileInfo(basePath).fileName(), file));
        desktop::MsgBox(shown.join(u'\n'), desktop::vbInformation, kTitle);
    } else {
        desktop::MsgBox(QStringLiteral("L'importation de %1 n'a rien changé à la base %2 : %3")
                            .arg(file, QFileInfo(basePath).fileName(), outcome.reason),
                        desktop::vbExclamation, kTitle);
    }
    return basePath;
}
