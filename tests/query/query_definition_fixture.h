#pragma once

// The field tree base with more fields on the individuals (a text, a number, a yes/no,
// a date and a multiple choice besides the link to the herbaria), and a query over the
// individuals built on its tree.

#include <optional>

#include <QVariantMap>

#include "query/window/core/query_definition.h"
#include "field_tree_fixture.h"
#include "individuals.h"

namespace querytest {

class QueryDefinitionTest : public FieldTreeTest
{
protected:
    void SetUp() override
    {
        FieldTreeTest::SetUp();
        tree->LoadStructure(QStringLiteral("Individus"));
        tree->setNomModule(QStringLiteral("Individus"));
        query.emplace(*tree);
        query->QueryModule = QStringLiteral("Individus");
    }

    void TearDown() override
    {
        query.reset();
        FieldTreeTest::TearDown();
    }

    void addStructure(db::Recordset& rows) override
    {
        const struct {
            const char* column;
            TypeChamp type;
        } fields[] = {{"Remarque", ct_texte}, {"Hauteur", ct_double}, {"Vu", ct_boolean},
                      {"Observation", ct_date}, {"Usages", ct_lscheck}};
        int index = 7;
        for (const auto& field : fields) {
            const QString column = QString::fromUtf8(field.column);
            addRow(rows, {QStringLiteral("TabEdit"), index++, column, QStringLiteral("Individus"), column,
                          QString::number(field.type), 0, QStringLiteral("User")});
        }
    }

    static qint32 addIndividu(const QVariantMap& values = {}) { return addIndividual(values); }

    // The values of a column of the statement's rows, as numbers.
    static QList<qint32> idsOf(const QString& sql, int column = 1)
    {
        QList<qint32> ids;
        db::RecordsetPtr rows = MainDB()->OpenRecordset(sql, db::dbOpenDynaset);
        for (; !rows->IsEOF(); rows->MoveNext())
            ids.append(rows->Fields(column).Value().toInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::optional<query::QueryDefinition> query;
};

} // namespace querytest
