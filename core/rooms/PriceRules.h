#pragma once
// Prices by the time of day: a room may have rules (days of the week, a time
// range within the day, a price per hour) that price the hours of a task
// charged by the hour; an hour no rule covers costs the room's own price.
// Without rules a fee is what it always was.
#include "core/data/SaveResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace velbrisk {

class Query;

struct PriceRule {
    int index = 0;  // 0 for a new rule
    int room = 0;   // the room's RoomIndex
    // Days of the week, Monday 1 to Sunday 7, as digits ("67": the weekend);
    // all seven: every day.
    QString days = QStringLiteral("1234567");
    QTime begin;  // the range [begin, end) within the day
    QTime end;    // 00:00 as the end: to midnight
    double price = 0;

    bool onDay(int dayOfWeek) const { return days.contains(QChar(u'0' + dayOfWeek)); }
    // Whether the rule prices an hour starting at `start`.
    bool covers(const QDateTime& start) const;
    // "每天 18:00-22:00", "周六、周日 09:00-12:00".
    QString describe() const;
};

// "每天", "周一至周五", "周六、周日"...
QString daysText(const QString& days);

// A run of hours charged at one price.
struct FeeLine {
    QDateTime from;  // start of the first hour
    QDateTime to;    // end of the last hour
    int hours = 0;
    double price = 0;
    double sum() const { return hours * price; }
    // "18:00-21:00 3小时×60元"
    QString text() const;
    // "18:00-21:00"
    QString span() const;
};

struct TimedFee {
    double fee = 0;
    QList<FeeLine> lines;  // empty when no rule priced any hour
    // The lines as the room window and the ticket show them, one a line.
    QString breakdown() const;
};

// Every begun hour of the task from its begin (the earlier of the two
// moments) at the rule in force at the hour's start, else `roomPrice`.
TimedFee hourlyFee(const QList<PriceRule>& rules, double roomPrice, const QDateTime& begin, const QDateTime& end);

// ---- the rules of a room

// The room's rules, by their start in the day. Throws DbError.
QList<PriceRule> loadPriceRules(Query& q, int roomIndex);
// "确定" of the rule window: days chosen, a range that begins before it ends
// (an end of 00:00 is midnight), a price that is an amount, and no other rule
// of the room on one of its days over its range ("该时段与……重叠"). Saves a
// new rule (rule.index 0) or changes one; `newIndex` gets the key.
SaveResult savePriceRule(Query& q, const PriceRule& rule, const QString& priceText, int* newIndex = nullptr);
SaveResult deletePriceRule(Query& q, int ruleIndex);

// ---- a bill's lines

// Writes the fee lines of bill `billIndex` (inside the caller's transaction).
void writeFeeLines(Query& q, int billIndex, const QList<FeeLine>& lines);
// The lines kept with a bill, as "18:00-21:00 3小时×60元", one a line; empty
// for a bill charged at one price. Throws DbError.
QString billFeeLines(Query& q, int billIndex);

}  // namespace velbrisk
