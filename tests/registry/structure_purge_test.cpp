// Saving the structure after modules and fields were deleted from the registry: what was
// deleted goes with its table, column, properties, mentions and parent keys, neighbours
// whose names begin the same stay whole, and a save that cannot finish changes nothing.

#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "registry/module_sync.h"
#include "registry/module_tables.h"
#include "registry/structure_purge.h"
#include "registry/structure_rows.h"
#include "module_fixture.h"
#include "support/killed_writes.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

// S is the character U+2013 followed by a line break, and separates a stored query's columns from
// its conditions.
const QString S = QString(QChar(0x2013)) + QStringLiteral("\r\n"); // between a query's two parts
// T puts one more line break before S, and separates a template's keys from its lines.
const QString T = QStringLiteral("\r\n") + S;                        // between a template's two parts

// Query lines hold tab-separated items whose path is Module.Field or a longer path through a link.
// A line goes when its path starts with exactly the module name and a dot, letter case counting,
// or equals or passes through the field's path; "Herbiers." and "Carnets.Date Détermination" stay.
// Lines of fewer than three items stay. When nothing of other modules is left, an empty text comes
// back.
TEST(PurgedTexts, StoredQueriesLoseTheLinesOfTheModuleOrField)
{
    struct Case
    {
        const char* label;
        QString text;
        QString module;
        QString field;
        QString expected;
    };
    // In the nesting case, the condition on Carnets.Date takes with it the lines indented deeper
    // beneath it, up to the next line at its own depth, here the OU on Lieu with value d.
    const Case cases[] = {
        {"columns and conditions of the module go",
         QStringLiteral("Numéro\t\tHerb.Numéro\r\nNom\t\tHerbiers.Nom") + S + QStringLiteral("\tHerb.Numéro\t=\t5\r\n\tHerbiers.Nom\tLike\tA*"),
         QStringLiteral("Herb"), QString(), QStringLiteral("Nom\t\tHerbiers.Nom") + S + QStringLiteral("\tHerbiers.Nom\tLike\tA*")},
        {"a path through the module's link goes", QStringLiteral("C\t\tHerb.ID Taxons.Nom Complet\r\nN\t\tHerbiers.Nom"), QStringLiteral("Herb"),
         QString(), QStringLiteral("N\t\tHerbiers.Nom")},
        {"a neighbour named by prefix stays",
         QStringLiteral("Nom\t\tHerbiers.Nom") + S + QStringLiteral("\tHerbiers.Numéro\t=\t5"), QStringLiteral("Herb"), QString(),
         QStringLiteral("Nom\t\tHerbiers.Nom") + S + QStringLiteral("\tHerbiers.Numéro\t=\t5")},
        {"conditions stay conditions when every column goes",
         QStringLiteral("Numéro\t\tHerb.Numéro") + S + QStringLiteral("\tHerbiers.Nom\tLike\tA*"), QStringLiteral("Herb"), QString(),
         S + QStringLiteral("\tHerbiers.Nom\tLike\tA*")},
        {"a line of fewer than three items stays", QStringLiteral("Herb\r\nNuméro\t\tHerb.Numéro\r\nNom\t\tHerbiers.Nom"),
         QStringLiteral("Herb"), QString(), QStringLiteral("Herb\r\nNom\t\tHerbiers.Nom")},
        {"a query wholly of the module is left to keep its text", QStringLiteral("Numéro\t\tHerb.Numéro") + S + QStringLiteral("\tHerb.Numéro\t=\t5"),
         QStringLiteral("Herb"), QString(), QString()},
        {"paths compare with their letter case", QStringLiteral("N\t\therb.Numéro"), QStringLiteral("Herb"), QString(),
         QStringLiteral("N\t\therb.Numéro")},
        {"a field goes, its neighbour by prefix stays",
         QStringLiteral("Date\t\tCarnets.Date\r\nDD\t\tCarnets.Date Détermination\r\nL\t\tCarnets.Lieu") + S + QStringLiteral("\tCarnets.Date\t=\t2020"),
         QStringLiteral("Carnets"), QStringLiteral("Date"), QStringLiteral("DD\t\tCarnets.Date Détermination\r\nL\t\tCarnets.Lieu")},
        {"a condition goes with the sub-conditions nested under it",
         QStringLiteral("L\t\tCarnets.Lieu") + S
             + QStringLiteral("ET\tCarnets.Lieu\t=\ta\r\nET\tCarnets.Date\t=\t2020\r\n\tOU\tCarnets.Lieu\t=\tb\r\n"
                              "\t\tET\tCarnets.Lieu\t=\tc\r\nOU\tCarnets.Lieu\t=\td\r\n\tET\tCarnets.Lieu\t=\te"),
         QStringLiteral("Carnets"), QStringLiteral("Date"),
         QStringLiteral("L\t\tCarnets.Lieu") + S
             + QStringLiteral("ET\tCarnets.Lieu\t=\ta\r\nOU\tCarnets.Lieu\t=\td\r\n\tET\tCarnets.Lieu\t=\te")},
        {"a path through the field's link goes", QStringLiteral("T\t\tCarnets.Date.Jour\r\nL\t\tCarnets.Lieu"), QStringLiteral("Carnets"),
         QStringLiteral("Date"), QStringLiteral("L\t\tCarnets.Lieu")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Failures print the case label and both texts in full.
        EXPECT_EQ(registry::QueryTextWithout(c.text, c.module, c.field).toStdString(), c.expected.toStdString());
    }
}

// A template is a key list separated by semicolons, then T, then lines of key, field and value.
// Removing "Herb" takes the key "1-Herb" and its line but not "1-Herbiers"; removing the field
// Date of Carnets takes the Carnets lines naming Date in any letter case, leaving "Date
// Détermination" and the Herbiers line with "date".
TEST(PurgedTexts, EntryTemplatesLoseTheKeysAndLinesOfTheModuleOrField)
{
    const QString text = QStringLiteral("1-Herb;1-Herbiers;1-Carnets") + T
                         + QStringLiteral("1-Herb\tNuméro\t5\r\n1-Herbiers\tNom\tA\r\n1-Carnets\tDate\t2020\r\n"
                                          "1-Carnets\tDate Détermination\t2021\r\n1-Herbiers\tdate\tx\r\n1-Carnets\tDATE\t2019");
    EXPECT_EQ(registry::TemplateTextWithout(text, QStringLiteral("Herb"), QString()).toStdString(),
              (QStringLiteral("1-Herbiers;1-Carnets") + T
               + QStringLiteral("1-Herbiers\tNom\tA\r\n1-Carnets\tDate\t2020\r\n1-Carnets\tDate Détermination\t2021\r\n"
                                "1-Herbiers\tdate\tx\r\n1-Carnets\tDATE\t2019"))
                  .toStdString());
    // A field: its lines in any letter case, never a line of another module's column.
    EXPECT_EQ(registry::TemplateTextWithout(text, QStringLiteral("Carnets"), QStringLiteral("Date")).toStdString(),
              (QStringLiteral("1-Herb;1-Herbiers;1-Carnets") + T
               + QStringLiteral("1-Herb\tNuméro\t5\r\n1-Herbiers\tNom\tA\r\n1-Carnets\tDate Détermination\t2021\r\n1-Herbiers\tdate\tx"))
                  .toStdString());
    // A key whose module part merely ends with the name is another module's.
    const QString other = QStringLiteral("1-Foo-Herb") + T + QStringLiteral("1-Foo-Herb\tNuméro\t5");
    // The module part of "1-Foo-Herb" is "Foo-Herb", so the text comes back unchanged.
    EXPECT_EQ(registry::TemplateTextWithout(other, QStringLiteral("Herb"), QString()), other);
    // A template wholly of the module is left to keep its text.
    EXPECT_EQ(registry::TemplateTextWithout(QStringLiteral("1-Herb") + T + QStringLiteral("1-Herb\tNuméro\t5"), QStringLiteral("Herb"),
                                            QString()),
              QString());
}

// Individuals linked to "Herb" and "Herbiers"; the user modules "Herb", "Herbiers" and
// "Carnets" (fields "Date" and "Date Détermination", both in the combined key, "Date"
// unique); the plug-in module "Sonde" whose library is missing. Properties, stored
// queries, templates and parent keys name them all.
class StructurePurge : public ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Plain user fields, and those that also belong to the combined unique key of Carnets.
        const qint32 user = cf_User;
        const qint32 combined = cf_User | cf_ChampMixteUnique;
        // Individus links to Herb and Herbiers through ID columns; Sonde's Profondeur carries no
        // user flag, unlike Mesure.
        addFieldRows({{QStringLiteral("Individus"), QStringLiteral("Code"), QStringLiteral("Code"), ct_texte},
                      {QStringLiteral("Individus"), QStringLiteral("ID Herb"), QStringLiteral("Lien Herb"), ct_lsliens, user, QStringLiteral("Herb")},
                      {QStringLiteral("Individus"), QStringLiteral("ID Herbiers"), QStringLiteral("Lien Herbiers"), ct_lsliens, user,
                       QStringLiteral("Herbiers")},
                      {QStringLiteral("Herb"), QStringLiteral("Numéro"), QStringLiteral("N° Herb"), ct_texte, user},
                      {QStringLiteral("Herbiers"), QStringLiteral("Nom"), QStringLiteral("Nom"), ct_texte, user},
                      {QStringLiteral("Herbiers"), QStringLiteral("Numéro"), QStringLiteral("Numéro"), ct_texte, user},
                      {QStringLiteral("Carnets"), QStringLiteral("Date"), QStringLiteral("Date"), ct_texte, combined | cf_ChampUnique},
                      {QStringLiteral("Carnets"), QStringLiteral("Date Détermination"), QStringLiteral("Date Détermination"), ct_texte, combined},
                      {QStringLiteral("Carnets"), QStringLiteral("Lieu"), QStringLiteral("Lieu"), ct_texte, combined},
                      {QStringLiteral("Sonde"), QStringLiteral("Mesure"), QStringLiteral("Mesure"), ct_texte, user},
                      {QStringLiteral("Sonde"), QStringLiteral("Profondeur"), QStringLiteral("Profondeur"), ct_texte}});
        // Each module row gets its slot and connection name; the three user modules share the
        // "User" connection and carry the user flag.
        addModuleRow(QStringLiteral("Individus"), 0, QString());
        addModuleRow(QStringLiteral("Herb"), 1, QStringLiteral("User"), mf_User);
        addModuleRow(QStringLiteral("Herbiers"), 2, QStringLiteral("User"), mf_User);
        addModuleRow(QStringLiteral("Carnets"), 3, QStringLiteral("User"), mf_User);
        addModuleRow(QStringLiteral("Sonde"), 4, QStringLiteral("sonde"));
        setSlots({QStringLiteral("Individus"), QStringLiteral("Herb"), QStringLiteral("Herbiers"), QStringLiteral("Carnets"),
                  QStringLiteral("Sonde")});
        // Slots 1 to 3 are the user modules and slot 4 is Sonde, matching the setSlots order.
        for (std::size_t slot = 1; slot <= 3; ++slot)
            TabAddins[slot].ModuleConnexion = QStringLiteral("User");
        TabAddins[4].ModuleConnexion = QStringLiteral("sonde");
        for (qint16 slot = 0; slot < 5; ++slot)
            CreateModuleTable(slot);
        // Sonde becomes lockable only after its table has been created.
        TabAddins[4].Lockable = true;

        // Two individuals, each with one Herb and one Herbiers record numbered after it.
        for (int i = 1; i <= 2; ++i) {
            addRecord(QStringLiteral("Individus"), {{QStringLiteral("Code"), QString::number(i)}});
            addRecord(QStringLiteral("Herb"), {{QStringLiteral("ID Individus"), i}, {QStringLiteral("Numéro"), QString::number(i)}});
            addRecord(QStringLiteral("Herbiers"), {{QStringLiteral("ID Individus"), i}, {QStringLiteral("Nom"), QString::number(i)}});
        }
        // Every individual then points at Herb 1 and Herbiers 2, so after the purge both rows
        // still show Herbiers 2 while the Herb link column is gone.
        base->Execute(QStringLiteral("UPDATE Individus SET [ID Herb]=1, [ID Herbiers]=2"), db::dbFailOnError);
        // Three Carnets records under these parents: "1-Herb" names the deleted module,
        // "1-Herbiers" a neighbour whose name begins the same, and "2-Foo-Herb" one that only ends
        // with it; their dates are 2020, 2021 and 2022.
        const QStringList parents{QStringLiteral("1-Herb"), QStringLiteral("1-Herbiers"), QStringLiteral("2-Foo-Herb")};
        for (int i = 0; i < 3; ++i)
            addRecord(QStringLiteral("Carnets"), {{QStringLiteral("ID Individus"), 1}, {QStringLiteral("KeyParent"), parents[i]},
                                                  {QStringLiteral("Date"), QString::number(2020 + i)},
                                                  {QStringLiteral("Lieu"), QStringLiteral("L")}});
        // A Sonde record with a value in Mesure, the field the editor later removes.
        addRecord(QStringLiteral("Sonde"), {{QStringLiteral("ID Individus"), 1}, {QStringLiteral("Mesure"), QStringLiteral("3")}});

        // SetProperty takes module, name, kind and value; propertyRow reads the row back as kind,
        // module and name.
        SetProperty(QStringLiteral("Herb"), QStringLiteral("Numéro"), QStringLiteral("Descripteur"), QStringLiteral("a;b"));
        SetProperty(QStringLiteral("Herb"), QStringLiteral("Herb"), QStringLiteral("Base"), QStringLiteral("b"));
        SetProperty(QStringLiteral("Herbiers"), QStringLiteral("Numéro"), QStringLiteral("Descripteur"), QStringLiteral("c;d"));
        SetProperty(QStringLiteral("Herbiers"), QStringLiteral("Herbiers"), QStringLiteral("Base"), QStringLiteral("x"));
        SetProperty(QStringLiteral("Carnets"), QStringLiteral("Date"), QStringLiteral("Descripteur"), QStringLiteral("d1"));
        SetProperty(QStringLiteral("Carnets"), QStringLiteral("Date Détermination"), QStringLiteral("Descripteur"), QStringLiteral("d2"));
        // Q1 mixes columns of Herb and Herbiers with a condition on Herb; Q3 pairs a column of the
        // field Date with one of Lieu; T1 has a key and a line of each module.
        SetProperty(QStringLiteral("Individus"), QStringLiteral("Q1"), QStringLiteral("Requête"),
                    QStringLiteral("Numéro\t\tHerb.Numéro\r\nNom\t\tHerbiers.Nom") + S + QStringLiteral("\tHerb.Numéro\t=\t5"));
        SetProperty(QStringLiteral("Individus"), QStringLiteral("Q2"), QStringLiteral("Requête"), neighbourQuery);
        SetProperty(QStringLiteral("Individus"), QStringLiteral("Q3"), QStringLiteral("Requête"),
                    QStringLiteral("Date\t\tCarnets.Date\r\nLieu\t\tCarnets.Lieu"));
        SetProperty(QStringLiteral("Individus"), QStringLiteral("T1"), QStringLiteral("Modèle"),
                    QStringLiteral("1-Herb;1-Herbiers;1-Carnets") + T
                        + QStringLiteral("1-Herb\tNuméro\t5\r\n1-Herbiers\tNom\tA\r\n1-Carnets\tDate\t2020\r\n1-Carnets\tLieu\tL"));
        SetProperty(QStringLiteral("Individus"), QStringLiteral("T2"), QStringLiteral("Modèle"), neighbourTemplate);
        // The clock moves on after set-up, so a row that a save rewrites would carry a later
        // modify date; this is what lets the Q2 check tell an untouched row.
        advanceClock(60);
    }

    void TearDown() override
    {
        // Counts noted by deleteInTheEditor are forgotten here so that they do not carry into
        // another test.
        registry::ForgetDeletionCounts();
        ModuleTest::TearDown();
    }

    // What the structure editor does: the module "Herb" leaves the registry, the field
    // "Date" leaves "Carnets", and the field "Mesure" leaves the unconnected "Sonde"; the
    // questions counted the records and values as they stand.
    void deleteInTheEditor()
    {
        // Notes the counts the editor's questions would show: Herb's two rows and the values
        // stored in Carnets.Date.
        registry::NoteDeletionCount(QStringLiteral("Herb"), QString(), rowCount(QStringLiteral("Herb")));
        registry::NoteDeletionCount(QStringLiteral("Carnets"), QStringLiteral("Date"),
                                    registry::ColumnValueCount(*base, QStringLiteral("Carnets"), QStringLiteral("Date")));
        // Removing slot 1 shifts the others down, so indexes are renumbered to Herbiers 1, Carnets
        // 2, Sonde 3, which is why the field removals use slots 2 and 3.
        TabAddins.erase(TabAddins.begin() + 1);
        for (std::size_t slot = 0; slot < TabAddins.size(); ++slot)
            TabAddins[slot].Index = qint16(slot);
        TabAddins[2].TabEdit->Remove(QStringLiteral("Date"));
        TabAddins[3].TabEdit->Remove(QStringLiteral("Mesure"));
    }

    // Every table's definition and rows, and every relation, as one text.
    QString everything()
    {
        // Table names and each table's rows are sorted as texts, so the dump compares equal
        // whatever order the base returns them in; Null prints as "<null>" to stay apart from an
        // empty text.
        QStringList parts;
        QStringList tables;
        for (const db::TableDefPtr& table : base->TableDefs())
            tables.append(table->Name());
        tables.sort();
        for (const QString& table : tables) {
            parts.append(QStringLiteral("table ") + table);
            for (const ColumnLayout& c : columns(table))
                parts.append(c.name + QLatin1Char(' ') + QString::number(c.type) + QLatin1Char(' ') + QString::number(c.size));
            parts.append(indexes(table));
            auto rs = base->OpenRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("]"));
            QStringList rows;
            for (; !rs->IsEOF(); rs->MoveNext()) {
                QStringList values;
                for (int i = 0; i < rs->FieldCount(); ++i) {
                    const QVariant v = rs->Fields(i).Value();
                    values.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
                }
                rows.append(values.join(QLatin1Char('|')));
            }
            rows.sort();
            parts.append(rows);
        }
        // Relations are listed in the order the base returns them.
        for (const db::RelationPtr& relation : base->Relations())
            parts.append(QStringLiteral("relation ") + relation->Name());
        return parts.join(QLatin1Char('\n'));
    }

    QString value(const QString& objet, const QString& module, const QString& nom)
    {
        // Column 1 of the row is Value; a missing row gives an empty text.
        return propertyRow(objet, module, nom).value(1).toString();
    }

    QStringList keyParents()
    {
        QStringList keys;
        // Parent keys in record order with Null shown as "<null>", so the first entry is the
        // record placed under "1-Herb".
        auto rs = base->OpenRecordset(QStringLiteral("SELECT KeyParent FROM Carnets ORDER BY [ID Carnets]"));
        for (; !rs->IsEOF(); rs->MoveNext())
            keys.append(rs->Fields(0).Value().isNull() ? QStringLiteral("<null>") : rs->Fields(0).Value().toString());
        return keys;
    }

    // Q2 and T2 name only Herbiers and "Carnets.Date Détermination", which begin like the deleted
    // module and field; both are expected to come through a save unchanged.
    const QString neighbourQuery = QStringLiteral("Nom\t\tHerbiers.Nom\r\nDD\t\tCarnets.Date Détermination") + S
                                   + QStringLiteral("\tHerbiers.Numéro\t=\t5");
    const QString neighbourTemplate = QStringLiteral("1-Herbiers") + T + QStringLiteral("1-Herbiers\tNuméro\t7\r\n1-Carnets\tDate Détermination\t1");
};

