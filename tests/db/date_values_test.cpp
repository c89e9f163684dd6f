// The values of a date column, read through table-type recordsets and dynasets, are what Qt's
// own reading of the stored form gives, in zones whose clocks jump: the same moments with the
// same offsets, a moment the zone skips and every other text kept as text, a day alone at its
// midnight.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

#include "db_fixture.h"
#include "platform/db/recordset.h"

namespace {

// The reading the layer did before it read the stored form by hand.
QVariant qtReading(const QString& text)
{
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    if (when.isValid())
        return QVariant(when);
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant(text);
}

// Everything a reader of the value could tell apart.
std::string described(const QVariant& value)
{
    if (value.typeId() != QMetaType::QDateTime)
        return std::string("text ") + value.toString().toStdString();
    const QDateTime when = value.toDateTime();
    return QStringLiteral("moment %1 valid %2 timing %3 epoch %4 offset %5 dst %6 iso %7")
        .arg(when.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss.zzz")))
        .arg(when.isValid())
        .arg(int(when.timeSpec()))
        .arg(when.toMSecsSinceEpoch())
        .arg(when.offsetFromUtc())
        .arg(when.isDaylightTime())
        .arg(value.toString())
        .toStdString();
}

// Runs under the zone TZ names, as the C library and Qt's local time read it; announced to
// the C library by tzset, or only set, as a program that changes TZ may leave it.
class Zone
{
public:
    explicit Zone(const char* name, bool announced = true) : m_before(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", name);
        if (announced)
            tzset();
    }
    ~Zone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

private:
    QByteArray m_before;
    bool m_had;
};

QStringList storedTexts()
{
    QStringList texts = {
        // The stored form, a day alone, the ends of the calendar and of 32-bit clocks.
        QStringLiteral("2024/05/01 10:20:30"), QStringLiteral("2024/05/01"), QStringLiteral("2024/02/29 23:59:59"),
        QStringLiteral("0001/01/01 00:00:00"), QStringLiteral("0099/12/31 12:00:00"), QStringLiteral("1800/06/15 08:00:00"),
        QStringLiteral("1901/12/13 20:45:52"), QStringLiteral("1970/01/01 00:00:00"), QStringLiteral("2038/01/19 03:14:08"),
        QStringLiteral("2100/07/04 18:30:00"), QStringLiteral("9999/12/31 23:59:59"), QStringLiteral("9999/12/31"),
        // Europe/Paris: an hour skipped, an hour twice; Sao Paulo: a midnight skipped; Apia: a
        // whole day skipped; Lord Howe: half an hour.
        QStringLiteral("2024/03/31 02:30:00"), QStringLiteral("2024/03/31 03:00:00"), QStringLiteral("2024/10/27 02:30:00"),
        QStringLiteral("2024/10/27 01:59:59"), QStringLiteral("2018/11/04 00:00:00"), QStringLiteral("2018/11/04"),
        QStringLiteral("2018/11/04 00:30:00"), QStringLiteral("2011/12/30 12:00:00"), QStringLiteral("2011/12/30"),
        QStringLiteral("2011/12/29 23:59:59"), QStringLiteral("2024/10/06 02:15:00"), QStringLiteral("2024/04/07 01:45:00"),
        // Not a moment: a date that no calendar holds, a time past the day, other forms,
        // partial values, blanks, other digits.
        QStringLiteral("0000/01/01 00:00:00"), QStringLiteral("0000/01/01"), QStringLiteral("2023/02/29 10:00:00"),
        QStringLiteral("2023/02/29"), QStringLiteral("2024/13/01 00:00:00"), QStringLiteral("2024/05/01 24:00:00"),
        QStringLiteral("2024/05/01 23:59:60"), QStringLiteral("2024/05/01 23:60:00"), QStringLiteral("2024/5/1 1:2:3"),
        QStringLiteral("2024/05/01 10:20:30.5"), QStringLiteral("2024/05/01 10:20"), QStringLiteral(" 2024/05/01 10:20:30"),
        QStringLiteral("2024/05/01 10:20:30 "), QStringLiteral("2024/05/01T10:20:30"), QStringLiteral("2024-05-01 10:20:30"),
        QStringLiteral("2024-05-01"), QStringLiteral("01/05/2024"), QStringLiteral("2024/05"), QStringLiteral("2024"),
        QStringLiteral("10:20:30"), QStringLiteral("-044/03/15 12:00:00"), QStringLiteral("+2024/05/01 10:20:30"),
        QStringLiteral("12024/05/01 10:20:30"), QString::fromUtf16(u"\u0662\u0660\u0662\u0664/05/01 10:20:30"),
        QString::fromUtf16(u"2024/05/01 10:20:3\uFF10"), QStringLiteral("printemps 2024"),
    };
    // Every quarter of an hour around the changes of the clocks in Paris.
    for (const QDate day : {QDate(2024, 3, 30), QDate(2024, 3, 31), QDate(2024, 10, 26), QDate(2024, 10, 27)})
        for (int minutes = 0; minutes < 24 * 60; minutes += 15)
            texts << QDateTime(day, QTime(0, 0).addSecs(minutes * 60), Qt::UTC).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    return texts;
}

class DateValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_base = db::CreateDatabase(m_folder.file(QStringLiteral("dates.obx")));
        dbtest::makeTable(*m_base, QStringLiteral("Relevés"),
                          {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Quand"), db::dbDate}});
        db::RecordsetPtr rows = m_base->OpenRecordset(QStringLiteral("Relevés"), db::dbOpenTable);
        for (const QString& text : m_texts) {
            rows->AddNew();
            rows->Fields(QStringLiteral("Quand")).setValue(text);
            rows->Update();
        }
        rows->Close();
    }

    // The column read back in the rows' order, each value as a reader sees it.
    std::vector<std::string> read(int type)
    {
        std::vector<std::string> values;
        db::RecordsetPtr rows = type == db::dbOpenTable
            ? m_base->OpenRecordset(QStringLiteral("Relevés"), db::dbOpenTable)
            : m_base->OpenRecordset(QStringLiteral("SELECT Quand FROM Relevés ORDER BY ID"), db::dbOpenDynaset);
        for (; !rows->IsEOF(); rows->MoveNext())
            values.push_back(described(rows->Fields(QStringLiteral("Quand")).Value()));
        rows->Close();
        return values;
    }

    support::TempFolder m_folder;
    db::DatabasePtr m_base;
    const QStringList m_texts = storedTexts();
};

TEST_F(DateValues, ReadAsQtReadsTheStoredFormInZonesWhoseClocksJump)
{
    for (const char* zone : {"UTC", "Europe/Paris", "America/Sao_Paulo", "Pacific/Apia", "Australia/Lord_Howe"}) {
        SCOPED_TRACE(zone);
        const Zone local(zone);
        std::vector<std::string> expected;
        for (const QString& text : m_texts)
            expected.push_back(described(qtReading(text)));
        // Twice: a moment read again is the same moment.
        for (int pass = 0; pass < 2; ++pass) {
            for (const int type : {int(db::dbOpenTable), int(db::dbOpenDynaset)}) {
                const std::vector<std::string> values = read(type);
                ASSERT_EQ(values.size(), expected.size());
                for (size_t i = 0; i < values.size(); ++i)
                    EXPECT_EQ(values[i], expected[i]) << m_texts[qsizetype(i)].toStdString();
            }
        }
    }
}

TEST_F(DateValues, ReadAsQtReadsThemAfterTheZoneChangesWithoutTzset)
{
    // The C library last read UTC; Paris is only set. The first moment read there is one the
    // clock skips, or one it shows twice.
    for (const QString& text : {QStringLiteral("2024/03/31 02:30:00"), QStringLiteral("2024/10/27 02:30:00")}) {
        SCOPED_TRACE(text.toStdString());
        const Zone utc("UTC");
        read(db::dbOpenDynaset);
        const Zone paris("Europe/Paris", false);
        db::RecordsetPtr rows = m_base->OpenRecordset(
            QStringLiteral("SELECT Quand FROM Relevés WHERE ID = %1").arg(m_texts.indexOf(text) + 1), db::dbOpenDynaset);
        ASSERT_FALSE(rows->IsEOF());
        const std::string value = described(rows->Fields(0).Value());
        rows->Close();
        EXPECT_EQ(value, described(qtReading(text)));
    }
}

} // namespace
