// The stored query text: written from the query's columns and conditions and read back
// on the real field tree of a base.

#include "query_definition_fixture.h"

#include "editing/field.h"
#include "platform/desktop/message_service.h"
#include "support/scripted_messages.h"

namespace querytest {
namespace {

const QString kDash = QString(QChar(0x2013)) + QStringLiteral("\r\n");

class QueryTextTest : public QueryDefinitionTest
{
protected:
    // Reads a whole text into a fresh query and answers what that query writes.
    QString roundTrip(const QString& text)
    {
        const query::QueryTextParts parts = query::QueryDefinition::SplitQueryText(text);
        query->setTextSQLSelect(parts.select);
        query->setTextSQLWhere(parts.where);
        return query->TextSQLStatement();
    }
};

TEST_F(QueryTextTest, StoredTextsReadBackAlike)
{
    const QString columns = QStringLiteral("Remarque\t\tIndividus.Remarque\t0\r\n"
                                           "Hauteur\tCroissant\tIndividus.Hauteur\t1200");
    const QString conditions = QStringLiteral("ET\tIndividus.Remarque\t=\tDupont\r\n"
                                              "\tOU\tIndividus.Hauteur\t>\t2\r\n"
                                              "\t\tET\tIndividus.Vu\t=\tTrue\r\n"
                                              "OU\tIndividus.ID Herbiers\tIN\t1,2");
    const QString cases[] = {
        columns,                      // columns only: no separator
        columns + kDash + conditions, // the dash glued to the last column line
        kDash + conditions,           // conditions only
        QStringLiteral("ET\tIndividus.Remarque\tIS\tNULL\r\nOU\tIndividus.Hauteur\tIS NOT\tNULL").prepend(kDash),
    };
    for (const QString& text : cases) {
        query.emplace(*tree);
        query->QueryModule = QStringLiteral("Individus");
        EXPECT_EQ(roundTrip(text), text) << text.toStdString();
    }
    EXPECT_EQ(tree->ClasseFromPath(QStringLiteral("Individus.Hauteur"))->WidthCol, 1200);
}

TEST_F(QueryTextTest, ThreeLevelsOfConditionsKeepTheirDepth)
{
    query->setTextSQLWhere(QStringLiteral("ET\tIndividus.Remarque\t=\tA\r\n\tOU\tIndividus.Hauteur\t<\t3\r\n"
                                          "\t\tET\tIndividus.Vu\t=\tFalse\r\nET\tIndividus.Remarque\t=\tB"));
    const treegrid::TreeGridCore& tree = query->Conditions();
    ASSERT_EQ(tree.Rows(), 4);
    EXPECT_EQ(tree.RowLevel(tree.KeyRow(2)), 2);
    EXPECT_EQ(tree.KeyParent(tree.KeyRow(2)), tree.KeyRow(1));
    EXPECT_EQ(tree.TextMatrix(tree.KeyRow(1), 1), QStringLiteral("Individus.Hauteur"));
    EXPECT_EQ(tree.TextMatrix(tree.KeyRow(0), 3), QStringLiteral("A"));
    EXPECT_EQ(query->ConditionValue(tree.KeyRow(2)), QStringLiteral("False"));
    // The second row is the selected one.
    EXPECT_EQ(tree.SelectedItem(), tree.KeyRow(1));
}

TEST_F(QueryTextTest, LinesThatCannotBeReadAreDropped)
{
    tree->ClasseFromPath(QStringLiteral("Individus.Vu"))->WidthCol = 900;
    query->setTextSQLSelect(QStringLiteral("Inconnu\t\tIndividus.Inconnu\t10\r\n"
                                           "   [Re]marque\t\tIndividus.Remarque\t20\r\n"
                                           "Encore\t\tIndividus.Remarque\t30\r\n"
                                           "Deux\tIndividus.Hauteur\r\n"
                                           "Trois\t\tIndividus.Hauteur\r\n"
                                           "Vu\t\tIndividus.Vu\t300"));
    ASSERT_EQ(query->Columns().size(), 3u);
    EXPECT_EQ(query->Columns()[0].caption, QStringLiteral("   Remarque"));
    EXPECT_EQ(query->Columns()[1].caption, QStringLiteral("Trois"));
    EXPECT_EQ(tree->ClasseFromPath(QStringLiteral("Individus.Remarque"))->WidthCol, 20);
    EXPECT_EQ(tree->ClasseFromPath(QStringLiteral("Individus.Hauteur"))->WidthCol, 0);
    EXPECT_EQ(tree->ClasseFromPath(QStringLiteral("Individus.Vu"))->WidthCol, 900);
    // Every caption is written as it is held, the first one too.
    EXPECT_TRUE(query->TextSQLSelect().startsWith(QStringLiteral("   Remarque\t\tIndividus.Remarque\t20\r\n")));

    query->setTextSQLWhere(QStringLiteral("ET\tIndividus.Remarque\t=\r\n"
                                          "ET\tIndividus.Inconnu\t=\tx\r\n"
                                          "OU\tIndividus.Vu\t=\tTrue"));
    EXPECT_EQ(query->TextSQLWhere(), QStringLiteral("OU\tIndividus.Vu\t=\tTrue"));

    // The empty text changes nothing.
    query->setTextSQLSelect(QString());
    query->setTextSQLWhere(QString());
    EXPECT_EQ(query->Columns().size(), 3u);
    EXPECT_EQ(query->Conditions().Rows(), 1);
}

// Lines that name no field of the base are not read; the next statement is refused once
// with them in a message, then the query runs with the conditions it holds.
TEST_F(QueryTextTest, UnreadConditionsRefuseTheNextStatementOnce)
{
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    query->setTextSQLSelect(QStringLiteral("Remarque\t\tIndividus.Remarque\t0"));
    query->setTextSQLWhere(QStringLiteral("ET\tIndividus.Inconnu\t=\tx\r\nET\tIndividus.Remarque\t=\tDupont"));
    EXPECT_EQ(query->UnreadConditions(), QStringList{QStringLiteral("ET Individus.Inconnu = x")});
    EXPECT_TRUE(query->SQLStatement().isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].prompt.contains(QStringLiteral("ET Individus.Inconnu = x")));
    EXPECT_TRUE(query->SQLStatement().contains(QStringLiteral("Dupont")));
    EXPECT_EQ(messages.messages().size(), 1);
}

// A line that cannot be read is left out with every line nested under it: kept, those
// would hang under the condition above and join it by their own link word.
TEST_F(QueryTextTest, AnUnreadConditionTakesItsSubConditionsWithIt)
{
    const struct {
        const char* stored;
        const char* kept;
        QStringList unread;
    } cases[] = {
        {"ET\tIndividus.Remarque\t=\ta\r\nET\tIndividus.Inconnu\t=\tx\r\n\tOU\tIndividus.Vu\t=\tTrue",
         "ET\tIndividus.Remarque\t=\ta",
         {QStringLiteral("ET Individus.Inconnu = x"), QStringLiteral("    OU Individus.Vu = True")}},
        // Only the lines below the unread one go: its next sibling and what follows stay.
        {"ET\tIndividus.Remarque\t=\ta\r\n\tET\tIndividus.Inconnu\t=\tx\r\n\t\tOU\tIndividus.Vu\t=\tTrue\r\n"
         "\t\t\tET\tIndividus.Hauteur\t>\t2\r\n\tOU\tIndividus.Hauteur\t<\t3\r\nET\tIndividus.Vu\t=\tFalse",
         "ET\tIndividus.Remarque\t=\ta\r\n\tOU\tIndividus.Hauteur\t<\t3\r\nET\tIndividus.Vu\t=\tFalse",
         {QStringLiteral("ET Individus.Inconnu = x"), QStringLiteral("    OU Individus.Vu = True"),
          QStringLiteral("        ET Individus.Hauteur > 2")}},
        // A line too short to hold a condition, and a line more than one level deeper,
        // which the tree grid puts one level below the line before.
        {"ET\tIndividus.Remarque\t=\r\n\tOU\tIndividus.Vu\t=\tTrue\r\nET\tIndividus.Inconnu\t=\tx\r\n"
         "\t\t\tOU\tIndividus.Vu\t=\tFalse\r\nOU\tIndividus.Hauteur\t>\t2",
         "OU\tIndividus.Hauteur\t>\t2",
         {QStringLiteral("ET Individus.Remarque ="), QStringLiteral("    OU Individus.Vu = True"),
          QStringLiteral("ET Individus.Inconnu = x"), QStringLiteral("    OU Individus.Vu = False")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        query.emplace(*tree);
        query->QueryModule = QStringLiteral("Individus");
        query->setTextSQLWhere(QString::fromUtf8(c.stored));
        EXPECT_EQ(query->TextSQLWhere(), QString::fromUtf8(c.kept));
        EXPECT_EQ(query->UnreadConditions(), c.unread);
    }

    // The query runs the condition it can read, and no more records; the message lists every
    // line left out.
    const qint32 asked = addIndividu({{QStringLiteral("Remarque"), QStringLiteral("a")}});
    addIndividu({{QStringLiteral("Vu"), -1}});
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    query.emplace(*tree);
    query->QueryModule = QStringLiteral("Individus");
    query->setTextSQLSelect(QStringLiteral("Remarque\t\tIndividus.Remarque\t0"));
    query->setTextSQLWhere(QString::fromUtf8(cases[0].stored));
    EXPECT_TRUE(query->SQLStatement().isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].prompt.contains(QStringLiteral("ET Individus.Inconnu = x\r\n"
                                                                      "    OU Individus.Vu = True")));
    EXPECT_EQ(idsOf(query->SQLStatement()), QList<qint32>{asked});
    // Saved again, the query keeps that meaning.
    EXPECT_EQ(query->TextSQLStatement(),
              QStringLiteral("Remarque\t\tIndividus.Remarque\t0") + kDash + QString::fromUtf8(cases[0].kept));
}

TEST_F(QueryTextTest, BaseModeWritesTheColumnsAlone)
{
    query->setTextSQLSelect(QStringLiteral("Remarque\t\tIndividus.Remarque\t0"));
    query->AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Vu"), QStringLiteral("="),
                        QStringLiteral("True"));
    EXPECT_EQ(query->TextSQLStatement(),
              QStringLiteral("Remarque\t\tIndividus.Remarque\t0") + kDash + QStringLiteral("ET\tIndividus.Vu\t=\tTrue"));
    query->BaseMode = true;
    EXPECT_EQ(query->TextSQLStatement(), QStringLiteral("Remarque\t\tIndividus.Remarque\t0"));
}

TEST_F(QueryTextTest, TabsAndLineBreaksNeverGiveAStoredTextANewLine)
{
    query->Columns().push_back({QStringLiteral("Nom\tcourt\r\nici"), QString(),
                                tree->ClasseFromPath(QStringLiteral("Individus.Remarque"))->Idclasse()});
    query->AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Remarque"), QStringLiteral("="),
                        QStringLiteral("a\tb"));
    query->AddCondition(QString(), QStringLiteral("OU"), QStringLiteral("Individus.Herbier"), QStringLiteral("IN"),
                        QStringLiteral("1\r\n2"));
    query->AddCondition(QString(), QStringLiteral("OU"), QStringLiteral("Individus.Hauteur"), QStringLiteral("="),
                        QString());
    EXPECT_EQ(query->TextSQLStatement(),
              QStringLiteral("Nom court ici\t\tIndividus.Remarque\t0") + kDash
                  + QStringLiteral("ET\tIndividus.Remarque\t=\ta b\r\nOU\tIndividus.ID Herbiers\tIN\t1,2\r\n"
                                   "OU\tIndividus.Hauteur\tIS\tNULL"));
}

