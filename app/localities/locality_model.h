#pragma once

// Cl_Localite: the model of the localities, one per open base, over the table "Localités".
//
// The rows form one tree under the world, "Monde", which has no row and the identifier 0.
// A locality's place in the tree is its path, "CodeRegion": the identifiers of its
// ancestors from the top-level one down and its own, joined by "/" (12, 12/45, 12/45/311);
// "ID Type" is its depth when it was made (0 at the top), -1 for a map, which has no path.
// "Nom Entier" is its parent's short name, " - " and its own ("Massif nord - Placette 3"),
// or its own name at the top.
//
// The model keeps one table-type recordset open for its whole life; the record services
// use it too (module "Localités"). Every read moves its current row, so a caller reads what
// it needs right after positioning. No member raises or reports an engine failure; a
// locality that is not found answers 0, "", -1, "Carte" or "Monde" as each member says.
//
// Signals: Change(ID) after a locality was added, changed or moved, Delete(ID) for each
// deleted locality, Refresh(Done) with false before and true after a change of several.
// The signal Delete shares its name with the member that deletes: connect it as
// qOverload<qint32>(&Cl_Localite::Delete).

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <array>
#include <optional>

#include "editing/field_services.h"
#include "platform/db/database.h"
#include "models/model_table.h"

class Cl_Editions;
class QAbstractItemModel;

class Cl_Localite : public QObject, public editing::LocalityNames
{
    Q_OBJECT

public:
    // West, north, east and south edges (or longitude, latitude and the two sizes of a
    // map's extent) and the altitude, in decimal degrees and metres.
    using Coordinates = std::array<double, 5>;

    // Ensures the table (created, or completed with its missing columns and indexes) and
    // opens it on its last row.
    explicit Cl_Localite(db::DatabasePtr base, QObject* parent = nullptr);
    ~Cl_Localite() override;

    // The open recordset on "Localités" (null when the table could not be opened).
    db::RecordsetPtr RefrsLocs() const { return m_localites; }

    // Positions the recordset on the locality of the absolute value of the identifier;
    // when there is none, no row is current.
    void setIDcLocalite(qint32 IDlocalite);
    // The identifier of the current row; 0 when there is none.
    qint32 IDcLocalite() const;

    // The path of a locality; "" for the world, a missing row, a map, and a negative
    // identifier.
    QString CodeLocalite(qint32 IDlocalite);
    // The parent from the path: -1 without a path, 0 at the top, else the element before
    // the last (0 when it is not a number).
    qint32 IDparent(qint32 IDlocalite);
    // "Carte" for the world, a missing row or a map; "Localité" otherwise.
    QString TypeLocalite(qint32 IDlocalite);
    // The coordinate set; the world's for 0 (-180, 90, 180, -90, 0); nullopt for a missing
    // row. The two sizes (east and south edges) are read only when both are stored; either
    // may be 0, an edge on the prime meridian or the equator.
    std::optional<Coordinates> Coordonnees(qint32 IDlocalite);
    // Display name: "Monde" for the world and a missing row; a map's name whatever the
    // format; else 0 the full name (or the name when it is empty), 2 the GPS reference,
    // any other format the name.
    QString NomLocalite(qint32 IDlocalite, int Format) override;
    // What an export of points reads of a locality, sought once: NomLocalite with formats 1
    // and 2, Coordonnees and the row's DateModify ("" without a row).
    struct CurrentLocality
    {
        QString name;
        QString gpsRef;
        std::optional<Coordinates> coordinates;
        QString dateModify;
    };
    CurrentLocality ReadLocality(qint32 IDlocalite);
    QString TableName() override;
    void Search(QAbstractItemModel& list, const QString& text) override { SearchLocalites(list, text); }

    // The localities (maps left out) under a parent (above 0: its direct children; 0: the
    // top-level ones; below 0: all), whose name or GPS reference is like the pattern when
    // one is given, by name: a dynaset with "ID Localités" and "Localité" that belongs to
    // the caller; null when the engine refuses the statement.
    db::RecordsetPtr RecordSetLocalites(qint32 IDlocalite, const QString& sSearchText);
    // The localities that RecordSetLocalites lists under a parent without a pattern, as
    // identifier and name ("" for Null); empty when the engine refuses the statement.
    QList<models::ListItem> ChildLocalites(qint32 IDlocalite);
    // Fills a drop-down list with the localities whose name or GPS reference is like the
    // pattern, by name; a pattern without "*" that matches nothing is tried again as a
    // prefix. The item data is "ID Localités".
    void SearchLocalites(QAbstractItemModel& Combo, const QString& sTextSearch);

