#pragma once

// Older-layout staging bases for the tests of the import: the tables as the helper
// program copies them out of a Jet file, given as data (older names and column types),
// without a Jet file in between.

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

#include "platform/db/types.h"

class OldBase;

namespace support {

struct StagingColumn
{
    QString name;
    int type = db::dbLong; // db::dbLong, dbText, dbMemo, dbDouble, dbDate, dbBoolean...
};

// One value per column, in column order; an invalid QVariant is Null.
struct StagingTable
{
    QString name;
    std::vector<StagingColumn> columns;
    std::vector<std::vector<QVariant>> rows = {};
};

// A staging base holding the tables, plus empty TypesMort and TypesBiol when the list
// lacks them, so that it is of the older layout. Raises db::Error when a table or row
// cannot be written.
std::unique_ptr<OldBase> stagingBase(const std::vector<StagingTable>& tables);

} // namespace support
