#include "registry/field_definitions.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "common/pass_over.h"
#include "contract/field_tab.h"
#include "editing/value_text.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "registry/host_services.h"
#include "registry/properties.h"
#include "registry/registry_log.h"

namespace {

const QString kUser = QStringLiteral("User");
const QString kDescripteur = QStringLiteral("Descripteur");
const QString kLinkPrefix = QStringLiteral("ID ");

// A text column of the current row; Null reads as the empty text.
QString textOf(const db::Recordset& rows, const QString& column)
{
    return passOverValue(lcRegistry, QStringLiteral("structure column ") + column, [&] {
               const QVariant value = rows.Fields(column).Value();
               return value.isNull() ? QString() : value.toString();
           })
        .value_or(QString());
}

qint32 flagsOf(const db::Recordset& rows)
{
    return passOverValue(lcRegistry, "structure column Flags",
                         [&] { return rows.Fields(QStringLiteral("Flags")).Value().toInt(); })
        .value_or(0);
}

// The field type stored as decimal text: the number the text begins with, rounded.
TypeChamp typeOf(const QString& version)
{
    const double number = editing::RoundHalfEven(editing::LeadingNumber(version), 0);
    if (!std::isfinite(number))
        return ct_label;
    return TypeChamp(qint32(std::clamp(number, double(INT32_MIN), double(INT32_MAX))));
}

// True when the table has a column of exactly that name (the engine finds names
// without regard to case).
bool columnExists(const db::TableDefPtr& table, const QString& column)
{
    const db::Field* field = table ? table->FindField(column) : nullptr;
    return field && field->Name() == column;
}

// The linked module of a link row, and the field made to point at it.
void readLink(ChampEdition& field, const QString& rowModule, const QString& connexion, const QString& table)
{
    QString linked = connexion;
    // A row that names the owning module instead of the linked one: the column tells.
    if (rowModule == connexion)
        linked = QString(table).remove(kLinkPrefix);
    field.NomModule = linked;
    field.setChamp(kLinkPrefix + linked);
    if (linked == rowModule)
        field.ctype = ct_label;
}

// The field of the current row, appended to the tab.
void addField(Tabedition& tab, const db::Recordset& rows)
{
    const QString rowModule = textOf(rows, QStringLiteral("NomModule"));
    const QString connexion = textOf(rows, QStringLiteral("ModuleConnexion"));
    const QString table = textOf(rows, QStringLiteral("Table"));
    tab.Add(textOf(rows, QStringLiteral("NomObjet")), typeOf(textOf(rows, QStringLiteral("Version"))),
            Variant::missing(), textOf(rows, QStringLiteral("TextHelp")), table, true);
    // The field just added, by position: a caption may repeat or read as a number.
    const Tabedition::Field field = tab.Item(Variant(int(tab.count()) - 1));
    if (!field)
        return;
    field->NomModule = rowModule;
    if (field->ctype == ct_lsliens)
        readLink(*field, rowModule, connexion, table);
    field->Flags = flagsOf(rows);
    if (connexion == kUser)
        field->Flags |= cf_User;
    const QString validation = textOf(rows, QStringLiteral("Validation"));
    if (!validation.isEmpty()) {
        const QStringList pieces = validation.split(QLatin1Char('|'));
        field->ValidationRule = pieces.value(0);
        field->ValidationTexte = pieces.value(1);
    }
    field->SQLlsItems = GetProperty(rowModule, field->Champ(), kDescripteur);
}

} // namespace

std::shared_ptr<Tabedition> LoadTabEdition(const QString& module, bool checkColumns)
{
    const auto base = MainDB();
    if (!base)
        return nullptr;
    const QString sql = QStringLiteral("SELECT RVTableDefs.* FROM RVTableDefs WHERE RVTableDefs.[Type]=\"TabEdit\" AND "
                                       "RVTableDefs.NomModule=")
                        + db::quoteJetText(module)
                        + QStringLiteral(" ORDER BY RVTableDefs.[Index], RVTableDefs.NomObjet");
    auto tab = std::make_shared<Tabedition>();
    // The fields read before a refusal are kept.
    passOver(lcRegistry, QStringLiteral("fields of module ") + module, [&] {
        const db::TableDefPtr table = checkColumns ? base->FindTableDef(module) : nullptr;
        const db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenDynaset);
        for (; !rows->IsEOF(); rows->MoveNext()) {
            if (checkColumns && !columnExists(table, textOf(*rows, QStringLiteral("Table"))))
                continue;
            addField(*tab, *rows);
        }
        rows->Close();
    });
    return tab->count() > 0 ? tab : nullptr;
}
