// The record of changes written with each change it records, and a shift's
// handover figures.
#include "core/admin/Maintenance.h"
#include "core/admin/Users.h"
#include "core/bills/Bills.h"
#include "core/bills/Handover.h"
#include "core/data/Audit.h"
#include "core/data/Clock.h"
#include "core/data/Database.h"
#include "core/data/Failure.h"
#include "core/data/Query.h"
#include "core/data/ShareDM.h"
#include "core/finance/Accounts.h"
#include "core/finance/GetPays.h"
#include "core/finance/Vouchers.h"
#include "core/config/Options.h"
#include "core/rooms/RoomTask.h"
#include "tests/support/Doubles.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QThread>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Per engine, builds a venue connected as a named user at a named station. It holds an extra
// account, a receivable with three vouchers, a billed bill with one consumption entry, and two
// occupied rooms.
class Audit : public test::EngineTest {
protected:
    TestVenue v{engine()};
    TShareDataModule dm{&v.prompt};
    // The fixed clock stands three minutes after room 3 began and two and a half hours after room
    // 2 began.
    test::FixedClock clock{QDateTime(QDate(2026, 3, 15), QTime(18, 30, 0))};
    QString costKey;  // the bill's consumption entry

    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        v.connect(dm);
        // Each audit entry records the actor set here, seen in entries() as the "user@station"
        // suffix.
        dm.ADOConnection1.setActor(QStringLiteral("小王"), QStringLiteral("前台1"));
        v.exec(QStringLiteral("Insert Into Account (AccountIndex, AccountName, AccountBase, AccountType, AccountPower) "
                              "Values (4, '微信收款', 0, 1, '')"));
        // Receivable 2 has a first sum of 500 and other sums of 200 and 300.
        v.exec(QStringLiteral("Insert Into GetPay (GetPayIndex, GetPayTime, GetPayUser, GetPayKind, GetPaySum, GetPaySum2, GetPaySum3) "
                              "Values (2, #2026-3-1#, '东方公司', '应收', 500, 200, 300)"));
        // Voucher 2 is income linked to receivable 2 and voucher 3 an expense. Voucher 4 is an
        // outgoing transfer, marked by its user text.
        voucher(2, QStringLiteral("财务收入"), 4, QStringLiteral("东方公司"), 200, 2);
        voucher(3, QStringLiteral("财务支出"), 4, QStringLiteral("水电费"), 80, 0);
        voucher(4, QStringLiteral("财务支出"), 2, QStringLiteral("调出->微信收款"), 50, 0);
        // Bill 2: room cost 40 plus other cost 12.5 gives a total of 52.5.
        v.exec(QStringLiteral("Insert Into Bill (BillIndex, BillSerial, BillCreateTime, BillRoomName, BillRoomUser, BillRoomType, "
                              "BillRoomPrice, BillBeginTime, BillEndTime, BillRoomCost, BillOtherCost, BillTotalCost) Values (2, '260315001', "
                              "#2026-3-15 17:00:00#, '1号场', '张三', '计时收费', 20, #2026-3-15 15:00:00#, #2026-3-15 17:00:00#, "
                              "40, 12.5, 52.5)"));
        v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('1号场', '矿泉水', 12.5, 2)"));
        // costKey is read back because the database assigns CostIndex.
        costKey = v.scalar(QStringLiteral("Select CostIndex From Cost Where CostBill = 2"));
        // Room 2 has been occupied since 16:00 with other costs of 6; room 3 since 18:27 with
        // none.
        v.exec(QStringLiteral("Insert Into Room (RoomIndex, RoomName, RoomType, RoomPrice, RoomState, RoomUser, RoomBeginTime, "
                              "RoomEndTime, RoomOtherCost) Values (2, '2号场', '计时收费', 20, '占用', '李四', #2026-3-15 16:00:00#, "
                              "#2026-3-15 19:00:00#, 6)"));
        v.exec(QStringLiteral("Insert Into Room (RoomIndex, RoomName, RoomType, RoomPrice, RoomState, RoomUser, RoomBeginTime, "
                              "RoomEndTime, RoomOtherCost) Values (3, '3号场', '计时收费', 20, '占用', '王五', #2026-3-15 18:27:00#, "
                              "#2026-3-15 19:27:00#, 0)"));
    }
    // Income puts the amount in MoneyIn and a positive MoneySum, while an expense uses MoneyOut
    // and a negative sum. For example, an 80 expense gives MoneyOut 80 and MoneySum -80. The
    // serial is "PZ" plus the index.
    void voucher(int index, const QString& kind, int account, const QString& user, double amount, int getPay)
    {
        const bool in = kind == QStringLiteral("财务收入");
        v.exec(QStringLiteral("Insert Into MoneyTable (MoneyIndex, MoneyKind, MoneyGetPay, MoneySerial, MoneyAccount, MoneyUser, "
                              "MoneyRecordTime, MoneyCreateTime, MoneyIn, MoneyOut, MoneySum, MoneyReason, MoneyRemark) Values "
                              "(%1, '%2', %3, 'PZ%1', %4, '%5', #2026-3-15#, #2026-3-15#, %6, %7, %8, '其他', '')")
                   .arg(index)
                   .arg(kind)
                   .arg(getPay)
                   .arg(account)
                   .arg(user)
                   .arg(in ? amount : 0)
                   .arg(in ? 0 : amount)
                   .arg(in ? amount : -amount));
    }
    // Every entry: kind, table, key, old and new values, user and station.
    QStringList entries()
    {
        QStringList out;
        Query q(v.db());
        q.setSql(QStringLiteral("Select * From AuditLog Order By AuditIndex"));
        q.open();
        // The fields are joined with '|', with user and station joined by '@', in the same form as
        // the expected strings below.
        for (q.first(); !q.eof(); q.next())
            out << QStringList{q.str(QStringLiteral("AuditKind")), q.str(QStringLiteral("AuditTable")), q.str(QStringLiteral("AuditKey")),
                               q.str(QStringLiteral("AuditOld")), q.str(QStringLiteral("AuditNew")),
                               q.str(QStringLiteral("AuditUser")) + QLatin1Char('@') + q.str(QStringLiteral("AuditStation"))}
                       .join(QLatin1Char('|'));
        q.close();
        return out;
    }
    // The same fields as voucher 2 with the amount raised to 250, used both for a real edit and
    // for an edit meant to fail.
    VoucherInput edited() const
    {
        VoucherInput in;
        in.serial = QStringLiteral("PZ2");
        in.account = QStringLiteral("微信收款");
        in.customer = QStringLiteral("东方公司");
        in.date = QDate(2026, 3, 15);
        in.amountText = QStringLiteral("250");
        in.reason = QStringLiteral("其他");
        return in;
    }
};

