#pragma once

// A base with the structure and properties tables, ways to write module and field rows
// and to set registry slots by hand, and readers of a table's layout apart from the
// code under test.

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include "editing/fields.h"
#include "platform/db/database.h"
#include "registry/field_definitions.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "structure_fixture.h"

namespace registrytest {

// One field row of the structure table.
struct FieldRow
{
    QString module;
    QString column;
    QString caption;
    int type;
    qint32 flags = 0;
    QString connexion = QString(); // the linked module of a link field
};

// One column of a table as the layer reports it.
struct ColumnLayout
{
    QString name;
    int type;
    int size;
    bool counter = false;
    bool required = false;
    QString defaultValue = QString();

    bool operator==(const ColumnLayout&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ColumnLayout& c)
{
    return out << c.name.toStdString() << " type " << c.type << " size " << c.size << (c.counter ? " counter" : "")
               << (c.required ? " required" : "") << " default '" << c.defaultValue.toStdString() << "'";
}

class ModuleTest : public StructureTest
{
public:
    void addFieldRows(const QList<FieldRow>& rows)
    {
        QMap<QString, int> positions;
        for (const FieldRow& row : rows) {
            addStructureRow({{QStringLiteral("Type"), QStringLiteral("TabEdit")},
                             {QStringLiteral("Table"), row.column},
                             {QStringLiteral("NomModule"), row.module},
                             {QStringLiteral("Index"), positions[row.module]++},
                             {QStringLiteral("NomObjet"), row.caption},
                             {QStringLiteral("Version"), QString::number(row.type)},
                             {QStringLiteral("Flags"), row.flags},
                             {QStringLiteral("ModuleConnexion"), row.connexion.isEmpty() ? row.module : row.connexion}});
        }
    }

    void addModuleRow(const QString& module, int index, const QString& connexion, qint32 flags = 0)
    {
        addStructureRow({{QStringLiteral("Type"), QStringLiteral("Addin")},
                         {QStringLiteral("Table"), module},
                         {QStringLiteral("NomModule"), module},
                         {QStringLiteral("Index"), index},
                         {QStringLiteral("NomObjet"), module},
                         {QStringLiteral("Version"), QStringLiteral("1.0")},
                         {QStringLiteral("Flags"), flags},
                         {QStringLiteral("ModuleConnexion"), connexion}});
    }

    // Registry slots named in order, each with its fields read from the structure rows.
    void setSlots(const QStringList& names)
    {
        TabAddins.clear();
        for (const QString& name : names) {
            AddinInfo slot;
            slot.NomModule = name;
            slot.Index = qint16(TabAddins.size());
            slot.TabEdit = CloneTabEdition(LoadTabEdition(name, false));
            TabAddins.push_back(std::move(slot));
        }
        RebuildColAddin();
    }

    QList<ColumnLayout> columns(const QString& table)
    {
        QList<ColumnLayout> layout;
        const db::TableDefPtr def = base->FindTableDef(table);
        if (!def)
            return layout;
        for (int i = 0; i < def->FieldCount(); ++i) {
            const db::Field& f = def->Fields(i);
            layout.append({f.Name(), f.Type(), f.Type() == db::dbText ? f.Size() : 0,
                           (f.Attributes() & db::dbAutoIncrField) != 0, f.Required(), f.DefaultValue()});
        }
        return layout;
    }

    // Each index as "name: field,field" with " primary" or " unique", sorted by name.
    QStringList indexes(const QString& table)
    {
        QStringList list;
        const db::TableDefPtr def = base->FindTableDef(table);
        for (int i = 0; def && i < def->IndexCount(); ++i) {
            const db::Index& index = def->Indexes(i);
            QStringList fields;
            for (int f = 0; f < index.FieldCount(); ++f)
                fields.append(index.Fields(f).Name());
            list.append(index.Name() + QStringLiteral(": ") + fields.join(QLatin1Char(','))
                        + (index.Primary() ? QStringLiteral(" primary") : index.Unique() ? QStringLiteral(" unique") : QStringLiteral("")));
        }
        list.sort();
        return list;
    }

    // The bytes of the base file and its write-ahead log: equal states mean nothing was
    // written in between.
    QByteArray fileState()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile file(folder.file(QStringLiteral("base.obx")) + suffix);
            if (file.open(QIODevice::ReadOnly))
                hash.addData(file.readAll());
        }
        return hash.result();
    }

    // Adds a row with the given values and answers its key.
    qint32 addRecord(const QString& table, const QMap<QString, QVariant>& values)
    {
        auto rs = base->OpenRecordset(table, db::dbOpenTable);
        rs->AddNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            rs->Fields(it.key()).setValue(it.value());
        const qint32 key = rs->Fields(QStringLiteral("ID ") + table).Value().toInt();
        rs->Update();
        return key;
    }

    int rowCount(const QString& table) { return int(base->TableDefs(table).RecordCount()); }
};

} // namespace registrytest
