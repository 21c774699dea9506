// Timing tasks through the data module: start, cancel and the all-or-nothing
// checkout.
#include "core/config/Options.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/rooms/Board.h"
#include "core/rooms/RoomTask.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// The expected bill serial 260315001 and income serial SR26031501 carry this date.
const QDateTime kNow(QDate(2026, 3, 15), QTime(18, 30, 0));

// Room O'Brien 1号 is occupied, planned 16:00 to 18:00, with 12.5 of other cost and two open cost
// entries; the tests address it as RoomIndex 2. A third entry belongs to another room and must
// stay open.
class Tasks : public test::EngineTest {
protected:
    TestVenue v{engine()};
    TShareDataModule dm{&v.prompt};
    Options options{v.iniFile(), v.dir()};

    // Runs the base SetUp first and returns when it skipped or failed, so no rows go into a
    // missing database.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // The data module must be connected before the rows below are inserted and before any
        // RoomTasks uses it.
        v.connect(dm);
        // The apostrophe in the name checks that checkout quotes room names in every statement it
        // writes.
        room(QStringLiteral("O'Brien 1号"), QStringLiteral("占用"));
        cost(QStringLiteral("O'Brien 1号"), QStringLiteral("矿泉水"), 3);
        cost(QStringLiteral("O'Brien 1号"), QStringLiteral("球拍"), 9.5);
        cost(QStringLiteral("另一间"), QStringLiteral("毛巾"), 5);
    }
    void room(const QString& name, const QString& state)
    {
        v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomUser, RoomBeginTime, "
                              "RoomEndTime, RoomNote, RoomOtherCost) Values (%1, '计时收费', 20, '%2', '张三', "
                              "#2026-3-15 16:00:00#, #2026-3-15 18:00:00#, '会员', 12.5)")
                   .arg(quotedName(name), state));
    }
    // Doubles each single quote and wraps the result: O'Brien 1号 becomes 'O''Brien 1号'.
    static QString quotedName(const QString& n) { return QLatin1Char('\'') + QString(n).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }
    void cost(const QString& room, const QString& item, double money)
    {
        // CostBill 0 marks an entry not yet on a bill; a checkout points it at the new bill.
        v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values (%1, '%2', %3, 0)")
                   .arg(quotedName(room), item)
                   .arg(money));
    }
    QString q(const QString& sql) { return v.scalar(sql); }
    QString row(const QString& sql) { return v.row(sql); }
    // Settles room 2 at kNow with the form's texts: 40.00 room fee plus 12.50 other cost gives
    // 52.50.
    CheckoutInput settle() const { return {2, QStringLiteral("40.00"), QStringLiteral("12.50"), QStringLiteral("52.50"), kNow}; }
    // Everything checkout could touch, as one text.
    QString snapshot()
    {
        return q(QStringLiteral("Select Count(*) From Bill")) + QLatin1Char('|') + q(QStringLiteral("Select Count(*) From MoneyTable"))
               + QLatin1Char('|') + q(QStringLiteral("Select Count(*) From Cost Where CostBill = 0")) + QLatin1Char('|')
               + row(QStringLiteral("Select RoomState, RoomOtherCost From Room Where RoomIndex = 2"));
    }
};

// Starting or adjusting a task signals rooms once; a checkout signals rooms, bills and money once
// each. The second checkout finds the room free and is refused, so the total stays at 4.
TEST_P(Tasks, TheListsHearWhatARuleChanged)
{
    int rooms = 0, bills = 0, money = 0;
    QObject::connect(&dm.changes, &ChangeNotifier::roomsChanged, [&] { ++rooms; });
    QObject::connect(&dm.changes, &ChangeNotifier::billsChanged, [&] { ++bills; });
    QObject::connect(&dm.changes, &ChangeNotifier::moneyChanged, [&] { ++money; });
    RoomTasks tasks(dm, options);
    TaskTimes t{QStringLiteral("张三"), kNow, kNow.addSecs(3600)};
    ASSERT_TRUE(tasks.startOrAdjust(2, t).saved);
    EXPECT_EQ(rooms, 1);
    EXPECT_EQ(bills + money, 0);
    ASSERT_TRUE(tasks.checkout(settle()).saved);
    EXPECT_EQ(rooms, 2);
    EXPECT_EQ(bills, 1);
    EXPECT_EQ(money, 1);
    // A checkout that writes nothing tells nobody.
    EXPECT_FALSE(tasks.checkout(settle()).saved);
    EXPECT_EQ(rooms + bills + money, 4);
}

