#pragma once

// Cl_Edition: one editable field of the program. It wraps one contract field record
// (ChampEdition), which keeps the definition and the value, and adds an instance number
// and key, the conversion of entered values to the field's type, display texts, the query
// operator, the list items and the binding to an editor control. Windows listen to its
// signals; the ones with a cancel flag take it by reference, so connect them directly.
//
// Fields are shared between a tab and the windows that hold them, so they travel as
// std::shared_ptr<Cl_Edition>. Members pass over their own failures and answer the
// empty value of their type.

#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

#include "contract/enumerations.h"
#include "contract/field.h"
#include "contract/variant.h"
#include "editing/query_operators.h"
#include "editing/list_items.h"

class Cl_Editions;
class EditorControl;
class QWidget;

class Cl_Edition : public QObject
{
    Q_OBJECT

public:
    explicit Cl_Edition(QObject* parent = nullptr);
    ~Cl_Edition() override;

    // Index of the display format in the type's format list (see FormatedValue).
    int idformat = 0;
    // Width of the field's column, kept for the query window.
    qint32 WidthCol = 0;

    // The instance number, unique among the fields of this run, and the key built on it.
    qint32 Idclasse() const { return m_idclasse; }
    QString key() const;

    TypeChamp ctype() const { return m_ce->ctype; }
    void setCtype(TypeChamp itype) { m_ce->ctype = itype; }
    // The column name, falling back to the caption; brackets are removed when set.
    QString champ() const;
    void setChamp(const QString& txt);
    // A locked field ignores new values.
    bool Locked() const { return m_ce->Locked; }
    void setLocked(bool isLock) { m_ce->Locked = isLock; }
    // The error text, or when none is set and the field is not valid, the reason: why the
    // last entry was refused, else the missing value.
    QString TextError();
    void setTextError(const QString& txt) { m_ce->Txterror = txt.trimmed(); }
    // False when the value is Null and the field does not allow Null, or when the last
    // entry was refused.
    bool valid();
    // Why the last entry was refused (not a number, no date of the calendar, a coordinate
    // beyond its axis, no item of the list); empty when it was not. An editor control that
    // keeps an entry it could not store (a search that found nothing) refuses it here: the
    // stored value stays and the field reports itself not valid until the next value.
    QString Refusal() const { return m_refusal.reason; }
    void Refuse(const QString& reason, const QString& typed = QString())
    {
        m_refusal = {reason, reason.isEmpty() ? QString() : typed};
    }
    // The refused entry as it was typed, which the windows show in place of the stored value
    // so that the user sees what to mend; empty when no entry is refused.
    QString RefusedText() const { return m_refusal.text; }
    // True clears the three command-hiding bits (4, 8, 16) when all three are set;
    // False sets them when none is set; a partial pattern is inverted bit by bit.
    void setMenuVisible(bool IsVisible);
    // A free text the field keeps for its users.
    QString TextMask() const { return m_textMask; }
    void setTextMask(const QString& sMaskTxt) { m_textMask = sMaskTxt; }
    // The module of the field; for a link field the module it links to.
    QString NomModule() const { return m_ce->NomModule; }
    void setNomModule(const QString& Module) { m_ce->NomModule = Module; }
    // The table behind the field: collectors, localities or taxa for their list types.
    QString NomBase() const;
    QObject* SubMenu() const { return m_ce->SubMenu; }
    void setSubMenu(QObject* oMenu) { m_ce->SubMenu = oMenu; }
    bool Changed() const { return m_ce->Changed; }
    qint32 IDIndividu() const { return m_ce->IDIndividu; }
    void setIDIndividu(qint32 NewID) { m_ce->IDIndividu = NewID; }
    // For a list-item field, the number of the item matching the value (-1 for none).
    qint32 IDItem();
    void setIDItem(qint32 NewID) { m_ce->IDItem = NewID; }
    // The wrapped record. Setting a null pointer keeps the current one.
    const std::shared_ptr<ChampEdition>& ChpEdition() const { return m_ce; }
    void setChpEdition(const std::shared_ptr<ChampEdition>& NewChamp);
    bool AllowNull() const { return m_ce->AllowNull(); }
    void setAllowNull(bool isAllow) { m_ce->setAllowNull(isAllow); }
    QString TextHelp() const { return m_ce->Txthelp; }
    void setTextHelp(const QString& NewHelp) { m_ce->Txthelp = NewHelp; }
    QString Caption() const { return m_ce->caption; }
    void setCaption(const QString& newcaption) { m_ce->caption = newcaption; }
    // The chosen entries of the editor control (the collectors' control has some).
    QString SelectedItems() const;
    // Binds the field to its editor control again, which reloads what it shows.
    void Refresh();

