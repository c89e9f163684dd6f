#pragma once

#include <QByteArray>
#include <QString>

namespace support {

// Points an environment variable at a value while it lives; the old value (or its
// absence) comes back after.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QString& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    QByteArray m_name;
    QByteArray m_previous;
    bool m_had = false;
};

} // namespace support
