#pragma once

// Liens: the editor control of a link field, whose value is the identifier of a record of
// another module. With an individual, a grid lists the linked module's records of that
// individual (the field's list: every column but the last shown, the last the record's
// identifier); picking a row makes its identifier the field's value and IDItem. Without
// an individual, a text box over the grid takes the identifier as typed.

#include <QFrame>
#include <QList>
#include <QPointer>

#include "editing/editor_control.h"

class Cl_Edition;
class QLineEdit;
class QTableWidget;

class Liens : public QFrame, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    explicit Liens(QWidget* parent = nullptr);
    ~Liens() override;

    // Attaches the control to a field and loads it; null keeps the current field.
    void setClParent(Cl_Edition* field) override;
    void releaseClParent() override;
    Cl_Edition* ClParent() const override { return m_field; }
    // Marks the row of the field's value, across all columns; none when no row holds it.
    void Refresh() override;

    QTableWidget* MSFlexGrid1() const { return m_grid; }
    QLineEdit* Text2() const { return m_text; }
    // The widest text of each column, in twips (at least 500).
    QList<qint32> ColData() const { return m_colData; }
    // Whether the marked row is shown selected.
    bool HighLight() const { return m_highlight; }

signals:
    // The editor controls' edit event; this control never raises it.
    void Edit(qint16& ModeEdit, bool& Cancel);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadLinkGrid();
    void layoutParts();
    void pickRow();
    void textChanged();
    void focusChanged(QWidget* old, QWidget* now);
    void setHighLight(bool on);

    QPointer<Cl_Edition> m_field;
    QTableWidget* m_grid;
    QLineEdit* m_text;
    QList<qint32> m_colData;
    bool m_highlight = false;
    bool m_refreshing = false;
};
