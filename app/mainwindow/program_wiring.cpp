#include "mainwindow/program_wiring.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>

#include "common/dates.h"
#include "images/controls/image_window.h"
#include "images/controls/thumbnails.h"
#include "mapview/control/cartographie.h"
#include "session/base_context.h"

Q_LOGGING_CATEGORY(lcWiring, "ombrel.mainwindow.wiring")

ProgramWiring::ProgramWiring()
{
    // The program speaks French whatever the desktop's language: Qt's own buttons and
    // dialogs (Oui, Non, Annuler, Ouvrir...) must match its messages.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (m_qtTexts.load(ProgramLanguage(), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(&m_qtTexts);
    else
        qCWarning(lcWiring) << "Qt's French texts not found in" << folder;
    images::RegisterViewer(m_controls);
    images::RegisterThumbnails(m_controls);
    m_controls.Register(QStringLiteral("Phyllar.Cartographie"), [](QWidget* parent) { return new Cartographie(parent); });
    // The context installs the registry's record services as it is made.
    BaseContext::current();
}

ProgramWiring::~ProgramWiring()
{
    QCoreApplication::removeTranslator(&m_qtTexts);
}
