#pragma once

// The pieces of the photographs' HTML cards: the keys of a request, the plant parts shown,
// the card's text, and the slides read from the program's thumbnail table.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Recordset;
}

namespace vistrel {

// The keys of a ","-separated list, in order; nullopt when one of them is not a whole
// number within a Long (blanks around it allowed), an empty one included.
std::optional<QList<qint32>> ReadCardKeys(const QString& list);

// The plant parts that a "Contenu" value ticks: for each position from 1 holding "1",
// the entry of that number of lsOrganes, joined by ","; it stops at the first "1" past the
// last entry (all of them while lsOrganes is empty).
QString PlantParts(const QString& contenu, const QStringList& lsOrganes);

// The values of one card; a value left out leaves its line out.
struct CardValues
{
    qint32 key = 0;
    QString slideFile; // the written slide; empty: no picture
    QString parts;
    std::optional<QString> photographer;
    std::optional<QDate> date;
};
// The card's HTML, every text from a record or the host escaped, ending with CR LF.
QString CardHtml(const CardValues& card);

// The opening of the block of cards (CR LF and the table's tag) and its close.
QString CardsOpening();
QString CardsClosing();

// The thumbnail table of the program, read where it lives for the base: in the base, or
// in its side file, which it opens at the first request and closes when destroyed.
// Only reads.
class SlideStore
{
public:
    explicit SlideStore(std::shared_ptr<db::Database> base);
    ~SlideStore();
    SlideStore(const SlideStore&) = delete;
    SlideStore& operator=(const SlideStore&) = delete;

    // The JPEG bytes stored for the file text, under the text itself or else its bare name
    // (db::ThumbnailKeys); empty when none are, or when the table cannot be read.
    QByteArray Slide(const QString& file);

private:
    void open();

    std::shared_ptr<db::Database> m_base;
    std::shared_ptr<db::Database> m_side;
    std::shared_ptr<db::Recordset> m_table;
    bool m_opened = false;
};

} // namespace vistrel
