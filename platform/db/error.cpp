/*
 * Builds the exception whose what() text reads "number: description", keeping each part separately
 * too.
 */
#include "platform/db/error.h"

namespace db {

Error::Error(int number, const QString& description, const QString& source)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      m_number(number), m_description(description), m_source(source)
{
}

} // namespace db
