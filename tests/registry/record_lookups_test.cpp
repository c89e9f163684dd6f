// Records of the modules found by identifier on a base opened by the program: their
// paths up to the individual, their parents, links and locks, and the opening of the
// record editor on them.

#include <gtest/gtest.h>

#include <optional>

#include "registry/properties.h"
#include "registry/record_editors.h"
#include "registry/record_lookups.h"
#include "record_fixture.h"

namespace registrytest {
namespace {

const QString kIndividus = QStringLiteral("Individus");
const QString kReleves = QStringLiteral("Relevés");
const QString kObservations = QStringLiteral("Observations");

// Builds the "id-module" form that KeyParent stores and that RecordPath joins with backslashes.
// For example, id 12 in Relevés gives "12-Relevés".
QString key(qint32 id, const QString& module)
{
    return QString::number(id) + QLatin1Char('-') + module;
}

using RecordLookups = RecordTest;

// An observation under a relevé under an individual, and chains that come back on
// themselves.
TEST_F(RecordLookups, PathsAndParentsWalkUpToTheIndividual)
{
    const qint32 individu = addRow(kIndividus);
    const qint32 releve = addRow(kReleves, {{QStringLiteral("ID Individus"), individu}});
    // The observation reaches its relevé through KeyParent. The relevé has no KeyParent, so the
    // path climbs to the individual through its ID Individus.
    const qint32 observation = addRow(kObservations, {{QStringLiteral("ID Individus"), individu},
                                                      {QStringLiteral("KeyParent"), key(releve, kReleves)}});
    // Two records naming each other, and a record naming itself.
    const qint32 loopReleve = addRow(kReleves, {{QStringLiteral("ID Individus"), individu}});
    // This observation names no individual, so addRow first makes one for it and keeps that
    // individual in anyIndividu.
    const qint32 loopObservation = addRow(kObservations, {{QStringLiteral("KeyParent"), key(loopReleve, kReleves)}});
    // The relevé's KeyParent is written only once the observation exists, because each needs the
    // other's key. This closes the cycle relevé → observation → relevé.
    base->Execute(QStringLiteral("UPDATE [Relevés] SET [KeyParent]='%1' WHERE [ID Relevés]=%2")
                      .arg(key(loopObservation, kObservations))
                      .arg(loopReleve));
    // self also names no individual, so it shares the one addRow made for loopObservation.
    const qint32 self = addRow(kObservations);
    base->Execute(QStringLiteral("UPDATE [Observations] SET [KeyParent]='%1' WHERE [ID Observations]=%2")
                      .arg(key(self, kObservations))
                      .arg(self));

    // Each case gives the expected RecordPath and ParentIndividu. A path stops before any key it
    // has already visited, so a cycle and a self-reference end after one pass. A missing record
    // gives its own key as path and no parent.
    const struct
    {
        QString module;
        qint32 id;
        QString path;
        QString parent;
    } cases[] = {
        {kObservations, observation,
         key(individu, kIndividus) + u'\\' + key(releve, kReleves) + u'\\' + key(observation, kObservations),
         key(releve, kReleves)},
        {kReleves, releve, key(individu, kIndividus) + u'\\' + key(releve, kReleves), key(individu, kIndividus)},
        {kIndividus, individu, key(individu, kIndividus), QString()},
        {kObservations, 999, key(999, kObservations), QString()},
        {kObservations, loopObservation, key(loopReleve, kReleves) + u'\\' + key(loopObservation, kObservations),
         key(loopReleve, kReleves)},
        {kObservations, self, key(self, kObservations), key(self, kObservations)},
    };
    for (const auto& c : cases) {
        // Labels any failure with the key of the case being checked.
        SCOPED_TRACE(key(c.id, c.module).toStdString());
        EXPECT_EQ(RecordPath(c.module, c.id), c.path);
        EXPECT_EQ(ParentIndividu(c.module, c.id), c.parent);
    }
    // RecordIndividu gives an Individus record its own identifier and a missing record 0.
    EXPECT_EQ(RecordIndividu(kObservations, observation), individu);
    EXPECT_EQ(RecordIndividu(kIndividus, individu), individu);
    EXPECT_EQ(RecordIndividu(kObservations, 999), 0);
}

TEST_F(RecordLookups, StampsAndExistenceOfARecord)
{
    // DateCreate is stored as given and expected back as the same text. DateModify was never
    // written, so it reads empty.
    const qint32 id = addRow(kObservations, {{QStringLiteral("DateCreate"), QStringLiteral("2026-03-01 10:00:00")}});
    EXPECT_TRUE(RecordHasValue(kObservations, id));
    EXPECT_FALSE(RecordHasValue(kObservations, id + 1));
    EXPECT_EQ(RecordDateCreate(kObservations, id), QStringLiteral("2026-03-01 10:00:00"));
    EXPECT_EQ(RecordDateModify(kObservations, id), QString());
    EXPECT_EQ(RecordDateCreate(kObservations, id + 1), QString());
}

// The individual's link column to one record of a module; a value below 1 is Null.
TEST_F(RecordLookups, AnIndividualsLinkIsReadAndSetThroughItsColumn)
{
    // An individual's field that links it to one observation.
    addFieldRows({{kIndividus, QStringLiteral("ID Observations"), QStringLiteral("Observation"), ct_lsliens, 0, kObservations}});
    // The added field row is read only when the base opens again. After that, IndividuIDField sees
    // the link column.
    ASSERT_TRUE(openBase(path));
    ASSERT_TRUE(IndividuIDField(kObservations));
    const qint32 individu = addRow(kIndividus);
    // A Null link column reads as -1.
    EXPECT_EQ(IndividuFieldValue(individu, kObservations), -1);

    // The module is matched regardless of case ("observations"). Writing the link also stamps the
    // individual's DateModify.
    IndividuFieldsList(individu, QStringLiteral("observations"), 7);
    EXPECT_EQ(valueOf(kIndividus, individu, QStringLiteral("ID Observations")).toInt(), 7);
    EXPECT_EQ(IndividuFieldValue(individu, kObservations), 7);
    EXPECT_FALSE(valueOf(kIndividus, individu, QStringLiteral("DateModify")).toString().isEmpty());

    // 0 is below 1, so the column is set to Null and reads back as -1.
    IndividuFieldsList(individu, kObservations, 0);
    EXPECT_TRUE(valueOf(kIndividus, individu, QStringLiteral("ID Observations")).isNull());
    EXPECT_EQ(IndividuFieldValue(individu, kObservations), -1);

    // No such individual, no such column: nothing is written.
    IndividuFieldsList(individu + 1, kObservations, 3);
    // An unknown module has no column, so nothing is written and its value reads -1.
    IndividuFieldsList(individu, QStringLiteral("Inconnus"), 3);
    EXPECT_EQ(IndividuFieldValue(individu + 1, kObservations), -1);
    EXPECT_EQ(IndividuFieldValue(individu, QStringLiteral("Inconnus")), -1);
    // "<no row>" from valueOf shows that no row was created for the missing individual.
    EXPECT_EQ(valueOf(kIndividus, individu + 1, QStringLiteral("ID Observations")).toString(), QStringLiteral("<no row>"));
}

TEST_F(RecordLookups, LocksOfRecordsAndOfModulesWithoutTheirLibrary)
{
    const qint32 id = addRow(kObservations);
    EXPECT_FALSE(IsRecordLocked(kObservations, id));
    // Locking sets the Locked column and stamps DateModify. It also leaves the module's shared
    // recordset out of edit mode.
    SetRecordLocked(kObservations, id, true);
    EXPECT_TRUE(IsRecordLocked(kObservations, id));
    EXPECT_TRUE(valueOf(kObservations, id, QStringLiteral("Locked")).toBool());
    EXPECT_FALSE(valueOf(kObservations, id, QStringLiteral("DateModify")).toString().isEmpty());
    EXPECT_EQ(ModuleRecordset(kObservations)->EditMode(), db::dbEditNone);
    EXPECT_FALSE(IsRecordLocked(kObservations, 0));
    EXPECT_FALSE(IsRecordLocked(kObservations, id + 1));
    // Locking a missing identifier adds no row, so the count stays 1.
    SetRecordLocked(kObservations, id + 1, true);
    EXPECT_EQ(rowCount(kObservations), 1);

    // While its library is installed, an Essais record is not locked. After reopenWithoutEssais,
    // every identifier reads locked because the whole module is, including 0, -1 and a missing
    // one.
    const qint32 essai = addRow(QStringLiteral("Essais"));
    EXPECT_FALSE(IsRecordLocked(QStringLiteral("Essais"), essai));
    reopenWithoutEssais();
    for (qint32 any : {essai, 0, -1, essai + 1})
        EXPECT_TRUE(IsRecordLocked(QStringLiteral("Essais"), any)) << any;
}

TEST_F(RecordLookups, PropertiesTextIsTheColumnBlockOfAStoredQuery)
{
    // The text keeps the lines before a line holding only the dash and drops the rest. A dash
    // inside a line cuts nothing, and an empty value stays empty.
    const struct
    {
        const char* value;
        const char* text;
    } cases[] = {
        {"Individus.Code\r\nIndividus.Date\r\n\u2013\r\nIndividus.Code|=|12", "Individus.Code\r\nIndividus.Date\r\n"},
        {"Individus.Code\r\n", "Individus.Code\r\n"},
        {"dash \u2013 within a line", "dash \u2013 within a line"},
        {"", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case gets its own property name, so the lookup by Nom finds exactly one row.
        const QString name = QStringLiteral("requête %1").arg(++n);
        SetProperty(kIndividus, name, QStringLiteral("Requête"), QString::fromUtf8(c.value));
        db::RecordsetPtr row = base->OpenRecordset(
            QStringLiteral("SELECT [ID Prop] FROM [Propriétés] WHERE [Nom]='%1'").arg(name), db::dbOpenDynaset);
        // The id is 0 when SetProperty wrote no row.
        const qint32 id = row->IsEOF() ? 0 : row->Fields(0).Value().toInt();
        EXPECT_EQ(PropertiesText(id), QString::fromUtf8(c.text));
    }
    // An unknown property identifier gives an empty text.
    EXPECT_EQ(PropertiesText(424242), QString());
}

// A record editor that records what it is asked.
class FakeEditor : public registry::RecordEditorWindow
{
public:
    QWidget* widget() override { return nullptr; }
    void setEditorKey(const QString& key) override { editorKey = key; }
    bool EditItems(const QString& module, const QString& IDs, qint32 templateID) override
    {
        // Records each load as "module|IDs|template" and fails it when refuses is set.
        loads << QStringLiteral("%1|%2|%3").arg(module, IDs).arg(templateID);
        return !refuses;
    }
    // The test sets individu so that a later request for that individual finds this editor.
    qint32 CurrentIndividu() override { return individu; }
    void Activate() override { ++activations; }
    bool ToSave() override { return false; }
    bool SavedItem(bool, const QString&) override { return true; }

    QString editorKey;
    QStringList loads;
    qint32 individu = 0;
    int activations = 0;
    bool refuses = false;
};

// Stands in for the main window. Each new editor is registered in OpenRecordEditors under its key,
// together with a QObject that stands for its window's lifetime.
class EditorHost : public FakeMainWindow
{
public:
    registry::RecordEditorWindow* NewRecordEditor(const QString& key) override
    {
        auto* editor = new FakeEditor;
        editor->refuses = refuse;
        editors.emplace_back(editor);
        // Destroying this object removes the editor from the collection, as the end of the first
        // editor test shows.
        lifetimes.push_back(std::make_unique<QObject>());
        registry::OpenRecordEditors().Add(key, editor, lifetimes.back().get());
        return editor;
    }
    void DiscardRecordEditor(registry::RecordEditorWindow* editor) override
    {
        registry::OpenRecordEditors().Remove(editor);
        // Records the key of each discarded editor so a test can count discards.
        discarded << static_cast<FakeEditor*>(editor)->editorKey;
    }

    bool refuse = false;
    std::vector<std::unique_ptr<FakeEditor>> editors;
    std::vector<std::unique_ptr<QObject>> lifetimes;
    QStringList discarded;
};

class EditorOpening : public RecordTest
{
public:
    void SetUp() override
    {
        RecordTest::SetUp();
        // The editor collection is global, so it is emptied before and after each test to keep one
        // test's editors out of the next.
        registry::OpenRecordEditors().Clear();
        installed.emplace(&host);
    }
    void TearDown() override
    {
        // The host stops being the installed main window before the collection is emptied and the
        // base fixture is torn down.
        installed.reset();
        registry::OpenRecordEditors().Clear();
        RecordTest::TearDown();
    }

    EditorHost host;
    std::optional<services::Installed<registry::MainWindowHost>> installed;
};

TEST_F(EditorOpening, AnIndividualAlreadyShownIsBroughtForwardWithoutReloading)
{
    const qint32 individu = addRow(kIndividus);
    const qint32 observation = addRow(kObservations, {{QStringLiteral("ID Individus"), individu}});

    // The first request makes one editor, loads the observation, keys the editor with a suffix of
    // "-Observations" and activates it once.
    ASSERT_TRUE(ShowObjectProperties(kObservations, QString::number(observation), 0));
    ASSERT_EQ(host.editors.size(), 1u);
    FakeEditor& first = *host.editors.front();
    first.individu = individu;
    EXPECT_TRUE(first.editorKey.endsWith(QStringLiteral("-Observations")));
    EXPECT_EQ(registry::OpenRecordEditors().Item(first.editorKey), &first);
    EXPECT_EQ(first.activations, 1);

    // Another record of the same individual: the same editor, not asked to load.
    ASSERT_TRUE(ShowObjectProperties(kIndividus, QString::number(individu) + QStringLiteral(",99"), 0));
    // "individu,99" starts with the individual already shown, so the same editor is only activated
    // again. No new editor is made and no load is asked.
    EXPECT_EQ(host.editors.size(), 1u);
    EXPECT_EQ(first.loads, QStringList{QString::number(observation).prepend(QStringLiteral("Observations|")) + QStringLiteral("|0")});
    EXPECT_EQ(first.activations, 2);

    // An entry template always makes a new editor; nothing listed opens nothing.
    ASSERT_TRUE(ShowObjectProperties(kIndividus, QString(), 5));
    // Template 5 gets a fresh editor with an empty ID list and a key of its own.
    EXPECT_EQ(host.editors.size(), 2u);
    EXPECT_EQ(host.editors.back()->loads, QStringList{QStringLiteral("Individus||5")});
    EXPECT_NE(host.editors.back()->editorKey, first.editorKey);
    // An empty list with template 0 makes no editor and answers false.
    EXPECT_FALSE(ShowObjectProperties(kIndividus, QString(), 0));
    EXPECT_EQ(host.editors.size(), 2u);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 2);

    // A closed editor's window leaves the collection.
    host.lifetimes.front().reset();
    // Destroying the first editor's lifetime object drops it from the collection, leaving one
    // editor.
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
}

TEST_F(EditorOpening, AnEditorThatCannotShowItsRecordsIsDiscardedAndTheUserTold)
{
    support::ScriptedMessages messages;
    // Answers the error box with OK so the scripted run does not wait.
    messages.answer(desktop::vbOK);
    host.refuse = true;
    // The refusing editor is discarded and removed from the collection. The user gets one critical
    // OK-only message.
    EXPECT_FALSE(ShowObjectProperties(kObservations, QStringLiteral("404"), 0));
    ASSERT_EQ(host.discarded.size(), 1);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().prompt,
              QStringLiteral("Impossible d'ouvrir les propriétés de l'objet. Vérifier qu'il n'est pas supprimer"));
    EXPECT_EQ(messages.messages().front().style, desktop::vbOKOnly + desktop::vbCritical);
}

} // namespace
} // namespace registrytest
