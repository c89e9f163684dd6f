// The deletion and the move of taxa with their sub-trees.
#include <QStringList>

#include <array>

#include "common/dates.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "common/transaction.h"
#include "platform/db/error.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/module_counts.h"
#include "taxonomy/taxon_model.h"
#include "taxonomy/taxonomy_log.h"

namespace {

// The identifiers of a list, each parsed to a whole number; elements that are not one
// are left out, so that only numbers reach a statement.
QList<qint32> identifiersOf(const QString& list, const QString& sep)
{
    QList<qint32> ids;
    // An empty separator falls back to ",", empty elements are dropped and each item is trimmed
    // before parsing. For example, "3, x,,7" splits into "3", " x" and "7"; "x" does not parse, so
    // the result is 3 and 7.
    for (const QString& item : list.split(sep.isEmpty() ? QStringLiteral(",") : sep, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 id = item.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// The error report of a move.
void reportMoveError(const db::Error& e)
{
    // The error number and its description are shown on two lines, separated by a carriage return.
    desktop::MsgBox(QStringLiteral("Numéro d'erreur : ") + QString::number(e.number()) + QLatin1Char('\r') + e.description());
}

// Builds the body of an IN list, for example {4, 9} gives "4,9"; only numbers ever reach the
// statement.
QString joined(const QList<qint32>& ids)
{
    QStringList texts;
    for (qint32 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

} // namespace

// For each listed taxon this reads its sub-tree's identifiers, then deletes the sub-tree and
// unlinks its synonyms, raising Delete for the listed taxon. The open recordset is read again only
// when something was deleted.
int Cl_Taxon::Delete(const QString& sIDTaxons, bool WithOutAlert, const QString& Sep)
{
    const QList<qint32> ids = identifiersOf(sIDTaxons, Sep);
    // When no element parses or there is no base, nothing is asked, no Refresh is raised and the
    // answer is 0.
    if (ids.isEmpty() || !m_base)
        return 0;
    if (!WithOutAlert) {
        // A single taxon is named in format 2 (full name and authors); several are only counted.
        // NomTaxon moves the model's current row, which nothing below depends on.
        QString prompt = ids.size() > 1
                             ? QStringLiteral("Vous allez SUPPRIMER ") + QString::number(ids.size()) + QStringLiteral(" Taxons...!!!\r")
                             : QStringLiteral("Vous allez SUPPRIMER le Taxon \"") + NomTaxon(ids.first(), 2)
                                   + QStringLiteral("\"...!!!\r");
        prompt += QStringLiteral("La suppression d'un Taxon entraîne la suppression de tous les sous-taxons ainsi que la "
                                 "rupture définitive des liens\r\rSupprimer les Taxons sélectionnés ?");
        if (desktop::MsgBox(prompt, desktop::vbYesNo + desktop::vbCritical, QStringLiteral("Suppression..."))
            != desktop::vbYes)
            return 0;
    }
    // Refresh(false) is raised once before the loop and Refresh(true) once after it, however many
    // taxa are deleted, including none.
    emit Refresh(false);
    int count = 0;
    for (qint32 id : ids) {
        // Every row whose own-rank column holds the identifier is the taxon or one of its
        // descendants. For example, a genus 12 selects the genus, its species and their
        // infraspecific taxa. A missing taxon has rank 0, champ gives "" and it is skipped.
        const QString rankColumn = champ(OrdreTaxon(id));
        if (rankColumn.isEmpty())
            continue;
        const QString where = QStringLiteral(" WHERE ") + rankColumn + QLatin1Char('=') + QString::number(id);
        // The whole sub-tree, whose synonyms are unlinked once it is gone.
        QList<qint32> removed;
        // The identifiers are read before the rows go. If this read fails, the list keeps what was
        // read so far and the deletion still runs.
        passOver(lcTaxonomy, "reading a sub-tree of taxa", [&] {
            for (db::RecordsetPtr rows = m_base->OpenRecordset(QStringLiteral("SELECT [ID Taxons] FROM Taxons") + where,
                                                               db::dbOpenDynaset);
                 !rows->IsEOF(); rows->MoveNext())
                removed << rows->Fields(0).Value().toInt();
        });
        // The sub-tree and the unlinking of its synonyms are one transaction: a crash
        // between them never leaves synonyms of taxa that are gone.
        const bool deleted = passOver(lcTaxonomy, "deleting a sub-tree of taxa", [&] {
            inTransaction(lcTaxonomy, *m_base, [&] {
                m_base->Execute(QStringLiteral("DELETE * FROM Taxons") + where, db::dbFailOnError);
                passOver(lcTaxonomy, "unlinking the synonyms of deleted taxa", [&] {
                    // Every taxon whose "ID Valid" names a removed row becomes valid again and
                    // gets a new DateModify. When nothing was read, the listed identifier alone is
                    // used, so the IN list is never empty.
                    m_base->Execute(QStringLiteral("UPDATE [Taxons] SET [Taxons].[ID Valid] = Null, [Taxons].[DateModify]=")
                                        + db::quoteJetText(NowStamp()) + QStringLiteral(" WHERE [Taxons].[ID Valid] IN (")
                                        + joined(removed.isEmpty() ? QList<qint32>{id} : removed) + QLatin1Char(')'),
                                    db::dbFailOnError);
                });
            });
        });
        // A failed deletion neither raises Delete nor counts.
        if (!deleted)
            continue;
        // Delete is raised for the listed taxon only, not for each descendant removed with it;
        // listeners holding descendants see only the final Refresh(true).
        emit Delete(id);
        ++count;
    }
    emit Refresh(true);
    if (count > 0) {
        // After the Requery the open recordset no longer holds the deleted rows; the module counts
        // are refreshed in the same case.
        passOver(lcTaxonomy, "reading the taxa again", [&] {
            if (m_taxons)
                m_taxons->Requery();
        });
        RefreshModuleCounts(QStringLiteral("Taxons"));
    }
    return count;
}

bool Cl_Taxon::Move(const QString& sIDFrom, qint32 IDTo, bool ForceSynonymie, const QString& Sep)
{
    // The target must exist, and positioning on it makes its row current for the reads just below.
    // This early return raises no Refresh.
    if (!seek(IDTo) || IDctaxon() == 0 || !m_base)
        return false;
    // The target's rank, name and hierarchy columns are copied now, because every later lookup
    // moves the current row.
    const int targetRank = currentRank();
    const QString targetName = current(QStringLiteral("Nom Complet")).toString();
    std::array<QVariant, 4> targetColumns;
    // For a genus target, entries 0 and 1 hold its family and itself; entries 2 and 3 stay
    // invalid, and the SET list below never reads them.
    for (int r = 1; r <= targetRank; ++r)
        targetColumns[size_t(r - 1)] = current(StripBrackets(champ(r)));
    const QList<qint32> ids = identifiersOf(sIDFrom, Sep);
    bool asked = false;
    bool result = false;
    emit Refresh(false);
    for (qint32 id : ids) {
        bool synonymy = ForceSynonymie;
        // Identifiers of missing taxa are skipped without a message.
        if (!seek(id) || IDctaxon() < 1)
            continue;
        const int rank = currentRank();
        const QString taxon = current(QStringLiteral("Taxon")).toString();
        const QString authors = current(QStringLiteral("Auteurs")).toString();
        // An infraspecific taxon dropped on its own species is handled as a synonymy rather than a
        // move.
        if (rank == 4 && current(QStringLiteral("ID Espèce")).toInt() == IDTo)
            synonymy = true;
        // The target itself, or for ranks 1 to 3 one of the taxon's ancestors.
        bool under = id == IDTo;
        // For ranks 1 to 3 the columns from the taxon's own rank up to 1 are compared with the
        // target. For example, species 40 in genus 12 in family 3 checks 40, 12 and 3, so a drop
        // on itself or on any ancestor is skipped. For rank 4 only the test id == IDTo applies.
        for (int r = rank; r >= 1 && rank <= 3 && !under; --r)
            under = current(StripBrackets(champ(r))).toInt() == IDTo;
        if (under)
            continue;
        // Example: species 40 onto species 41 matches rank == targetRank and opens the synonymy
        // entry. An infraspecific taxon onto a species matches only with ForceSynonymie, or when
        // the target is its own species.
        const bool synonymyPair = (rank == 3 && targetRank == 4) || (rank == 4 && targetRank == 3 && synonymy)
                                  || rank == targetRank;
        if (synonymyPair) {
            bool saved = false;
            // A failure inside EditSynonymie is reported like a move error. The result takes each
            // synonymy's outcome, so the last handled taxon decides it.
            passOver(
                lcTaxonomy, "entering a synonymy", [&] { saved = EditSynonymie(id, IDTo); }, reportMoveError);
            result = saved;
            if (saved)
                emit Change(id);
            continue;
        }
        // A move needs a target exactly one rank above.
        if (targetRank != rank - 1)
            continue;
        // The single confirmation is asked before the first real move, after any synonymies
        // already entered. Refusing stops the whole loop, still raising Refresh(true) and keeping
        // the result of those synonymies.
        if (!asked) {
            const QString what = ids.size() > 1 ? QStringLiteral("Déplacer les ") + QString::number(ids.size())
                                                      + QStringLiteral(" Taxons sélectionnés ")
                                                : QStringLiteral("Déplacer le Taxon \"") + NomTaxon(id, 2) + QLatin1Char('"');
            const int answer = desktop::MsgBox(what + QStringLiteral(" dans le taxon \"") + targetName
                                                   + QStringLiteral("\" ?\r\n"),
                                               desktop::vbYesNo + desktop::vbQuestion + desktop::vbDefaultButton2,
                                               QStringLiteral("Déplacement de taxons"));
            if (answer != desktop::vbYes) {
                emit Refresh(true);
                return result;
            }
            asked = true;
        }
        // The duplicate rule runs after the confirmation and may ask about a similar name; its
        // refusal skips only this taxon.
        if (!VerifRegleTaxon(taxon, authors, IDTo, id))
            continue;
        // The moved rows take the target and the target's own ancestors.
        QString set;
        // Each column from 1 to the target's rank takes the target's value, or Null when that
        // value is Null, followed by ", " so the DateModify assignment can follow. Lower columns
        // are not in the list.
        for (int r = 1; r <= targetRank; ++r) {
            const QVariant value = targetColumns[size_t(r - 1)];
            set += QStringLiteral("[Taxons].") + champ(r) + QLatin1Char('=')
                   + (value.isValid() && !value.isNull() ? QString::number(value.toInt()) : QStringLiteral("Null"))
                   + QStringLiteral(", ");
        }
        // The move and the full names it changes are one transaction: a crash or a failed
        // rebuild leaves the taxa where they were, under the names they had.
        const bool moved = passOver(
            lcTaxonomy, "moving taxa",
            [&] {
                inTransaction(lcTaxonomy, *m_base, [&] {
                    // The WHERE uses the moved taxon's own rank column, so its whole sub-tree
                    // moves. The descendants keep their columns below that rank.
                    m_base->Execute(QStringLiteral("UPDATE [Taxons] SET ") + set
                                        + QStringLiteral("[Taxons].[DateModify] = ") + db::quoteJetText(NowStamp())
                                        + QStringLiteral(" WHERE [Taxons].") + champ(rank) + QStringLiteral(" = ")
                                        + QString::number(id),
                                    db::dbFailOnError);
                    // The rebuild starts at the target, whose full-name descendants now include
                    // the moved sub-tree. If the rebuild fails, it raises kErrNomComplet inside
                    // the transaction.
                    RebuildNomComplet(IDTo);
                });
            },
            reportMoveError);
        if (moved) {
            emit Change(id);
            result = true;
        }
    }
    emit Refresh(true);
    return result;
}