// A base written elsewhere: a field of the user's captioned "Cap5]", its column named as the
// structure editor names it, without the bracket.
class BracketFieldTest : public QueryDefinitionTest
{
protected:
    void addStructure(db::Recordset& rows) override
    {
        QueryDefinitionTest::addStructure(rows);
        addRow(rows, {QStringLiteral("TabEdit"), 20, QStringLiteral("Cap5_"), QStringLiteral("Individus"),
                      QStringLiteral("Cap5]"), QString::number(ct_texte), 0, QStringLiteral("User")});
    }
};

// The stored condition names the field with its bracket: it is read, not dropped, and the
// query keeps to it instead of showing every record.
TEST_F(BracketFieldTest, AStoredConditionOnItIsReadAndKept)
{
    const qint32 matching = addIndividu();
    const qint32 other = addIndividu();
    db::RecordsetPtr rows = MainDB()->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    const QString column = tree->ClasseFromPath(QStringLiteral("Individus.Cap5]"))->champ();
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
        rows->Edit();
        rows->Fields(column).setValue(rows->Fields(QStringLiteral("ID Individus")).Value().toInt() == matching
                                          ? QStringLiteral("abc") : QStringLiteral("xyz"));
        rows->Update();
    }
    query->setTextSQLSelect(QStringLiteral("Remarque\t\tIndividus.Remarque\t0"));
    query->setTextSQLWhere(QStringLiteral("ET\tIndividus.Cap5]\t=\tabc"));
    ASSERT_EQ(query->Conditions().Rows(), 1);
    EXPECT_TRUE(query->UnreadConditions().isEmpty());
    EXPECT_EQ(idsOf(query->SQLStatement(), 0), QList<qint32>{matching}) << "not " << other;
}

} // namespace
} // namespace querytest