TEST_P(Audit, EachChangeLeavesExactlyItsEntries)
{
    // The suffix that every fully written expected entry ends with.
    const QString by = QStringLiteral("|小王@前台1");
    // Each case holds a change to run and the beginnings of the entries it must leave, in log
    // order.
    const struct {
        const char* action;
        std::function<SaveResult(Query&)> change;
        QStringList expected;
    } cases[] = {
        {"bill corrected",
         [](Query& q) {
             BillFields f;
             loadBill(q, 2, &f);
             f.roomUser = QStringLiteral("张三丰");
             f.totalText = QStringLiteral("50.00");
             return saveBill(q, 2, f);
         },
         {QStringLiteral("修改帐单|Bill|2|BillRoomUser=张三\nBillTotalCost=52.5|BillRoomUser=张三丰\nBillTotalCost=50") + by}},
        {"bill entry deleted", [this](Query& q) { return deleteBillEntry(q, costKey.toInt(), {}); },
         {QStringLiteral("删除帐单消费|Cost|") + costKey + QStringLiteral("|CostRoom=1号场\nCostReason=矿泉水\nCostMoney=12.5\nCostRemark=\nCostBill=2|") + by}},
        {"voucher edited",
         [this](Query& q) { return updateVoucher(q, 2, edited(), 4); },
         {QStringLiteral("修改凭证|MoneyTable|2|MoneyIn=200\nMoneySum=200|MoneyIn=250\nMoneySum=250") + by}},
        {"voucher deleted", [](Query& q) { return deleteVoucher(q, 3); },
         {QStringLiteral("删除凭证|MoneyTable|3|") + QStringLiteral("MoneyKind=财务支出\nMoneyGetPay=0\nMoneySerial=PZ3\nMoneyAccount=4\n"
                                                               "MoneyUser=水电费\nMoneyRecordTime=2026-03-15\nMoneyCreateTime=2026-03-15\n"
                                                               "MoneyIn=0\nMoneyOut=80\nMoneySum=-80\nMoneyReason=其他\nMoneyMan=\n"
                                                               "MoneyType=\nMoneyToken=\nMoneyRemark=\nMoneyPower=|") + by}},
        {"transfer deleted", [](Query& q) { return deleteVoucher(q, 4); },
         {QStringLiteral("删除转帐|MoneyTable|4|") + QStringLiteral("MoneyKind=财务支出\nMoneyGetPay=0\nMoneySerial=PZ4\nMoneyAccount=2\n"
                                                               "MoneyUser=调出->微信收款\nMoneyRecordTime=2026-03-15\nMoneyCreateTime=2026-03-15\n"
                                                               "MoneyIn=0\nMoneyOut=50\nMoneySum=-50\nMoneyReason=其他\nMoneyMan=\n"
                                                               "MoneyType=\nMoneyToken=\nMoneyRemark=\nMoneyPower=|") + by}},
        {"account deleted with its records",
         [this](Query& q) {
             v.exec(QStringLiteral("Insert Into Account (AccountIndex, AccountName, AccountBase, AccountType, AccountPower) "
                                   "Values (5, '支付宝收款', 0, 1, '')"));
             voucher(20, QStringLiteral("财务收入"), 5, QStringLiteral("甲"), 10, 0);
             voucher(21, QStringLiteral("财务支出"), 5, QStringLiteral("乙"), 20, 0);
             return deleteAccount(q, QStringLiteral("支付宝收款"));
         },
         {QStringLiteral("删除帐户|Account|5|AccountName=支付宝收款\nAccountBase=0\nAccountRemark=\nAccountType=1\nAccountPower=|") + by,
          QStringLiteral("删除凭证|MoneyTable|20|MoneyKind=财务收入\n"), QStringLiteral("删除凭证|MoneyTable|21|MoneyKind=财务支出\n")}},
        {"receivable deleted with its vouchers", [](Query& q) { return deleteGetPay(q, 2, true); },
         {QStringLiteral("删除应收应付|GetPay|2|GetPayTime=2026-03-01\nGetPayUser=东方公司\nGetPayKind=应收\nGetPaySum=500\n"),
          QStringLiteral("删除凭证|MoneyTable|2|MoneyKind=财务收入\nMoneyGetPay=2\n")}},
        {"task cancelled after two and a half hours", [this](Query&) { return RoomTasks(dm, Options(v.iniFile(), v.dir())).cancel(2); },
         {QStringLiteral("取消任务|Room|2|RoomName=2号场\nRoomState=占用\nRoomUser=李四\nRoomBeginTime=2026-03-15 16:00:00\n"
                         "RoomEndTime=2026-03-15 19:00:00\nRoomOtherCost=6|RoomState=空闲") + by}},
        {"task cancelled after three minutes, nothing served", [this](Query&) { return RoomTasks(dm, Options(v.iniFile(), v.dir())).cancel(3); },
         {}},
        {"bookings cleared",
         [this](Query&) {
             v.exec(QStringLiteral("Insert Into Book (BookRoom, BookRemark) Values ('1号场', '张三')"));
             v.exec(QStringLiteral("Insert Into Book (BookRoom, BookRemark) Values ('2号场', '李四')"));
             return clearBookings(dm.ADOConnection1);
         },
         {QStringLiteral("清空数据|Book||Rows=2|") + by}},
        {"user's rights changed",
         [](Query& q) {
             UserInput u;
             u.isNew = false;
             u.editIndex = 1;
             u.name = QString::fromUtf8(kManager);
             u.password = QStringLiteral("新密码");
             return saveUser(q, u);
         },
         {QStringLiteral("修改用户|Power|1|PowerKey=|PowerKey=******") + by}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // The log is emptied before each case, so only that change's entries are counted.
        v.exec(QStringLiteral("Delete * From AuditLog"));
        // The query runs over dm's connection, which carries the actor.
        Query q(dm.ADOConnection1);
        const SaveResult r = c.change(q);
        ASSERT_TRUE(r.saved) << r.message.toStdString();
        const QStringList got = entries();
        // The number of entries must match exactly. Each entry is then checked by prefix, because
        // long entries are written only up to their first fields.
        ASSERT_EQ(got.size(), c.expected.size()) << got.join(QStringLiteral("\n--\n")).toStdString();
        for (int i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].startsWith(c.expected[i])) << got[i].toStdString() << "\nexpected to begin with\n"
                                                          << c.expected[i].toStdString();
    }
}

