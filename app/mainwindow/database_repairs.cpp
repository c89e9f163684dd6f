/*
 * Builds the optimisation's repair statements as Jet SQL text and runs them on the open base
 * through three MDIForm1 members. Module names enter only through the layer's bracketing and
 * quoting helpers; a statement that cannot be built is dropped and one that fails when run is
 * passed over, so the rest still run.
 */
#include "mainwindow/database_repairs.h"

#include "common/pass_over.h"
#include "mainwindow/main_window.h"
#include "mainwindow/mainwindow_log.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"

namespace mainwindow {
namespace {

QString name(const QString& table)
{
    return db::bracketJetName(table);
}

// The parent's key column is "ID " followed by the module's name: for Inventaires, the column "ID
// Inventaires", bracketed.
QString keyColumn(const QString& module)
{
    return db::bracketJetName(QStringLiteral("ID ") + module);
}

// The child table joined to its parent module, named OMBREL, on the parent's identifier
// at the head of KeyParent ("5-Inventaires" names record 5 of "Inventaires").
QString parentJoin(const QString& child, const QString& parent)
{
    return QStringLiteral("UPDATE ") + name(child) + QStringLiteral(" LEFT JOIN ") + name(parent)
           + QStringLiteral(" AS OMBREL ON val(") + name(child) + QStringLiteral(".[KeyParent]) = [OMBREL].")
           + keyColumn(parent) + QStringLiteral(" SET ") + name(child) + QStringLiteral(".[KeyParent]=Null");
}

// Jet's Like with * selects a KeyParent ending in "-" and the parent's name, so "5-Inventaires"
// matches only for parent Inventaires.
QString namesParent(const QString& child, const QString& parent)
{
    return name(child) + QStringLiteral(".KeyParent Like ") + db::quoteJetText(QStringLiteral("*-") + parent);
}

// Runs each statement on the open base; one that fails is passed over.
void executeEach(const QStringList& statements, int options = 0)
{
    const auto base = MainDB();
    if (!base)
        return;
    for (const QString& statement : statements)
        passOver(lcMainWindow, QStringLiteral("repair ") + statement, [&] { base->Execute(statement, options); });
}

// Builds a statement, or nothing when a module's name cannot be written in one.
template <typename Build>
QStringList built(Build build)
{
    // An empty list adds nothing when appended, so a failed build drops only its own statement.
    if (std::optional<QString> statement = passOverValue(lcMainWindow, "building a repair", build))
        return {*statement};
    return {};
}

} // namespace

// Trimming runs first so the full name (parent's name, " - ", own name) uses trimmed text; the
// parent is the row whose CodeRegion plus "/" and the child's ID equals the child's, e.g. parent
// "3" for child 12 coded "3/12".
QStringList LocaliteRepairStatements()
{
    return {
        QStringLiteral("UPDATE Localités SET Localités.[Localité] = Trim$(Localités.[Localité])"),
        QStringLiteral("UPDATE Localités LEFT JOIN Localités AS Localités_1 ON Localités.CodeRegion = "
                       "Localités_1.CodeRegion &'/' & Localités.[ID Localités]")
            + QStringLiteral(" SET Localités.[Nom Entier] = Localités_1.Localité & ' - ' & Localités.Localité")
            + QStringLiteral(" WHERE Localités.[ID Type]>0"),
    };
}

// Order matters: trimmed names, then families and genera named by themselves, species as genus
// plus species ("quercus", "Robur" give "Quercus robur"), then infraspecific taxa from their
// species' new full name; last, links to missing valid taxa are cleared.
QStringList TaxonRepairStatements()
{
    return {
        QStringLiteral("UPDATE Taxons SET Taxons.[Taxon] = Trim$(Taxons.[Taxon])"),
        QStringLiteral("UPDATE Taxons SET Taxons.[Nom Complet] = [Taxon], Taxons.[ID Genre] = Null, "
                       "Taxons.[ID Espèce] = Null, Taxons.[ID Infra] = Null")
            + QStringLiteral(" WHERE Taxons.[ID Famille]=[ID Taxons]"),
        QStringLiteral("UPDATE Taxons SET Taxons.[Nom Complet] = [Taxon], Taxons.[ID Espèce] = Null, "
                       "Taxons.[ID Infra] = Null")
            + QStringLiteral(" WHERE Taxons.[ID Genre]=[ID Taxons]"),
        QStringLiteral("UPDATE Taxons LEFT JOIN Taxons AS Taxons_1 ON Taxons.[ID Genre] = Taxons_1.[ID Taxons] "
                       "SET Taxons.[Nom Complet] = StrConv([Taxons_1].[taxon],3) & ' ' & LCase([Taxons].[Taxon]), "
                       "Taxons.[ID Infra] = Null")
            + QStringLiteral(" WHERE Taxons.[ID Espèce]=[Taxons].[ID Taxons]"),
        QStringLiteral("UPDATE Taxons LEFT JOIN Taxons AS Taxons_1 ON Taxons.[ID Espèce] = Taxons_1.[ID Taxons] "
                       "SET Taxons.[Nom Complet] = [Taxons_1].[Nom Complet] & ' ' & LCase([Taxons].[Taxon])")
            + QStringLiteral(" WHERE Taxons.[ID Infra]=[Taxons].[ID Taxons]"),
        QStringLiteral("UPDATE Taxons LEFT JOIN Taxons AS Taxons_1 ON Taxons.[ID Valid] = Taxons_1.[ID Taxons] "
                       "SET Taxons.[ID Valid] = Null")
            + QStringLiteral(" WHERE Taxons.[ID Valid] Is Not Null AND Taxons_1.[ID Taxons] Is Null"),
    };
}

// The left join leaves OMBREL null when KeyParent names an absent record, e.g. "7-Inventaires"
// with no Inventaires record 7, and that KeyParent is cleared.
QString LostParentStatement(const QString& child, const QString& parent)
{
    return parentJoin(child, parent) + QStringLiteral(" WHERE ") + namesParent(child, parent)
           + QStringLiteral(" AND [OMBREL].") + keyColumn(parent) + QStringLiteral(" IS NULL ");
}

// A missing parent compares as Null and fails the <> test, so only existing parents of another
// individual are cleared here.
QString ForeignParentStatement(const QString& child, const QString& parent)
{
    return parentJoin(child, parent) + QStringLiteral(" WHERE ") + name(child)
           + QStringLiteral(".[ID individus]<>[OMBREL].[ID Individus]") + QStringLiteral(" AND ISNULL(")
           + name(child) + QStringLiteral(".[KeyParent])=false") + QStringLiteral(" AND ") + namesParent(child, parent);
}

} // namespace mainwindow

void MDIForm1::VerifLocalites()
{
    mainwindow::executeEach(mainwindow::LocaliteRepairStatements());
}

void MDIForm1::VerifTaxons()
{
    mainwindow::executeEach(mainwindow::TaxonRepairStatements());
}

// Slot 0, the individuals, has no KeyParent and takes part neither as child nor as parent.
void MDIForm1::VerifLiensIndirects()
{
    QStringList statements;
    // Every ordered pair of distinct modules from slot 1: 4 slots give 6 pairs, 12 statements.
    for (size_t p = 1; p < TabAddins.size(); ++p) {
        const QString parent = TabAddins[p].NomModule;
        for (size_t t = 1; t < TabAddins.size(); ++t) {
            const QString child = TabAddins[t].NomModule;
            if (child == parent)
                continue;
            statements << mainwindow::built([&] { return mainwindow::LostParentStatement(child, parent); })
                       << mainwindow::built([&] { return mainwindow::ForeignParentStatement(child, parent); });
        }
    }
    // dbFailOnError makes a failing statement raise, so it reaches passOver and the next still
    // runs.
    mainwindow::executeEach(statements, db::dbFailOnError);
}
