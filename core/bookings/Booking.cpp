/*
 * Handles room bookings: warns when a span meets other bookings or a running timed task, writes
 * and deletes bookings while moving the room between free and booked, marks bookings per room as
 * hour and day bitmasks for a calendar, and quotes a booking's price. Moment compares plain date
 * and time parts; touches, hoursOf and daysOf clip a span to one day or one month, and
 * calendarMarks ORs the clipped spans into each room's marks, plus the spans its bookings share.
 * saveBooking and deleteBooking write through dm.ADOQueryTemp and emit roomsChanged only once the
 * write is saved.
 */
#include "core/bookings/Booking.h"

#include "core/rooms/PriceRules.h"

#include "core/data/DateText.h"
#include "core/data/JetSql.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "core/rooms/RoomFee.h"

namespace velbrisk {

namespace {

// The room turns `to` when it is `from`; any other state stays.
void moveRoomState(Query& q, int roomIndex, const QString& from, const QString& to)
{
    // Leaves the query open on the room's row; a missing room changes nothing.
    q.setSql(QStringLiteral("Select * From Room Where RoomIndex = ") + QString::number(roomIndex));
    q.open();
    if (!q.eof() && q.str(QStringLiteral("RoomState")) == from) {
        q.edit();
        q.setValue(QStringLiteral("RoomState"), to);
        q.post();
    }
}

}  // namespace

// Empty `question` means no conflict; a failed read returns before any question is set.
SaveResult overlapQuestion(Query& q, const OverlapCheck& c, QString* question)
{
    question->clear();
    QStringList with;
    const SaveResult r = attempt(q, [&] {
        QueryLease lease(q);
        // Spans that meet only at an end do not overlap, since both comparisons are strict; the
        // booking being edited is left out.
        lease.open(QStringLiteral("Select * From Book Where (BookIndex > 1) And (BookIndex <> %1) And (BookRoom = %2) "
                                  "And (BookBeginTime < %3) And (BookEndTime > %4) Order By BookBeginTime")
                       .arg(c.exceptBooking)
                       .arg(quoted(c.room), jetDateTime(c.end), jetDateTime(c.begin)));
        for (q.first(); !q.eof(); q.next()) {
            const QString remark = q.str(QStringLiteral("BookRemark")).trimmed();
            // A booking whose remark holds the customer's name is not counted as a conflict.
            if (!c.customer.trimmed().isEmpty() && remark.contains(c.customer.trimmed()))
                continue;
            QString span = q.dateTime(QStringLiteral("BookBeginTime")).toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" 至 ")
                           + q.dateTime(QStringLiteral("BookEndTime")).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            if (!remark.isEmpty())
                span += QStringLiteral("（%1）").arg(remark.section(QLatin1Char('\n'), 0, 0).left(20));
            with << span;
        }
        return SaveResult::done();
    }, words::dbOpenFailed());
    if (!r.saved)
        return r;
    QString task;
    if (c.withTask) {
        const SaveResult t = attempt(q, [&] {
            QueryLease lease(q);
            lease.open(QStringLiteral("Select * From Room Where RoomName = ") + quoted(c.room));
            // A running task counts only when its begin to end overlaps the asked span, by the
            // same strict comparisons.
            if (!q.eof() && words::taskRunning(q.str(QStringLiteral("RoomState"))) && q.dateTime(QStringLiteral("RoomBeginTime")) < c.end
                && q.dateTime(QStringLiteral("RoomEndTime")) > c.begin)
                task = q.dateTime(QStringLiteral("RoomEndTime")).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            return SaveResult::done();
        }, words::dbOpenFailed());
        if (!t.saved)
            return t;
    }
    // Bookings are named before a running task; only one of the two questions is ever asked.
    if (!with.isEmpty())
        *question = QStringLiteral("该时段与%1的预订重叠，仍要%2吗？").arg(with.join(QStringLiteral("、")), c.action);
    else if (!task.isEmpty())
        *question = QStringLiteral("该时段与正在进行的计时（至 %1）重叠，仍要%2吗？").arg(task, c.action);
    return SaveResult::done();
}

QString bookingLength(const QDateTime& begin, const QDateTime& end)
{
    return lengthText(roundedSeconds(begin, end));
}

