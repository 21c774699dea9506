/*
 * Computes a room's fee and formats lengths and prices for the room window. Lengths are whole
 * seconds from roundedSeconds. An hourly room's fee is hoursCharged times the price, and a per-use
 * room's fee is the price once. hms formats the magnitude, and lengthText adds the sign.
 */
#include "core/rooms/RoomFee.h"

#include "core/data/JetFunctions.h"
#include "core/data/PublicFunction.h"
#include "core/data/Words.h"

#include <cmath>

namespace velbrisk {

qint64 roundedSeconds(const QDateTime& from, const QDateTime& to)
{
    const qint64 ms = from.msecsTo(to);
    // The magnitude is rounded, then negated, so 1499 ms gives 1, 1500 ms gives 2, and -1500 ms
    // gives -2.
    return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

static QString hms(qint64 seconds, int hourWidth)
{
    // The sign is dropped here; lengthText puts "- " in front for negative lengths.
    const qint64 s = std::llabs(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, hourWidth, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString lengthText(qint64 seconds)
{
    return (seconds < 0 ? QStringLiteral("- ") : QString()) + hms(seconds, 1);
}

QString clockText(qint64 seconds) { return hms(seconds, 2); }

qint64 hoursCharged(qint64 seconds)
{
    const qint64 s = std::llabs(seconds);
    // For example, 5400 seconds gives 1 + 1 = 2 hours. Negative lengths are charged by their
    // magnitude.
    return s / 3600 + (s % 3600 ? 1 : 0);
}

QString priceLine(double price, const QString& roomType)
{
    return FormatRounded(price)
           + (roomType == words::byHour() ? QStringLiteral(" 元/小时") : QStringLiteral(" 元/次"));
}

double priceOfLine(const QString& line)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    // "20 元/小时" gives 20. A line with no blank is parsed whole, and text that is not an amount
    // gives 0.
    const QString text = blank < 0 ? line : line.left(blank);
    return IsValidAmountText(text) ? TextToAmount(text) : 0;
}

RoomFee computeRoomFee(const QString& roomType, double price, const QDateTime& begin, const QDateTime& end)
{
    RoomFee f;
    f.byHour = roomType == words::byHour();
    // Any type other than the by-hour word is charged per use.
    if (!f.byHour) {
        f.length = QStringLiteral("（计次收费）");
        f.fee = price;
        return f;
    }
    const qint64 length = roundedSeconds(begin, end);
    f.length = lengthText(length);
    f.fee = double(hoursCharged(length)) * price;
    return f;
}

}  // namespace velbrisk