TEST_P(Tasks, CheckoutWritesTheBillTheIncomeTheLinksAndFreesTheRoom)
{
    RoomTasks tasks(dm, options);
    CheckoutResult r;
    const SaveResult saved = tasks.checkout(settle(), &r);
    ASSERT_TRUE(saved.saved) << saved.message.toStdString();
    // The serial is the date followed by a three-digit daily counter.
    EXPECT_EQ(r.billSerial, QStringLiteral("260315001"));
    EXPECT_EQ(r.billIndex, 2);
    const QString bill = QStringLiteral(" From Bill Where BillIndex = 2");
    EXPECT_EQ(row(QStringLiteral("Select BillRoomName") + bill), QStringLiteral("O'Brien 1号"));
    EXPECT_EQ(row(QStringLiteral("Select BillRoomUser, BillRemark, BillRoomType, BillRoomPrice") + bill),
              QStringLiteral("张三/会员/计时收费/20"));
    EXPECT_EQ(row(QStringLiteral("Select BillRoomCost, BillOtherCost, BillTotalCost") + bill),
              QStringLiteral("40/12.5/52.5"));
    // The bill keeps the planned end, 18:00, while its creation time is the settle time, 18:30.
    EXPECT_EQ(row(QStringLiteral("Select BillEndTime") + bill), QStringLiteral("2026-03-15 18:00:00")) << "the planned end";
    EXPECT_EQ(row(QStringLiteral("Select BillCreateTime") + bill), QStringLiteral("2026-03-15 18:30:00"));

    const QString money = QStringLiteral(" From MoneyTable Where MoneyRemark = '对应单据：260315001'");
    EXPECT_EQ(row(QStringLiteral("Select Count(*)") + money), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("Select MoneyKind, MoneySerial, MoneyAccount, MoneyUser") + money),
              QStringLiteral("财务收入/SR26031501/2/消费顾客"));
    EXPECT_EQ(row(QStringLiteral("Select MoneyIn, MoneyOut, MoneySum, MoneyGetPay") + money),
              QStringLiteral("52.5/0/52.5/0"));
    EXPECT_EQ(row(QStringLiteral("Select MoneyReason, MoneyType, MoneyToken, MoneyMan") + money),
              QStringLiteral("销售收入/现金/收据/"));
    // MoneyCreateTime stores only the date, so it matches #2026-3-15# with no time.
    EXPECT_EQ(row(QStringLiteral("Select Count(*)") + money + QStringLiteral(" And MoneyCreateTime = #2026-3-15#")),
              QStringLiteral("1"));

    // Both of this room's cost entries now point at bill 2, while the room is freed with its other
    // cost reset and its user kept.
    EXPECT_EQ(row(QStringLiteral("Select Count(*) From Cost Where CostBill = 2")), QStringLiteral("2"));
    EXPECT_EQ(row(QStringLiteral("Select Count(*) From Cost Where CostBill = 0")), QStringLiteral("1")) << "another room's entry stays open";
    EXPECT_EQ(row(QStringLiteral("Select RoomState, RoomOtherCost, RoomUser From Room Where RoomIndex = 2")),
              QStringLiteral("空闲/0/张三"));

    // A second bill of the day counts on.
    v.exec(QStringLiteral("Update Room Set RoomState = '超时' Where RoomIndex = 2"));
    ASSERT_TRUE(tasks.checkout(settle(), &r).saved);
    EXPECT_EQ(r.billSerial, QStringLiteral("260315002"));
    EXPECT_EQ(row(QStringLiteral("Select MoneySerial From MoneyTable Where MoneyRemark = '对应单据：260315002'")),
              QStringLiteral("SR26031502"));
}

