#pragma once

// One editing tab of a module: an ordered, 0-based list of shared fields, reachable by
// position or by name, which raises Change, Validate and Save to its listeners.
//
// Listeners answer through the by-reference arguments of the signals, so connect them
// directly (the default for objects of one thread); a queued connection cannot answer.
// Positions and the count are 16-bit, which bounds a tab to 32767 fields.

#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "contract/conduvex_export.h"
#include "contract/enumerations.h"
#include "contract/field.h"
#include "contract/variant.h"

class CONDUVEX_EXPORT Tabedition : public QObject
{
    Q_OBJECT

public:
    using Field = std::shared_ptr<ChampEdition>;

    explicit Tabedition(QObject* parent = nullptr);
    ~Tabedition() override;

    // Plain stored values: the individual and the record the tab shows, and its title.
    qint32 IDIndividu = 0;
    qint32 IDItem = 0;
    QString caption;

    // The items in order, as a snapshot: walking it stays safe while the tab changes.
    const QList<Field> NewEnum() const { return m_items; }

    // Raises the event named by msg (case-sensitive) and answers:
    //   "VALIDATE", "SAVE": True when no listener cancelled;
    //   "CHANGE": True when a listener cancelled (Index is passed on by reference);
    //   any other text: raises nothing, False.
    bool RaiseEvents(const QString& msg);
    bool RaiseEvents(const QString& msg, qint16& Index);

    // A number, or a text that reads as one, is a 0-based position ("2" is the third
    // field, never a field named "2"); anything else is a name, compared case-sensitively
    // with each field's Champ and then its caption, first match wins. Nothing found: null.
    Field Item(const Variant& key) const;
    qint16 count() const { return qint16(m_items.size()); }

    void Clear();
    // Positions outside the list change nothing.
    void Remove(qint16 Index);
    // indexbefore == count appends; below 0 or above count changes nothing.
    void InsertItem(const Field& cled, qint16 indexbefore);
    void AppendItem(const Field& cled);

    // Creates and appends a field. The column name loses every "[" and "]"; a value
    // left out reads back as Null. The first form writes the stripped column name back
    // into the caller's variable.
    void Add(const QString& caption, TypeChamp ctype, const Variant& value, const QString& TextHlp,
             QString& Champ, bool AllowNull = true);
    void Add(const QString& caption, TypeChamp ctype, const Variant& value = Variant::missing(),
             const QString& TextHlp = QString(), const QString& Champ = QString(), bool AllowNull = true);

signals:
    void Change(qint16& Index, bool& cancel);
    void Validate(bool& cancel);
    void Save(bool& cancel);

private:
    bool hasRoom() const;

    QList<Field> m_items;
};
