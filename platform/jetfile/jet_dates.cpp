#include "platform/jetfile/jet_dates.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace jetfile {

namespace {

// 1 January 100 and 31 December 9999 at 23:59:59, the range the Jet engine keeps.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.0 + 86399.0 / 86400.0;

} // namespace

QString jetDateText(double days)
{
    if (!std::isfinite(days) || days < kFirstDay - 0.5 / 86400 || days > kLastDay + 0.5 / 86400)
        return QString();
    const double whole = std::trunc(days);
    const auto seconds = qint64(std::llround(std::fabs(days - whole) * 86400.0));
    // UTC has no clock changes, so every time of every day exists.
    const QDateTime midnight(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0), Qt::UTC);
    return midnight.addSecs(seconds).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

} // namespace jetfile
