#include <QCoreApplication>

#include "common/colours_units.h"
#include "common/file_association.h"
#include "editing/field_services.h"
#include "import/leftovers.h"
#include "mainwindow/main_window.h"
#include "registry/ini_file.h"
#include "registry/module_loading.h"

void MDIForm1::MDIForm_Load(const QStringList& arguments)
{
    // Sixteen screen pixels, the unit of field heights and wizard pages.
    editing::setStdRowHeight(qRound(16 * TwipsPerPixelY()));
    SetAddinsFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/addins"));
    // The contract library is linked to the program: nothing to register before use.
    applyButtonImages(m_recordToolbar);
    show();
    applyButtonImages(m_treeToolbar);

    // The whole command line is one path.
    const QString commandLine = arguments.join(QLatin1Char(' '));
    if (!commandLine.isEmpty()) {
        BaseFile = commandLine;
        BaseFile.remove(QLatin1Char('"'));
    } else {
        VerifyBaseFileType();
        BaseFile = ReadINI(QStringLiteral("Général.DefaultBase"));
    }
    // What an import or a conversion that was interrupted left beside the base and in the
    // temporary folder.
    import::RemoveLeftovers(BaseFile);
    LoadDataBase();
}
