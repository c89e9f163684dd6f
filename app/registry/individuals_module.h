#pragma once

// Cl_Individu: the built-in module "Individus", the root module of every base, one record
// per plant individual observed. It answers the module interface exactly as a plug-in
// does, with constant answers: it keeps no record data, adds no menu entry and never
// refuses an edit. The main window makes one per open base; the registry files it in
// slot 0.

#include <memory>

#include "contract/module_interface.h"

class Cl_Individu : public cxAddin
{
public:
    Cl_Individu();
    ~Cl_Individu() override;

    // The key of its picture in the program's image list, and the picture the main
    // window files there.
    static QString ImageKey();
    static QIcon DefaultImage();

    QString Version() override;
    QString NomModule() override;
    bool IndividuUnique() override;
    bool IndividuMixteUnique() override;
    bool DynamicEdit() override;
    QString NomObjet() override;
    void setRecordset(const std::shared_ptr<db::Recordset>& value) override;
    // The picture filed under ImageKey() in the program's image list; null when missing.
    QIcon Icone() override;
    QString MenuString(TypeMenu MenuType) override;
    // A new tab of the six fields of an individual, whatever the arguments.
    std::shared_ptr<Tabedition> GetTabEditions(qint16 ModeEdit,
                                               const std::shared_ptr<ChampEdition>& FromChamp = nullptr) override;
    bool CancelEdition(const std::shared_ptr<Tabedition>& Tabedit, qint16& Index, qint16 state = 0) override;
    bool RaiseEvents(const QString& sEvent, Variant& sArguments) override;

private:
    std::shared_ptr<db::Recordset> m_recordset;
};
