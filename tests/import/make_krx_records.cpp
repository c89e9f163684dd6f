// Writes the small older base of the import tests of individuals, identifications,
// herbarium specimens, inventories, images, observations and collections as a Jet file, for
// trying the import on the real program. Yes/No columns are written as Long (-1 and 0),
// numbers with decimals as texts, as the test writer knows no other kinds.
//
//     make_krx_records PATH.mdb

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include "older_records_fixture.h"
#include "support/jet_writer.h"

namespace {

support::JetTable jetTable(const support::StagingTable& table)
{
    using Kind = support::JetColumn::Kind;
    support::JetTable jet{table.name, {}, {}};
    for (const support::StagingColumn& column : table.columns) {
        const Kind kind = column.type == db::dbLong || column.type == db::dbBoolean ? Kind::Long
                          : column.type == db::dbDate                                ? Kind::Date
                                                                                     : Kind::Text;
        jet.columns.push_back({column.name, kind});
    }
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    for (const std::vector<QVariant>& row : table.rows) {
        std::vector<QVariant> values;
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const QVariant value = i < row.size() ? row[i] : QVariant();
            if (value.isNull() || !value.isValid())
                values.push_back(QVariant());
            else if (table.columns[i].type == db::dbBoolean)
                values.push_back(value.toBool() ? -1 : 0);
            else if (table.columns[i].type == db::dbDate)
                values.push_back(double(epoch.secsTo(value.toDateTime())) / 86400.0);
            else if (table.columns[i].type == db::dbLong)
                values.push_back(value.toInt());
            else
                values.push_back(value.toString());
        }
        jet.rows.push_back(values);
    }
    return jet;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: make_krx_records PATH.mdb\n";
        return 2;
    }
    std::vector<support::JetTable> tables;
    for (const support::StagingTable& table : olderrecords::olderTables())
        tables.push_back(jetTable(table));
    if (!support::writeJet4File(arguments.at(1), tables)) {
        QTextStream(stderr) << "cannot write " << arguments.at(1) << "\n";
        return 1;
    }
    return 0;
}
