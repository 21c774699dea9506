/*
 * Gathers a cashier's shift figures from the bills, consumption entries, payment parts, money
 * records and record of changes, keeps them as one Handover row, and prints the handover slip from
 * fresh or kept figures. shiftBegin gives the start; shiftFigures reads everything after it up to
 * the end; saveHandover checks the counted cash and inserts the row through writeAll;
 * keptHandoverLines rebuilds a ShiftFigures from a kept row so handoverLines prints the same slip.
 * The per-item consumption and per-method takings are kept as one text through detail() and
 * setDetail(). Every read shares the one Query passed in, each statement closed before the next is
 * set.
 */
#include "core/bills/Handover.h"

#include "core/data/Audit.h"
#include "core/data/JetSql.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/data/Words.h"

#include <cmath>

namespace velbrisk {

namespace {

// The condition every bill query of a shift shares: after `begin` and up to `end` itself, so a
// bill made exactly at a handover's end falls in that shift and not the next; bills keyed 1 or
// lower are left out.
QString billSpan(const QDateTime& begin, const QDateTime& end)
{
    return QStringLiteral("(BillIndex > 1) And (BillCreateTime > %1) And (BillCreateTime <= %2)")
        .arg(jetDateTime(begin), jetDateTime(end));
}

// One figure of a statement's single row.
double single(Query& q, const QString& sql, const QString& field)
{
    // Opens the statement, takes `field` of its first row and closes the query again so the next
    // statement can reuse it; a statement with no rows gives 0.
    q.setSql(sql);
    q.open();
    const double x = q.eof() ? 0 : q.num(field);
    q.close();
    return x;
}

}  // namespace

// Consumption lines first, then takings, each a prefix, a name, a space and the amount, the form
// setDetail splits back.
QString ShiftFigures::detail() const
{
    QStringList lines;
    for (const auto& [item, sum] : consumption)
        lines << QStringLiteral("消费：%1 %2").arg(item, money2(sum));
    for (const auto& [method, sum] : takings)
        lines << QStringLiteral("收款：%1 %2").arg(method, money2(sum));
    return lines.join(QLatin1Char('\n'));
}

void ShiftFigures::setDetail(const QString& text)
{
    consumption.clear();
    takings.clear();
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The amount is what follows the last space and the name lies between the three-character
        // prefix and that space, so a name holding spaces survives: "收款：现金 80.00" gives ("现金",
        // 80.0). A line whose last space sits before the name's start is dropped, and any line not
        // starting "消费：" counts as takings.
        const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
        if (space < 3)
            continue;
        const auto part = qMakePair(line.mid(3, space - 3), line.mid(space + 1).toDouble());
        (line.startsWith(QStringLiteral("消费：")) ? consumption : takings) << part;
    }
}

QDateTime shiftBegin(Query& q, const QString& station, const QDateTime& login)
{
    QueryLease lease(q);
    lease.open(QStringLiteral("Select Max(HandoverEnd) As LastEnd From Handover Where HandoverStation = ") + quoted(station));
    // Max over no rows still yields a row with a null, which turns into an invalid QDateTime, so a
    // workstation with no kept handover starts at the login.
    const QDateTime last = q.eof() || q.isNull(QStringLiteral("LastEnd")) ? QDateTime() : q.dateTime(QStringLiteral("LastEnd"));
    return last.isValid() ? last : login;
}

qint64 lastMoneyKey(Query& q) { return qint64(single(q, QStringLiteral("Select Max(MoneyIndex) As LastMoney From MoneyTable"), QStringLiteral("LastMoney"))); }

