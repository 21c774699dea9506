/*
 * Moves a room's timing task through its life: RoomTasks starts or adjusts it, cancels it, or
 * settles it into a bill with income records, each write running inside writeAll on the shared
 * data module's temporary queries. A task counts as running when words::taskRunning accepts the
 * room row's RoomState. Each step re-reads the room row inside its write before deciding, so a
 * change made by another workstation meanwhile is seen there. Every saved write emits
 * roomsChanged, and checkout also emits billsChanged and moneyChanged. The free functions price
 * overtime and turn its seconds into display text.
 */
#include "core/rooms/RoomTask.h"

#include "core/data/Audit.h"
#include "core/data/Clock.h"
#include "core/data/JetFunctions.h"
#include "core/data/JetSql.h"
#include "core/data/MoneyRecord.h"
#include "core/data/Numbering.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace velbrisk {

namespace {
// Text the note box shows when left untouched; startOrAdjust stores an empty note instead of this
// text.
const QString kNotePlaceholder = QStringLiteral("（备注信息）");

QString roomSql(int roomIndex)
{
    return QStringLiteral("Select * From Room Where RoomIndex = ") + QString::number(roomIndex);
}

// Any text IsValidAmountText rejects, an empty box included, counts as 0, so a blank box bills
// nothing rather than failing.
double amountOf(const QString& text)
{
    return IsValidAmountText(text) ? TextToAmount(text) : 0;
}
}  // namespace

RoomTasks::RoomTasks(TShareDataModule& dm, Options options) : m_dm(dm), m_options(std::move(options)) {}

// Uses its own Query on ADOConnection1, so cancel and checkout can call it while the temporary
// queries hold the room row; any Book row of the room counts, whatever its date.
bool RoomTasks::hasBookings(const QString& roomName)
{
    Query q(m_dm.ADOConnection1);
    q.setSql(QStringLiteral("Select * From Book Where BookRoom = ") + quoted(roomName));
    q.open();
    return !q.isEmpty();
}

SaveResult RoomTasks::startOrAdjust(int roomIndex, const TaskTimes& task)
{
    // Checked before any database access, so a bad span is refused without opening the room.
    if (task.end < task.begin)
        return SaveResult::refused(QStringLiteral("结束时间 不得小于 开始时间"));
    Query& q = m_dm.ADOQueryTemp;
    const SaveResult r = writeAll(q, [&] {
        QueryLease lease(q);
        // A room index with no row is refused with an empty message, unlike the conflict refusals
        // below.
        if (lease.open(roomSql(roomIndex)).eof())
            return SaveResult::refused(QString());
        const bool running = words::taskRunning(q.str(QStringLiteral("RoomState")));
        // Seen::Idle means the window offered a start; a running task found now was started
        // elsewhere, so nothing is written and that customer is named. Seen::Unknown skips this
        // check and the next.
        if (task.seen == TaskTimes::Seen::Idle && running)
            return SaveResult::refused(
                QStringLiteral("该房间刚刚已由其他工作站开始计时（顾客：%1），本次没有保存，请重新打开该房间查看。")
                    .arg(q.str(QStringLiteral("RoomUser"))));
        if (task.seen == TaskTimes::Seen::Running && !running)
            return SaveResult::refused(
                QStringLiteral("该房间的计时任务刚刚已由其他工作站结帐或取消，本次没有保存，请重新打开该房间查看。"));
        // Every task field is overwritten, so an adjust replaces customer, both times and other
        // cost with the window's values.
        q.edit();
        q.setValue(QStringLiteral("RoomState"), words::roomOccupied());
        q.setValue(QStringLiteral("RoomUser"), task.customer);
        q.setValue(QStringLiteral("RoomBeginTime"), task.begin);
        q.setValue(QStringLiteral("RoomEndTime"), task.end);
        q.setValue(QStringLiteral("RoomOtherCost"), task.otherCost);
        q.setValue(QStringLiteral("RoomNote"), task.note == kNotePlaceholder ? QString() : task.note);
        q.post();
        return SaveResult::done();
    });
    // Listeners hear of the change only when writeAll reports it saved.
    if (r.saved)
        emit m_dm.changes.roomsChanged();
    return r;
}

