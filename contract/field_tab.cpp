/*
 * Implements the tab's field list and its events. Lookup takes a position or a name, and insertion
 * and removal check their bounds. Events are raised as signals whose listeners answer through
 * by-reference arguments. Add builds a new shared field and hands it to AppendItem, so created
 * fields and handed-in fields share the same size bound.
 */
#include "contract/field_tab.h"

#include <cmath>
#include <utility>
#include <limits>

namespace {

// The bound is 32767 because count() answers a qint16. A list stopped at this size still has a
// count that fits.
constexpr qsizetype maxItems = std::numeric_limits<qint16>::max();

// Every bracket anywhere in the name is removed, not only enclosing ones: "[a]b]" gives "ab".
QString withoutBrackets(QString column)
{
    column.remove(QLatin1Char('['));
    column.remove(QLatin1Char(']'));
    return column;
}

} // namespace

Tabedition::Tabedition(QObject* parent)
    : QObject(parent)
{
}

Tabedition::~Tabedition() = default;

bool Tabedition::RaiseEvents(const QString& msg)
{
    // The index lives only for this call: a CHANGE listener may write to it, but the caller never
    // sees the change.
    qint16 index = 0;
    return RaiseEvents(msg, index);
}

bool Tabedition::RaiseEvents(const QString& msg, qint16& Index)
{
    bool cancel = false;
    if (msg == QLatin1String("VALIDATE")) {
        emit Validate(cancel);
        return !cancel;
    }
    if (msg == QLatin1String("SAVE")) {
        emit Save(cancel);
        return !cancel;
    }
    if (msg == QLatin1String("CHANGE")) {
        emit Change(Index, cancel);
        // Unlike VALIDATE and SAVE, CHANGE answers the cancel flag itself, not its inverse.
        return cancel;
    }
    return false;
}

Tabedition::Field Tabedition::Item(const Variant& key) const
{
    if (key.isNumeric()) {
        bool ok = false;
        const double position = key.toDouble(&ok);
        if (!ok || !std::isfinite(position))
            return nullptr;
        // Callers count from 0 and the list from 1; a fraction rounds half to even on
        // the 1-based position, as plug-ins that pass a fractional index expect.
        const double index = std::nearbyint(position + 1) - 1;
        // Worked numbers: key 0.5 gives 1.5, which rounds to 2, so index 1; key 1.5 gives 2.5,
        // which also rounds to 2, so index 1 again. Key -0.6 gives index -1 and answers null.
        if (index < 0 || index >= double(m_items.size()))
            return nullptr;
        return m_items.at(qsizetype(index));
    }
    // An Empty key is not turned away here: it reads as "" and so finds a field whose caption and
    // column are both empty.
    if (!key.hasValue() && !key.isEmpty())
        return nullptr; // Null or Missing names nothing
    const QString name = key.toString();
    for (const Field& item : m_items) {
        // Champ() falls back to the caption, so a field without a column name is matched on its
        // caption by both tests.
        if (item->Champ() == name || item->caption == name)
            return item;
    }
    return nullptr;
}

void Tabedition::Clear()
{
    m_items.clear();
}

void Tabedition::Remove(qint16 Index)
{
    if (Index >= 0 && Index < m_items.size())
        m_items.removeAt(Index);
}

bool Tabedition::hasRoom() const
{
    return m_items.size() < maxItems;
}

void Tabedition::InsertItem(const Field& cled, qint16 indexbefore)
{
    // When indexbefore equals the size, QList::insert appends the field. A null field, a full tab
    // or an index outside 0 to size changes nothing.
    if (!cled || !hasRoom() || indexbefore < 0 || indexbefore > m_items.size())
        return;
    m_items.insert(indexbefore, cled);
}

void Tabedition::AppendItem(const Field& cled)
{
    if (cled && hasRoom())
        m_items.append(cled);
}

void Tabedition::Add(const QString& caption, TypeChamp ctype, const Variant& value, const QString& TextHlp,
                     QString& Champ, bool AllowNull)
{
    // The stripped name is written back before forwarding, so the caller's variable holds what the
    // field stores. The const form strips it again, which changes nothing.
    Champ = withoutBrackets(Champ);
    // std::as_const picks the const-reference overload; without it this call would select itself
    // and recurse.
    Add(caption, ctype, value, TextHlp, std::as_const(Champ), AllowNull);
}

void Tabedition::Add(const QString& caption, TypeChamp ctype, const Variant& value, const QString& TextHlp,
                     const QString& Champ, bool AllowNull)
{
    auto field = std::make_shared<ChampEdition>();
    field->ctype = ctype;
    field->caption = caption;
    // The value may be the Missing default, which value() later reads back as Null.
    field->setValue(value);
    field->Txthelp = TextHlp;
    field->setChamp(withoutBrackets(Champ));
    field->setAllowNull(AllowNull);
    AppendItem(field);
}
