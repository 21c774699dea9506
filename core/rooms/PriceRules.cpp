/*
 * Prices the hours of a timed task by a room's time-of-day rules, and stores the rules and a
 * bill's fee lines. loadPriceRules reads RoomPriceRule and drops rows whose times do not parse.
 * hourlyFee prices each charged hour at the first covering rule, or else at the room's price, and
 * merges neighbouring hours of equal price into FeeLine runs. savePriceRule checks days, range and
 * amount text before writeAll, then refuses any overlap with the room's other rules. Times are
 * stored as "HH:mm" text, with a midnight end written "24:00"; parseClock maps that back to 00:00.
 */
#include "core/rooms/PriceRules.h"

#include "core/data/JetSql.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/rooms/RoomFee.h"

#include <QStringList>
#include <algorithm>

namespace velbrisk {

namespace {

// Indexed by dayOfWeek minus one, Monday first, matching the digits 1 to 7 in PriceRule::days.
const char* const kDayNames[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

// Minutes of the day; an end of 00:00 is midnight, the day's 1440th.
int startMinute(const QTime& t) { return t.hour() * 60 + t.minute(); }
// For example, 18:00-00:00 becomes minutes 1080 to 1440. An hour starting at 23:00 is then
// covered, while a begin of 00:00 stays at 0.
int endMinute(const QTime& t) { return t == QTime(0, 0) ? 24 * 60 : startMinute(t); }

QString clock(const QTime& t, bool isEnd)
{
    return isEnd && t == QTime(0, 0) ? QStringLiteral("24:00") : t.toString(QStringLiteral("HH:mm"));
}

QTime parseClock(const QString& text)
{
    // QTime cannot hold 24:00, so it becomes 00:00, which endMinute reads as 1440.
    if (text == QLatin1String("24:00"))
        return QTime(0, 0);
    return QTime::fromString(text, QStringLiteral("HH:mm"));
}

}  // namespace

bool PriceRule::covers(const QDateTime& start) const
{
    // The day is taken from the hour's start. An hour from 23:30 Monday is priced by Monday's
    // rules even though it ends on Tuesday.
    if (!onDay(start.date().dayOfWeek()))
        return false;
    const int m = startMinute(start.time());
    // The range is half-open. For 18:00-22:00, an hour starting at 21:59 (1319) is covered, but
    // one starting at 22:00 (1320) is not.
    return m >= startMinute(begin) && m < endMinute(end);
}

QString daysText(const QString& days)
{
    QList<int> on;
    // Characters other than 1 to 7 are ignored, and a repeated digit counts once. Empty days text
    // gives an empty string.
    for (int d = 1; d <= 7; ++d)
        if (days.contains(QChar(u'0' + d)))
            on << d;
    if (on.size() == 7)
        return QStringLiteral("每天");
    QStringList parts;
    for (qsizetype i = 0; i < on.size();) {
        qsizetype j = i;
        while (j + 1 < on.size() && on[j + 1] == on[j] + 1)
            ++j;
        // Runs of three or more days become a range, so "12345" gives 周一至周五. Shorter runs are
        // listed one by one, so "67" gives 周六、周日. Sunday and Monday are never joined.
        if (j - i >= 2)
            parts << QString::fromUtf8(kDayNames[on[i] - 1]) + QStringLiteral("至") + QString::fromUtf8(kDayNames[on[j] - 1]);
        else
            for (qsizetype k = i; k <= j; ++k)
                parts << QString::fromUtf8(kDayNames[on[k] - 1]);
        i = j + 1;
    }
    return parts.join(QStringLiteral("、"));
}

QString PriceRule::describe() const
{
    return QStringLiteral("%1 %2-%3").arg(daysText(days), clock(begin, false), clock(end, true));
}

QString FeeLine::span() const
{
    return from.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + to.toString(QStringLiteral("HH:mm"));
}

QString FeeLine::text() const
{
    return QStringLiteral("%1 %2小时×%3元").arg(span()).arg(hours).arg(FormatRounded(price));
}

QString TimedFee::breakdown() const
{
    QStringList out;
    for (const FeeLine& l : lines)
        out << l.text();
    return out.join(QLatin1Char('\n'));
}

TimedFee hourlyFee(const QList<PriceRule>& rules, double roomPrice, const QDateTime& begin, const QDateTime& end)
{
    // The argument order does not matter. The count comes from the absolute length, and hours
    // start from the earlier moment.
    const QDateTime from = std::min(begin, end);
    const qint64 hours = hoursCharged(roundedSeconds(begin, end));
    TimedFee f;
    bool ruled = false;
    // For example, take 17:30 to 19:10 with room price 40 and a rule 18:00-22:00 at 60. The 6000
    // seconds give 2 hours, starting 17:30 (40) and 18:30 (60). That makes two lines and a fee of
    // 100.
    for (qint64 k = 0; k < hours; ++k) {
        const QDateTime start = from.addSecs(3600 * k);
        double price = roomPrice;
        // The first covering rule in list order wins; loadPriceRules orders by RuleBegin, then
        // RuleIndex.
        for (const PriceRule& r : rules)
            if (r.covers(start)) {
                price = r.price;
                ruled = true;
                break;
            }
        // Merging goes by price alone. An adjacent rule hour and room-price hour at the same price
        // join one line.
        if (!f.lines.isEmpty() && f.lines.back().price == price) {
            f.lines.back().to = start.addSecs(3600);
            ++f.lines.back().hours;
        } else {
            f.lines.append({start, start.addSecs(3600), 1, price});
        }
    }
    // Each run at its price, as a fee without rules is the hours at the price.
    for (const FeeLine& l : f.lines)
        f.fee += double(l.hours) * l.price;
    // The fee is kept even when the lines are cleared. Zero hours gives no lines and a fee of 0.
    if (!ruled)
        f.lines.clear();
    return f;
}

QList<PriceRule> loadPriceRules(Query& q, int roomIndex)
{
    QList<PriceRule> rules;
    QueryLease lease(q);
    // RuleBegin is zero-padded "HH:mm" text, so text order matches time order.
    lease.open(QStringLiteral("Select * From RoomPriceRule Where RuleRoom = %1 Order By RuleBegin, RuleIndex").arg(roomIndex));
    for (; !q.eof(); q.next()) {
        PriceRule r;
        r.index = int(q.integer(QStringLiteral("RuleIndex")));
        r.room = roomIndex;
        r.days = q.str(QStringLiteral("RuleDays"));
        r.begin = parseClock(q.str(QStringLiteral("RuleBegin")));
        r.end = parseClock(q.str(QStringLiteral("RuleEnd")));
        r.price = q.num(QStringLiteral("RulePrice"));
        // Rows with unparsable times are skipped silently. They then price no hour and take no
        // part in savePriceRule's overlap check.
        if (r.begin.isValid() && r.end.isValid())
            rules << r;
    }
    return rules;
}

SaveResult savePriceRule(Query& q, const PriceRule& rule, const QString& priceText, int* newIndex)
{
    QString days;
    // The stored days are rebuilt from onDay in ascending order, so "76x7" is saved as "67".
    for (int d = 1; d <= 7; ++d)
        if (rule.onDay(d))
            days += QChar(u'0' + d);
    if (days.isEmpty())
        return SaveResult::refused(QStringLiteral("请至少选择一天"), QStringLiteral("Days"));
    // 22:00-00:00 passes (1320 < 1440), and 00:00-00:00 passes as the whole day. 22:00-18:00 is
    // refused.
    if (!rule.begin.isValid() || !rule.end.isValid() || startMinute(rule.begin) >= endMinute(rule.end))
        return SaveResult::refused(QStringLiteral("时段的结束时间必须晚于开始时间"), QStringLiteral("End"));
    // Amount checks happen before writeAll, so bad input never reaches the database.
    if (!IsValidAmountText(priceText))
        return SaveResult::refused(QStringLiteral("金额格式有误，请重新输入"), QStringLiteral("Price"));
    if (amountTooLarge(priceText))
        return SaveResult::refused(QStringLiteral("金额过大：小数点前最多只能有12位数字"), QStringLiteral("Price"));
    PriceRule r = rule;
    r.days = days;
    r.price = TextToAmount(priceText);
    return writeAll(
        q,
        [&] {
            // Ranges overlap when each starts before the other ends. 18:00-22:00 and 22:00-24:00
            // only touch, so they may share a day. The rule being edited is skipped by its own
            // index.
            for (const PriceRule& other : loadPriceRules(q, r.room)) {
                if (other.index == r.index)
                    continue;
                bool shareDay = false;
                for (int d = 1; d <= 7; ++d)
                    shareDay = shareDay || (r.onDay(d) && other.onDay(d));
                if (shareDay && startMinute(r.begin) < endMinute(other.end) && startMinute(other.begin) < endMinute(r.end))
                    return SaveResult::refused(
                        QStringLiteral("该时段与已有的时段价格“%1”重叠，请重新设置").arg(other.describe()), QStringLiteral("Begin"));
            }
            QueryLease lease(q);
            if (r.index > 0) {
                if (lease.open(QStringLiteral("Select * From RoomPriceRule Where RuleIndex = %1").arg(r.index)).eof())
                    return SaveResult::refused(QStringLiteral("该时段价格已被删除"));
                q.edit();
            } else {
                lease.open(QStringLiteral("Select * From RoomPriceRule"));
                q.insert();
                // RuleRoom is written only on insert, so editing a rule never moves it to another
                // room.
                q.setValue(QStringLiteral("RuleRoom"), r.room);
            }
            q.setValue(QStringLiteral("RuleDays"), r.days);
            // The end goes through clock(…, true), so a midnight end is stored as "24:00" and read
            // back by parseClock.
            q.setValue(QStringLiteral("RuleBegin"), clock(r.begin, false));
            q.setValue(QStringLiteral("RuleEnd"), clock(r.end, true));
            q.setValue(QStringLiteral("RulePrice"), r.price);
            q.post();
            // RuleIndex is read from the row just posted. For an edit, that is r.index.
            if (newIndex)
                *newIndex = int(q.integer(QStringLiteral("RuleIndex")));
            return SaveResult::done(r.index > 0 ? QStringLiteral("时段价格修改成功") : QStringLiteral("时段价格新增成功"));
        },
        QStringLiteral("时段价格没有保存："));
}

SaveResult deletePriceRule(Query& q, int ruleIndex)
{
    return writeAll(q, [&] {
        // There is no existence check; deleting an unknown index still returns done.
        q.setSql(QStringLiteral("Delete * From RoomPriceRule Where RuleIndex = %1").arg(ruleIndex));
        q.execSql();
        return SaveResult::done();
    });
}

void writeFeeLines(Query& q, int billIndex, const QList<FeeLine>& lines)
{
    // hourlyFee clears its lines when no rule applied, so a single-price bill gets no BillFeeLine
    // rows.
    if (lines.isEmpty())
        return;
    QueryLease lease(q);
    lease.open(QStringLiteral("Select * From BillFeeLine"));
    // Each line stores only the "HH:mm" span without dates, its hours, its price and hours × price
    // as the sum.
    for (const FeeLine& l : lines) {
        q.insert();
        q.setValue(QStringLiteral("FeeLineBill"), billIndex);
        q.setValue(QStringLiteral("FeeLineSpan"), l.span());
        q.setValue(QStringLiteral("FeeLineHours"), l.hours);
        q.setValue(QStringLiteral("FeeLinePrice"), l.price);
        q.setValue(QStringLiteral("FeeLineSum"), l.sum());
        q.post();
    }
}

QString billFeeLines(Query& q, int billIndex)
{
    QStringList out;
    QueryLease lease(q);
    // Rebuilds the FeeLine::text layout from the stored columns, in FeeLineIndex order.
    lease.open(QStringLiteral("Select * From BillFeeLine Where FeeLineBill = %1 Order By FeeLineIndex").arg(billIndex));
    for (; !q.eof(); q.next())
        out << QStringLiteral("%1 %2小时×%3元")
                   .arg(q.str(QStringLiteral("FeeLineSpan")))
                   .arg(q.integer(QStringLiteral("FeeLineHours")))
                   .arg(FormatRounded(q.num(QStringLiteral("FeeLinePrice"))));
    return out.join(QLatin1Char('\n'));
}

}  // namespace velbrisk