TEST_P(Audit, AnEntryThatCannotBeWrittenLeavesTheChangeUnwrittenAndTheOtherWayRound)
{
    const QString before = v.row(QStringLiteral("Select MoneyIn, MoneySum From MoneyTable Where MoneyIndex = 2"));
    // Every audit insert fails, so the voucher edit and delete must fail and roll back their own
    // changes too.
    dm.ADOConnection1.setWriteHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("INSERT INTO AuditLog")))
            throw DbError(QStringLiteral("磁盘写入失败"));
    });
    Query q(dm.ADOConnection1);
    EXPECT_FALSE(updateVoucher(q, 2, edited(), 4).saved);
    EXPECT_FALSE(deleteVoucher(q, 3).saved);
    dm.ADOConnection1.setWriteHook({});
    // Voucher 2 keeps its old amounts and voucher 3 still exists.
    EXPECT_EQ(v.row(QStringLiteral("Select MoneyIn, MoneySum From MoneyTable Where MoneyIndex = 2")), before);
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From MoneyTable Where MoneyIndex = 3")), QStringLiteral("1"));

    // A change that fails after its entry leaves no entry either.
    dm.ADOConnection1.setWriteHook([](const QString& sql) {
        // Fails when a MoneyTable row is deleted; in deleteAccount this comes after the account's
        // own entry has been written.
        if (sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive) && sql.contains(QLatin1String("MoneyTable"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("磁盘写入失败"));
    });
    EXPECT_FALSE(deleteAccount(q, QStringLiteral("微信收款")).saved);
    dm.ADOConnection1.setWriteHook({});
    // No entry survives the rollback, and account 4 is still present.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From AuditLog")), QStringLiteral("0"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Account Where AccountIndex = 4")), QStringLiteral("1"));
}