TEST_P(Tasks, ARoomWithABookingReturnsToBooked)
{
    // The booking row is dated long before kNow, yet its existence alone sends the room back to
    // booked after checkout and after cancel.
    v.exec(QStringLiteral("Insert Into Book (BookRoom, BookBeginTime, BookEndTime) Values ('O''Brien 1号', #2025-1-1 9:00#, #2025-1-1 10:00#)"));
    RoomTasks tasks(dm, options);
    ASSERT_TRUE(tasks.checkout(settle()).saved);
    EXPECT_EQ(row(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("预订"));
    v.exec(QStringLiteral("Update Room Set RoomState = '占用' Where RoomIndex = 2"));
    ASSERT_TRUE(tasks.cancel(2).saved);
    EXPECT_EQ(row(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("预订"));
}

TEST_P(Tasks, AZeroBillStillWritesItsIncome)
{
    RoomTasks tasks(dm, options);
    // Even totals of 0.00 produce an income row, with MoneySum 0.
    ASSERT_TRUE(tasks.checkout({2, QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), kNow}).saved);
    EXPECT_EQ(row(QStringLiteral("Select MoneySum From MoneyTable Where MoneyRemark = '对应单据：260315001'")), QStringLiteral("0"));
}

TEST_P(Tasks, AWrongIncomeAccountWritesNothing)
{
    RoomTasks tasks(dm, options);
    const QString before = snapshot();
    // Text, a fraction, an unknown number, 1, a negative and an empty value are each refused, with
    // a message naming the setting and nothing written.
    for (const char* value : {"abc", "2.5", "99", "1", "-2", ""}) {
        ASSERT_TRUE(options.write(opt::AccountForBill, QString::fromUtf8(value)));
        const SaveResult refused = tasks.checkout(settle());
        EXPECT_FALSE(refused.saved) << value;
        EXPECT_TRUE(refused.message.contains(QStringLiteral("结帐银行"))) << value;
        EXPECT_EQ(snapshot(), before) << value;
    }
    // Account 3 is accepted and becomes the income row's MoneyAccount.
    ASSERT_TRUE(options.write(opt::AccountForBill, QStringLiteral("3")));
    ASSERT_TRUE(tasks.checkout(settle()).saved);
    EXPECT_EQ(row(QStringLiteral("Select MoneyAccount From MoneyTable")), QStringLiteral("3"));
}

TEST_P(Tasks, AFailingWriteInTheMiddleLeavesTheDataFileUnchanged)
{
    const QString before = snapshot();
    // Makes write 1, then 2, 3 and 4 throw in turn; each time the snapshot stays unchanged and the
    // error text reaches the message.
    for (int failing = 1; failing <= 4; ++failing) {
        int writes = 0;
        // The counter is captured by reference and starts at 0 in each round, so exactly the
        // chosen write fails.
        dm.ADOConnection1.setWriteHook([&](const QString&) {
            if (++writes == failing)
                throw DbError(QStringLiteral("磁盘写入失败"));
        });
        RoomTasks tasks(dm, options);
        const SaveResult refused = tasks.checkout(settle());
        EXPECT_FALSE(refused.saved) << "write " << failing;
        EXPECT_EQ(snapshot(), before) << "write " << failing;
        EXPECT_TRUE(refused.message.contains(QStringLiteral("磁盘写入失败"))) << refused.message.toStdString();
    }
    dm.ADOConnection1.setWriteHook({});
    RoomTasks tasks(dm, options);
    EXPECT_TRUE(tasks.checkout(settle()).saved) << "and afterwards the checkout goes through";
    // After four failed attempts the first saved bill still gets 260315001, so failed checkouts
    // use up no number.
    EXPECT_EQ(row(QStringLiteral("Select BillSerial From Bill Where BillIndex > 1")), QStringLiteral("260315001"));
}

// ---- time-slot prices and ways to pay

TEST_P(Tasks, PriceRulesOfARoomNeverOverlap)
{
    Query q(v.db());
    // No days are set here, and describe later shows 每天, so a new rule defaults to every day.
    PriceRule evening;
    evening.room = 2;
    evening.begin = QTime(18, 0);
    evening.end = QTime(22, 0);
    int eveningIndex = 0;
    // eveningIndex receives the new row's index, used below to edit and delete this rule.
    const SaveResult saved = savePriceRule(q, evening, QStringLiteral("60"), &eveningIndex);
    EXPECT_EQ(saved.message, QStringLiteral("时段价格新增成功"));
    PriceRule late = evening;
    late.days = QStringLiteral("6");
    late.begin = QTime(21, 0);
    late.end = QTime(23, 0);
    // Each refusal gives its message and the field to focus: Saturday 21:00 to 23:00 overlaps the
    // evening rule, and the same rule with no day, a reversed window or the price 8o is refused
    // too.
    const struct {
        const char* what;
        PriceRule rule;
        const char* price;
        const char* message;
        const char* focus;
    } refused[] = {
        {"overlapping on a day", late, "80", "该时段与已有的时段价格“每天 18:00-22:00”重叠，请重新设置", "Begin"},
        {"no day", [&] { PriceRule r = late; r.days.clear(); return r; }(), "80", "请至少选择一天", "Days"},
        {"ending before it begins", [&] { PriceRule r = late; r.begin = QTime(23, 0); r.end = QTime(22, 0); return r; }(), "80",
         "时段的结束时间必须晚于开始时间", "End"},
        {"no amount", [&] { PriceRule r = late; r.begin = QTime(22, 0); return r; }(), "8o", "金额格式有误，请重新输入", "Price"},
    };
    for (const auto& c : refused) {
        const SaveResult r = savePriceRule(q, c.rule, QString::fromLatin1(c.price));
        EXPECT_FALSE(r.saved) << c.what;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(r.focus, QString::fromLatin1(c.focus)) << c.what;
    }
    late.begin = QTime(22, 0);
    late.end = QTime(0, 0);  // to midnight, touching the evening
    // Starting at 22:00, exactly where the evening ends, counts as touching, not overlapping.
    EXPECT_TRUE(savePriceRule(q, late, QStringLiteral("80")).saved);
    PriceRule otherRoom = evening;
    otherRoom.room = 3;
    EXPECT_TRUE(savePriceRule(q, otherRoom, QStringLiteral("70")).saved) << "another room's rules are its own";
    // With its index set the save is a change to the stored rule, and 22:30 now overlaps the
    // Saturday rule from 22:00.
    evening.index = eveningIndex;
    evening.end = QTime(22, 30);
    EXPECT_FALSE(savePriceRule(q, evening, QStringLiteral("60")).saved) << "a change is checked too";
    // Only room 2's rules load, so room 3's copy is left out.
    const QList<PriceRule> rules = loadPriceRules(q, 2);
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0].describe() + QLatin1Char('|') + rules[1].describe(), QStringLiteral("每天 18:00-22:00|周六 22:00-24:00"));
    EXPECT_TRUE(deletePriceRule(q, eveningIndex).saved);
    EXPECT_EQ(loadPriceRules(q, 2).size(), 1);
}

