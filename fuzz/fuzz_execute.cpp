// Execute and dynasets on any text, against a small base with rules, a relation and saved
// queries: every statement runs or raises db::Error, and each input's writes are rolled back
// so that the next starts from the same base.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "platform/db/database.h"

namespace {

// The base every input runs against, made once at start-up and kept open for the whole run.
db::DatabasePtr base;

void makeBase(const QString& path)
{
    base = db::CreateDatabase(path);
    db::TableDefPtr taxa = base->CreateTableDef(QStringLiteral("Taxons"));
    db::FieldPtr id = taxa->CreateField(QStringLiteral("ID"), db::dbLong);
    // ID is left out of the inserts below, so the base assigns it.
    id->setAttributes(db::dbAutoIncrField);
    taxa->AppendField(id);
    db::FieldPtr name = taxa->CreateField(QStringLiteral("Taxon"), db::dbText, 20);
    name->setRequired(true);
    taxa->AppendField(name);
    db::FieldPtr rank = taxa->CreateField(QStringLiteral("Rang"), db::dbInteger);
    // This gives fuzzed statements a rule to break: a Rang outside 0 to 9 must be refused, while
    // Null passes.
    rank->setValidationRule(QStringLiteral("Is Null Or Between 0 And 9"));
    taxa->AppendField(rank);
    taxa->AppendField(taxa->CreateField(QStringLiteral("Valide"), db::dbBoolean));
    taxa->AppendField(taxa->CreateField(QStringLiteral("Poids"), db::dbDouble));
    db::IndexPtr key = taxa->CreateIndex(QStringLiteral("PrimaryKey"));
    key->setPrimary(true);
    key->AppendField(key->CreateField(QStringLiteral("ID")));
    taxa->AppendIndex(key);
    base->AppendTableDef(taxa);

    db::TableDefPtr specimens = base->CreateTableDef(QStringLiteral("Parts"));
    db::FieldPtr partId = specimens->CreateField(QStringLiteral("ID Parts"), db::dbLong);
    partId->setAttributes(db::dbAutoIncrField);
    specimens->AppendField(partId);
    specimens->AppendField(specimens->CreateField(QStringLiteral("ID"), db::dbLong));
    specimens->AppendField(specimens->CreateField(QStringLiteral("Note"), db::dbMemo));
    base->AppendTableDef(specimens);
    // With the cascade, a fuzzed DELETE on Taxons also reaches the Parts rows whose ID matches, so
    // deletes exercise the relation.
    db::RelationPtr relation = base->CreateRelation(QStringLiteral("TaxonsParts"), QStringLiteral("Taxons"),
                                                    QStringLiteral("Parts"), db::dbRelationDeleteCascade);
    relation->AppendField(relation->CreateField(QStringLiteral("ID")));
    relation->Fields(QStringLiteral("ID")).setForeignName(QStringLiteral("ID"));
    base->AppendRelation(relation);

    // dbFailOnError makes a refused seed row raise here rather than leave a smaller base behind.
    base->Execute(QStringLiteral("INSERT INTO Taxons (Taxon, Rang, Valide, Poids) VALUES ('Rosa', 1, True, 1.5)"), db::dbFailOnError);
    base->Execute(QStringLiteral("INSERT INTO Taxons (Taxon, Rang, Valide, Poids) VALUES ('Salix', 2, False, 2)"), db::dbFailOnError);
    base->Execute(QStringLiteral("INSERT INTO Parts (ID, Note) VALUES (1, 'feuille')"), db::dbFailOnError);
    base->CreateQueryDef(QStringLiteral("Q1"), QStringLiteral("SELECT Taxons.*, Parts.Note FROM Taxons LEFT JOIN Parts ON Taxons.ID = Parts.ID"));
    // Q2 joins Q1 with itself, and Q1 is already a join, so a text naming Q2 goes through nested
    // saved queries.
    base->CreateQueryDef(QStringLiteral("Q2"), QStringLiteral("SELECT a.Taxon FROM Q1 AS a, Q1 AS b"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The folder is static, so it and the base file in it last for the whole run; it sits in
    // memory under /dev/shm when that is writable.
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/ombrel-fuzz-execute-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/ombrel-fuzz-execute-XXXXXX"));
    FUZZ_CHECK(folder.isValid());
    makeBase(folder.filePath(QStringLiteral("base.obx")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    base->BeginTrans();
    // Each text runs twice, with dbFailOnError and with no options. Whichever mode raises, the
    // error must carry a nonzero number.
    for (const int options : {int(db::dbFailOnError), 0}) {
        try {
            base->Execute(text, options);
        } catch (const db::Error& error) {
            FUZZ_CHECK(error.number() != 0);
        }
    }
    // When the text opens as a dynaset, it goes to its last row, a row is changed beneath it, and
    // it is requeried. This refreshes a dynaset after a write it did not make. Any of these steps
    // may raise.
    try {
        db::RecordsetPtr rows = base->OpenRecordset(text, db::dbOpenDynaset);
        rows->MoveLast();
        base->Execute(QStringLiteral("UPDATE Taxons SET Rang = 3 WHERE ID = 1"), db::dbFailOnError);
        rows->Requery();
    } catch (const db::Error& error) {
        FUZZ_CHECK(error.number() != 0);
    }
    // This undoes the input's writes, the UPDATE above included, so the next input finds the base
    // as makeBase left it.
    base->Rollback();
    return 0;
}
