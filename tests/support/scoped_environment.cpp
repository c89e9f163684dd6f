/*
 * Sets an environment variable for the object's lifetime, then puts back what was there before.
 */
#include "support/scoped_environment.h"

#include <QtGlobal>

namespace support {

ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : m_name(name), m_previous(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value.toUtf8());
}

ScopedEnvironment::~ScopedEnvironment()
{
    // m_had tells a variable set to an empty value apart from one never set.
    if (m_had)
        qputenv(m_name.constData(), m_previous);
    else
        qunsetenv(m_name.constData());
}

} // namespace support