TEST_F(StructurePurge, DeletedModuleAndFieldGoTheirNeighboursStayWhole)
{
    // Herbiers' layout and Q2's full row, dates included, are taken before the save to compare
    // afterwards.
    const QList<ColumnLayout> herbiers = columns(QStringLiteral("Herbiers"));
    const QVariantList neighbourRow = propertyRow(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Q2"));
    deleteInTheEditor();
    ASSERT_TRUE(ValidateStructure(true));

    // The module: table, relation, link column and rows gone; the neighbour whole.
    EXPECT_EQ(base->FindTableDef(QStringLiteral("Herb")), nullptr);
    // The relation of the deleted module goes, while that of Herbiers, whose name begins the same,
    // stays.
    EXPECT_EQ(base->FindRelation(QStringLiteral("Herb")), nullptr);
    EXPECT_NE(base->FindRelation(QStringLiteral("Herbiers")), nullptr);
    EXPECT_EQ(columns(QStringLiteral("Herbiers")), herbiers);
    EXPECT_EQ(rowCount(QStringLiteral("Herbiers")), 2);
    const db::TableDefPtr individus = base->FindTableDef(QStringLiteral("Individus"));
    EXPECT_EQ(individus->FindField(QStringLiteral("ID Herb")), nullptr);
    ASSERT_NE(individus->FindField(QStringLiteral("ID Herbiers")), nullptr);
    // Both individuals keep their link to Herbiers 2.
    EXPECT_EQ(base->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Individus WHERE [ID Herbiers]=2"))->Fields(0).Value().toInt(), 2);
    EXPECT_TRUE(structureRow(QStringLiteral("Addin"), QStringLiteral("Herb"), QStringLiteral("Herb")).isEmpty());
    EXPECT_TRUE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Herb"), QStringLiteral("Numéro")).isEmpty());
    EXPECT_TRUE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Individus"), QStringLiteral("ID Herb")).isEmpty());
    EXPECT_FALSE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Individus"), QStringLiteral("ID Herbiers")).isEmpty());
    // Herbiers' stored slot index follows the renumbering from 2 to 1.
    EXPECT_EQ(structureRow(QStringLiteral("Addin"), QStringLiteral("Herbiers"), QStringLiteral("Herbiers")).value(QStringLiteral("Index")).toInt(), 1);
    // Only the key naming the deleted module becomes Null; "1-Herbiers" and "2-Foo-Herb" stay.
    EXPECT_EQ(keyParents(), QStringList({QStringLiteral("<null>"), QStringLiteral("1-Herbiers"), QStringLiteral("2-Foo-Herb")}));

    // The field: column, unique index and row gone; the combined key without it.
    const db::TableDefPtr carnets = base->FindTableDef(QStringLiteral("Carnets"));
    EXPECT_EQ(carnets->FindField(QStringLiteral("Date")), nullptr);
    EXPECT_NE(carnets->FindField(QStringLiteral("Date Détermination")), nullptr);
    // Removing the column keeps all three Carnets rows.
    EXPECT_EQ(rowCount(QStringLiteral("Carnets")), 3);
    // No index line lists Date any more, and the combined unique key now holds the two remaining
    // fields.
    EXPECT_FALSE(indexes(QStringLiteral("Carnets")).join(QLatin1Char('\n')).contains(QStringLiteral("Date:")));
    EXPECT_TRUE(indexes(QStringLiteral("Carnets")).contains(QStringLiteral("MixUnique: Date Détermination,Lieu unique")))
        << indexes(QStringLiteral("Carnets")).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Carnets"), QStringLiteral("Date")).isEmpty());
    EXPECT_FALSE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Carnets"), QStringLiteral("Date Détermination")).isEmpty());

    // Properties, queries, templates.
    EXPECT_TRUE(propertyRow(QStringLiteral("Descripteur"), QStringLiteral("Herb"), QStringLiteral("Numéro")).isEmpty());
    // Properties of Herb and of the field Date go; those of the neighbours keep their values.
    EXPECT_TRUE(propertyRow(QStringLiteral("Base"), QStringLiteral("Herb"), QStringLiteral("Herb")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("Descripteur"), QStringLiteral("Herbiers"), QStringLiteral("Numéro")), QStringLiteral("c;d"));
    EXPECT_EQ(value(QStringLiteral("Base"), QStringLiteral("Herbiers"), QStringLiteral("Herbiers")), QStringLiteral("x"));
    EXPECT_TRUE(propertyRow(QStringLiteral("Descripteur"), QStringLiteral("Carnets"), QStringLiteral("Date")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("Descripteur"), QStringLiteral("Carnets"), QStringLiteral("Date Détermination")), QStringLiteral("d2"));
    // Q1 keeps only its Herbiers column; its one condition was on Herb, so the separator goes with
    // it.
    EXPECT_EQ(value(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Q1")), QStringLiteral("Nom\t\tHerbiers.Nom"));
    // Q2's whole row, modify date included, equals the one read before the save, so it was not
    // rewritten.
    EXPECT_EQ(propertyRow(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Q2")), neighbourRow);
    EXPECT_EQ(value(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Q3")), QStringLiteral("Lieu\t\tCarnets.Lieu"));
    // T1 loses the Herb key with its line and the Carnets line of Date.
    EXPECT_EQ(value(QStringLiteral("Modèle"), QStringLiteral("Individus"), QStringLiteral("T1")),
              QStringLiteral("1-Herbiers;1-Carnets") + T + QStringLiteral("1-Herbiers\tNom\tA\r\n1-Carnets\tLieu\tL"));
    EXPECT_EQ(value(QStringLiteral("Modèle"), QStringLiteral("Individus"), QStringLiteral("T2")), neighbourTemplate);

    // The plug-in whose library is missing keeps its rows and column.
    EXPECT_FALSE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Sonde"), QStringLiteral("Mesure")).isEmpty());
    // The editor removed Mesure, but with Sonde's library missing its column and structure row
    // stay.
    EXPECT_NE(base->FindTableDef(QStringLiteral("Sonde"))->FindField(QStringLiteral("Mesure")), nullptr);
}

TEST_F(StructurePurge, ASaveWithNothingDeletedRemovesNothing)
{
    // The first save aligns the rows with the registry; a second save a minute later must leave
    // every table, row, date and relation as it was, Herb's table included.
    ASSERT_TRUE(ValidateStructure(true)); // brings the rows to the registry's values
    const QString before = everything();
    advanceClock(60);
    ASSERT_TRUE(ValidateStructure(true));
    EXPECT_EQ(everything().toStdString(), before.toStdString());
    EXPECT_NE(base->FindTableDef(QStringLiteral("Herb")), nullptr);
}

TEST_F(StructurePurge, AModuleAddedAgainInAnotherLetterCaseKeepsItsTable)
{
    // Herb leaves its slot and comes back at the end as "HERB" with its old field tab; names match
    // without letter case, so its table, rows, link column and parent keys stay.
    AddinInfo again;
    again.NomModule = QStringLiteral("HERB");
    again.ModuleConnexion = QStringLiteral("User");
    again.TabEdit = TabAddins[1].TabEdit;
    TabAddins.erase(TabAddins.begin() + 1);
    TabAddins.push_back(std::move(again));
    for (std::size_t slot = 0; slot < TabAddins.size(); ++slot)
        TabAddins[slot].Index = qint16(slot);
    ASSERT_TRUE(ValidateStructure(true));
    ASSERT_NE(base->FindTableDef(QStringLiteral("HERB")), nullptr);
    EXPECT_EQ(rowCount(QStringLiteral("HERB")), 2);
    EXPECT_NE(base->FindTableDef(QStringLiteral("Individus"))->FindField(QStringLiteral("ID Herb")), nullptr);
    EXPECT_EQ(keyParents().first(), QStringLiteral("1-Herb"));
}

// A row that a rule refuses is said once, with no retry offered, and the save changes nothing.
TEST_F(StructurePurge, ARowARuleRefusesChangesNothing)
{
    // Captions become unique, and the renamed one clashes with a field of "Herbiers".
    addIndex(base->TableDefs(QStringLiteral("RVTableDefs")), QStringLiteral("Caption"), {QStringLiteral("NomObjet")}, false, true);
    // The snapshot is taken after the unique index on NomObjet is added, so the failed save has to
    // leave exactly that.
    const QString before = everything();
    deleteInTheEditor();
    // After the deletion slot 2 is Carnets; its Lieu field now has the caption "Nom", which the
    // new unique index refuses because a Herbiers field has it.
    TabAddins[2].TabEdit->Item(QStringLiteral("Lieu"))->ChpEdition()->caption = QStringLiteral("Nom");
    support::ScriptedMessages messages;
    // The single message is answered OK; the save then returns false and the base equals the
    // snapshot.
    messages.answer(desktop::vbOK);
    EXPECT_FALSE(ValidateStructure(true));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Mise à jour"));
    EXPECT_EQ(everything().toStdString(), before.toStdString());
}

// Another user's write holds the base: the save asks whether to try again; Cancel leaves
// the base as it was, Retry once the other write is over saves.
TEST_F(StructurePurge, AnotherConnectionHoldingTheLockIsAskedAbout)
{
    const QString before = everything();
    deleteInTheEditor();
    // A second connection to the same file holds an open write on Herb.
    const db::DatabasePtr other = db::OpenDatabase(folder.file(QStringLiteral("base.obx")));
    other->BeginTrans();
    other->Execute(QStringLiteral("UPDATE Herb SET [Numéro]=\"9\" WHERE [ID Herb]=1"), db::dbFailOnError);
    {
        support::ScriptedMessages messages;
        // Cancel makes the save give up after one question, titled "Mise à jour", offering Retry
        // and Cancel in an exclamation style, its prompt ending with the lock text.
        messages.answer(desktop::vbCancel);
        EXPECT_FALSE(ValidateStructure(true));
        ASSERT_EQ(messages.messages().size(), 1);
        const desktop::MessageRequest& question = messages.messages()[0];
        EXPECT_EQ(question.title, QStringLiteral("Mise à jour"));
        EXPECT_EQ(question.style, desktop::vbRetryCancel + desktop::vbExclamation);
        EXPECT_TRUE(question.prompt.endsWith(
            QStringLiteral("\r\rAccès au serveur verrouillé. Souhaitez-vous essayer de nouveau ?")))
            << question.prompt.toStdString();
    }
    // The cancelled save leaves the base as it was before the deletion.
    EXPECT_EQ(everything().toStdString(), before.toStdString());

    support::ScriptedMessages messages;
    // The Retry answer first rolls the other write back, so the retried save finds the base free
    // and succeeds after a single question.
    messages.answer(desktop::vbRetry, [&] { other->Rollback(); });
    EXPECT_TRUE(ValidateStructure(true));
    EXPECT_EQ(messages.messages().size(), 1);
    // The other connection is closed before the checks read the base.
    other->Close();
    EXPECT_EQ(base->FindTableDef(QStringLiteral("Herb")), nullptr);
    EXPECT_TRUE(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Carnets"), QStringLiteral("Date")).isEmpty());
}

// The rows, tables, properties and parent keys of a save change together, killed or not.
TEST_F(StructurePurge, AKilledSaveLeavesTheBaseWholeOrAsItWas)
{
    // KillRepeatedly gets the base to copy, a way to open a copy and repeat the editor's
    // deletions, the save to interrupt, and a dump of a copy's state to compare.
    support::KillRepeatedly({.seed = [&] { return folder.file(QStringLiteral("base.obx")); },
                             .open =
                                 [&](const QString& path) {
                                     useBase(path);
                                     deleteInTheEditor();
                                 },
                             .write = [] { ValidateStructure(true); },
                             .state =
                                 [&](const QString& path) {
                                     // The dump reads the copy through the fixture's base, which
                                     // is swapped back afterwards so later steps still use the
                                     // open base.
                                     const db::DatabasePtr own = base;
                                     base = db::OpenDatabase(path);
                                     const QString state = everything();
                                     base->Close();
                                     base = own;
                                     return state;
                                 }},
                            6);
}

} // namespace
} // namespace registrytest
