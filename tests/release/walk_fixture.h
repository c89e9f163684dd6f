#pragma once

// The program as its start-up makes it (the wiring, the main window on a base), with a
// user's answers: every question, file and folder dialog, colour dialog, address and
// modal dialog is answered and kept, so that the walk can tell what each click did.

#include <algorithm>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/file_dialog.h"
#include "editing/fields.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_wiring.h"
#include "models/model_services.h"
#include "platform/desktop/message_service.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/record_editors.h"
#include "support/chosen_colours.h"
#include "support/main_window_clicks.h"
#include "support/recording_opener.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "widgets/dialogs/frm_popup.h"

namespace releasetest {

// What the "ombrel.services" category reports while one lives: a slot found empty.
class ServiceReports
{
public:
    ServiceReports()
    {
        s_reports = &m_reports;
        s_previous = qInstallMessageHandler(&ServiceReports::handle);
    }
    ~ServiceReports()
    {
        qInstallMessageHandler(s_previous);
        s_reports = nullptr;
    }
    ServiceReports(const ServiceReports&) = delete;
    ServiceReports& operator=(const ServiceReports&) = delete;

    const QStringList& reports() const { return m_reports; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_reports && context.category && qstrcmp(context.category, "ombrel.services") == 0)
            s_reports->append(text);
        if (s_previous)
            s_previous(type, context, text);
    }

    QStringList m_reports;
    static inline QStringList* s_reports = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

// A user who answers: messages from a script, then with No where the set has it, else
// with its last button (Cancel or OK); file and folder dialogs with the next chosen path, then by
// cancelling; modal dialogs and popup menus by closing them once they show. Each is
// counted, as an effect of the click that brought it.
class User : public desktop::MessagePresenter, public FileDialogPresenter
{
public:
    User()
    {
        m_closer.setInterval(20);
        QObject::connect(&m_closer, &QTimer::timeout, [this] { closeModal(); });
        m_closer.start();
    }

    // Answers, in order, to the next questions and file dialogs.
    QList<int> answers;
    QStringList files;
    // What was shown: the prompts, the file dialogs' titles, the dialogs' class names.
    QStringList messages;
    QStringList fileDialogs;
    QStringList dialogs;
    // A dialog may be kept open for the walk to look at it.
    std::function<bool(QWidget*)> keepOpen;

    int showMessage(const desktop::MessageRequest& request) override
    {
        messages << request.prompt;
        if (!answers.isEmpty())
            return answers.takeFirst();
        const QList<int> offered = desktop::answersOf(request.buttons());
        return offered.contains(desktop::vbNo) ? int(desktop::vbNo) : offered.last();
    }
    QString showInput(const desktop::InputRequest& request) override
    {
        messages << request.prompt;
        return QString();
    }
    QString choose(const FileDialogRequest& request) override
    {
        fileDialogs << request.title;
        return files.isEmpty() ? QString() : files.takeFirst();
    }

    int effects() const { return int(messages.size() + fileDialogs.size() + dialogs.size() + colours.asked) + int(opener.opened.size()); }

    support::ChosenColours colours;
    support::RecordingOpener opener;

private:
    void closeModal()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            dialogs << QString::fromUtf8(popup->metaObject()->className());
            popup->close();
            return;
        }
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || (keepOpen && keepOpen(modal)))
            return;
        dialogs << QString::fromUtf8(modal->metaObject()->className());
        modal->reject();
    }

    QTimer m_closer;
    services::Installed<desktop::MessagePresenter> m_messages{this};
    services::Installed<FileDialogPresenter> m_files{this};
};

// The entry wizard answered by a script for the rows that fill one in; the captions of
// the pages it was given are kept. Without a script it is left unfinished.
class ScriptedWizard : public models::EntryWizard
{
public:
    int CreateWizard(Cl_Editions& tab, int, QWidget*) override
    {
        captions << tab.Caption;
        return script ? script(tab) : 0;
    }

    std::function<int(Cl_Editions&)> script;
    QStringList captions;

private:
    services::Installed<models::EntryWizard> m_installed{this};
};

using support::settle;

// The visible top-level windows and child windows of the work area.
inline QList<QWidget*> shownWindows(const MDIForm1& main)
{
    QList<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            shown << top;
    for (QMdiSubWindow* child : main.MdiArea()->subWindowList())
        if (child->isVisible() && child->widget())
            shown << child->widget();
    return shown;
}

template <typename T>
T* shown(const MDIForm1& main)
{
    for (QWidget* window : shownWindows(main))
        if (auto* found = qobject_cast<T*>(window))
            return found;
    return nullptr;
}

// The program's start-up on a base, as main() runs it; or, given an add-ins folder, the
// main window shown with that folder for the plug-ins, opening the base.
inline void startProgram(std::unique_ptr<ProgramWiring>& wiring, std::unique_ptr<User>& user,
                         std::unique_ptr<MDIForm1>& window, const QString& base, const QString& addins)
{
    wiring = std::make_unique<ProgramWiring>();
    user = std::make_unique<User>();
    window = std::make_unique<MDIForm1>();
    wiring->setDialogOwner(window.get());
    if (addins.isEmpty()) {
        window->MDIForm_Load({base});
    } else {
        window->show();
        SetAddinsFolder(addins);
        window->BaseFile = base;
        window->LoadDataBase();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
}

// Ends the program as closing its main window does, and forgets its modules.
inline void endProgram(std::unique_ptr<ProgramWiring>& wiring, std::unique_ptr<User>& user,
                       std::unique_ptr<MDIForm1>& window)
{
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->Tag = QStringLiteral("UNLOAD");
    window.reset();
    user.reset();
    wiring.reset();
    TabAddins.clear();
    ColAddin.Clear();
    registry::OpenRecordEditors().Clear();
    SetAddinsFolder(QString());
}

} // namespace releasetest