ShiftFigures shiftFigures(Query& q, const QString& user, const QString& station, const QDateTime& begin, const QDateTime& end,
                          qint64 firstMoney)
{
    ShiftFigures f;
    f.user = user;
    f.station = station;
    f.begin = begin;
    f.end = end;
    const QString span = billSpan(begin, end);
    QueryLease lease(q);

    // One aggregate row: the count and the rounded room, consumption and total sums of the shift's
    // bills.
    lease.open(QStringLiteral("Select Count(*) As BillCount, Round(Sum(BillRoomCost),2) As RoomSum, Round(Sum(BillOtherCost),2) "
                              "As OtherSum, Round(Sum(BillTotalCost),2) As TotalSum From Bill Where ")
               + span);
    f.bills = int(q.integer(QStringLiteral("BillCount")));
    f.roomCost = q.num(QStringLiteral("RoomSum"));
    f.otherCost = q.num(QStringLiteral("OtherSum"));
    f.total = q.num(QStringLiteral("TotalSum"));
    q.close();
    // Serials are read only when there are bills; ordered by key, the first row holds the first
    // serial and q.last() the last.
    if (f.bills > 0) {
        lease.open(QStringLiteral("Select BillSerial From Bill Where ") + span + QStringLiteral(" Order By BillIndex"));
        f.firstBill = q.str(QStringLiteral("BillSerial"));
        q.last();
        f.lastBill = q.str(QStringLiteral("BillSerial"));
        q.close();
    }

    // The shift's bill keys as a subquery, used for both the consumption entries and the payment
    // parts.
    const QString bills = QStringLiteral("(Select BillIndex From Bill Where ") + span + QStringLiteral(")");
    lease.open(QStringLiteral("Select CostReason, Round(Sum(CostMoney),2) As CostSum From Cost Where CostBill In ") + bills
               + QStringLiteral(" Group By CostReason Order By CostReason"));
    for (q.first(); !q.eof(); q.next())
        f.consumption << qMakePair(q.str(QStringLiteral("CostReason")), q.num(QStringLiteral("CostSum")));
    q.close();

    // Takings: the kept payment parts, and whole bills without parts in the
    // first way of paying (as every bill was paid before there were more).
    QStringList methods;
    lease.open(QStringLiteral("Select PayMethodName From PayMethod Order By PayMethodIndex"));
    for (q.first(); !q.eof(); q.next())
        methods << q.str(QStringLiteral("PayMethodName"));
    q.close();
    // With no ways of paying stored, "现金" stands as the first one.
    const QString first = methods.value(0, QStringLiteral("现金"));
    QList<QPair<QString, double>> parts;
    lease.open(QStringLiteral("Select BillPaymentMethod, Round(Sum(BillPaymentSum),2) As PaySum From BillPayment Where "
                              "BillPaymentBill In ")
               + bills + QStringLiteral(" Group By BillPaymentMethod"));
    for (q.first(); !q.eof(); q.next())
        parts << qMakePair(q.str(QStringLiteral("BillPaymentMethod")), q.num(QStringLiteral("PaySum")));
    q.close();
    // Bills that have no payment parts at all; their whole totals go to the first way of paying.
    const double unsplit = single(q,
                                  QStringLiteral("Select Round(Sum(BillTotalCost),2) As TotalSum From Bill Where ") + span
                                      + QStringLiteral(" And (BillIndex Not In (Select BillPaymentBill From BillPayment))"),
                                  QStringLiteral("TotalSum"));
    // Adds to the entry of that way of paying if it exists, else appends, so the order of the
    // calls fixes the order of the list.
    auto add = [&](const QString& method, double sum) {
        for (auto& t : f.takings)
            if (t.first == method) {
                t.second += sum;
                return;
            }
        f.takings << qMakePair(method, sum);
    };
    // The first way always comes first, even at 0, then the stored ways in their order, then ways
    // no longer stored. With ways 现金 and 微信, unsplit bills of 50 and parts 现金 30 and 微信 20,
    // takings become (现金 80, 微信 20).
    add(first, unsplit);
    for (const QString& m : methods)
        for (const auto& [method, sum] : parts)
            if (method == m)
                add(method, sum);
    for (const auto& [method, sum] : parts)
        if (!methods.contains(method))
            add(method, sum);  // a way of paying removed since
    // Sums are rounded to the fen only after merging: 80.456 becomes round(8045.6) / 100 = 80.46.
    for (auto& t : f.takings)
        t.second = std::round(t.second * 100) / 100;
    // The drawer's cash is the first entry, that is the first way of paying.
    f.cash = f.takings.isEmpty() ? 0 : f.takings.first().second;

    // Vouchers entered: money records added since the last handover of this
    // workstation (or made on the shift's days), neither a checkout's
    // income nor half of a transfer.
    qint64 after = firstMoney;
    // The highest money key kept by this workstation's handovers wins over `firstMoney`, which
    // counts only while none is kept.
    lease.open(QStringLiteral("Select Max(HandoverLastMoney) As LastMoney From Handover Where HandoverStation = ") + quoted(station));
    if (!q.eof() && !q.isNull(QStringLiteral("LastMoney")))
        after = q.integer(QStringLiteral("LastMoney"));
    q.close();
    // Records keyed above `after` whose day lies from the begin's day to the end's day; records of
    // user '消费顾客' and those whose user holds '->' are left out.
    const QString vouchers = QStringLiteral(" From MoneyTable Where (MoneyIndex > %1) And (MoneyRecordTime >= %2) And "
                                            "(MoneyRecordTime <= %3) And (MoneyUser <> '消费顾客') And (InStr(MoneyUser, '->') = 0)")
                                 .arg(after)
                                 .arg(jetDate(begin.date()), jetDate(end.date()));
    lease.open(QStringLiteral("Select Round(Sum(MoneyIn),2) As InSum, Round(Sum(MoneyOut),2) As OutSum") + vouchers);
    f.voucherIncome = q.num(QStringLiteral("InSum"));
    f.voucherExpense = q.num(QStringLiteral("OutSum"));
    q.close();
    // Kept with the handover, this key becomes `after` for the workstation's next shift.
    f.lastMoney = lastMoneyKey(q);

    // What the record of changes holds for this workstation's shift.
    auto entries = [&](const QStringList& kinds) {
        QStringList quotedKinds;
        for (const QString& k : kinds)
            quotedKinds << quoted(k);
        // Counts this workstation's record-of-changes rows after `begin` up to `end` whose kind is
        // one of `kinds`, each kind quoted into the In list.
        return int(single(q,
                          QStringLiteral("Select Count(*) As EntryCount From AuditLog Where (AuditStation = %1) And (AuditTime > %2) "
                                         "And (AuditTime <= %3) And (AuditKind In (%4))")
                              .arg(quoted(station), jetDateTime(begin), jetDateTime(end), quotedKinds.join(QLatin1Char(','))),
                          QStringLiteral("EntryCount")));
    };
    f.cancelled = entries({audit::taskCancelled()});
    f.corrected = entries({audit::billCorrected(), audit::billEntryChanged(), audit::billEntryDeleted()});
    f.vouchersChanged = entries({audit::voucherChanged(), audit::voucherDeleted(), audit::transferDeleted()});
    return f;
}

