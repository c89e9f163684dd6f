#pragma once

// The one error the database layer raises: a Jet-like number and a French description,
// so that callers can branch on the engine's numbers by their names below and show the text.

#include <QString>
#include <stdexcept>

#include "platform/db/db_export.h"

namespace db {

// Every number the layer raises. Jet's own numbers, so that a number shown to a user or kept
// in a log reads as it always did.
enum ErrorNumber : int {
    errInvalidPattern = 93, // a LIKE pattern with "[" but no "]", or a reversed range
    // A failure underneath that Jet has no number for (a function the engine refused). Other
    // such failures (memory, input and output) come as this number plus the storage's own code.
    errEngineFailure = 3000,
    errInvalidArgument = 3001,
    errTableExists = 3010,
    errObjectExists = 3012,
    errNoCurrentIndex = 3019,
    errUpdateWithoutEdit = 3020,
    errNoCurrentRecord = 3021,
    errDuplicateValue = 3022, // a unique index or primary key refused the row
    errFileNotFound = 3024,
    errDiskFull = 3026,
    errReadOnly = 3027,
    errNoTransaction = 3034, // a commit or rollback without BeginTrans
    errFileInUse = 3045,
    errNullInIndex = 3058,
    errTooFewParameters = 3061, // an unknown column
    errCannotExecuteSelect = 3065,
    errSyntax = 3075, // an SQL text, expression or validation rule that cannot be read
    errSyntaxInExpression = 3077, // a FindFirst criteria
    errSourceNotFound = 3078,
    errUndefinedFunction = 3085,
    errCannotDeleteFromTables = 3086, // DELETE over a join
    errCircularReference = 3103, // a saved query that uses itself
    errInvalidName = 3125,
    errInvalidStatement = 3129, // not DELETE, INSERT, SELECT or UPDATE
    errSyntaxInFrom = 3131,
    errSyntaxInInsert = 3134,
    errSyntaxInSelect = 3141,
    errTextAfterStatement = 3142,
    errSyntaxInUpdate = 3144,
    errBadBookmark = 3159,
    errNullNotAllowed = 3162,
    errFieldTooSmall = 3163,
    errFieldNotUpdatable = 3164,
    errRecordDeleted = 3167,
    errFieldExists = 3191,
    errRelatedRecordsExist = 3200,
    errRelatedRecordRequired = 3201,
    errDatabaseExists = 3204,
    errLocked = 3218,
    errInvalidOperation = 3219,
    errNotSupported = 3251,
    errNoFields = 3264,
    errItemNotFound = 3265,
    errPropertyNotFound = 3270,
    errIndexedField = 3280,
    errPrimaryKeyExists = 3283,
    errIndexExists = 3284,
    errInRelationship = 3303,
    errRequired = 3314,
    errZeroLength = 3315,
    errValidationRule = 3317,
    errNotADatabase = 3343,
    errValueCountMismatch = 3346, // INSERT values and columns differ in number
    errNumericOverflow = 3349,
    errQueryTooComplex = 3360, // saved queries that would expand past any sane statement
    errObjectNotSet = 3420, // a closed database or recordset
    errTypeConversion = 3421,
    errTypeMismatch = 3464, // an SQL write of a value that does not convert to its column's type
};

class OMBRELDB_EXPORT Error : public std::runtime_error
{
public:
    Error(int number, const QString& description, const QString& source = QString());

    int number() const { return m_number; } // an ErrorNumber
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

} // namespace db
