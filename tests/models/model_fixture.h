#pragma once

// Small bases for the tests of the shared models: a new database in a temporary folder,
// rows written column by column, and the stored description of a table as text, to be
// compared with the documented tables.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

#include "editing/fields.h"
#include "models/model_services.h"
#include "platform/db/database.h"
#include "support/temp_folder.h"
#include "common/qstring_print.h"

namespace modeltest {

// The entry wizard as a test drives it: it fills the tab and leaves with a chosen button.
class FakeWizard : public models::EntryWizard
{
public:
    FakeWizard() { m_previous = services::install<models::EntryWizard>(this); }
    ~FakeWizard() override { services::install<models::EntryWizard>(m_previous); }

    int CreateWizard(Cl_Editions& tab, int index, QWidget* parent) override
    {
        ++shown;
        startPage = index;
        hadParent = parent != nullptr;
        caption = tab.Caption;
        if (fill)
            fill(tab);
        return exitButton;
    }

    std::function<void(Cl_Editions&)> fill;
    int exitButton = models::kWizardFinished;
    int shown = 0;
    int startPage = -1;
    bool hadParent = true;
    QString caption;

private:
    models::EntryWizard* m_previous = nullptr;
};

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

struct TempBase
{
    support::TempFolder folder;
    db::DatabasePtr base = db::CreateDatabase(folder.file(QStringLiteral("base.obx")));

    // Adds a row and returns the value of its first column (the counter).
    qint32 add(const QString& table, Values values) const
    {
        db::RecordsetPtr rows = base->OpenRecordset(table, db::dbOpenTable);
        rows->AddNew();
        const qint32 id = rows->Fields(0).Value().toInt();
        for (const auto& [column, value] : values)
            rows->Fields(QString::fromUtf8(column)).setValue(value);
        rows->Update();
        return id;
    }

    // Sets columns of the row whose first column is id.
    void set(const QString& table, qint32 id, Values values) const
    {
        db::RecordsetPtr rows = base->OpenRecordset(table, db::dbOpenTable);
        rows->setIndex(QStringLiteral("PrimaryKey"));
        rows->Seek(QStringLiteral("="), {id});
        ASSERT_FALSE(rows->NoMatch()) << id;
        rows->Edit();
        for (const auto& [column, value] : values)
            rows->Fields(QString::fromUtf8(column)).setValue(value);
        rows->Update();
    }

    QVariant value(const QString& table, qint32 id, const QString& column) const
    {
        db::RecordsetPtr rows = base->OpenRecordset(table, db::dbOpenTable);
        rows->setIndex(QStringLiteral("PrimaryKey"));
        rows->Seek(QStringLiteral("="), {id});
        return rows->NoMatch() ? QVariant() : rows->Fields(column).Value();
    }

    qint64 count(const QString& table) const { return base->TableDefs(table).RecordCount(); }
};

// One stored column as "name type size flags": flags are "counter", "required", "zls"
// (zero-length text allowed) and "default=<text>", in this order, when they apply.
inline QString describeField(const db::Field& f)
{
    QString text = f.Name() + u' ' + QString::number(f.Type()) + u' ' + QString::number(f.Size());
    if (f.Attributes() & db::dbAutoIncrField)
        text += QStringLiteral(" counter");
    if (f.Required())
        text += QStringLiteral(" required");
    if (f.AllowZeroLength())
        text += QStringLiteral(" zls");
    if (!f.DefaultValue().isEmpty())
        text += QStringLiteral(" default=") + f.DefaultValue();
    return text;
}

inline QStringList describeColumns(const db::Database& base, const QString& table)
{
    QStringList columns;
    const db::TableDef& def = base.TableDefs(table);
    for (int i = 0; i < def.FieldCount(); ++i)
        columns << describeField(def.Fields(i));
    return columns;
}

// One stored index as "name: fields; primary unique ignorenulls" (the flags that apply).
inline QStringList describeIndexes(const db::Database& base, const QString& table)
{
    QStringList indexes;
    const db::TableDef& def = base.TableDefs(table);
    for (int i = 0; i < def.IndexCount(); ++i) {
        const db::Index& index = def.Indexes(i);
        QStringList fields;
        for (int k = 0; k < index.FieldCount(); ++k)
            fields << index.Fields(k).Name();
        QString text = index.Name() + QStringLiteral(": ") + fields.join(u',');
        if (index.Primary())
            text += QStringLiteral(" primary");
        if (index.Unique())
            text += QStringLiteral(" unique");
        if (index.IgnoreNulls())
            text += QStringLiteral(" ignorenulls");
        indexes << text;
    }
    indexes.sort();
    return indexes;
}

inline QStringList u8list(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace modeltest
