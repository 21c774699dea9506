#pragma once
// Bookings and the room state "预订" they bring.
#include "core/data/SaveResult.h"

#include <QDateTime>
#include <QString>
#include <string_view>
#include <unordered_map>

namespace velbrisk {

class Query;

class TShareDataModule;

struct BookingInput {
    bool isNew = true;
    int editIndex = 0;   // BookIndex to change when not new
    int roomIndex = 0;   // the room of a new booking (its state turns "预订" when free)
    QString room;
    QDateTime begin;
    QDateTime end;
    QString remark;
};

// "1:00:00", "26:03:04", "- 0:15:00"
QString bookingLength(const QDateTime& begin, const QDateTime& end);

// Saves a booking; a new one and the room's change to "预订" are one
// transaction. A booking gone meanwhile is no refusal: nothing to change.
SaveResult saveBooking(TShareDataModule& dm, const BookingInput& in);

// With "预订重叠" set to "提醒重叠": a span of a room that overlaps another
// of its bookings, or its running task, is asked about before it is kept.
struct OverlapCheck {
    QString room;
    QDateTime begin, end;
    int exceptBooking = 0;  // the booking being changed
    bool withTask = true;   // the room's running task counts (not when starting one)
    QString customer;       // a booking whose remark names this customer is theirs
    QString action = QStringLiteral("保存");  // "仍要保存吗？"
};
// The question, in `question`, empty when nothing overlaps: "该时段与
// 2026-12-11 18:00 至 20:00（张三）的预订重叠，仍要保存吗？". Refused when the
// data file cannot be read.
SaveResult overlapQuestion(Query& q, const OverlapCheck& c, QString* question);

// Deletes a booking; when it was the room's last one, a booked room becomes
// free, in the same transaction.
SaveResult deleteBooking(TShareDataModule& dm, int bookIndex, int roomIndex, const QString& roomName);

// The booking calendar's marks. A booking covers a day when it begins by
// 23:59:59 of the day and ends at 0:00:01 or later; on its first day it is
// marked from its begin hour, on its last day up to its end hour (that hour
// included), whole between. Whole dates are compared, so a booking of more
// than a month is marked on the right days only.
struct Span {
    int first = 0;
    int last = -1;  // inclusive; empty when last < first
};
Span bookedHours(const QDateTime& begin, const QDateTime& end, const QDate& day);
// Days of the month of `day` (1 to the month's own last day).
Span bookedDays(const QDateTime& begin, const QDateTime& end, const QDate& day);

// A room's marks on the day and in its month, one bit each: hours 0 to 23,
// days 1 to 31.
struct RoomMarks {
    quint32 hours = 0, days = 0;
    // The hours and days where two bookings of the room overlap.
    quint32 overlapHours = 0, overlapDays = 0;
};
inline bool marked(quint32 bits, int i) { return i >= 0 && i < 32 && ((bits >> i) & 1u); }
// Room names hashed as their UTF-16 text (hundreds of rooms a month).
struct RoomNameHash {
    size_t operator()(const QString& s) const noexcept
    {
        return std::hash<std::u16string_view>()(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())));
    }
};
// Every booked room's marks, by room name.
using CalendarMarks = std::unordered_map<QString, RoomMarks, RoomNameHash>;
CalendarMarks calendarMarks(Query& q, const QDate& day);

// What the booked span of `room` would cost at its prices now: "120.00 元",
// with the hours by their prices where time-slot prices apply
// ("120.00 元（18:00-20:00 2小时×60元）"), or "15.00 元（计次收费）" for a
// room charged per use. Empty for a room that is not there. Throws DbError.
QString bookingPrice(Query& q, const QString& room, const QDateTime& begin, const QDateTime& end);

}  // namespace velbrisk
