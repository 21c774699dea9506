/*
 * Converts points in time to and from the one text form kept in the data file, and to display
 * text. readStoredDate is the fast path for that exact 19-character form, and it checks the
 * separators and digit positions itself before building any Qt object. fromStoredDate tries that
 * path first, then Qt's own parser with the same format, then parseLooseDate. parseLooseDate
 * accepts year-first and month-first forms, with an optional time.
 */
#include "core/data/DateText.h"

#include <QRegularExpression>

namespace velbrisk {

QString toStoredDate(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString toStoredDate(const QDate& d)
{
    // Midnight is appended so a date alone has the same 19-character form as a date and time, and
    // compares equal to it as text.
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

namespace {

// The digits text[from, from + n) as a number, or -1.
int digitsAt(const QString& text, int from, int n)
{
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

}  // namespace

bool readStoredDate(const QString& text, QDate* date, QTime* time)
{
    // "yyyy-MM-dd HH:mm:ss": lists read one a row.
    if (text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u' ' || text.at(13) != u':'
        || text.at(16) != u':')
        return false;
    // A year with a non-digit gives -1. QDate accepts -1 as a valid year, so the year needs the
    // explicit check below; a bad month, day or time field fails QDate or QTime validity instead.
    const int year = digitsAt(text, 0, 4);
    *date = QDate(year, digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    *time = QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    return year >= 0 && date->isValid() && time->isValid();
}

std::optional<QDateTime> fromStoredDate(const QString& text)
{
    if (text.size() == 19) {
        QDate d;
        QTime t;
        if (readStoredDate(text, &d, &t)) {
            const QDateTime dt(d, t);
            if (dt.isValid())
                return dt;
        }
        // This is reached when the hand reading fails or the QDateTime it built is not valid.
        const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return dt;
    }
    return parseLooseDate(text);
}

std::optional<QDateTime> parseLooseDate(const QString& text)
{
    static const QRegularExpression yearFirst(QStringLiteral(
        R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression monthFirst(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch match = yearFirst.match(text);
    if (match.hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    } else {
        match = monthFirst.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        // Month first, as in "1/5/2026": m=1, d=5, y=2026.
        m = match.captured(1).toInt();
        d = match.captured(2).toInt();
        y = match.captured(3).toInt();
    }
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0, 0);
    // Without a time part the result is midnight. With one, missing seconds count as 0, so
    // "2026-1-5 0:00" gives 00:00:00.
    if (!match.captured(4).isEmpty()) {
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

QString dateDisplayText(const QDateTime& dt)
{
    // The ISO forms: the same texts as "yyyy-MM-dd" and "HH:mm:ss" for the
    // years 1 to 9999, without parsing a format a row.
    const QDate d = dt.date();
    // The ISO forms match the format strings only for years 1 to 9999, so other years go through
    // the format strings. Example: 2026-01-05 00:00 shows as "2026-01-05".
    if (d.year() < 1 || d.year() > 9999)
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd")) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.time() == QTime(0, 0))
        return d.toString(Qt::ISODate);
    return d.toString(Qt::ISODate) + QLatin1Char(' ') + dt.time().toString(Qt::ISODate);
}

}  // namespace velbrisk
