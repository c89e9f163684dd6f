// Deleting and moving localities with their sub-trees (Cl_Localite).

#include "localities/locality_model.h"

#include <optional>
#include <vector>

#include "common/dates.h"
#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "localities/localities_log.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/module_counts.h"

namespace {

// The column holding a locality's path: its parent's path, a slash, then its own identifier, so a
// top-level locality's path is its identifier alone.
const QString kPath = QStringLiteral("CodeRegion");
// The column with the locality's own name, read for the move target and for the moved locality's
// full name.
const QString kName = QString::fromUtf8("Localité");

// The elements of a list as identifiers; an element that is not a whole number is left out.
QList<qint32> identifiersOf(const QString& list, const QString& separator)
{
    QList<qint32> ids;
    if (list.isEmpty())
        return ids;
    // An empty separator falls back to a comma; "3, x,7" gives 3 and 7, since each element is
    // trimmed before conversion and "x" fails it.
    for (const QString& element : list.split(separator.isEmpty() ? QStringLiteral(",") : separator)) {
        bool ok = false;
        const qint32 id = element.trimmed().toInt(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

// Counts every element, numeric or not, so a prompt can name more localities than get processed:
// "3,,7" counts 3 but yields two identifiers.
int elementCount(const QString& list, const QString& separator)
{
    return list.isEmpty() ? 0 : int(list.split(separator.isEmpty() ? QStringLiteral(",") : separator).size());
}

// The rows of a locality and of its whole sub-tree, for a statement's WHERE clause.
QString subTree(const QString& path)
{
    return QStringLiteral("Localités.[CodeRegion] &\"/\" LIKE ") + db::quoteJetText(path + QStringLiteral("/*"));
}

} // namespace

// Returns how many listed localities were deleted with their sub-trees; zero when the list is
// empty or the user declines.
int Cl_Localite::Delete(const QString& sIDLocalites, bool WithOutAlert, const QString& Sep)
{
    const int elements = elementCount(sIDLocalites, Sep);
    if (elements == 0)
        return 0;
    const QList<qint32> ids = identifiersOf(sIDLocalites, Sep);
    if (!WithOutAlert) {
        QString prompt;
        if (elements > 1) {
            prompt = QStringLiteral("Vous allez Supprimer les %1 Localités sélectionnées...\r").arg(elements);
        } else {
            // With one element the name and type come from its identifier; ids.value(0) yields 0
            // when that element was not a number.
            const qint32 id = ids.value(0);
            const bool map = TypeLocalite(id) == QStringLiteral("Carte");
            prompt = (map ? QStringLiteral("Vous allez Supprimer la  Carte \"") : QStringLiteral("Vous allez Supprimer la Localité \""))
                     + NomLocalite(id, 0) + QStringLiteral("\"...\r");
        }
        prompt += QStringLiteral("La suppression d'une localité entraîne la suppression de tous les sous-localités ainsi "
                                 "que la rupture définitive des liens\r\rEffectuer la suppression ?");
        if (desktop::MsgBox(prompt, desktop::vbYesNo + desktop::vbCritical, QStringLiteral("Suppression..."))
            != desktop::vbYes)
            return 0;
    }
    // Listeners get Refresh(false) before any row goes and Refresh(true) after the loop; the
    // browser window locks its tree between the two.
    emit Refresh(false);
    int deleted = 0;
    for (const qint32 id : ids) {
        seek(id);
        // Skipped when seek did not land on the identifier or there is no database; the other
        // identifiers still run.
        if (IDcLocalite() <= 0 || !m_base)
            continue;
        const QString path = current(kPath).toString();
        // A map, and a locality without a path, go alone: an empty path would name every
        // row without one.
        const bool alone = current(QStringLiteral("ID Type")).toInt() < 0 || path.isEmpty();
        const QString sql = QStringLiteral("DELETE * FROM Localités WHERE ")
                            + (alone ? QStringLiteral("Localités.[ID Localités]= ") + QString::number(id) : subTree(path));
        // Each locality is its own statement: a failure is logged through passOver and the loop
        // goes on, and only a statement reported as done emits Delete and counts.
        if (passOver(lcLocalities, QStringLiteral("deleting locality %1").arg(id),
                     [&] { m_base->Execute(sql, db::dbFailOnError); })) {
            // Only the listed identifier is signalled, not each row of its sub-tree.
            emit Delete(id);
            ++deleted;
        }
    }
    emit Refresh(true);
    // The table is read again and the module counts redone only when at least one delete went
    // through.
    if (deleted > 0) {
        passOver(lcLocalities, "reading the localities again", [&] { m_localites->Requery(); });
        RefreshModuleCounts(TableName());
    }
    return deleted;
}

// Returns true when at least one listed locality was moved under NewIDParent; 0, or an identifier
// seek cannot find, makes the world the target, with an empty path and the name "Monde" in the
// prompt.
bool Cl_Localite::Move(const QString& sIDLocalites, qint32 NewIDParent, bool WithOutAlert, const QString& Sep)
{
    seek(NewIDParent);
    const bool targetFound = NewIDParent != 0 && IDcLocalite() != 0;
    const QString targetPath = targetFound ? current(kPath).toString() : QString();
    const QString targetName = targetFound ? current(kName).toString() : QString();
    // The moved locality's full name becomes "target - name", or just its name under the world.
    const QString prefix = targetName.isEmpty() ? QString() : targetName + QStringLiteral(" - ");

    const int elements = elementCount(sIDLocalites, Sep);
    if (elements == 0)
        return false;
    const QList<qint32> ids = identifiersOf(sIDLocalites, Sep);
    if (!WithOutAlert) {
        QString prompt = elements > 1
                             ? QStringLiteral("Déplacer les %1 localités sélectionnées").arg(elements)
                             : QStringLiteral("Déplacer la Localité \"") + NomLocalite(ids.value(0), 0) + u'"';
        prompt += QStringLiteral(" dans la Localité \"") + (targetName.isEmpty() ? QStringLiteral("Monde") : targetName)
                  + QStringLiteral("\" ?");
        if (desktop::MsgBox(prompt, desktop::vbYesNo + desktop::vbQuestion + desktop::vbDefaultButton2,
                            QStringLiteral("Déplacement de localités"))
            != desktop::vbYes)
            return false;
    }
    emit Refresh(false);
    bool moved = false;
    for (const qint32 id : ids) {
        seek(id);
        // A locality is never made its own parent, and an identifier that is not found is passed
        // over.
        if (IDcLocalite() == 0 || id == NewIDParent || !m_base)
            continue;
        const QString path = current(kPath).toString();
        // Nothing moves into its own sub-tree; an element without a path (a map) has no
        // sub-tree to move.
        if (path.isEmpty() || current(QStringLiteral("ID Type")).toInt() < 0
            || (targetPath + u'/').startsWith(path + u'/'))
            continue;
        // The new path is the target's path plus the identifier; under the world the joined text
        // starts with a slash, which the trim takes off, giving "12".
        const QString newPath = TrimChar(targetPath + u'/' + QString::number(id), QStringLiteral("/"));
        const bool done = passOver(
            lcLocalities, QStringLiteral("moving locality %1").arg(id),
            [&] {
                // The rows first, then each written through the table: a row whose path
                // changes would leave the set read by its path.
                struct Row
                {
                    qint32 id;
                    QString path;
                };
                std::vector<Row> rows;
                const db::RecordsetPtr subTreeRows = m_base->OpenRecordset(
                    QStringLiteral("SELECT [ID Localités], CodeRegion FROM Localités  WHERE ") + subTree(path),
                    db::dbOpenDynaset);
                for (; !subTreeRows->IsEOF(); subTreeRows->MoveNext())
                    rows.push_back({subTreeRows->Fields(0).Value().toInt(), subTreeRows->Fields(1).Value().toString()});
                // The transaction opens only after the rows are read, so the sub-tree's rows are
                // written together or rolled back together.
                m_base->BeginTrans();
                try {
                    for (const Row& row : rows) {
                        if (!seek(row.id))
                            continue;
                        // The old prefix is swapped for the new one: path "5/12", new path "8/12"
                        // and row "5/12/40" leave "/40" after the prefix, so "8/12/40".
                        const QString rowPath = TrimChar(newPath + row.path.mid(path.size()), QStringLiteral("/"));
                        m_localites->Edit();
                        m_localites->Fields(kPath).setValue(rowPath);
                        // The depth is the count of slashes, so "8/12/40" gets ID Type 2.
                        m_localites->Fields(QStringLiteral("ID Type")).setValue(int(rowPath.count(u'/')));
                        m_localites->Fields(QStringLiteral("DateModify")).setValue(NowStamp());
                        // Only the moved locality's full name is rewritten; the rows below it keep
                        // theirs.
                        if (row.id == id)
                            m_localites->Fields(QStringLiteral("Nom Entier")).setValue(prefix + current(kName).toString());
                        m_localites->Update();
                    }
                    m_base->CommitTrans();
                } catch (...) {
                    m_localites->CancelUpdate();
                    m_base->Rollback();
                    throw;
                }
            },
            [](const db::Error& error) {
                // The error's number and description are shown to the user, and the loop goes on
                // with the next identifier.
                desktop::MsgBox(QStringLiteral("Numéro d'erreur : ") + QString::number(error.number()) + u'\r'
                                    + error.description(),
                                desktop::vbOKOnly + desktop::vbCritical);
            });
        if (done) {
            // Change is emitted for the moved locality alone; the browser uses it to add or drop
            // that row in its grid.
            emit Change(id);
            moved = true;
        }
    }
    // The table is read again only when something moved, and before Refresh(true), so listeners
    // read the new paths.
    if (moved)
        passOver(lcLocalities, "reading the localities again", [&] { m_localites->Requery(); });
    emit Refresh(true);
    return moved;
}
