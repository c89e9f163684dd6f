#pragma once

// Message boxes and input boxes with the button sets, icons and numeric answers the
// program was designed around. Every question goes through the installed presenter: the
// program installs the Qt dialogs (message_dialogs.h) at start-up, a test installs its
// own and answers from a script. With none installed a question is logged and answered
// with its default button.

#include <QString>
#include <QtGlobal>

#include "platform/services/service_registry.h"

#if defined(OMBREL_DESKTOP_LIBRARY)
#define OMBREL_DESKTOP_EXPORT Q_DECL_EXPORT
#else
#define OMBREL_DESKTOP_EXPORT Q_DECL_IMPORT
#endif

namespace desktop {

// Style bits, added together as plug-ins and the program pass them: buttons + icon +
// default button.
// One enumeration, so that the sum stays plain integer arithmetic.
enum MsgStyle : int {
    // Button sets (low bits of the style).
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    // Icons.
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    // Default button.
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Answers.
enum MsgResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The program's title, used when a message gives none.
OMBREL_DESKTOP_EXPORT QString defaultTitle();

struct MessageRequest {
    QString prompt;
    int style = vbOKOnly; // buttons + icon + default button
    QString title;        // already resolved: never empty

    int buttons() const { return style & 0x0F; }
    int icon() const { return style & 0x70; }
    int defaultButton() const { return style & 0x300; }
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

class OMBREL_DESKTOP_EXPORT MessagePresenter
{
public:
    virtual ~MessagePresenter();
    // Returns one of MsgResult, among the buttons of the request's set.
    virtual int showMessage(const MessageRequest& request) = 0;
    // Returns the typed text; Cancel gives empty text.
    virtual QString showInput(const InputRequest& request) = 0;
};

// Ask a question. An empty title gives the program's title.
OMBREL_DESKTOP_EXPORT int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());
OMBREL_DESKTOP_EXPORT QString InputBox(const QString& prompt, const QString& title = QString(),
                                       const QString& defaultText = QString());

// The answers a button set offers, in their order on screen.
OMBREL_DESKTOP_EXPORT QList<int> answersOf(int buttons);

} // namespace desktop

OMBREL_DECLARE_SERVICE(desktop::MessagePresenter, OMBREL_DESKTOP_EXPORT)
