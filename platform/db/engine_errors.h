#pragma once

// The engine's error numbers and their French descriptions. Callers branch on the numbers
// (3022 above all); the descriptions are shown to users as they are.

#include <QString>
#include <QStringList>

#include "platform/db/db_export.h"
#include "platform/db/error.h"

namespace db {

enum EngineError : int {
    errInvalidArgument = 3001,
    errNoCurrentIndex = 3019,
    errObjectExists = 3012,
    errUpdateWithoutEdit = 3020,
    errNoCurrentRecord = 3021,
    errDuplicateValue = 3022,
    errFileNotFound = 3024,
    errReadOnly = 3027,
    errFileInUse = 3045,
    errCannotExecuteSelect = 3065,
    errNullInIndex = 3058,
    errTooFewParameters = 3061,
    errSyntax = 3075,
    errSyntaxInExpression = 3077,
    errSourceNotFound = 3078,
    errTableExists = 3010,
    errBadBookmark = 3159,
    errNullNotAllowed = 3162,
    errFieldTooSmall = 3163,
    errFieldNotUpdatable = 3164,
    errRecordDeleted = 3167,
    errFieldExists = 3191,
    errDatabaseExists = 3204,
    errRelatedRecordsExist = 3200,
    errRelatedRecordRequired = 3201,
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
    errNumericOverflow = 3349,
    errObjectNotSet = 3420,
    errTypeConversion = 3421,
};

// The error of that number, its description filled with the arguments in order ("%1", "%2").
OMBRELDB_EXPORT Error engineError(int number, const QStringList& arguments = {});
OMBRELDB_EXPORT Error engineError(int number, const QString& argument);

} // namespace db
