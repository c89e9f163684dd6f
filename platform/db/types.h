#pragma once

// The constants of the data-access objects that the program is written against: type codes of
// fields, attributes of fields, tables and relations, recordset types, options of Execute and
// edit modes.

namespace db {

// Field types (the engine's type codes).
enum DataTypeEnum : int {
    dbBoolean = 1,
    dbByte = 2, // 0 to 255
    dbInteger = 3, // 16-bit
    dbLong = 4, // 32-bit
    dbCurrency = 5, // kept as a Double
    dbSingle = 6, // kept as a Double
    dbDouble = 7,
    dbDate = 8, // stored as the text "yyyy/mm/dd hh:mm:ss"
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
};

// Field attributes.
enum FieldAttributeEnum : int {
    dbDescending = 1, // on a field of an index: descending order
    dbAutoIncrField = 16, // counter
};

// Table attributes.
enum TableDefAttributeEnum : int {
    dbHiddenObject = 1,
};

// Relation attributes.
enum RelationAttributeEnum : int {
    dbRelationUnique = 1,
    dbRelationDontEnforce = 2,
    dbRelationUpdateCascade = 256,
    dbRelationDeleteCascade = 4096,
};

// Recordset types; dbOpenDefault opens a table name as a table and anything else as a dynaset.
// A forward-only recordset is a read-only dynaset that keeps no row behind the current one.
enum RecordsetTypeEnum : int {
    dbOpenDefault = 0,
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenForwardOnly = 8,
};

// Options of Database::Execute.
enum ExecuteOptionEnum : int {
    dbFailOnError = 128, // the first row that cannot be written undoes the statement and raises
};

// Recordset edit modes.
enum EditModeEnum : int {
    dbEditNone = 0,
    dbEditInProgress = 1,
    dbEditAdd = 2,
};

} // namespace db
