#pragma once

// Cl_Wizard: the step-by-step entry of a tab of fields. CreateWizard cuts the tab into
// pages that fit nine standard rows (a list or formatted-text field stands alone), then
// shows them one at a time in a pop-up window (FrmPopup) with a button bar: cancel,
// previous page, next page or finish. Moving forward checks the fields of the page.
//
// The owner hears of every page move, field activation and field change through the
// signals below, and may refuse a page move (Cancel) or redirect it (Index). After the
// modal run, ExitButton() is kWizardFinished (2) only when the user finished on a valid
// last page and no listener refused it; every other way out (cancel, close box,
// CloseWizard, a refused or partial forward move, nothing to show) reads something else.
//
// A change of a field that the tab's module refuses (its CancelEdition at state 1) is
// undone: the field takes back its value and its control shows it again.

#include <memory>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "models/model_services.h"

class Cl_Edition;
class Cl_Editions;
class FrmPopup;
class QWidget;

class Cl_Wizard : public QObject
{
    Q_OBJECT

public:
    explicit Cl_Wizard(QObject* parent = nullptr);
    ~Cl_Wizard() override;

    // Builds the pages from the tab's fields, starting on the page that holds the field at
    // position index, and runs the window modally over parent; returns when it closes.
    void CreateWizard(Cl_Editions& tbedition, int index, QWidget* parent);
    // The pages alone, without showing them (what CreateWizard does before Show). Link and
    // locked fields are left out; a field with cf_Interface never opens a page.
    void BuildPages(Cl_Editions& tbedition, int index);
    // Runs the window modally on page index (clamped to the pages and written back) over
    // parent (the active window, else the main window, when null). Nothing without pages.
    void Show(int& index, QWidget*& parent);
    // Shows page index (1-based) in the window.
    void Edit(int index);
    // Empties the wizard and closes its window.
    void Clear();
    // Hides the window, which ends the run without finishing.
    void CloseWizard();
    // The window caption for the field that has the focus: the title, " - " and its
    // caption, " = " and its value.
    void ShowFieldCaption();

    int Count() const { return int(m_pages.size()); }
    // The page at position index (0-based); null when out of range.
    Cl_Editions* Item(int index) const;
    Cl_Editions* CurrentTabEdit() const { return Item(m_current - 1); }
    // The shown page number, from 1 (0 before any page).
    int CurrentPage() const { return m_current; }
    // How the run ended: 2 (kWizardFinished) finished, 1 the previous-page button, 0
    // anything else.
    qint16 ExitButton() const { return m_exitButton; }
    // The tab the wizard was built from; null after Clear.
    Cl_Editions* Tabedit() const { return m_tabedit; }
    // The window of the run; null outside it.
    FrmPopup* FormWizard() const;
    // Measured height of each page and of the tallest, in twips.
    QList<qint32> PageHeights() const { return m_heights; }
    qint32 TallestPage() const { return m_tallest; }

signals:
    // Index: the field's position in Tabedit.
    void ChampActif(qint16 Index);
    void ChampChange(qint16 Index);
    // Index: the current page number; Cancel refuses the move, a new Index redirects it.
    void TabPrecedent(qint16& Index, bool& Cancel);
    void TabSuivant(qint16& Index, bool& Cancel);
    void TabEnregistrer(qint16& Index, bool& Cancel);
    void Cancel();

private:
    void AddPage(const std::shared_ptr<Cl_Editions>& page);
    bool ValidPage();
    void FormWizard_Activate();
    void FormWizard_ActivateClEd(QString& key);
    void FormWizard_NavButtonClick(qint16& Index, bool& Cancel);
    void Query_Change(bool& Cancel);
    void setQuery(Cl_Edition* field);
    // Raises a page event; false when a listener refused the move. The current page
    // number takes the Index the listener left.
    bool pageMove(void (Cl_Wizard::*event)(qint16&, bool&));
    FrmPopup* windowFor(QWidget*& parent);
    void releaseForm();
    void resetHelpBox();
    int spacingPixels() const;

    Cl_Editions* m_tabedit = nullptr;
    QPointer<FrmPopup> m_form;
    QPointer<Cl_Edition> m_query;
    qint16 m_exitButton = 0;
    QList<std::shared_ptr<Cl_Editions>> m_pages;
    int m_current = 0;
    qint32 m_tallest = 0;
    QList<qint32> m_heights;
    QString m_title;
    QHash<QString, int> m_fieldIndex;
    int m_active = 0;
    qint32 m_spacing = 0;
    // The help text box, in pixels, and the controls' left and width.
    int m_helpLeft = 3;
    int m_helpRight = 500;
    int m_controlLeft = 13;
    int m_controlWidth = 474;
};

// The program's entry wizard for the shared models and the host: a new Cl_Wizard per
// entry. The program installs it at start-up.
class EntryWizardService : public models::EntryWizard
{
public:
    int CreateWizard(Cl_Editions& tab, int index, QWidget* parent) override;
    void CloseWizard() override;

private:
    // The wizards being shown, the last one innermost.
    QList<QPointer<Cl_Wizard>> m_shown;
};