    // Entry (locality_entry.cpp). A locality is entered as a tab of nine fields: its name,
    // its longitude and latitude, altitude, GPS reference, X and Y origin, width and length.

    // Lets the user enter a new locality under FromIDLocalite (0: at the top) in the entry
    // wizard; its identifier, 0 when nothing was saved.
    qint32 Add(qint32 FromIDLocalite);
    // Lets the user change a locality in the entry wizard; its identifier when the change
    // was saved, else 0.
    qint32 Edit(qint32 IDlocalite);
    // Fills the tab whose ModeEdit (1 new, 0 existing) and IDItem (the parent of a new
    // locality, else the locality) the caller set. A new locality starts at its parent's
    // coordinates (the world's north-west corner at the top).
    void FillTabEdit(Cl_Editions& tbedit) override;
    // Writes the tab: a new row under the parent IDItem, whose path, depth and full name
    // come from the parent, or the row IDItem, whose direct children take its new name in
    // their full names. Afterwards the tab describes the saved row (ModeEdit 0, IDItem its
    // identifier) and Change is raised. True when written or when nothing changed; false
    // for an empty tab, a tab without a name, a locality that no longer exists or a row
    // the engine refused. WithAlertMsg is not asked by any caller: nothing is asked.
    bool Save(Cl_Editions& tbedit, bool WithAlertMsg = false);

    // Deletion and moves (locality_moves.cpp). Lists hold decimal identifiers joined by Sep;
    // an element that is not one, or that names no row, is skipped.

    // Deletes each listed locality with its whole sub-tree (a map, or a locality without a
    // path, alone), after the user's confirmation unless WithOutAlert. Raises Refresh
    // around the deletions and Delete for each listed element deleted; the number of
    // elements deleted, 0 when the list is empty or the user declines.
    int Delete(const QString& sIDLocalites, bool WithOutAlert = false, const QString& Sep = QStringLiteral(","));
    // Moves each listed locality with its sub-tree under NewIDParent (0, or a locality that
    // does not exist: to the top), after the user's confirmation unless WithOutAlert: the
    // paths and depths of the sub-tree are rewritten and the full name of the moved
    // locality follows its new parent. An element is skipped when it is the target or
    // holds it in its sub-tree, and when it has no path (a map). The rows of one element
    // are rewritten together or not at all; a refusal is shown ("Numéro d'erreur : ").
    // Raises Refresh around the moves and Change for each element moved; true when at
    // least one was.
    bool Move(const QString& sIDLocalites, qint32 NewIDParent, bool WithOutAlert = false,
              const QString& Sep = QStringLiteral(","));

    // Maps (map_localities.cpp): rows of ID Type -1 whose ImageRegion names an image file,
    // placed by their four edges (LongDD west, LatDD north, SizeLongDD east, SizeLatDD
    // south). The world, identifier 0, is the image "Globe.gif" in the program's folder
    // over the whole globe.

    // A new map of an image file that the user picks, covering the whole globe until it is
    // calibrated; its identifier, -1 when none was added (cancelled, or an image that
    // another map already uses).
    qint32 AddCarte();
    // Lets the user type the true coordinates of two places of the map, shown at X1, Y1
    // and X2, Y2 in the map's current degrees, and stores the map's edges fitted through
    // them. Two places on one line of longitude or latitude (in degrees typed or shown)
    // are refused with the calibration message. True when the new edges were saved.
    bool Calibrate(qint32 IDCarte, double X1, double X2, double Y1, double Y2);
    // The map's image file; the world's for 0, a missing row or a row without image.
    QString NomCarte(qint32 IDCarte);
    // The map's picture, loaded once and kept; a picture that cannot be loaded gives the
    // world's, and IDCarte becomes 0.
    QImage PictureCarte(qint32& IDCarte);
    // The map's picture ready to draw, made once from PictureCarte and kept.
    QPixmap PictureDC(qint32& IDCarte);

signals:
    void Change(qint32 ID);
    void Delete(qint32 ID);
    void Refresh(bool Done);

private:
    // The full names of the direct children of a locality whose name changed.
    void RenameChildren(qint32 id);
    // The entry of a locality through the wizard (mode 1: new under id; 0: the record id).
    qint32 enter(qint32 id, int mode);
    bool seek(qint32 id);
    QVariant current(const QString& column) const;
    QString statementLocalites(qint32 IDlocalite, const QString& sSearchText);

    db::DatabasePtr m_base;
    db::RecordsetPtr m_localites;
    // Map pictures by identifier and "-C".
    QHash<QString, QImage> m_pictures;
    QHash<QString, QPixmap> m_pixmaps;
};
