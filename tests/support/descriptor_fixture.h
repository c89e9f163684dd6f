#pragma once

// A base opened by the program with a table "Etats" of its own: a list column "Qualite"
// (text of 24, nullable) whose descriptors a test sets, and a field bound to it.

#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include "editing/field.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "registry/host_services.h"
#include "registry/properties.h"
#include "support/context_base.h"

namespace descriptortest {

const QString kModule = QStringLiteral("Etats");
const QString kColumn = QStringLiteral("Qualite");
const QString kOldStamp = QStringLiteral("2000/01/01 00:00:00");
const QString kNull = QStringLiteral("<Null>");

class DescriptorBase
{
public:
    DescriptorBase()
    {
        EXPECT_TRUE(base.opened());
        db::Database& database = *MainDB();
        db::TableDefPtr table = database.CreateTableDef(kModule);
        db::FieldPtr key = table->CreateField(QStringLiteral("ID Etats"), db::dbLong);
        key->setAttributes(db::dbAutoIncrField);
        table->AppendField(key);
        table->AppendField(table->CreateField(kColumn, db::dbText, 24));
        table->AppendField(table->CreateField(QStringLiteral("DateModify"), db::dbText, 30));
        database.AppendTableDef(table);
        field.setNomModule(kModule);
        field.setChamp(kColumn);
        field.setCaption(QStringLiteral("Qualité"));
    }

    // Replaces the rows of the table by one per value ("<Null>" for Null), all stamped
    // with the old stamp.
    void setRows(const QStringList& values)
    {
        MainDB()->Execute(QStringLiteral("DELETE * FROM [Etats]"));
        db::RecordsetPtr rows = MainDB()->OpenRecordset(kModule, db::dbOpenTable);
        for (const QString& value : values) {
            rows->AddNew();
            rows->Fields(kColumn).setValue(value == kNull ? QVariant() : QVariant(value));
            rows->Fields(QStringLiteral("DateModify")).setValue(kOldStamp);
            rows->Update();
        }
        rows->Close();
    }

    // The values of the rows in the order they were added.
    QStringList rowValues() const { return column(kColumn); }
    // The rows whose stamp changed, by position.
    QList<int> stampedRows() const
    {
        QList<int> stamped;
        const QStringList stamps = column(QStringLiteral("DateModify"));
        for (int i = 0; i < stamps.size(); ++i) {
            if (stamps[i] != kOldStamp)
                stamped << i;
        }
        return stamped;
    }

    static QString descriptors() { return GetProperty(kModule, kColumn, QStringLiteral("Descripteur")); }
    static void setDescriptors(const QString& list) { SetProperty(kModule, kColumn, QStringLiteral("Descripteur"), list); }

    support::ContextBase base;
    Cl_Edition field;

private:
    QStringList column(const QString& name) const
    {
        QStringList values;
        db::RecordsetPtr rows = MainDB()->OpenRecordset(
            QStringLiteral("SELECT [%1] FROM [Etats] ORDER BY [ID Etats]").arg(name), db::dbOpenDynaset);
        while (!rows->IsEOF()) {
            const QVariant value = rows->Fields(0).Value();
            values << (value.isNull() ? kNull : value.toString());
            rows->MoveNext();
        }
        return values;
    }
};

} // namespace descriptortest