TEST_P(Tasks, CheckoutKeepsItsFeeLinesAndBooksEachPaymentPartInItsAccount)
{
    Query q(v.db());
    // The new account is expected as MoneyAccount 4 in the checks below.
    v.exec(QStringLiteral("Insert Into Account (AccountName, AccountBase, AccountType, AccountPower) Values ('微信收款', 0, 2, '')"));
    const QList<PayMethod> methods = loadPayMethods(q);
    ASSERT_EQ(methods.size(), 4);
    // Of the four ways to pay, only one is in use for a new venue.
    EXPECT_EQ(payMethodsInUse(q).size(), 1) << "a new venue pays as it always did";
    ASSERT_TRUE(savePayMethod(q, methods[1].index, QStringLiteral("微信支付"), QStringLiteral("微信收款")).saved);
    // The first way to pay shows the checkout account chosen in options.
    EXPECT_EQ(payMethodAccountText(q, loadPayMethods(q)[0], options), QStringLiteral("结帐帐户（银行存款）"));
    // Index 0 with an existing name is refused as a duplicate.
    EXPECT_EQ(savePayMethod(q, 0, QStringLiteral("微信支付"), QStringLiteral("不使用")).message, QStringLiteral("该支付方式已经存在，请改名"));

    CheckoutInput in = settle();
    EXPECT_TRUE(hourlyFee({}, 20, kNow.addSecs(-7200), kNow).lines.isEmpty()) << "one price: no lines";
    PriceRule evening;
    evening.begin = QTime(17, 0);
    evening.end = QTime(0, 0);
    evening.price = 25;
    // With 25 from 17:00, the 16:00 to 18:00 plan costs 20 + 25 = 45, plus 12.50 other cost,
    // 57.50.
    in.feeLines = hourlyFee({evening}, 20, QDateTime(QDate(2026, 3, 15), QTime(16, 0)), QDateTime(QDate(2026, 3, 15), QTime(18, 0))).lines;
    ASSERT_EQ(in.feeLines.size(), 2);
    in.roomFeeText = QStringLiteral("45.00");
    in.totalText = QStringLiteral("57.50");
    RoomTasks tasks(dm, options);
    const QString before = snapshot();
    // 20 + 30 = 50 does not match 57.50, so the checkout is refused before writing.
    in.payments = {{QStringLiteral("现金"), 20}, {QStringLiteral("微信支付"), 30}};
    EXPECT_EQ(tasks.checkout(in).message,
              QStringLiteral("各支付方式的金额合计（50.00）与金额合计（57.50）不一致，本次结帐没有保存任何记录。"));
    // 支付宝 has no account set up, so this checkout is refused too, and the snapshot shows neither
    // refusal wrote anything.
    in.payments = {{QStringLiteral("现金"), 27.5}, {QStringLiteral("支付宝"), 30}};
    EXPECT_EQ(tasks.checkout(in).message,
              QStringLiteral("支付方式“支付宝”的入帐帐户设置有误，没有找到这个帐户。\n请先在“参数设置”中重新选择，本次结帐没有保存任何记录。"));
    EXPECT_EQ(snapshot(), before);

    // Each part of the payment gets its own income row, in its own account and with its own
    // serial.
    in.payments = {{QStringLiteral("现金"), 27.5}, {QStringLiteral("微信支付"), 30}};
    CheckoutResult out;
    const SaveResult r = tasks.checkout(in, &out);
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    EXPECT_EQ(row(QStringLiteral("Select Count(*), Round(Sum(MoneySum),2) From MoneyTable Where MoneyRemark = '对应单据：260315001'")),
              QStringLiteral("2/57.5"));
    EXPECT_EQ(row(QStringLiteral("Select MoneyType, MoneyAccount, MoneySum From MoneyTable Where MoneyAccount = 2")),
              QStringLiteral("现金/2/27.5"));
    EXPECT_EQ(row(QStringLiteral("Select MoneyType, MoneySum From MoneyTable Where MoneyAccount = 4")), QStringLiteral("微信支付/30"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From (Select MoneySerial From MoneyTable Group By MoneySerial Having Count(*) > 1)")),
              QStringLiteral("0")) << "a number each";
    // The stored fee and payment lines are read back, with amounts shown to two decimals.
    EXPECT_EQ(billFeeLines(dm.ADOQueryTemp, out.billIndex), QStringLiteral("16:00-17:00 1小时×20元\n17:00-18:00 1小时×25元"));
    EXPECT_EQ(billPaymentLines(dm.ADOQueryTemp, out.billIndex), QStringLiteral("现金 27.50 元\n微信支付 30.00 元"));
}

TEST_P(Tasks, ASecondIncomeThatFailsLeavesNoBillAndNoRecord)
{
    v.exec(QStringLiteral("Insert Into Account (AccountName, AccountBase, AccountType, AccountPower) Values ('微信收款', 0, 2, '')"));
    Query q(v.db());
    ASSERT_TRUE(savePayMethod(q, loadPayMethods(q)[1].index, QStringLiteral("微信支付"), QStringLiteral("微信收款")).saved);
    CheckoutInput in = settle();
    in.payments = {{QStringLiteral("现金"), 22.5}, {QStringLiteral("微信支付"), 30}};
    const QString before = snapshot() + QLatin1Char('|') + v.scalar(QStringLiteral("Select Count(*) From BillPayment"));
    int incomes = 0;
    // Only inserts into MoneyTable are counted, so the second income row, written after the bill,
    // is the one that fails.
    dm.ADOConnection1.setWriteHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("INSERT INTO MoneyTable")) && ++incomes == 2)
            throw DbError(QStringLiteral("磁盘写入失败"));
    });
    RoomTasks tasks(dm, options);
    const SaveResult r = tasks.checkout(in);
    // Cleared straight after the call, so only the checkout runs under the hook.
    dm.ADOConnection1.setWriteHook({});
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, QStringLiteral("结帐没有完成，没有保存任何记录：磁盘写入失败"));
    // BillPayment is compared too, so payment rows are rolled back with the rest.
    EXPECT_EQ(snapshot() + QLatin1Char('|') + v.scalar(QStringLiteral("Select Count(*) From BillPayment")), before);
}

