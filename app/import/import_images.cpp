/*
 * Copies the photographed older observations into Images. The file-name column's required flag is
 * lifted for the copy because the older rows carry none. After CopyTable, the flag is set back
 * through passOver. When passOver returns false, a line is added to the report and the column
 * stays optional.
 */
#include "import/import_images.h"

#include "common/pass_over.h"
#include "import/copy_remap.h"
#include "import/import_keys.h"
#include "import/import_log.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "registry/host_services.h"

namespace import {

namespace {

const QString kFileName = QStringLiteral("Nom de Fichier");

// Null when the Images table or its file-name column is not found.
db::Field* fileNameField()
{
    db::TableDefPtr table = MainDB()->FindTableDef(QStringLiteral("Images"));
    return table ? table->FindField(kFileName) : nullptr;
}

} // namespace

void ImportImages(OldBase& old, QStringList& report, const ImportKeys& keys)
{
    // The records are copied without a file name, which the column requires.
    db::Field* field = fileNameField();
    // Only a column that was required is relaxed and later restored; a missing or optional column
    // is left alone.
    const bool required = field && field->Required();
    if (required)
        field->setRequired(false);
    TableCopy copy{
        QStringLiteral("Images"),
        true,
        {},
        QStringLiteral("SELECT * From Observations WHERE Observations.[Photo]=True"),
        QStringLiteral("ID Observation"),
        {{QStringLiteral("ID Photographe"), QStringLiteral("ID Collecteur"), [&keys](const QVariant& older) { return keys.Person(older); }},
         {QStringLiteral("ID Individus"), QStringLiteral("ID Synonyme")},
         {QStringLiteral("Date Photo"), QStringLiteral("Date observation"), OlderDateText}},
        QStringLiteral("IMAGES"),
        QStringLiteral("Images"),
        {{QStringLiteral("ID Photographe"), QStringLiteral("Collecteurs")}},
        {}};
    copy.oldTables = {QStringLiteral("Observations")};
    CopyTable(copy, old, report);
    // Nothing to restore when the column was optional or not found.
    if (!required)
        return;
    // Refused while imported records have no file name: the column then stays optional.
    if (!passOver(lcImport, QStringLiteral("Images.") + kFileName, [] { fileNameField()->setRequired(true); }))
        report << QStringLiteral("Images : les images importées n'ont pas de nom de fichier, le champ %1 reste facultatif").arg(kFileName);
}

} // namespace import
