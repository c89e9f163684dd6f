#pragma once

// The message and input boxes as real Qt dialogs, modal to the active window. The
// program installs them at start-up as the message presenter.

#include "platform/desktop/message_service.h"

#if defined(OMBREL_DIALOGS_LIBRARY)
#define OMBREL_DIALOGS_EXPORT Q_DECL_EXPORT
#else
#define OMBREL_DIALOGS_EXPORT Q_DECL_IMPORT
#endif

namespace desktop {

class OMBREL_DIALOGS_EXPORT DialogPresenter : public MessagePresenter
{
public:
    int showMessage(const MessageRequest& request) override;
    QString showInput(const InputRequest& request) override;
};

} // namespace desktop
