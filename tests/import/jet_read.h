#pragma once

// Runs the helper program on a Jet file as the program does, and reads a staging base back
// as text, for the tests of the older bases.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <vector>

#include "platform/db/database.h"

namespace jetread {

struct HelperRun
{
    int status = -1; // the exit status; -1 when the helper crashed
    QString line;    // its one-line answer
};

inline HelperRun runHelper(const QString& file, const QString& staging, const QString& password)
{
    QProcess process;
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ombrel-jetread")), {file, staging});
    process.write(password.toUtf8() + '\n');
    process.closeWriteChannel();
    process.waitForFinished(60000);
    HelperRun run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.line = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return run;
}

// A value as the tests compare it: "NULL", or its text (dates "yyyy/MM/dd hh:mm:ss",
// Booleans -1 and 0, binaries in hexadecimal).
inline QString valueText(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toHex());
    default: return v.toString();
    }
}

// The rows of a table, in the order they were copied, one text per value.
inline std::vector<QStringList> tableRows(db::Database& base, const QString& table)
{
    std::vector<QStringList> rows;
    db::RecordsetPtr rs = base.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table), db::dbOpenDynaset);
    while (!rs->IsEOF()) {
        QStringList row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row << valueText(rs->Fields(i).Value());
        rows.push_back(row);
        rs->MoveNext();
    }
    return rows;
}

} // namespace jetread