TEST_P(Audit, AFailedLoginIsRecordedUnderTheNameTried)
{
    // The entry has empty table key and values; the name tried stands in the user slot, and the
    // station comes from the actor.
    recordFailedLogin(dm.ADOConnection1, QStringLiteral("O'Brien"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("登录失败|Power||||O'Brien@前台1")});
}

// A shift from 14:00 to 18:30 worked out by hand: two bills in it (one paid
// whole, one split), one before it; two vouchers entered, a transfer and a
// checkout's income not counted; a bill corrected and a voucher deleted.
TEST_P(Audit, AHandoverAddsUpTheShift)
{
    // All vouchers are cleared so that only those added below can count.
    v.exec(QStringLiteral("Delete * From MoneyTable"));
    // Bill 3 is created one second before the login, so it falls outside the shift.
    v.exec(QStringLiteral("Insert Into Bill (BillIndex, BillSerial, BillCreateTime, BillRoomCost, BillOtherCost, BillTotalCost) "
                          "Values (3, '260315002', #2026-3-15 13:59:59#, 99, 0, 99)"));
    // Bill 4, inside the shift: 60 + 15 = 75, made of entries of 5 and 10, paid 25 in cash and 50
    // by another method.
    v.exec(QStringLiteral("Insert Into Bill (BillIndex, BillSerial, BillCreateTime, BillRoomCost, BillOtherCost, BillTotalCost) "
                          "Values (4, '260315003', #2026-3-15 18:10:00#, 60, 15, 75)"));
    v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('2号场', '矿泉水', 5, 4)"));
    v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('2号场', '球拍', 10, 4)"));
    v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('9号场', '球拍', 77, 3)"));
    v.exec(QStringLiteral("Insert Into BillPayment (BillPaymentBill, BillPaymentMethod, BillPaymentSum) Values (4, '现金', 25)"));
    v.exec(QStringLiteral("Insert Into BillPayment (BillPaymentBill, BillPaymentMethod, BillPaymentSum) Values (4, '微信支付', 50)"));
    // Of these vouchers, only voucher 11's 300 ends up in voucherIncome. Voucher 10 for 52.5 and
    // transfer 13 are left out, and 12 is deleted below.
    voucher(10, QStringLiteral("财务收入"), 2, QStringLiteral("消费顾客"), 52.5, 0);
    voucher(11, QStringLiteral("财务收入"), 2, QStringLiteral("东方公司"), 300, 0);
    voucher(12, QStringLiteral("财务支出"), 2, QStringLiteral("水电费"), 120.25, 0);
    voucher(13, QStringLiteral("财务支出"), 2, QStringLiteral("调出->微信收款"), 50, 0);
    Query q(dm.ADOConnection1);
    BillFields f;
    loadBill(q, 2, &f);
    f.remark = QStringLiteral("改");
    // Saving bill 2 with a new remark counts as the shift's one correction; deleting voucher 12 is
    // its one voucher change.
    ASSERT_TRUE(saveBill(q, 2, f).saved);
    ASSERT_TRUE(deleteVoucher(q, 12).saved);

    const QDateTime login(QDate(2026, 3, 15), QTime(14, 0));
    // With no earlier handover at this station, the shift begins at the login.
    EXPECT_EQ(shiftBegin(q, QStringLiteral("前台1"), login), login);
    const ShiftFigures s = shiftFigures(q, QStringLiteral("小王"), QStringLiteral("前台1"), login, clock.now());
    // Bills 2 and 4 fall in the shift; bill 3 is earlier.
    EXPECT_EQ(s.bills, 2);
    EXPECT_EQ(s.firstBill, QStringLiteral("260315001"));
    EXPECT_EQ(s.lastBill, QStringLiteral("260315003"));
    // Room cost 40 + 60 = 100 and other cost 12.5 + 15 = 27.5, giving a total of 127.5.
    EXPECT_DOUBLE_EQ(s.roomCost, 100);
    EXPECT_DOUBLE_EQ(s.otherCost, 27.5);
    EXPECT_DOUBLE_EQ(s.total, 127.5);
    // Consumption is grouped by reason. Water is 12.5 + 5 = 17.5; the racket is 10, since bill 3's
    // 77 lies outside the shift. Cash of 77.5 equals bill 2's 52.5, which has no payment rows,
    // plus bill 4's 25.
    EXPECT_EQ(s.detail(), QStringLiteral("消费：球拍 10.00\n消费：矿泉水 17.50\n收款：现金 77.50\n收款：微信支付 50.00"));
    EXPECT_DOUBLE_EQ(s.voucherIncome, 300);
    EXPECT_DOUBLE_EQ(s.voucherExpense, 0);  // the one expense was deleted in the shift
    EXPECT_EQ(s.corrected, 1);
    EXPECT_EQ(s.vouchersChanged, 1);
    EXPECT_EQ(s.cancelled, 0);
    EXPECT_DOUBLE_EQ(s.cash, 77.5);
    // A first shift counts only the vouchers added after its login.
    EXPECT_DOUBLE_EQ(shiftFigures(q, QStringLiteral("小王"), QStringLiteral("前台1"), login, clock.now(), 11).voucherIncome, 0);

    double difference = 0;
    // Counted cash that does not parse as a number is refused.
    EXPECT_FALSE(saveHandover(q, s, QStringLiteral("7x"), &difference).saved);
    // 70.5 counted against 77.5 of cash gives a difference of -7.
    ASSERT_TRUE(saveHandover(q, s, QStringLiteral("70.5"), &difference).saved);
    EXPECT_DOUBLE_EQ(difference, -7);
    // The stored row holds user, bills, cash, counted, difference, and the highest voucher index,
    // 13.
    EXPECT_EQ(v.row(QStringLiteral("Select HandoverUser, HandoverBills, HandoverCash, HandoverCounted, HandoverDifference, "
                                   "HandoverLastMoney From Handover")),
              QStringLiteral("小王/2/77.5/70.5/-7/13"));
    // The kept shift's slip, printed again, is the one printed at the handover.
    q.setSql(QStringLiteral("Select * From Handover"));
    q.open();
    // The slip printed again from the stored row must equal the one built from the live figures.
    EXPECT_EQ(keptHandoverLines(q), handoverLines(s, 70.5, -7, true));
    q.close();
    // The next shift starts where this one ended, and counts no voucher twice.
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(22, 0)));
    // The next shift at this station begins at the previous handover's time, while another station
    // still begins at the login.
    EXPECT_EQ(shiftBegin(q, QStringLiteral("前台1"), login), QDateTime(QDate(2026, 3, 15), QTime(18, 30)));
    EXPECT_EQ(shiftBegin(q, QStringLiteral("前台2"), login), login);
    // 22:00 minus three and a half hours is 18:30, exactly where the last shift ended, so no bill,
    // voucher or correction is counted again.
    const ShiftFigures next = shiftFigures(q, QStringLiteral("小李"), QStringLiteral("前台1"), clock.now().addSecs(-3.5 * 3600), clock.now());
    EXPECT_EQ(next.bills, 0);
    EXPECT_DOUBLE_EQ(next.voucherIncome, 0);
    EXPECT_EQ(next.corrected, 0);
}