// Rounded to the fen: counted 100 against cash 80.456 gives round(1954.4) / 100 = 19.54.
double cashDifference(const ShiftFigures& f, double counted) { return std::round((counted - f.cash) * 100) / 100; }

SaveResult saveHandover(Query& q, const ShiftFigures& f, const QString& countedText, double* difference, int* newIndex)
{
    // Empty text means no count: no amount check, counted and difference 0, and both stored as
    // nulls.
    const QString typed = countedText.trimmed();
    // The format is checked before the size, each refusal naming the field "Counted".
    if (!typed.isEmpty() && !IsValidAmountText(typed))
        return SaveResult::refused(QStringLiteral("金额格式有误，请重新输入"), QStringLiteral("Counted"));
    if (amountTooLarge(typed))
        return SaveResult::refused(words::amountTooLarge(), QStringLiteral("Counted"));
    const double counted = typed.isEmpty() ? 0 : TextToAmount(typed);
    const double diff = typed.isEmpty() ? 0 : cashDifference(f, counted);
    const SaveResult r = writeAll(
        q,
        [&] {
            q.setSql(QStringLiteral("Select * From Handover"));
            q.open();
            q.insert();
            q.setValue(QStringLiteral("HandoverUser"), f.user);
            q.setValue(QStringLiteral("HandoverStation"), f.station);
            q.setValue(QStringLiteral("HandoverBegin"), f.begin);
            q.setValue(QStringLiteral("HandoverEnd"), f.end);
            q.setValue(QStringLiteral("HandoverBills"), f.bills);
            q.setValue(QStringLiteral("HandoverFirstBill"), f.firstBill);
            q.setValue(QStringLiteral("HandoverLastBill"), f.lastBill);
            q.setValue(QStringLiteral("HandoverRoomCost"), f.roomCost);
            q.setValue(QStringLiteral("HandoverOtherCost"), f.otherCost);
            q.setValue(QStringLiteral("HandoverTotal"), f.total);
            q.setValue(QStringLiteral("HandoverIncome"), f.voucherIncome);
            q.setValue(QStringLiteral("HandoverExpense"), f.voucherExpense);
            q.setValue(QStringLiteral("HandoverCancelled"), f.cancelled);
            q.setValue(QStringLiteral("HandoverCorrected"), f.corrected);
            q.setValue(QStringLiteral("HandoverChanged"), f.vouchersChanged);
            q.setValue(QStringLiteral("HandoverCash"), f.cash);
            q.setValue(QStringLiteral("HandoverCounted"), typed.isEmpty() ? QVariant() : QVariant(counted));
            q.setValue(QStringLiteral("HandoverDifference"), typed.isEmpty() ? QVariant() : QVariant(diff));
            q.setValue(QStringLiteral("HandoverDetail"), f.detail());
            q.setValue(QStringLiteral("HandoverLastMoney"), f.lastMoney);
            q.post();
            q.close();
            if (newIndex) {
                // The new row's key is taken as the highest HandoverIndex after the insert.
                q.setSql(QStringLiteral("Select Max(HandoverIndex) As LastIndex From Handover"));
                q.open();
                *newIndex = int(q.integer(QStringLiteral("LastIndex")));
                q.close();
            }
            return SaveResult::done(QStringLiteral("交班成功"));
        },
        QStringLiteral("交班没有保存："));
    // The difference goes out only when the row was written.
    if (r.saved && difference)
        *difference = diff;
    return r;
}

