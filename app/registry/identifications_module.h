#pragma once

// CL_Identification: the built-in module "Déterminations", the identifications of
// individuals (which taxon, when, by whom). It answers the module interface as a
// plug-in does, with constant answers; the main window makes one per open base and the
// registry files it in slot 1.

#include <memory>

#include "contract/module_interface.h"

class CL_Identification : public cxAddin
{
public:
    CL_Identification();
    ~CL_Identification() override;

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
    // A new tab of the four fields of an identification, for the individual and record
    // of FromChamp (its IDIndividu, and the number its value begins with), 0 and 0
    // without it. The determiner and the notes are interface links.
    std::shared_ptr<Tabedition> GetTabEditions(qint16 ModeEdit,
                                               const std::shared_ptr<ChampEdition>& FromChamp = nullptr) override;
    bool CancelEdition(const std::shared_ptr<Tabedition>& Tabedit, qint16& Index, qint16 state = 0) override;
    bool RaiseEvents(const QString& sEvent, Variant& sArguments) override;

private:
    std::shared_ptr<db::Recordset> m_recordset;
};