SaveResult saveBooking(TShareDataModule& dm, const BookingInput& in)
{
    // An end equal to the begin is accepted.
    if (in.end < in.begin)
        return SaveResult::refused(QStringLiteral("结束时间 不得小于 开始时间"));
    Query& q = dm.ADOQueryTemp;
    const SaveResult r = writeAll(q, [&] {
        if (in.isNew) {
            q.setSql(QStringLiteral("Select * From Book"));
            q.open();
            q.insert();
        } else {
            q.setSql(QStringLiteral("Select * From Book Where BookIndex = ") + QString::number(in.editIndex));
            q.open();
            if (q.eof())
                return SaveResult::done();  // gone meanwhile: nothing to change
            q.edit();
        }
        q.setValue(QStringLiteral("BookRoom"), in.room);
        q.setValue(QStringLiteral("BookBeginTime"), in.begin);
        q.setValue(QStringLiteral("BookEndTime"), in.end);
        q.setValue(QStringLiteral("BookUseTime"), bookingLength(in.begin, in.end));
        q.setValue(QStringLiteral("BookRemark"), in.remark);
        q.post();
        // Only a new booking with a room key moves its room, and only from free to booked.
        if (in.isNew && in.roomIndex > 0)
            moveRoomState(q, in.roomIndex, words::roomFree(), words::roomBooked());
        return SaveResult::done();
    }, QStringLiteral("数据库打开失败："));
    if (r.saved)
        emit dm.changes.roomsChanged();
    return r;
}

SaveResult deleteBooking(TShareDataModule& dm, int bookIndex, int roomIndex, const QString& roomName)
{
    Query& q = dm.ADOQueryTemp;
    const SaveResult r = writeAll(q, [&] {
        q.setSql(QStringLiteral("Delete * From Book Where BookIndex = ") + QString::number(bookIndex));
        q.execSql();
        q.setSql(QStringLiteral("Select * From Book Where BookRoom = ") + quoted(roomName));
        q.open();
        // The room goes back to free only when no booking names it any more, and only if it is
        // still booked.
        if (q.isEmpty())
            moveRoomState(q, roomIndex, words::roomBooked(), words::roomFree());
        return SaveResult::done();
    }, QStringLiteral("数据库打开失败："));
    if (r.saved)
        emit dm.changes.roomsChanged();
    return r;
}

namespace {

// A moment as its date and time of day, compared without time zone work.
struct Moment {
    QDate date;
    QTime time;
    bool operator<(const Moment& o) const { return date < o.date || (date == o.date && time < o.time); }
};

Moment momentOf(const QDateTime& dt) { return {dt.date(), dt.time()}; }

Moment secondBefore(const Moment& m)
{
    // Midnight steps back into the day before: day D at 0:00 becomes day D-1 at 23:59:59.
    return m.time == QTime(0, 0) ? Moment{m.date.addDays(-1), QTime(23, 59, 59)} : Moment{m.date, m.time.addSecs(-1)};
}

// The booking touches the days from `first` to `last`: it begins by 23:59:59
// of the last and ends at 0:00:01 of the first or later.
bool touches(const Moment& begin, const Moment& end, const QDate& first, const QDate& last)
{
    const bool backwards = end < begin;
    // A backwards span touches nothing; a booking ending exactly at 0:00 of `first` does not touch
    // it, since it must reach 0:00:01.
    return !backwards && !(Moment{last, QTime(23, 59, 59)} < begin) && !(end < Moment{first, QTime(0, 0, 1)});
}

Span hoursOf(const Moment& begin, const Moment& end, const QDate& day)
{
    if (!touches(begin, end, day, day))
        return {};
    // Clipped to the day's hours: begun the day before at 20:00 and ending on the day at 10:30, it
    // gives hours 0 to 10.
    return {begin.date < day ? 0 : begin.time.hour(), end.date > day ? 23 : end.time.hour()};
}

// The days from `first` to `last`, the first and last of a month.
Span daysOf(const Moment& begin, const Moment& end, const QDate& first, const QDate& last)
{
    if (!touches(begin, end, first, last))
        return {};
    // Clipped to the month's days: begun on the 28th of the month before and ending on the 3rd, it
    // gives days 1 to 3.
    return {begin.date < first ? 1 : begin.date.day(), end.date > last ? last.day() : end.date.day()};
}

QDate firstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }
QDate lastOfMonth(const QDate& day) { return QDate(day.year(), day.month(), day.daysInMonth()); }

}  // namespace

Span bookedHours(const QDateTime& begin, const QDateTime& end, const QDate& day)
{
    return hoursOf(momentOf(begin), momentOf(end), day);
}

Span bookedDays(const QDateTime& begin, const QDateTime& end, const QDate& day)
{
    return daysOf(momentOf(begin), momentOf(end), firstOfMonth(day), lastOfMonth(day));
}