// The bill-number line appears only with bills; `countedGiven` chooses between the counted and
// difference lines and "（未清点）".
QStringList handoverLines(const ShiftFigures& f, double counted, double difference, bool countedGiven)
{
    const QString at = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QStringList l;
    l << QStringLiteral("交班人：%1　工作站：%2").arg(f.user, f.station);
    l << QStringLiteral("时间：%1 至 %2").arg(f.begin.toString(at), f.end.toString(at));
    l << QStringLiteral("帐单数：%1").arg(f.bills);
    if (f.bills > 0)
        l << QStringLiteral("帐单号：%1 至 %2").arg(f.firstBill, f.lastBill);
    l << QStringLiteral("房费：%1").arg(money2(f.roomCost));
    l << QStringLiteral("其他消费：%1").arg(money2(f.otherCost));
    for (const auto& [item, sum] : f.consumption)
        l << QStringLiteral("　%1：%2").arg(item, money2(sum));
    l << QStringLiteral("金额合计：%1").arg(money2(f.total));
    for (const auto& [method, sum] : f.takings)
        l << QStringLiteral("收款 %1：%2").arg(method, money2(sum));
    l << QStringLiteral("凭证收入：%1　凭证支出：%2").arg(money2(f.voucherIncome), money2(f.voucherExpense));
    l << QStringLiteral("取消任务：%1　修改帐单：%2　修改或删除凭证：%3").arg(f.cancelled).arg(f.corrected).arg(f.vouchersChanged);
    l << QStringLiteral("应有现金：%1").arg(money2(f.cash));
    if (countedGiven) {
        l << QStringLiteral("清点现金：%1").arg(money2(counted));
        l << QStringLiteral("差额：%1").arg(money2(difference));
    } else {
        l << QStringLiteral("清点现金：（未清点）");
    }
    return l;
}

// Reads the query's current row without moving it; setDetail restores consumption and takings from
// the kept text, and a null HandoverCounted (what saveHandover stores for an empty count) prints
// as not counted.
QStringList keptHandoverLines(Query& q)
{
    ShiftFigures f;
    f.user = q.str(QStringLiteral("HandoverUser"));
    f.station = q.str(QStringLiteral("HandoverStation"));
    f.begin = q.dateTime(QStringLiteral("HandoverBegin"));
    f.end = q.dateTime(QStringLiteral("HandoverEnd"));
    f.bills = int(q.integer(QStringLiteral("HandoverBills")));
    f.firstBill = q.str(QStringLiteral("HandoverFirstBill"));
    f.lastBill = q.str(QStringLiteral("HandoverLastBill"));
    f.roomCost = q.num(QStringLiteral("HandoverRoomCost"));
    f.otherCost = q.num(QStringLiteral("HandoverOtherCost"));
    f.total = q.num(QStringLiteral("HandoverTotal"));
    f.voucherIncome = q.num(QStringLiteral("HandoverIncome"));
    f.voucherExpense = q.num(QStringLiteral("HandoverExpense"));
    f.cancelled = int(q.integer(QStringLiteral("HandoverCancelled")));
    f.corrected = int(q.integer(QStringLiteral("HandoverCorrected")));
    f.vouchersChanged = int(q.integer(QStringLiteral("HandoverChanged")));
    f.cash = q.num(QStringLiteral("HandoverCash"));
    f.setDetail(q.str(QStringLiteral("HandoverDetail")));
    return handoverLines(f, q.num(QStringLiteral("HandoverCounted")), q.num(QStringLiteral("HandoverDifference")),
                         !q.isNull(QStringLiteral("HandoverCounted")));
}

}  // namespace velbrisk
