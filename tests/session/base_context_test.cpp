// The opening and closing of a base without any window: this program runs under a
// QGuiApplication, where making a widget would abort it.
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "common/qstring_print.h"
#include "editing/field_services.h"
#include "session/shared_models.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/ini_file.h"
#include "registry/module_registry.h"
#include "sample_base.h"
#include "session/base_context.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

class BaseContextTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        context.close();
        TabAddins.clear();
        ColAddin.Clear();
    }

    QString newBase(const QString& name = QStringLiteral("base.obx"))
    {
        const QString path = folder.file(name);
        db::CreateDatabase(path)->Close();
        return path;
    }

    support::TempFolder folder;
    support::ScopedEnvironment config{"OMBREL_CONFIG_DIR", folder.path()};
    BaseContext& context = BaseContext::current();
};

TEST_F(BaseContextTest, OpensAndClosesABaseWithoutAWindow)
{
    ASSERT_EQ(QGuiApplication::instance()->metaObject()->className(), QByteArray("QGuiApplication"));
    const QString path = newBase();
    QSignalSpy started(&context, &BaseContext::openingStarted);
    QSignalSpy steps(&context, &BaseContext::progress);

    ASSERT_TRUE(context.open(path));
    EXPECT_EQ(started.count(), 1);
    QStringList seen;
    for (const QList<QVariant>& step : steps)
        seen << QString::number(step.at(0).toInt()) + QLatin1Char(' ') + step.at(1).toString();
    EXPECT_EQ(seen, (QStringList{
                        QStringLiteral("0 Ouverture de la base de donnée"),
                        QStringLiteral("5 Initialisation des modules internes"),
                        QStringLiteral("15 Ouverture de la Structure"),
                        QStringLiteral("20 Ouverture des Propriétés"),
                        QStringLiteral("30 Chargement des variables"),
                        QStringLiteral("40 Connexion aux addin"),
                        QStringLiteral("50 Vérification et synchronisation des mises à jour"),
                        QStringLiteral("60 Validation de la Structure"),
                        QStringLiteral("70 Ouverture de la Structure"),
                        QStringLiteral("80 Enregistrement des paramètres"),
                    }));
    EXPECT_TRUE(context.isOpen());
    EXPECT_EQ(context.path(), path);
    EXPECT_EQ(MainDB(), context.database());
    EXPECT_TRUE(ColAddin.Contains(QStringLiteral("Individus")));
    EXPECT_TRUE(ColAddin.Contains(QStringLiteral("Déterminations")));
    ASSERT_TRUE(context.sharedModels());
    EXPECT_TRUE(context.individu());
    EXPECT_TRUE(context.identification());
    // While the base is open, its models answer the fields and the registry.
    EXPECT_EQ(services::get<registry::SharedTables>(), context.sharedModels());
    EXPECT_TRUE(services::isInstalled<editing::TaxonNames>());
    EXPECT_TRUE(services::isInstalled<editing::RecordServices>());
    EXPECT_TRUE(MainDB()->FindTableDef(QStringLiteral("Individus")));

    QSignalSpy closing(&context, &BaseContext::aboutToClose);
    const std::weak_ptr<db::Database> opened = context.database();
    context.close();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(context.isOpen());
    EXPECT_TRUE(opened.expired()); // nobody else kept the base
    EXPECT_FALSE(MainDB());
    EXPECT_FALSE(context.sharedModels());
    EXPECT_FALSE(services::isInstalled<registry::SharedTables>());
    EXPECT_FALSE(services::isInstalled<editing::TaxonNames>());
    for (const AddinInfo& slot : TabAddins)
        EXPECT_FALSE(slot.Recordset) << slot.NomModule.toStdString();
    context.close(); // a second close finds nothing to do
    EXPECT_EQ(closing.count(), 1);
}

// A path that names no base opens nothing and says why; the base that was open stays
// open. An empty path closes it, as the program's own opening does.
// The user's base becomes the base the next start opens; a work base of an import or a
// conversion, opened as the user's is, never does.
TEST_F(BaseContextTest, OnlyTheUserBaseBecomesTheLastBase)
{
    const QString user = newBase();
    const QString work = newBase(QStringLiteral("base.obx.import"));
    ASSERT_TRUE(context.open(user));
    EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), user);
    ASSERT_TRUE(context.open(work, BaseContext::Use::Work));
    EXPECT_EQ(context.path(), work);
    EXPECT_EQ(ReadINI(QStringLiteral("Général.DefaultBase")), user);
}

TEST_F(BaseContextTest, NothingOpensOnAPathThatIsNoBase)
{
    const QString open = newBase();
    ASSERT_TRUE(context.open(open));
    EXPECT_TRUE(context.refusal().isEmpty());
    const QString text = folder.file(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pas une base");
    file.close();
    for (const QString& path : {folder.file(QStringLiteral("absente.obx")), folder.path(), text}) {
        QSignalSpy steps(&context, &BaseContext::progress);
        EXPECT_FALSE(context.open(path)) << path.toStdString();
        EXPECT_EQ(context.refusal(), BaseFileRefusal(path));
        EXPECT_FALSE(context.refusal().isEmpty());
        EXPECT_EQ(steps.count(), 0);
        EXPECT_TRUE(context.isOpen());
        ASSERT_TRUE(MainDB());
        EXPECT_EQ(MainDB()->Name(), open);
    }
    EXPECT_FALSE(context.open(QString()));
    EXPECT_TRUE(context.refusal().isEmpty());
    EXPECT_FALSE(context.isOpen());
    EXPECT_FALSE(MainDB());
}

// The sample maker makes its base without a window, and the base opens again with its
// records.
TEST_F(BaseContextTest, SampleBaseIsMadeWithoutAWindow)
{
    const QString path = folder.file(QStringLiteral("Demo.obx"));
    ASSERT_TRUE(MakeSampleBase(path));
    EXPECT_FALSE(context.isOpen());
    ASSERT_TRUE(context.open(path));
    EXPECT_EQ(MainDB()->TableDefs(QStringLiteral("Individus")).RecordCount(), 3);
    EXPECT_EQ(MainDB()->TableDefs(QStringLiteral("Taxons")).RecordCount(), 6);
}

} // namespace
