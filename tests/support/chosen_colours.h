#pragma once

// Answers the colour dialog with the next of its answers while it lives; none left cancels.

#include <QColor>
#include <QList>

#include <optional>

#include "common/file_dialog.h"

namespace support {

class ChosenColours : public ColourDialogPresenter
{
public:
    QList<std::optional<QColor>> answers;
    int asked = 0;

    std::optional<QColor> chooseColour() override
    {
        ++asked;
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }

private:
    services::Installed<ColourDialogPresenter> m_installed{this};
};

} // namespace support