SaveResult RoomTasks::cancel(int roomIndex)
{
    Query& q = m_dm.ADOQueryTemp;
    const SaveResult r = writeAll(q, [&] {
        QueryLease lease(q);
        if (lease.open(roomSql(roomIndex)).eof())
            return SaveResult::refused(QString());
        // Read before the edit, since the booking lookup and the audit record need the values the
        // task left.
        const QString name = q.str(QStringLiteral("RoomName"));
        const QString state = q.str(QStringLiteral("RoomState"));
        const bool running = words::taskRunning(state);
        // What the task leaves behind, for the record when it is worth one:
        // consumption served, or more than a few minutes run.
        QStringList before;
        if (running) {
            const QDateTime begin = q.dateTime(QStringLiteral("RoomBeginTime"));
            // An invalid begin never counts as long. Example: were kCancelWorthRecordingMinutes 5,
            // a task begun 6 minutes ago has 360 > 300 seconds and is recorded; one begun 4
            // minutes ago with no other cost is not.
            const bool ranLong = begin.isValid() && begin.secsTo(Clock::now()) > kCancelWorthRecordingMinutes * 60;
            const bool served = q.num(QStringLiteral("RoomOtherCost")) != 0;
            if (ranLong || served)
                for (const char* field : {"RoomName", "RoomState", "RoomUser", "RoomBeginTime", "RoomEndTime", "RoomOtherCost"})
                    before << QString::fromLatin1(field) + QLatin1Char('=') + q.str(QString::fromLatin1(field));
        }
        // A room with any booking row becomes booked rather than free.
        const bool booked = hasBookings(name);
        const QString next = booked ? words::roomBooked() : words::roomFree();
        q.edit();
        q.setValue(QStringLiteral("RoomState"), next);
        q.post();
        // Only a recorded task is audited, through the room query's connection within the same
        // writeAll call; old values are the joined field=value lines, the new value only the
        // state.
        if (!before.isEmpty())
            writeAuditEntry(q.connection(), audit::taskCancelled(), QStringLiteral("Room"), QString::number(roomIndex),
                            before.join(QLatin1Char('\n')), QStringLiteral("RoomState=") + next);
        return SaveResult::done();
    });
    if (r.saved)
        emit m_dm.changes.roomsChanged();
    return r;
}

// Once the grace is exceeded the whole overtime counts, not just the part beyond it. Example:
// planned end 20:00, now 20:12, grace 10 gives 720 seconds since 720 > 600; grace 15 gives 0;
// exactly 20:10 with grace 10 gives 0.
qint64 chargeableOvertime(const QDateTime& plannedEnd, const QDateTime& now, int graceMinutes)
{
    const qint64 over = plannedEnd.secsTo(now);
    return over > qint64(graceMinutes) * 60 ? over : 0;
}

QString overtimeText(qint64 seconds)
{
    // Rounds up to whole minutes: 3901 seconds is (3901 + 59) / 60 = 66 minutes, shown as "1小时06分"
    // with minutes padded to two digits; 59 seconds is "1分".
    const qint64 minutes = (seconds + 59) / 60;
    return minutes >= 60 ? QStringLiteral("%1小时%2分").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'))
                         : QStringLiteral("%1分").arg(minutes);
}

