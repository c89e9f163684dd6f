#pragma once

// FrmPopup: a small top-level window that holds field editor controls outside the window
// that owns the fields. The shared instance shows one field's control (ShowPopupEdition)
// and only hides when it is closed, until its Tag is "UNLOAD"; the entry wizard shows its
// pages in it or in a private instance, with the button bar Frame1 at the bottom.

#include <array>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "platform/services/service_registry.h"

class Cl_Edition;
class QLabel;
class QFont;
class QFrame;

namespace widgets {
class SharedPopup;
}

class FrmPopup : public QDialog
{
    Q_OBJECT

public:
    // A private instance; any close destroys it after emptying it.
    explicit FrmPopup(QWidget* parent = nullptr);
    ~FrmPopup() override;

    // The installed owner's shared instance, made on first use; null when no owner is
    // installed.
    static FrmPopup* Shared();
    // The shared instance when one is loaded; null otherwise.
    static FrmPopup* SharedIfLoaded();
    // Sets the shared instance's Tag to "UNLOAD" and closes it, which destroys it.
    static void UnloadShared();

    bool IsShared() const { return m_shared; }

    // While true the window goes back to its remembered size on every resize.
    bool FixedSize = false;
    // The close policy: "UNLOAD" lets the shared instance go; the wizard sets "0", the
    // single-field pop-up "1".
    QString Tag;

    // Reports the field whose editor took the focus: ActivateClEd for another field.
    Q_INVOKABLE void setActiveClasse(Cl_Edition* ClEdition);
    // Shows one editor control in the window, in place of the previous one.
    void setCurrentObject(QWidget* nobject);
    QWidget* CurrentObject() const { return m_current; }
    // Detaches every control of the window from its field and hides it.
    void ClearObject();
    // Shows the button bar with its cancel label.
    void ShowWizard();

    // The box of a help text, in pixels: from left to right at top, as tall as the text
    // wrapped between words in the window's font. Drawing uses the same box, so that the
    // measured heights are those drawn.
    static QRect HelpTextBox(const QFont& font, int left, int top, int right, const QString& text);
    // The window's own font, in which help texts are measured and drawn.
    static QFont WindowFont();
    // Draws a help text in its box until ClearObject; returns the box.
    QRect DrawHelpText(int left, int top, int right, const QString& text);
    // Gives the window its size and lays out the bar, then keeps that size (FixedSize).
    void FixWizardSize(const QSize& size);

    QFrame* Frame1() const { return m_frame; }
    QLabel* Command1(int index) const { return m_commands.at(std::size_t(index)); }
    // The navigation label under the mouse, -1 for none.
    int MarkedCommand() const { return m_marked; }

signals:
    void Activate();
    void ActivateClEd(QString& key);
    void NavButtonClick(qint16& Index, bool& Cancel);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBar();
    void markCommand(int index);
    void commandReleased(int index);

    friend class widgets::SharedPopup;
    bool m_shared = false;
    // The owner of a shared instance, until it lets it go.
    widgets::SharedPopup* m_owner = nullptr;
    bool m_clearing = false;
    QPointer<QWidget> m_current;
    QPointer<Cl_Edition> m_active;
    QSize m_remembered;
    QFrame* m_frame;
    std::array<QLabel*, 3> m_commands{};
    int m_marked = -1;
    struct HelpText
    {
        QRect box;
        QString text;
    };
    QList<HelpText> m_helpTexts;
};

// Shows one field's editor control in the shared pop-up window, owned by owner and
// titled with the field's caption unless keepCaption. The control is named "QCtrl_" and
// the field type, so fields of one type share it. A field that gets no control leaves
// the window empty and does not show it.
void ShowPopupEdition(Cl_Edition* field, QWidget* owner, bool keepCaption);

namespace widgets {

// Owns the pop-up window that the record editor, the query window and the entry wizard
// share. The program's start-up installs one as a service for the whole run; destroying
// it destroys its window.
class SharedPopup
{
public:
    SharedPopup() = default;
    ~SharedPopup();
    SharedPopup(const SharedPopup&) = delete;
    SharedPopup& operator=(const SharedPopup&) = delete;

    // The window, made on first use: it only hides when closed, until it is unloaded.
    FrmPopup* popup();
    // The window when one is loaded; null otherwise.
    FrmPopup* loaded() const { return m_popup; }
    // Sets the window's Tag to "UNLOAD" and closes it, which destroys it.
    void unload();

private:
    friend class ::FrmPopup;
    // The window is closing for good: the next request makes a new one.
    void release(FrmPopup* popup);

    QPointer<FrmPopup> m_popup;
};

} // namespace widgets

OMBREL_DECLARE_SERVICE(widgets::SharedPopup, )
