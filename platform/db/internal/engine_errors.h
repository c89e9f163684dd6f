#pragma once

// The French descriptions of the engine's error numbers (error.h), shown to users as they
// are. Internal.

#include <QString>
#include <QStringList>

#include "platform/db/error.h"

namespace db::detail {

// The error of that number, its description filled with the arguments in order ("%1", "%2").
Error engineError(int number, const QStringList& arguments = {});
Error engineError(int number, const QString& argument);

} // namespace db::detail
