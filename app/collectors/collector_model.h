#pragma once

// Cl_Collecteur: the model of the collectors and botanists, one per open base, over the
// table "Collecteurs". Botanist fields store a collector's "ID Collecteurs"; nothing in
// the base enforces those references.
//
// The model keeps one table-type recordset open for its whole life; the record services
// use it too (modules "Collecteurs" and "Botanistes"). Every read moves its current row.
// No member raises: the results tell the outcome (0, false, "< Indéfini >").
//
// Signals: Change(ID) after a collector was saved, Delete(ID) for each listed identifier
// after a deletion, Refresh(Done) with false before and true after a deletion. The signal
// Delete shares its name with the member that deletes: connect it as
// qOverload<qint32>(&Cl_Collecteur::Delete).

#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

#include "editing/field_services.h"
#include "platform/db/database.h"
#include "models/model_table.h"

class Cl_Editions;
class QAbstractItemModel;

// One row of a botanist list: the identifier and the shown columns, Null where the base
// holds nothing.
struct CollectorRow
{
    qint32 id = 0;
    QVariant name;
    QVariant initials;
    QVariant bot;
    QVariant organisme;
};

class Cl_Collecteur : public QObject, public editing::CollectorNames
{
    Q_OBJECT

public:
    // Ensures the table (created, or completed with its missing columns and indexes) and
    // opens it on its last row.
    explicit Cl_Collecteur(db::DatabasePtr base, QObject* parent = nullptr);
    ~Cl_Collecteur() override;

    // A new collector through the entry wizard: its identifier, 0 when none was made.
    qint32 Add();
    // A collector through the entry wizard: its identifier when it was saved, else 0.
    qint32 Edit(qint32 IDBotaniste);
    // Deletes the collectors listed in sIDBotanistes (identifiers joined by Sep), after
    // the user's confirmation unless WithOutAlert. The list is handed back joined by ",".
    // Returns the number of rows removed; a list holding anything but identifiers deletes
    // nothing.
    int Delete(QString& sIDBotanistes, bool WithOutAlert = false, const QString& Sep = QStringLiteral(","));
    // Fills a drop-down list with the collectors whose name or initials are like the
    // pattern (every one when it is empty), by name; a pattern without "*" that matches
    // nothing is tried again as a prefix. The item data is "ID Collecteurs".
    void SearchBotanistes(QAbstractItemModel& Combo, const QString& sTextSearch);

    // The open recordset on "Collecteurs" (null when the table could not be opened).
    db::RecordsetPtr RefrsColl() const { return m_collecteurs; }
    // The identifier of the current row, 0 when there is none.
    qint32 IDcBotaniste() const;
    // Positions the recordset on a collector; when there is none, no row is current.
    // The browsers and plug-ins that read RefrsColl position it so.
    void setIDcBotaniste(qint32 IDBotaniste);

    // The number of collectors in the table.
    int Count() const;
    // The rows of a botanist list: every collector, in table order, when query is empty;
    // else the rows of the query, which names the columns "ID Collecteurs", "Collecteur",
    // "Initiales", "Bot" and "Organisme" and runs as one read-only SELECT. False, with no
    // rows, when the query is refused.
    bool ListRows(const QString& query, std::vector<CollectorRow>& rows);
    // The organisations of the collectors, one per distinct stored value (Null among them),
    // in the engine's order; empty when the table cannot be read.
    QList<QVariant> Organismes();
    // The row of one collector; false when there is none.
    bool RowOf(qint32 IDBotaniste, CollectorRow& row);

    // Display text: 1 the initials, 2 the organisation, any other format the name; ""
    // for a Null column, "< Indéfini >" for a missing collector.
    QString NomBotaniste(qint32 IDBotaniste, int Format) override;
    QString TableName() override;
    void Search(QAbstractItemModel& list, const QString& text) override { SearchBotanistes(list, text); }

    // Makes the tab the collector's four fields ("Nom", "Initiales", "Botaniste",
    // "Organisme") and, unless ModeEdit is 1 or more, loads them from the record IDItem.
    void FillTabEdit(Cl_Editions& tbedit) override;
    // Writes the tab: a new collector when ModeEdit is 1, else the record IDItem, which
    // then takes the saved identifier. True when there was nothing to write or the row
    // was written. With WithAlertMsg the user confirms first.
    bool Save(Cl_Editions& tbedit, bool WithAlertMsg);

signals:
    void Change(qint32 ID);
    void Delete(qint32 ID);
    void Refresh(bool Done);

private:
    qint32 EditCollecteur(qint32 IDBotaniste, int mode);
    bool confirmDelete(const QStringList& items);
    bool seek(qint32 id);
    bool writeTab(Cl_Editions& tbedit, bool adding, qint32& id);

    db::DatabasePtr m_base;
    db::RecordsetPtr m_collecteurs;
};