// A desk killed in the middle of its work leaves no change without its
// entry and no entry without its change.
class AuditKill : public test::EngineTest {};

TEST_P(AuditKill, NoChangeWithoutItsEntryWhereverTheDeskDies)
{
    TestVenue v(engine());
    // Vouchers are numbered 2 through 401, inserted in one transaction.
    constexpr int kVouchers = 400;
    {
        Transaction tx(v.db());
        for (int i = 2; i < 2 + kVouchers; ++i)
            v.exec(QStringLiteral("Insert Into MoneyTable (MoneyIndex, MoneyKind, MoneyAccount, MoneyUser, MoneyRecordTime, MoneyCreateTime, "
                                  "MoneyIn, MoneyOut, MoneySum, MoneyReason) Values (%1, '财务收入', 2, '顾客', #2026-3-15#, #2026-3-15#, "
                                  "10, 0, 10, '其他')")
                       .arg(i));
        tx.commit();
    }
    v.db().close();  // nothing of the engine's crosses a fork
    // Three child processes are killed after 150, 400 and 900 ms. Each starts from the first
    // voucher again, passing over the work of earlier children.
    for (const int lifeMs : {150, 400, 900}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child opens its own connection after the fork.
        if (pid == 0) {
            ScriptedPrompter prompt;
            TShareDataModule dm(&prompt);
            v.connect(dm);
            dm.ADOConnection1.setActor(QStringLiteral("小王"), QStringLiteral("前台1"));
            Query q(dm.ADOConnection1);
            VoucherInput in;
            in.account = QStringLiteral("银行存款");
            in.customer = QStringLiteral("顾客");
            in.date = QDate(2026, 3, 15);
            in.amountText = QStringLiteral("999");
            in.reason = QStringLiteral("其他");
            // Odd records are edited, even ones deleted, until the desk is killed
            // (a record edited or deleted before writes nothing again).
            for (int i = 2; i < 2 + kVouchers; ++i) {
                in.serial = QStringLiteral("PZ%1").arg(i);
                if (i % 2)
                    updateVoucher(q, i, in, 2);
                else
                    deleteVoucher(q, i);
            }
            // _exit leaves without running the atexit handlers or static destructors inherited
            // from the test process.
            _exit(0);
        }
        QThread::msleep(lifeMs);
        // SIGKILL cannot be caught, so the child dies wherever it is, possibly mid-transaction.
        kill(pid, SIGKILL);
        int status = 0;
        // Each child is reaped before the next one starts.
        waitpid(pid, &status, 0);
    }
    // Reconnects the parent, whose connection was closed before the forks.
    v.connect(v.db());
    QStringList deleted, edited;
    for (int i = 2; i < 2 + kVouchers; ++i) {
        // An empty MoneyIn means the row is gone, and 999 means it was edited; anything else was
        // never reached.
        const QString in = v.scalar(QStringLiteral("Select MoneyIn From MoneyTable Where MoneyIndex = %1").arg(i));
        if (in.isEmpty())
            deleted << QString::number(i);
        else if (in == QStringLiteral("999"))
            edited << QString::number(i);
    }
    // Collects the audit keys of one kind in log order.
    auto keys = [&](const QString& kind) {
        QStringList out;
        Query q(v.db());
        q.setSql(QStringLiteral("Select AuditKey From AuditLog Where AuditKind = '%1' Order By AuditIndex").arg(kind));
        q.open();
        for (q.first(); !q.eof(); q.next())
            out << q.str(QStringLiteral("AuditKey"));
        return out;
    };
    std::fprintf(stderr, "killed three times: %d deleted, %d edited of %d\n", int(deleted.size()), int(edited.size()), kVouchers);
    EXPECT_FALSE(deleted.isEmpty()) << "the desk had time to work";
    // The keys must equal the deleted and edited lists exactly, in ascending index order. So every
    // change has exactly one entry and every entry has its change.
    EXPECT_EQ(keys(QStringLiteral("删除凭证")), deleted);
    EXPECT_EQ(keys(QStringLiteral("修改凭证")), edited);
}

// Registers both fixtures to run once per database engine.
VELBRISK_ON_BOTH_ENGINES(Audit);
VELBRISK_ON_BOTH_ENGINES(AuditKill);

}  // namespace
