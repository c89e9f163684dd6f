#pragma once

// The one error the database layer raises: a Jet-like number and a French description,
// so that callers can branch on the engine's numbers (3022 and the like) and show the text.

#include <QString>
#include <stdexcept>

#include "platform/db/db_export.h"

namespace db {

class OMBRELDB_EXPORT Error : public std::runtime_error
{
public:
    Error(int number, const QString& description, const QString& source = QString());

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

} // namespace db