    // Classification of the field type.
    bool IsNombre() const;
    bool IsUserText() const;
    bool IsUserListe() const;
    // Least height of the field's editor, in twips.
    qint32 HeightMin() const;
    qint32 MenuFlags() const { return m_ce->Flags; }
    void setMenuFlags(qint32 i) { m_ce->Flags = i; }
    // Key of the field's picture in the program's image list.
    QString IconName() const;

    // The value: Null when unset (an Empty value or an empty text reads as Null).
    Variant value();
    // Stores a value unless the field is locked or the value is the same as the stored
    // one, converts it to the field's type, marks the field changed and raises Change;
    // a listener that cancels puts the old value back. The editor control is refreshed.
    void setValue(const Variant& vvalue);

    // Display text of the value.
    QString TextValue();
    // The value in the display format that idformat selects: a text, or a number for
    // the formats "Valeur absolue" and "Décimal".
    Variant FormatedValue();

    // The query operator (see query_operators.h).
    QString Operateur();
    void setOperateur(const QString& s);
    QString TextOperateur();
    void setTextOperateur(const QString& t);
    editing::OperatorTable TabOperateur();

    // The items of a list field (see list_items.h); setting Empty or Null clears them.
    editing::ItemTable ListeItems();
    void setListeItems(const Variant& items);
    // The items of column 0 that the typed text matches as a pattern, joined by ";". Without
    // a match and unless exact, a text without "*" is tried again as a prefix.
    QString SearchListeItem(const QString& text, bool exact);
    // For each ";"-separated element, trimmed, what the exact search finds; the results
    // joined by ";", an element that finds nothing leaving an empty place.
    QString SearchListeCheck(const QString& text);

    // The bound editor control, null when there is none.
    QObject* Control() const { return m_ctrl; }
    // Binds an editor control (an object implementing EditorControl) and listens to its
    // events; null unbinds. A control's events are the signals Click(), Refreshed() (or
    // Refresh()), Edit(qint16& ModeEdit, bool& Cancel) and Change(bool), whatever the
    // letter case of their names; the field answers them only while the control is bound
    // to it. Connect nothing else to Edit: the field writes its decision into Cancel.
    void BindControl(QObject* control);
    // Binds the direct child of form named name, whatever its kind, or makes one of the
    // kind of the field type under that name (see editing/control_factory.h). An empty
    // name is replaced by the first free "Ctrl" + n. The caller places and shows the
    // control. CtrlCreated is raised in every case.
    void CreateCtrl(QWidget* form, QString& name);
    // The class identifier of the editor control of a field type.
    static QString ControlClass(qint32 ctype);

    // The editing tab of the item the field points at: the fields of the collector,
    // locality or taxon (filled by its model), or of the linked module's record, with
    // their values and the record's caption ("< name - N° id >", "< name - Ajout >" for a
    // tab of ModeEdit 1) unless the tab has one. A new tab is made when tab is null; tab
    // becomes null when there is nothing to show. A locked linked record locks this field,
    // with the error text "L'enregistrement est verrouillé".
    void GetTabEdition(std::shared_ptr<Cl_Editions>& tab);

signals:
    void Click();
    void Edit(bool& cancel);
    // The editor control changed the field's data (the control's Refresh event).
    void Refreshed();
    void Add(bool& cancel);
    void Delete(bool& cancel);
    void Change(bool& cancel);
    void CtrlCreated();

private slots:
    void ctrlClick();
    void ctrlRefresh();
    void ctrlEdit(qint16& ModeEdit, bool& Cancel);
    void ctrlChange(bool cancel);

private:
    EditorControl* editorControl() const;
    // The linked module's tab for the record the field names (link fields).
    void linkedRecordTab(std::shared_ptr<Cl_Editions>& tab);
    // The bound control's field is this very field.
    bool IsOwnControl() const;
    // Sends a list event to the field's module; false when no module answers it.
    bool notifyModule(const QString& event, Variant arguments, bool& cancel);
    // Turns a stored entry into the value of the field's type; the reason it does not fit,
    // empty when it does.
    QString ConvertValue();
    QString ListeFormats() const;
    void BuildTabOperateur();
    void LocateListeItem();
    qint32 listItemNumber();

    std::shared_ptr<ChampEdition> m_ce;
    qint32 m_idclasse = 0;
    QPointer<QObject> m_ctrl;
    QString m_operateur = QStringLiteral("=");
    editing::OperatorTable m_tabOperateur;
    QString m_textMask;
    // Why the last entry was refused, and the entry: the field reports itself not valid.
    struct Refused
    {
        QString reason;
        QString text;
    };
    Refused m_refusal;
};