CalendarMarks calendarMarks(Query& q, const QDate& day)
{
    // The query is a coarse filter over the month; touches decides exactly for each booking.
    const QDate first = firstOfMonth(day), last = lastOfMonth(day);
    // Every booking that touches the month (the day is inside it): its room
    // and span are all the marks need.
    q.setSql(QStringLiteral("Select BookRoom, BookBeginTime, BookEndTime From Book "
                            "Where (BookIndex > 1) And (BookBeginTime < %1) And (BookEndTime >= %2)")
                 .arg(jetDate(first.addMonths(1)), jetDateTime(QDateTime(first, QTime(0, 0, 1)))));
    q.open();
    const int roomCol = q.fieldIndex(QStringLiteral("BookRoom"));
    const int beginCol = q.fieldIndex(QStringLiteral("BookBeginTime"));
    const int endCol = q.fieldIndex(QStringLiteral("BookEndTime"));
    // The stored texts read as plain dates and times: the marks compare
    // dates and hours only, so no time zone work is done per booking.
    auto moment = [&](int col) {
        // The faster stored-text reading is tried first, then fromStoredDate; if both fail the
        // Moment keeps a null date.
        const QString t = q.valueAt(q.recNo(), col).toString();
        Moment m;
        if (!readStoredDate(t, &m.date, &m.time))
            if (const std::optional<QDateTime> dt = fromStoredDate(t))
                m = momentOf(*dt);
        return m;
    };
    auto bits = [](const Span& s) {
        quint32 b = 0;
        // Bit i for each hour or day of the span; hours 0 to 23 and days 1 to 31 fit in 32 bits.
        for (int i = s.first; i <= s.last; ++i)
            b |= 1u << i;
        return b;
    };
    // A room's marks and the spans of its bookings so far.
    struct Room {
        RoomMarks marks;
        QList<std::pair<Moment, Moment>> spans;
    };
    std::unordered_map<QString, Room, RoomNameHash> rooms;
    rooms.reserve(64);
    for (; !q.eof(); q.next()) {
        // Rooms are keyed by the booking's room text, so a room without bookings in the month gets
        // no marks.
        Room& r = rooms[q.valueAt(q.recNo(), roomCol).toString()];
        const Moment b = moment(beginCol), e = moment(endCol);
        r.marks.hours |= bits(hoursOf(b, e, day));
        r.marks.days |= bits(daysOf(b, e, first, last));
        // Where this booking meets an earlier one of the room: their common
        // span, to its last second shared (an overlap ending on the hour marks
        // no hour past it).
        for (const auto& [ob, oe] : std::as_const(r.spans))
            if (b < oe && ob < e) {
                const Moment from = std::max(b, ob), to = secondBefore(std::min(e, oe));
                r.marks.overlapHours |= bits(hoursOf(from, to, day));
                r.marks.overlapDays |= bits(daysOf(from, to, first, last));
            }
        r.spans.append({b, e});
    }
    q.close();
    CalendarMarks marks;
    marks.reserve(rooms.size());
    // Only the marks leave; the spans served the overlap checks.
    for (const auto& [room, r] : rooms)
        marks.emplace(room, r.marks);
    return marks;
}

// Empty when no room has that name; a room not charged by the hour shows its price with "（计次收费）",
// a timed room the fee from its price rules with the fee lines in parentheses.
QString bookingPrice(Query& q, const QString& room, const QDateTime& begin, const QDateTime& end)
{
    int index = 0;
    QString type;
    double price = 0;
    {
        QueryLease lease(q);
        if (lease.open(QStringLiteral("Select * From Room Where (RoomIndex > 1) And (RoomName = %1)").arg(quoted(room))).eof())
            return QString();
        index = int(q.integer(QStringLiteral("RoomIndex")));
        type = q.str(QStringLiteral("RoomType"));
        price = q.num(QStringLiteral("RoomPrice"));
    }
    if (type != words::byHour())
        return money2(price) + QStringLiteral(" 元（计次收费）");
    const TimedFee fee = hourlyFee(loadPriceRules(q, index), price, begin, end);
    QStringList lines;
    for (const FeeLine& l : fee.lines)
        lines << l.text();
    return money2(fee.fee) + QStringLiteral(" 元") + (lines.isEmpty() ? QString() : QStringLiteral("（%1）").arg(lines.join(QStringLiteral("，"))));
}

}  // namespace velbrisk
