/*
 * Implements the tab's lookups, ordering and conversions. Fields live in m_items as shared
 * pointers. A lookup by text goes through positionOf, which tries a number first, then an exact
 * key, then Index's case-insensitive match on key, column or caption. Converting to or from a
 * Tabedition passes the same ChampEdition records across, so a change made through either side
 * shows in the other. Add refuses a duplicate caption and AppendItem a duplicate key.
 */
#include "editing/fields.h"

#include <algorithm>
#include <cmath>

#include "editing/value_text.h"

bool Cl_Editions::Changed() const
{
    // Each field reports its own record's flag; an empty tab gives false.
    return std::any_of(m_items.begin(), m_items.end(), [](const Field& f) { return f->Changed(); });
}

bool Cl_Editions::valid() const
{
    return std::all_of(m_items.begin(), m_items.end(), [](const Field& f) { return f->valid(); });
}

int Cl_Editions::Index(const QString& key) const
{
    for (int i = 0; i < Count(); ++i) {
        const Field& f = m_items[i];
        // The first field matching any of the three names wins, so one field's caption can hide a
        // later field's key.
        if (f->key().compare(key, Qt::CaseInsensitive) == 0 || f->champ().compare(key, Qt::CaseInsensitive) == 0
            || f->Caption().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Cl_Editions::Field Cl_Editions::Item(int position) const
{
    return position >= 0 && position < Count() ? m_items[position] : nullptr;
}

Cl_Editions::Field Cl_Editions::Item(const QString& key) const
{
    // "2" gives position 2 when Count() is above 2 and -1 otherwise, so a numeric text never falls
    // back to a key of that text.
    return Item(positionOf(key));
}

int Cl_Editions::positionOfKey(const QString& key) const
{
    for (int i = 0; i < Count(); ++i) {
        // Exact and case-sensitive, unlike Index.
        if (m_items[i]->key() == key)
            return i;
    }
    return -1;
}

// A text that reads as a number is a position (-1 when out of range).
std::optional<int> Cl_Editions::numericPosition(const QString& key) const
{
    double number = 0;
    if (!editing::ReadNumber(key, &number))
        return std::nullopt;
    // Rounds to the nearest whole number: "1.6" gives position 2.
    const double position = std::nearbyint(number);
    // A numeric text out of range still returns a value (-1), so positionOf stops there instead of
    // trying keys.
    return position >= 0 && position < Count() ? int(position) : -1;
}

int Cl_Editions::positionOf(const QString& key) const
{
    if (const std::optional<int> position = numericPosition(key))
        return *position;
    const int byKey = positionOfKey(key);
    return byKey >= 0 ? byKey : Index(key);
}

void Cl_Editions::MoveItem(int Index, int& NewIndex)
{
    if (Index < 0 || Index >= Count())
        return;
    if (NewIndex < 0) {
        NewIndex = 0;
        return;
    }
    if (NewIndex >= Count()) {
        NewIndex = Count() - 1;
        return;
    }
    // NewIndex counts after the removal: moving 0 to 2 in [A,B,C] gives [B,C,A].
    const Field moved = m_items.takeAt(Index);
    m_items.insert(NewIndex, moved);
}

std::shared_ptr<::Tabedition> Cl_Editions::Tabedition() const
{
    if (m_items.isEmpty())
        return nullptr;
    auto tab = std::make_shared<::Tabedition>();
    // Only IDIndividu, IDItem and Caption pass over; ModeEdit and NomModule stay with this tab.
    tab->IDIndividu = IDIndividu;
    tab->IDItem = IDItem;
    tab->caption = Caption;
    for (const Field& f : m_items)
        tab->AppendItem(f->ChpEdition());
    return tab;
}

void Cl_Editions::setTabedition(const std::shared_ptr<::Tabedition>& NewTab)
{
    // A null tab returns after the clear, so IDIndividu, IDItem and Caption keep their previous
    // values.
    m_items.clear();
    if (!NewTab)
        return;
    IDIndividu = NewTab->IDIndividu;
    IDItem = NewTab->IDItem;
    Caption = NewTab->caption;
    for (const ::Tabedition::Field& record : NewTab->NewEnum()) {
        if (!record)
            continue;
        auto f = std::make_shared<Cl_Edition>();
        f->setChpEdition(record);
        // A record that carries no module takes this tab's module.
        if (f->NomModule().isEmpty())
            f->setNomModule(NomModule);
        // A record whose key repeats an earlier one is dropped by AppendItem.
        AppendItem(f);
    }
}

void Cl_Editions::Remove(int position)
{
    if (position >= 0 && position < Count())
        m_items.removeAt(position);
}

void Cl_Editions::Remove(const QString& key)
{
    // A numeric text out of range gives -1 and removes nothing; any other text goes to Index,
    // never to positionOfKey.
    Remove(numericPosition(key).value_or(Index(key)));
}

void Cl_Editions::AppendItem(const Field& cled)
{
    if (cled && positionOfKey(cled->key()) < 0)
        m_items.append(cled);
}

void Cl_Editions::Add(const QString& scaption, TypeChamp ctype, const Variant& value, const QString& TextHlp,
                      const QString& champ, bool AllowNull)
{
    // Index also matches keys and column names, so a caption equal to another field's column is
    // refused too.
    if (Index(scaption) >= 0)
        return;
    auto f = std::make_shared<Cl_Edition>();
    f->setCtype(ctype);
    f->setCaption(scaption);
    f->setValue(value.isMissing() ? Variant::null() : value);
    f->setTextHelp(TextHlp);
    f->setChamp(champ);
    f->setAllowNull(AllowNull);
    f->setIDIndividu(IDIndividu);
    // If the key clashes, AppendItem drops the field, yet the next line still resets its flag.
    AppendItem(f);
    // The reset comes last so that it follows every setter above.
    f->ChpEdition()->Changed = false;
}
