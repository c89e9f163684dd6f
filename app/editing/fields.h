#pragma once

// Cl_Editions: one editing tab, the ordered fields (Cl_Edition) of one record with the
// identity of that record. Windows build a tab field by field with Add, or turn a module's
// contract tab (Tabedition) into fields and back; both sides then share the very same
// ChampEdition objects. Positions count from 0; a field is filed under its key and can
// be in a tab only once. Failed lookups give a null field or -1, never an error.

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "contract/enumerations.h"
#include "contract/field_tab.h"
#include "contract/variant.h"
#include "editing/field.h"

class Cl_Editions
{
public:
    using Field = std::shared_ptr<Cl_Edition>;

    Cl_Editions() = default;
    Cl_Editions(const Cl_Editions&) = delete;
    Cl_Editions& operator=(const Cl_Editions&) = delete;
    Cl_Editions(Cl_Editions&&) = default;
    Cl_Editions& operator=(Cl_Editions&&) = default;

    // Editing mode of the tab as its module defines it; kept for the windows.
    qint16 ModeEdit = 0;
    // Module of the tab; given to loaded fields that have none.
    QString NomModule;
    // Record of the tab (0 or below: not stored yet) and its individual, which every
    // field created by Add receives.
    qint32 IDItem = 0;
    qint32 IDIndividu = 0;
    QString Caption;

    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }
    // The fields in order, as a snapshot: removing fields while walking it is safe.
    QList<Field> items() const { return m_items; }

    // True when some field's record is marked changed.
    bool Changed() const;
    // True when every field is valid (an empty tab is).
    bool valid() const;

    // Position of the first field whose key, column name or caption equals the text
    // without regard to case; -1 when none.
    int Index(const QString& key) const;
    // A field by position; null when out of range.
    Field Item(int position) const;
    // A text that reads as a number is a position ("2" is the third field); any other
    // text is a key, else what Index finds.
    Field Item(const QString& key) const;

    // Moves the field at Index to NewIndex. Out-of-range Index: nothing. NewIndex below 0
    // or beyond the last position is brought back into range and nothing moves.
    void MoveItem(int Index, int& NewIndex);

    // Converts to a new contract tab holding this tab's very ChampEdition objects, with
    // the tab's identity; null for an empty tab.
    std::shared_ptr<::Tabedition> Tabedition() const;
    // Replaces the fields by one per ChampEdition of the contract tab, each wrapping
    // that very record, and takes the tab's identity; null leaves the tab empty.
    void setTabedition(const std::shared_ptr<::Tabedition>& NewTab);

    // Removes the field at a position, or the first one Index finds for a text.
    void Remove(int position);
    void Remove(const QString& key);
    // Appends the field under its key, unless a field with that key is already here.
    void AppendItem(const Field& cled);
    // Creates and appends a field, unless the caption already names one; the new field
    // starts unchanged even when it is given a value.
    void Add(const QString& scaption, TypeChamp ctype, const Variant& value = Variant::missing(),
             const QString& TextHlp = QString(), const QString& champ = QString(), bool AllowNull = true);

private:
    std::optional<int> numericPosition(const QString& key) const;
    int positionOfKey(const QString& key) const;
    int positionOf(const QString& key) const;

    QList<Field> m_items;
};
