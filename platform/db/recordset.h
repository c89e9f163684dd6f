#pragma once

// Rows of a table or of a SELECT, with a current row, as the program moves through them,
// seeks, finds, adds, edits and deletes. Two kinds:
// - table-type (dbOpenTable): all rows of one table, in the order of the current Index (or of
//   the rows' keys when none is set); Seek finds rows by the index's keys.
// - dynaset (dbOpenDynaset): the rows of a SELECT, read as they are reached; updatable when all
//   its columns come from one table and include that table's counter or primary key.
//   Opened forward-only (dbOpenForwardOnly), it is read-only and read once in order: the
//   rows left behind are dropped as it reads on, so that reading on costs no memory; going
//   back to one of them (MoveFirst, MovePrevious, FindFirst, an earlier position) raises
//   3219. A write on the connection meanwhile keeps the rows still ahead.
// Every failure raises db::Error with the engine's number.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

#include "platform/db/db_export.h"
#include "platform/db/error.h"
#include "platform/db/schema.h"
#include "platform/db/types.h"

namespace db {

namespace detail {
class RecordsetCore;
}

class OMBRELDB_EXPORT Recordset
{
public:
    OMBRELDB_INTERNAL explicit Recordset(std::unique_ptr<detail::RecordsetCore> core);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    int Type() const; // dbOpenTable, dbOpenDynaset or dbOpenForwardOnly
    QString Name() const; // the table's name, or the SQL text of a dynaset
    bool Updatable() const;
    void Close(); // afterwards every member raises 3420

    // Fields by position (from 0) or by name without regard to case (3265 when missing).
    int FieldCount() const;
    Field& Fields(int position) const;
    Field& Fields(const QString& name) const;

    // Position. IsBOF/IsEOF stand for the BOF and EOF properties (EOF is a C macro): both are
    // true on an empty recordset. Moving past either end sets it; moving from it raises 3021.
    bool IsBOF() const;
    bool IsEOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Table-type: the number of rows. Dynaset: the rows reached so far (exact after MoveLast).
    int RecordCount() const;
    // From 0; -1 without a current row. Setting it past the last row raises 3001.
    int AbsolutePosition() const;
    void setAbsolutePosition(int position);
    // Up to `rows` rows from the current one, each a list of the field values in field order;
    // the current row moves past the last row returned (EOF when the rows ran out).
    QList<QVariantList> GetRows(int rows);
    // Finds the first row matching "[Field]=value" (value: a number, a quoted text, True or
    // False). On failure NoMatch is true and the current row stays.
    void FindFirst(const QString& criteria);
    bool NoMatch() const;
    void Requery(); // reads the rows again and stands on the first

    // Table-type only (else 3251): the current index by name, and a seek on its keys.
    QString Index() const;
    void setIndex(const QString& name);
    // comparison "=" only; keys: one value per leading field of the index, text compared without
    // regard to case. On failure NoMatch is true and there is no current row (EOF).
    void Seek(const QString& comparison, const QVariantList& keys);

    // Editing. AddNew fills defaults, and the counter reads as the next value as soon as it is
    // asked for (the row gets that value, unless another program took it meanwhile); Update
    // writes the row or raises the rule it breaks, leaving the pending row as it was; after
    // AddNew and Update the current row is the one current before AddNew, and LastModified the
    // new row.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete(); // afterwards there is no current row until a move
    int EditMode() const; // dbEditNone, dbEditInProgress, dbEditAdd
    QByteArray LastModified() const;
    QByteArray Bookmark() const;
    void setBookmark(const QByteArray& bookmark);

private:
    OMBRELDB_INTERNAL detail::RecordsetCore& core() const;

    std::unique_ptr<detail::RecordsetCore> m_core;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace db