TEST_P(Tasks, AFreeRoomCannotBeSettledTwice)
{
    RoomTasks tasks(dm, options);
    ASSERT_TRUE(tasks.checkout(settle()).saved);
    EXPECT_FALSE(tasks.checkout(settle()).saved);
    // BillIndex > 1 counts only bills written by this test.
    EXPECT_EQ(row(QStringLiteral("Select Count(*) From Bill Where BillIndex > 1")), QStringLiteral("1"));
}

TEST_P(Tasks, StartRefusesAnEndBeforeTheBegin)
{
    v.exec(QStringLiteral("Update Room Set RoomState = '空闲' Where RoomIndex = 2"));
    RoomTasks tasks(dm, options);
    const QDateTime b(QDate(2026, 3, 15), QTime(10, 0));
    // An end half an hour before the begin is refused, and the room stays free.
    const SaveResult refused = tasks.startOrAdjust(2, {QStringLiteral("李四"), b, b.addSecs(-1800), 0, QString()});
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.message, QStringLiteral("结束时间 不得小于 开始时间"));
    EXPECT_EQ(row(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("空闲"));
    // An end equal to the begin is accepted. The note 备注信息 is stored as empty, while the other
    // cost of 3 is kept.
    ASSERT_TRUE(tasks.startOrAdjust(2, {QStringLiteral("李四"), b, b, 3, QStringLiteral("（备注信息）")}).saved);
    EXPECT_EQ(row(QStringLiteral("Select RoomState, RoomUser, RoomOtherCost, RoomNote From Room Where RoomIndex = 2")),
              QStringLiteral("占用/李四/3/"));
    EXPECT_EQ(row(QStringLiteral("Select RoomEndTime From Room Where RoomIndex = 2")), QStringLiteral("2026-03-15 10:00:00"));
}

