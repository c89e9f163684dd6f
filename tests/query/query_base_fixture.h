#pragma once

// A new base opened by the program's opening sequence, whose individuals have four
// fields of the user's (a text, a number, a yes/no and a taxon), under French regional
// settings; and a host window holding a real result grid on it.

#include <QDir>
#include <QVariantMap>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "common/dates.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "query/components/result_grid.h"
#include "registry/host_services.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "support/user_fields.h"
#include "individuals.h"

namespace querytest {

// The grid's statement over the individuals, in the query window's shape.
inline QString individualsStatement(const QString& order = QStringLiteral(" ORDER BY [Individus].[ID Individus]"))
{
    return QStringLiteral("SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu],[Individus].[ID Individus] AS "
                          "[ID Individus],[Individus].[Remarque] AS [Remarque],[Individus].[Hauteur] AS [Hauteur],"
                          "[Individus].[Vu] AS [Vu] FROM [Individus]")
        + order;
}

class QueryBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousSettings = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
        QDir().mkpath(folder.file(QStringLiteral("addins")));
        SetAddinsFolder(folder.file(QStringLiteral("addins")));
        path = folder.file(QStringLiteral("base.obx"));
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            registry::OpenStructure(*base);
            db::RecordsetPtr rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            support::addUserFields(*rows, QStringLiteral("Individus"),
                                   {{"Remarque", ct_texte}, {"Hauteur", ct_double}, {"Vu", ct_boolean},
                                    {"Taxon Terrain", ct_lstaxons}},
                                   6);
            base->Close();
        }
        ASSERT_TRUE(BaseContext::current().open(path));
    }

    void TearDown() override
    {
        grid.reset();
        host.reset();
        BaseContext::current().close();
        TabAddins.clear();
        ColAddin.Clear();
        SetAddinsFolder(QString());
        SetRegionalSettings(previousSettings);
    }

    // Adds an individual with the values given (column → value); answers its key.
    qint32 addIndividu(const QVariantMap& values = {}) { return addIndividual(values); }

    // Adds count individuals at once, their remark "Note <n>" and height n / 2.
    void addIndividus(int count)
    {
        db::Database& base = *MainDB();
        base.BeginTrans();
        db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
        db::Field& type = rows->Fields(QStringLiteral("Type Biologique"));
        db::Field& dominance = rows->Fields(QStringLiteral("Dominance"));
        db::Field& remark = rows->Fields(QStringLiteral("Remarque"));
        db::Field& height = rows->Fields(QStringLiteral("Hauteur"));
        for (int i = 1; i <= count; ++i) {
            rows->AddNew();
            type.setValue(QStringLiteral("Phanérophyte"));
            dominance.setValue(QStringLiteral("1"));
            remark.setValue(QStringLiteral("Note %1").arg(i));
            height.setValue(i / 2.0);
            rows->Update();
        }
        base.CommitTrans();
    }

    QVariant valueOf(qint32 id, const QString& column)
    {
        db::RecordsetPtr rows = MainDB()->OpenRecordset(
            QStringLiteral("SELECT [%1] FROM [Individus] WHERE [ID Individus]=%2").arg(column).arg(id), db::dbOpenDynaset);
        return rows->IsEOF() ? QVariant(QStringLiteral("<no row>")) : rows->Fields(0).Value();
    }

    // A shown host window holding a result grid on the individuals.
    Requete& makeGrid()
    {
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        grid = std::make_unique<Requete>(host.get());
        grid->setGeometry(0, 0, 800, 600);
        grid->setNomModule(QStringLiteral("Individus"));
        host->show();
        return *grid;
    }

    void run(const QString& sql)
    {
        grid->setSQLHeader(sql);
        grid->Refresh();
    }

    support::TempFolder folder;
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    QString path;
    QLocale previousSettings;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<Requete> grid;
};

} // namespace querytest
