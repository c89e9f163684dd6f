#pragma once

// Cl_Individu: the built-in module "Individus", the root module of every base, one record
// per plant individual observed. It answers the module interface exactly as a plug-in
// does, with constant answers: it keeps no record data, adds no menu entry and never
// refuses an edit. The main window makes one per open base; the registry files it in
// slot 0. It also carries the pickers of saved queries and online links that the query
// window and the browsers open.

#include <memory>

#include <QPointer>

#include "contract/module_interface.h"

class Cl_Edition;
class Cl_Editions;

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

    // The saved-query picker: opens the chosen query, or a new query on the individuals
    // when the list's add command was used, in a new query window in run mode. The
    // list's delete and edit commands delete and rename saved queries.
    void WizardQueries();
    // The online-link picker of a browser module: the chosen link's address template, or
    // an empty text. The list's commands add, edit and delete links; the template's help
    // text ends with keywords.
    QString WizardLinks(const QString& module, const QString& keywords);

    // What the two pickers' list fields do for their add, delete and edit commands.
    void ClDomaine_Add(bool& cancel);
    void ClDomaine_Delete(bool& cancel);
    void ClDomaine_Edit(bool& cancel);
    void clLinks_Add(bool& cancel);
    void clLinks_Edit(bool& cancel);
    void clLinks_Delete(bool& cancel);

private:
    // Edits one link (a new one when the field has no value) on a page of its own.
    void EditLink(Cl_Edition& field);

    std::shared_ptr<db::Recordset> m_recordset;
    // The saved-query picker's page, kept until a query window opens from it.
    std::shared_ptr<Cl_Editions> m_queryPage;
    bool m_newQuery = false;
    QPointer<Cl_Edition> m_clDomaine;
    QPointer<Cl_Edition> m_clLinks;
};
