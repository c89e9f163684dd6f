// The opening of a base as the main window shows it: the base context's steps on the
// progress area, then the window's own.
#include <QAction>
#include <QCoreApplication>

#include "import/windows_base.h"
#include "mainwindow/main_window.h"
#include "registry/record_editors.h"
#include "session/base_context.h"

namespace {

struct WindowStep
{
    int percent;
    const char* text; // UTF-8
};

// After the base context's steps, when the registry holds a module.
constexpr WindowStep kInterfaceStep = {90, "Chargement de l'interface graphique"};
constexpr WindowStep kDoneStep = {100, "Chargement et Validation OK de la base de donnée"};

} // namespace

bool MDIForm1::LoadDataBase()
{
    // A base of the Windows version is opened as the new base it is converted into; declined,
    // nothing is written and the open base stays.
    const bool windowsBase = !BaseFile.isEmpty() && IsJetFile(BaseFile);
    QString converted;
    if (windowsBase) {
        converted = ChooseConvertedBase(BaseFile);
        if (converted.isEmpty())
            return false;
    }
    // A file that cannot be opened is named with the reason, and the open base stays.
    if (!BaseFile.isEmpty() && !windowsBase) {
        const QString refusal = BaseFileRefusal(BaseFile);
        if (!refusal.isEmpty()) {
            ReportRefusedBase(BaseFile, refusal);
            return false;
        }
    }
    // Editors of the base being closed would lose their changes: they are asked first,
    // as at the program's closing, and a cancel keeps that base open.
    if (!CloseEditors())
        return false;
    BaseContext& context = BaseContext::current();
    // The conversion closes the open base only to complete the new one by an opening: a
    // conversion that fails before keeps it open, one that fails after leaves none open,
    // as a failed opening does.
    const bool convertedBase = windowsBase && ConvertAndReport(BaseFile, converted);
    if (windowsBase && !convertedBase && context.isOpen())
        return false;
    if (convertedBase)
        BaseFile = converted;
    context.close();
    m_treePane->hide();
    // Paints what changed, but keeps the user's clicks and keys until the base is open.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setWindowTitle(QStringLiteral("Ombrelys"));
    registry::OpenRecordEditors().Clear();
    ColQueries.Clear();
    ColFileTypes.clear();
    if (windowsBase && !convertedBase)
        return false;
    const QMetaObject::Connection started =
        connect(&context, &BaseContext::openingStarted, this, [this] { ProgressBarInit(true); });
    const QMetaObject::Connection steps = connect(&context, &BaseContext::progress, this, &MDIForm1::ShowOpeningStep);
    const bool opened = context.open(BaseFile);
    disconnect(started);
    disconnect(steps);
    if (!opened) {
        // Refused after the check above, when the engine itself could not open the file.
        if (!context.refusal().isEmpty())
            ReportRefusedBase(BaseFile, context.refusal());
        return false;
    }
    ShowOpeningStep(kInterfaceStep.percent, QString::fromUtf8(kInterfaceStep.text));
    LoadAddinGDI();
    ShowOpeningStep(kDoneStep.percent, QString::fromUtf8(kDoneStep.text));
    if (QAction* modif = tbform1Button(QStringLiteral("modif")))
        modif->setVisible(true);
    ProgressBarInit(false);
    return true;
}

void MDIForm1::ShowOpeningStep(int percent, const QString& text)
{
    ProgressBar(percent, text);
}

SharedModels* MDIForm1::SharedObjects() const
{
    return BaseContext::current().sharedModels();
}

std::shared_ptr<Cl_Individu> MDIForm1::SharedIndividu() const
{
    return BaseContext::current().individu();
}

std::shared_ptr<CL_Identification> MDIForm1::SharedIdentification() const
{
    return BaseContext::current().identification();
}
