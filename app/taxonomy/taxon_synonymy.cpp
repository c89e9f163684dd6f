// The entry of a synonymy and the edit and removal commands of a taxon's synonym list.
#include <QCoreApplication>
#include <QSet>

#include "common/pass_over.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "editing/list_items.h"
#include "models/model_services.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/record_save.h"
#include "taxonomy/taxon_model.h"
#include "taxonomy/taxonomy_log.h"

namespace {

// These four columns of a taxon's row hold its synonymy; removing a synonymy clears them all.
const QString kValid = QStringLiteral("ID Valid");
const QString kAuthors = QStringLiteral("AuteurSynonymie");
const QString kDate = QStringLiteral("DateSynonymie");
const QString kComment = QStringLiteral("CommentSynonymie");

} // namespace

// Only one synonym list is answered at a time, so the previous list is disconnected first. The
// direct connections run the handlers inside the list's signal, so the Cancel they set is seen
// when the emit returns.
void Cl_Taxon::listenToSynonyms(Cl_Edition* list)
{
    if (m_synonyms)
        disconnect(m_synonyms, nullptr, this, nullptr);
    m_synonyms = list;
    if (!list)
        return;
    connect(list, &Cl_Edition::Edit, this, &Cl_Taxon::clSynonyme_Edit, Qt::DirectConnection);
    connect(list, &Cl_Edition::Delete, this, &Cl_Taxon::clSynonyme_Delete, Qt::DirectConnection);
}

bool Cl_Taxon::reachesThroughValid(qint32 from, qint32 target)
{
    QSet<qint32> met;
    // Follows "ID Valid" from from, positioning on each taxon before reading its link. The set
    // ends a loop such as 5 → 8 → 5 with false, and a Null or 0 link also ends the walk with
    // false.
    for (qint32 id = from; id > 0 && !met.contains(id); id = current(kValid).toInt()) {
        if (id == target)
            return true;
        met.insert(id);
        if (!seek(id) || IDctaxon() == 0)
            return false;
    }
    return false;
}

bool Cl_Taxon::EditSynonymie(qint32 IDSynonyme, qint32 IDValide)
{
    // A taxon is never made, through the chain of valid taxa, a synonym of itself.
    if (IDSynonyme < 1 || reachesThroughValid(IDValide, IDSynonyme))
        return false;
    // The cycle check above moved the current row, so the synonym is sought again.
    if (!seek(IDSynonyme) || IDctaxon() == 0)
        return false;
    Cl_Editions page;
    page.Caption = QStringLiteral("Mise en Synonymie");
    // The synonym's name is read last, so that its row is current for the values below.
    page.Add(QStringLiteral("Taxon Valide"), ct_label, Variant(NomTaxon(IDValide, 2)), QStringLiteral("Taxon valide"),
             QString(), true);
    page.Add(QStringLiteral("Taxon Synonyme"), ct_label, Variant(NomTaxon(IDSynonyme, 2)),
             QStringLiteral("Taxon Synonyme"), QString(), true);
    page.Add(QStringLiteral("Auteur(s) de la mise en synonymie"), ct_texte, Variant(current(kAuthors)),
             QStringLiteral("Auteur(s) de la synonymie"), kAuthors, true);
    page.Add(QStringLiteral("Date de la mise en synonymie"), ct_date, Variant(current(kDate)),
             QStringLiteral("Date de la synonymie"), kDate, true);
    page.Add(QStringLiteral("Commentaire"), ct_textRTF, Variant(current(kComment)), QStringLiteral("Commentaire"),
             kComment, true);
    // Only the items from index 2 on, the three written fields, get cf_Interface; the two labels
    // do not.
    for (int i = 2; i < page.Count(); ++i)
        page.Item(i)->setMenuFlags(cf_Interface);

    // Anything but a finished wizard leaves the row untouched.
    if (models::CreateWizard(page, 2, nullptr) != models::kWizardFinished)
        return false;
    // The row is sought again after the wizard, before it is edited.
    if (!seek(IDSynonyme) || IDctaxon() == 0)
        return false;
    bool saved = false;
    {
        PendingRowGuard pending(*m_taxons);
        const bool ready = passOver(lcTaxonomy, "editing a synonymy", [&] {
            m_taxons->Edit();
            m_taxons->Fields(kValid).setValue(IDValide);
            // Items 2 onward are written to the columns they were added with: AuteurSynonymie,
            // DateSynonymie and CommentSynonymie.
            for (int i = 2; i < page.Count(); ++i) {
                const Cl_Editions::Field field = page.Item(i);
                m_taxons->Fields(field->champ()).setValue(field->value().toQVariant());
            }
        });
        // When filling the fields fails, nothing is saved and the answer is false.
        if (!ready)
            return false;
        saved = SaveRecord(*m_taxons, false);
    }
    QCoreApplication::processEvents();
    return saved;
}

// After a yes, all four synonymy columns of the chosen synonym are cleared, which makes it valid
// again. The list is then emptied, its statement is rebuilt for the list's IDIndividu, and Change
// is raised for the former synonym.
void Cl_Taxon::clSynonyme_Delete(bool& Cancel)
{
    Cl_Edition* list = m_synonyms;
    if (!list)
        return;
    if (desktop::MsgBox(QStringLiteral("Etes-vous sûr de vouloir supprimer cette synonymie ?"),
                        desktop::vbYesNo + desktop::vbQuestion, QStringLiteral("Suppression d'une synonymie"))
        != desktop::vbYes)
        return;
    const qint32 synonym = editing::ChosenItemID(*list);
    if (synonym < 1 || !seek(synonym) || IDctaxon() == 0)
        return;
    bool saved = false;
    {
        PendingRowGuard pending(*m_taxons);
        const bool ready = passOver(lcTaxonomy, "removing a synonymy", [&] {
            m_taxons->Edit();
            for (const QString& column : {kValid, kAuthors, kDate, kComment})
                m_taxons->Fields(column).setValue(QVariant());
        });
        saved = ready && SaveRecord(*m_taxons, false);
    }
    // Cancel is touched only after a yes and a chosen, existing synonym; on a no it keeps the
    // value it had.
    Cancel = !saved;
    if (!saved)
        return;
    list->setListeItems(Variant());
    list->ChpEdition()->SQLlsItems = SQLSynonymes(list->IDIndividu());
    emit Change(synonym);
}

void Cl_Taxon::clSynonyme_Edit(bool& Cancel)
{
    Cl_Edition* list = m_synonyms;
    if (!list)
        return;
    const qint32 synonym = editing::ChosenItemID(*list);
    if (synonym < 1 || !seek(synonym) || IDctaxon() == 0)
        return;
    // The entry reopens with the synonym's next valid taxon, one step and not the end of the
    // chain, as the taxon it is a synonym of.
    const bool saved = EditSynonymie(synonym, IDValid(synonym, false));
    Cancel = !saved;
    if (saved)
        list->setListeItems(Variant());
}