SaveResult RoomTasks::checkout(const CheckoutInput& in, CheckoutResult* out)
{
    // The account first: a bill must never be written without its income.
    const QString accountText = m_options.read(opt::AccountForBill).trimmed();
    // One to nine digits only, so toInt cannot overflow; anything else, an empty setting included,
    // becomes account 0, which accountFound refuses.
    static const QRegularExpression whole(QStringLiteral("^\\d{1,9}$"));
    const int account = whole.match(accountText).hasMatch() ? accountText.toInt() : 0;
    // Done when account `a` exists; refused without a message when it does
    // not, with the failure's when the data could not be read.
    auto accountFound = [this](int a) {
        // Indexes of 1 or less are refused without any query.
        return a <= 1 ? SaveResult::refused(QString()) : attempt(m_dm.ADOQueryTemp, [&] {
            QueryLease lease(m_dm.ADOQueryTemp);
            return lease.open(QStringLiteral("Select * From Account Where AccountIndex = %1").arg(a)).isEmpty()
                       ? SaveResult::refused(QString())
                       : SaveResult::done();
        });
    };
    const SaveResult found = accountFound(account);
    if (!found.saved && !found.message.isEmpty())  // the data could not be read
        return SaveResult::refused(QStringLiteral("结帐没有完成，没有保存任何记录：") + found.message);
    if (!found.saved)
        return SaveResult::refused(
            QStringLiteral("结帐收入的入帐帐户设置有误（%1），没有找到这个帐户。\n请先在“参数设置”中重新选择结帐银行，本次结帐没有保存任何记录。")
                .arg(accountText));
    // Every box is size-checked before any is converted, so one oversized figure refuses the whole
    // checkout.
    for (const QString* text : {&in.roomFeeText, &in.otherCostText, &in.totalText})
        if (amountTooLarge(*text))
            return SaveResult::refused(QStringLiteral("金额过大：小数点前最多只能有12位数字，本次结帐没有保存任何记录。"));
    const double roomFee = amountOf(in.roomFeeText);
    const double otherCost = amountOf(in.otherCostText);
    const double total = amountOf(in.totalText);
    // The parts of the payment, each with its account (checked before
    // anything is written, as the checkout account is).
    struct Part {
        QString method;
        double amount;
        int account;
    };
    QList<Part> parts;
    // With payment parts, each must name a method in use whose account exists and their sum must
    // match the total, all checked before the writing starts.
    if (!in.payments.isEmpty()) {
        double paid = 0;
        QList<PayMethod> methods;
        const SaveResult read = attempt(m_dm.ADOQueryTemp, [&] {
            methods = payMethodsInUse(m_dm.ADOQueryTemp);
            return SaveResult::done();
        });
        if (!read.saved)
            return SaveResult::refused(QStringLiteral("结帐没有完成，没有保存任何记录：") + read.message);
        for (const PaymentPart& p : in.payments) {
            if (p.amount < 0)
                return SaveResult::refused(QStringLiteral("支付金额不能小于零，本次结帐没有保存任何记录。"));
            // A method name not among those in use gets account 0, which accountFound refuses.
            auto m = std::find_if(methods.begin(), methods.end(), [&](const PayMethod& pm) { return pm.name == p.method; });
            const int a = m == methods.end() ? 0 : payMethodAccount(*m, m_options);
            if (!accountFound(a).saved)
                return SaveResult::refused(QStringLiteral("支付方式“%1”的入帐帐户设置有误，没有找到这个帐户。\n请先在“参数设置”中重新选择，本次结帐没有保存任何记录。")
                                               .arg(p.method));
            parts.append({p.method, p.amount, a});
            paid += p.amount;
        }
        // Both sums are rounded to two places before comparing. Example: total 100 with parts 60
        // and 40 passes; parts 60 and 39.99 differ by 0.01 and are refused.
        if (std::abs(jetRound(paid, 2) - jetRound(total, 2)) > 0.001)
            return SaveResult::refused(QStringLiteral("各支付方式的金额合计（%1）与金额合计（%2）不一致，本次结帐没有保存任何记录。")
                                           .arg(money2(paid), money2(total)));
    } else {
        // Without parts the whole total becomes one cash part in the checkout account, so the
        // writing loop handles both cases alike.
        parts.append({QStringLiteral("现金"), total, account});
    }
    CheckoutResult done;
    Query& room = m_dm.ADOQueryTemp;
    Query& bill = m_dm.ADOQueryTemp2;
    Query& money = m_dm.ADOQueryTemp3;
    // room holds the room row throughout, bill only the new bill row, and money serves in turn fee
    // lines, income records, payment rows and the Cost update.
    QueryLease roomLease(room), billLease(bill), moneyLease(money);
    SaveResult r = writeAll(room, [&] {
        const QString serial = MakeBillSerial(room, in.now.date());
        if (roomLease.open(roomSql(in.roomIndex)).eof())
            return SaveResult::refused(QString());
        // Re-checked inside the write, since another desk may have settled or cancelled the task;
        // this message is later passed on unprefixed.
        if (!words::taskRunning(room.str(QStringLiteral("RoomState"))))
            return SaveResult::refused(QStringLiteral("该房间没有正在进行的计时任务，不能结帐"));
        const QString roomName = room.str(QStringLiteral("RoomName"));

        billLease.open(QStringLiteral("Select * From Bill"));
        bill.insert();
        bill.setValue(QStringLiteral("BillSerial"), serial);
        bill.setValue(QStringLiteral("BillCreateTime"), in.now);
        bill.setValue(QStringLiteral("BillBeginTime"), room.value(QStringLiteral("RoomBeginTime")));
        // An actual end from overtime replaces the planned RoomEndTime on the bill.
        bill.setValue(QStringLiteral("BillEndTime"), in.actualEnd.isValid() ? QVariant(in.actualEnd) : room.value(QStringLiteral("RoomEndTime")));
        bill.setValue(QStringLiteral("BillRoomName"), roomName);
        bill.setValue(QStringLiteral("BillRoomUser"), room.str(QStringLiteral("RoomUser")));
        bill.setValue(QStringLiteral("BillRoomPrice"), room.num(QStringLiteral("RoomPrice")));
        bill.setValue(QStringLiteral("BillRoomType"), room.str(QStringLiteral("RoomType")));
        bill.setValue(QStringLiteral("BillRoomCost"), roomFee);
        bill.setValue(QStringLiteral("BillOtherCost"), otherCost);
        bill.setValue(QStringLiteral("BillTotalCost"), total);
        bill.setValue(QStringLiteral("BillRemark"), room.str(QStringLiteral("RoomNote")));
        bill.post();
        // Read back after post; fee lines, income remarks, payments and the Cost link all use this
        // index or serial.
        done.billIndex = int(bill.integer(QStringLiteral("BillIndex")));
        done.billSerial = serial;
        bill.close();

        writeFeeLines(money, done.billIndex, in.feeLines);
        QString lastSerial;
        for (const Part& part : parts) {
            MoneyRecord income;
            income.kind = words::moneyIn();
            // The first part's serial comes from MakeMoneySerial; each later one from
            // NextMoneySerial given the previous part's serial.
            income.serial = lastSerial.isEmpty() ? MakeMoneySerial(money, m_options, words::moneyIn(), in.now.date())
                                                  : NextMoneySerial(money, m_options, words::moneyIn(), in.now.date(), lastSerial);
            lastSerial = *income.serial;
            income.account = part.account;
            income.user = QStringLiteral("消费顾客");
            income.recordTime = in.now.date();
            income.createTime = in.now.date();
            income.in = part.amount;
            income.out = 0.0;
            income.sum = part.amount;
            income.reason = QStringLiteral("销售收入");
            income.man = QString();
            income.type = part.method;
            income.token = QStringLiteral("收据");
            income.remark = QStringLiteral("对应单据：") + serial;
            insertMoneyRecord(money, income);
        }
        // Payment rows exist only for a split checkout; the single cash part of a plain one gets
        // none.
        if (!in.payments.isEmpty()) {
            QueryLease paymentLease(money);
            paymentLease.open(QStringLiteral("Select * From BillPayment"));
            for (const Part& part : parts) {
                money.insert();
                money.setValue(QStringLiteral("BillPaymentBill"), done.billIndex);
                money.setValue(QStringLiteral("BillPaymentMethod"), part.method);
                money.setValue(QStringLiteral("BillPaymentSum"), part.amount);
                money.post();
            }
        }

        // Ties the room's consumption rows not yet billed (CostBill = 0) to this bill; rows
        // already on a bill keep it.
        money.setSql(QStringLiteral("Update Cost Set CostBill = ") + QString::number(done.billIndex)
                     + QStringLiteral(" Where (CostBill = 0) And (CostRoom = ") + quoted(roomName) + QStringLiteral(")"));
        money.execSql();

        // Same free or booked rule as cancel, and other cost is zeroed; customer and times stay in
        // the row.
        const bool booked = hasBookings(roomName);
        room.edit();
        room.setValue(QStringLiteral("RoomState"), booked ? words::roomBooked() : words::roomFree());
        room.setValue(QStringLiteral("RoomOtherCost"), 0.0);
        room.post();
        return SaveResult::done();
    });
    if (!r.saved) {
        // An empty message (room gone) stays empty and the no-task message passes unchanged; any
        // other failure gets the nothing-saved prefix.
        if (!r.message.isEmpty() && r.message != QStringLiteral("该房间没有正在进行的计时任务，不能结帐"))
            r.message = QStringLiteral("结帐没有完成，没有保存任何记录：") + r.message;
        return r;
    }
    emit m_dm.changes.roomsChanged();
    emit m_dm.changes.billsChanged();
    emit m_dm.changes.moneyChanged();
    // out is written only after a successful save.
    if (out)
        *out = done;
    return r;
}

}  // namespace velbrisk
