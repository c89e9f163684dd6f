#pragma once

// Stand-ins for what fields ask of the collectors, localities, taxa, the module registry
// and the editor controls, and a guard that installs them with chosen regional settings.

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "editing/editor_control.h"
#include "editing/field_services.h"
#include "editing/fields.h"

namespace fakes {

// Names are "<kind> <id>"; a taxon's family is the taxon of id + 1000.
class Names : public editing::CollectorNames, public editing::LocalityNames, public editing::TaxonNames
{
public:
    QString NomBotaniste(qint32 id, int format) override;
    QString NomLocalite(qint32 id, int format) override;
    QString NomTaxon(qint32 id, int format) override;
    qint32 IDRangTaxon(qint32 id, int level) override;
    int OrdreTaxon(qint32 id) override;
    QString Ordre(int level) override;
    QString TableName() override { return table; }
    void Search(QAbstractItemModel&, const QString&) override {}
    // Two fields, "Nom" and "Code"; "Code" already belongs to the module "Codes".
    void FillTabEdit(Cl_Editions& tab) override;

    QString table = QStringLiteral("Table");
};

// Reads and writes hemisphere-letter texts of the form E012°30'00.00 (degrees, minutes,
// seconds); a text of any other form is no coordinate.
class Coordinates : public editing::CoordinateConversions
{
public:
    QString NormLongitude(const QString& text) override;
    QString NormLatitude(const QString& text) override;
    std::optional<double> LongDMSToDD(const QString& text) override;
    std::optional<double> LatDMSToDD(const QString& text) override;
    QString LongDDToDMS(double degrees) override;
    QString LatDDToDMS(double degrees) override;
    bool WithinAxis(const QString& text, bool longitude) override;

    QLocale locale;
};

// Records of modules: a record belongs to the individual given in `individuals`.
class Records : public editing::RecordServices
{
public:
    qint32 RecordIndividu(const QString& module, qint32 id) override;
    QString RecordLabel(const QString& module, qint32 id) override;
    QString GetProperty(const QString& module, const QString& nom, const QString& objet) override;
    QString SQLModuleSelect(const QString& module) override;
    bool QueryItems(const QString& sql, int maxRows, editing::ItemRows& rows) override;
    qint64 ActiveWindowHandle() override { return 0; }
    bool RaiseModuleEvent(const QString&, const QString&, Variant&, bool&) override { return false; }
    // A module of `tabs` has a text field per column; its records are in `rows`.
    std::shared_ptr<Cl_Editions> RefreshTabEditions(const QString& module, qint16 mode) override;
    QString ModuleObjectName(const QString& module) override { return objectNames.value(module); }
    bool SeekRecord(const QString& module, qint32 id) override;
    Variant RecordFieldValue(const QString& module, const QString& column) override;
    bool IsChampLocked(const QString& fieldPath, qint32 id) override;
    bool IsRecordLocked(const QString& module, qint32 id) override;

    QHash<QString, QStringList> tabs;                 // module -> columns of its tab
    QHash<QString, QString> objectNames;              // module -> record name
    QHash<QString, QVariantMap> rows;                 // "module|id" -> column values
    QStringList lockedFields;                         // "Module.Column|id"
    QStringList lockedRecords;                        // "module|id"
    QString sought;                                   // "module|id" of the last seek
    QHash<qint32, qint32> individuals;
    QHash<QString, QString> descriptors; // "module|column" -> items joined by ";"
    QStringList queries;                  // item queries run, in order
    editing::ItemRows queryRows;          // what every item query returns
};

// An editor control that counts what the field asks of it.
class Control : public QObject, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    void setClParent(Cl_Edition* field) override;
    void releaseClParent() override { parent = nullptr; }
    Cl_Edition* ClParent() const override { return parent; }
    void Refresh() override { ++refreshes; }
    QString SelectedItems() const override { return QStringLiteral("3;4"); }

    Cl_Edition* parent = nullptr;
    int bindings = 0;
    int refreshes = 0;
};

// Installs the fakes and the regional settings for one test; restores on destruction.
class Installed
{
public:
    explicit Installed(const QLocale& settings = QLocale(QLocale::French, QLocale::France));
    ~Installed();

    Names names;
    Coordinates coordinates;
    Records records;

private:
    QLocale m_settings;
};

QLocale French();
QLocale English();

} // namespace fakes