// Rooms are named R01, R02 and so on from a running counter across calls, so numbering order
// matches insert order.
class Board : public test::EngineTest {
protected:
    TestVenue v{engine()};
    TileSlots tiles;
    int made = 0;
    void rooms(int n, const QString& state = QStringLiteral("空闲"))
    {
        // Each batch of rows is committed at once in a single transaction.
        Transaction tx(v.db());
        for (int i = 0; i < n; ++i)
            v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomState) Values ('R%1', '计时收费', '%2')")
                       .arg(++made, 2, 10, QLatin1Char('0'))
                       .arg(state));
        tx.commit();
    }
    BoardPage page(int p, int size, const QString& filter = QStringLiteral("所有房间"))
    {
        Query q(v.db());
        BoardPage out;
        // Each call must succeed and overwrites the shared tiles with the requested page.
        EXPECT_TRUE(refreshBoard(q, tiles, filter, QStringLiteral("按编号排"), p, size, &out).saved);
        return out;
    }
};

TEST_P(Board, PagesOfEighteenAndThirtySix)
{
    rooms(18);
    // Exactly 18 rooms fill page 0, so next stays off until a 19th room exists.
    EXPECT_FALSE(page(0, 18).nextEnabled);
    rooms(1);
    BoardPage p = page(0, 18);
    EXPECT_TRUE(p.nextEnabled);
    EXPECT_FALSE(p.priorEnabled);
    p = page(1, 18);
    EXPECT_TRUE(p.priorEnabled);
    // Page 1 holds only R19 in slot 0; the other slots are hidden.
    EXPECT_TRUE(tiles[0].visible);
    EXPECT_EQ(tiles[0].name, QStringLiteral("R19"));
    EXPECT_FALSE(tiles[1].visible);
    rooms(17);  // 36 in all
    EXPECT_FALSE(page(0, 36).nextEnabled);
    // The counts cover every room, not just the page shown, so they read 36 on page 1.
    EXPECT_EQ(page(1, 18).counts->total, 36);
    EXPECT_EQ(tiles[17].name, QStringLiteral("R36"));
}

TEST_P(Board, EmptyFilterShowsThePlaceholderButCountsEverything)
{
    rooms(3);
    rooms(2, QStringLiteral("预订"));
    // No room is overtime: the page is empty and its tiles hidden, yet the counts cover all 5
    // rooms.
    const BoardPage p = page(0, 18, QStringLiteral("超时房间"));
    EXPECT_TRUE(p.empty);
    EXPECT_FALSE(tiles[0].visible);
    ASSERT_TRUE(p.counts);
    EXPECT_EQ(p.counts->free, 3);
    EXPECT_EQ(p.counts->booked, 2);
    EXPECT_EQ(p.counts->total, 5);
    page(0, 18, QStringLiteral("预订房间"));
    // A booked room's tile carries the status caption with the free text and the blue picture.
    EXPECT_EQ(tiles[0].caption, QStringLiteral("状态："));
    EXPECT_EQ(tiles[0].timeText, QStringLiteral("空闲"));
    EXPECT_EQ(tiles[0].picture, QStringLiteral("Res/Blue64.jpg"));
}

TEST_P(Board, AnEmptyDataFileShowsAnEmptyBoard)
{
    // Even with no rooms the counts are present and dereferenced, with a total of 0.
    const BoardPage p = page(0, 18);
    EXPECT_TRUE(p.empty);
    EXPECT_EQ(p.counts->total, 0);
}

// Both fixtures use TEST_P, so each suite needs its own instantiation before its cases run.
VELBRISK_ON_BOTH_ENGINES(Tasks);
VELBRISK_ON_BOTH_ENGINES(Board);

}  // namespace
