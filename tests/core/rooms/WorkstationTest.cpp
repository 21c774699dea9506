// Several workstations on one data file: an old read never refuses a write,
// a busy file is waited for, and a wait that runs out writes nothing.
#include "core/bookings/Consumption.h"
#include "core/config/Options.h"
#include "core/data/Numbering.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "core/data/MoneyTotals.h"
#include "core/finance/Transfers.h"
#include "core/finance/Vouchers.h"
#include "core/rooms/Board.h"
#include "core/rooms/Countdown.h"
#include "core/rooms/RoomTask.h"
#include "tests/support/TestData.h"

#include <QElapsedTimer>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <future>
#include <thread>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Another workstation holding the write lock (and every room's row) for `ms`
// milliseconds, on its own thread; the constructor returns once the lock is
// held.
class LockHolder {
public:
    // Captures v by reference, so the venue must outlive the holder. The promise is moved into the
    // thread, and the lambda is mutable so set_value can be called on it.
    LockHolder(const TestVenue& v, int ms)
    {
        std::promise<void> held;
        auto heldNow = held.get_future();
        m_thread = std::thread([&v, ms, held = std::move(held)]() mutable {
            Connection other;
            v.connect(other);
            Transaction tx(other);
            // The update inside an open transaction takes the write lock on every Room row.
            // set_value runs only after it, so when the constructor's wait returns, the lock is
            // held.
            other.exec(QStringLiteral("Update Room Set RoomNote = '另一台'"));
            held.set_value();
            // The lock stays held for ms milliseconds and is released by the commit.
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            tx.commit();
        });
        heldNow.wait();
    }
    // Joining here makes the end of the holder's scope wait for the commit, so checks after the
    // scope see the lock released.
    ~LockHolder() { m_thread.join(); }

private:
    std::thread m_thread;
};

// v is declared before dm and options because options reads v's ini file and directory; dm is
// connected to v only at the end of SetUp.
class Desks : public test::EngineTest {
protected:
    TestVenue v{engine()};  // v.db(): the other workstation
    ScriptedPrompter prompt;
    TShareDataModule dm{&prompt};  // this workstation
    Options options{v.iniFile(), v.dir()};

    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine or a failed base setup leaves the venue unseeded and dm unconnected.
        if (IsSkipped() || HasFailure())
            return;
        // 一号场 becomes room index 2, occupied from 16:00 to 18:00; the reserved 二号场 below becomes
        // index 3.
        v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomUser, RoomBeginTime, RoomEndTime) "
                              "Values ('一号场', '计时收费', 20, '占用', '张三', #2026-3-15 16:00:00#, #2026-3-15 18:00:00#)"));
        v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState) Values ('二号场', '计时收费', 20, '预订')"));
        {
            Transaction tx(v.db());
            // Three hundred Book rows go in one transaction, more than the 256 the long-list test
            // fetches before its checkout.
            for (int i = 0; i < 300; ++i)
                v.exec(QStringLiteral("Insert Into Book (BookRoom, BookRemark) Values ('二号场', '顾客%1')").arg(i));
            tx.commit();
        }
        // dm is connected after seeding, so it sees every seeded row.
        v.connect(dm);
    }
    CheckoutInput settle() const
    {
        // Room 2 at 40.00 with no consumption, unlike the server test.
        return {2, QStringLiteral("40.00"), QStringLiteral("0.00"), QStringLiteral("40.00"),
                QDateTime(QDate(2026, 3, 15), QTime(18, 30))};
    }
    // Counts only rows past BillIndex 1, so a venue with no checkout counts 0 and one checkout
    // counts 1.
    QString bills() { return v.scalar(QStringLiteral("Select Count(*) From Bill Where BillIndex > 1")); }
};

TEST_P(Desks, AWriteAfterAnotherDesksCommitWaitsItsTurnInsteadOfFailing)
{
    // The room's row is read; meanwhile the other desk writes.
    Query& q = dm.ADOQueryTemp;
    q.setSql(QStringLiteral("Select * From Room Where RoomIndex > 1"));
    q.open();
    ASSERT_EQ(q.str(QStringLiteral("RoomName")), QStringLiteral("一号场"));
    v.exec(QStringLiteral("Update Room Set RoomUser = '李四' Where RoomName = '二号场'"));
    // The row was read before the other desk committed; editing and posting it must still succeed
    // rather than be refused for the old read.
    q.edit();
    q.setValue(QStringLiteral("RoomNote"), QStringLiteral("续时"));
    EXPECT_NO_THROW(q.post());
    q.close();
    // Both writes land: this desk's note on room 2 and the other desk's user on room 3.
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomNote From Room Where RoomIndex = 2")), QStringLiteral("续时"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomUser From Room Where RoomIndex = 3")), QStringLiteral("李四"));

    // The same through the room rules and a consumption entry.
    q.setSql(QStringLiteral("Select * From Cost"));
    q.open();
    v.exec(QStringLiteral("Update Room Set RoomUser = '王五' Where RoomName = '二号场'"));
    CostEntryInput entry;
    entry.room = QStringLiteral("一号场");
    entry.reason = QStringLiteral("矿泉水");
    entry.amountText = QStringLiteral("3");
    // The other desk committed after the Cost list was opened; the entry must still save.
    EXPECT_TRUE(saveCostEntry(q, entry).saved);
    RoomTasks tasks(dm, options);
    v.exec(QStringLiteral("Update Room Set RoomUser = '赵六' Where RoomName = '二号场'"));
    TaskTimes t{QStringLiteral("张三"), QDateTime(QDate(2026, 3, 15), QTime(16, 0)), QDateTime(QDate(2026, 3, 15), QTime(19, 0))};
    // Running from 16:00 to 19:00 extends room 2's task by an hour, after another commit made
    // since RoomTasks was created.
    const SaveResult started = tasks.startOrAdjust(2, t);
    EXPECT_TRUE(started.saved) << started.message.toStdString();
}

TEST_P(Desks, OfTwoDesksStartingOneFreeRoomOneWinsAndTheOtherIsTold)
{
    // Both desks opened the free room "二号场" (3) and see "开始计时".
    ScriptedPrompter otherPrompt;
    // A second module with its own prompter stands for the other desk on the same venue.
    TShareDataModule other(&otherPrompt);
    v.connect(other);
    RoomTasks mine(dm, options), theirs(other, options);
    const QDateTime b(QDate(2026, 3, 15), QTime(19, 0));
    TaskTimes first{QStringLiteral("李四"), b, b.addSecs(3600)};
    // Seen::Idle tells startOrAdjust that the desk saw room 3 free. Theirs starts first, so mine
    // finds the room taken and must not overwrite it.
    first.seen = TaskTimes::Seen::Idle;
    ASSERT_TRUE(theirs.startOrAdjust(3, first).saved);
    TaskTimes second{QStringLiteral("王五"), b, b.addSecs(7200)};
    second.seen = TaskTimes::Seen::Idle;
    const SaveResult lost = mine.startOrAdjust(3, second);
    EXPECT_FALSE(lost.saved);
    EXPECT_EQ(lost.message, QStringLiteral("该房间刚刚已由其他工作站开始计时（顾客：李四），本次没有保存，请重新打开该房间查看。"));
    // The row keeps the winner's values: 李四, ending at 19:00 plus 3600 s, which is 20:00.
    EXPECT_EQ(v.row(QStringLiteral("Select RoomState, RoomUser, RoomEndTime From Room Where RoomIndex = 3")),
              QStringLiteral("占用/李四/2026-03-15 20:00:00"));
    // An adjustment of a task the other desk has settled meanwhile is refused too.
    ASSERT_TRUE(theirs.checkout(settle()).saved);
    TaskTimes adjust{QStringLiteral("张三"), b, b.addSecs(3600)};
    // Seen::Running means mine still believes room 2's task is running, but theirs has just
    // checked it out, so the adjustment is refused and the room stays free.
    adjust.seen = TaskTimes::Seen::Running;
    const SaveResult gone = mine.startOrAdjust(2, adjust);
    EXPECT_FALSE(gone.saved);
    EXPECT_EQ(gone.message, QStringLiteral("该房间的计时任务刚刚已由其他工作站结帐或取消，本次没有保存，请重新打开该房间查看。"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("空闲"));
}

TEST_P(Desks, AnOpenLongListDoesNotBlockCheckout)
{
    Query list(dm.ADOConnection1);
    list.setSql(QStringLiteral("Select * From Book Where BookRoom = '二号场'"));
    list.open();
    // fetchMore(255) brings the count to 256 of 300 with more left to fetch; the open cursor must
    // not keep the checkout from writing.
    list.fetchMore(255);
    ASSERT_EQ(list.fetchedCount(), 256);
    ASSERT_TRUE(list.canFetchMore());
    v.exec(QStringLiteral("Update Room Set RoomUser = '李四' Where RoomName = '二号场'"));  // the other desk commits
    RoomTasks tasks(dm, options);
    const SaveResult r = tasks.checkout(settle());
    EXPECT_TRUE(r.saved) << r.message.toStdString();
    EXPECT_EQ(bills(), QStringLiteral("1"));
    // The list goes on where it was, to its last row.
    list.fetchAll();
    EXPECT_EQ(list.fetchedCount(), 300);
    EXPECT_EQ(list.recordCount(), 300);
}

TEST_P(Desks, ABusyFileIsWaitedForAndTheWaitIsShown)
{
    QList<qint64> told;
    // The hook receives the time waited so far in milliseconds; the asserts below expect -1 as its
    // last report.
    dm.ADOConnection1.setWaitHook([&](qint64 waited) { told << waited; });
    QElapsedTimer clock;
    {
        // The other desk holds the lock for 1500 ms and the clock starts just after the lock is
        // taken, so the checkout has to wait at least 1000 ms before it can write.
        LockHolder other(v, 1500);
        clock.start();
        RoomTasks tasks(dm, options);
        const SaveResult r = tasks.checkout(settle());
        EXPECT_TRUE(r.saved) << r.message.toStdString();
    }
    EXPECT_GE(clock.elapsed(), 1000) << "it waited for the other desk";
    EXPECT_EQ(bills(), QStringLiteral("1"));
    ASSERT_GE(told.size(), 2);
    EXPECT_GE(told.first(), 500) << "the progress window shows from half a second on";
    EXPECT_EQ(told.last(), -1) << "and goes when the wait is over";
    // No wait is left pending on the connection once the checkout has returned.
    EXPECT_FALSE(dm.ADOConnection1.waiting());
}

TEST_P(Desks, AWaitThatRunsOutSaysSoAndWritesNothing)
{
    // 700 ms is less than the 2000 ms the other desk holds the lock, so the checkout's wait runs
    // out.
    dm.ADOConnection1.setBusyTimeout(700);
    SaveResult refused;
    {
        LockHolder other(v, 2000);
        RoomTasks tasks(dm, options);
        refused = tasks.checkout(settle());
    }
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("正被其他工作站"))) << refused.message.toStdString();
    // Nothing of the checkout is kept: no bill, room 2 is still occupied and no money row exists.
    EXPECT_EQ(bills(), QStringLiteral("0"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("占用"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From MoneyTable")), QStringLiteral("0"));
}

TEST_P(Desks, TheCountdownRetriesABusyTickQuietly)
{
    TileSlots tiles;
    Query board(dm.ADOConnection1);
    BoardPage page;
    // Loads the tiles; tiles[0] is room 2, whose task ended at 18:00.
    refreshBoard(board, tiles, QStringLiteral("所有房间"), QStringLiteral("按编号排"), 0, 18, &page);
    Countdown c(dm.ADOConnection1, options, nullptr);
    // Five seconds past room 2's end time, so a tick should mark it as overtime.
    const QDateTime late(QDate(2026, 3, 15), QTime(18, 0, 5));
    {
        LockHolder other(v, 1200);
        QElapsedTimer clock;
        clock.start();
        // With the lock held for 1200 ms, the tick cannot write the overtime state; it gives up in
        // under a second and keeps the tile's state for the next tick.
        c.tick(tiles, late);
        EXPECT_LT(clock.elapsed(), 1000) << "a tick never waits long";
        EXPECT_EQ(tiles[0].state, QStringLiteral("占用")) << "kept, to be tried again";
        // Meanwhile the tile shows what an overtime tile shows.
        EXPECT_EQ(tiles[0].timeText, QStringLiteral("+ 00:00:05"));
        EXPECT_EQ(tiles[0].progress, 100);
        EXPECT_EQ(tiles[0].picture, QStringLiteral("Res/Ring64.jpg")) << "the alarm";
        // One second later the alarm picture remains, and on the tick after that the red picture
        // shows while the state is still unwritten.
        c.tick(tiles, late.addSecs(1));
        EXPECT_EQ(tiles[0].progress, 100) << "a full bar, not one that falls as the overtime grows";
        EXPECT_EQ(tiles[0].picture, QStringLiteral("Res/Ring64.jpg")) << "still flashing";
        c.tick(tiles, late.addSecs(2));
        EXPECT_EQ(tiles[0].picture, QStringLiteral("Res/Red64.jpg"));
        EXPECT_EQ(tiles[0].state, QStringLiteral("占用"));
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << "no message box from the countdown";
    // The ticks leave the connection's busy timeout at its default, so later writes wait as usual.
    EXPECT_EQ(dm.ADOConnection1.busyTimeout(), Connection::kBusyTimeoutMs);
    // With the lock released, the next tick writes 超时 both to the tile and to room 2's row.
    c.tick(tiles, late.addSecs(3));
    EXPECT_EQ(tiles[0].state, QStringLiteral("超时"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("超时"));
}

// Three copies of the program on one venue start tasks, add consumption,
// check out rooms, write vouchers and transfers in a loop; no write is
// refused, no number comes twice, every write reported is there and the
// running totals equal the records' sums. Each desk is a process of its own.
// VELBRISK_SOAK_SECONDS makes the run longer (a minute: 60).
class ThreeDesks : public test::EngineTest {};

TEST_P(ThreeDesks, WorkSideBySideWithoutARefusedWrite)
{
    TestVenue v(engine());
    constexpr int kDesks = 3;
    {
        Transaction tx(v.db());
        // Twelve rooms, four per desk, at indices 2 to 13 and named 场0 to 场11; the Book rows
        // belong to no room and only feed the long lists.
        for (int i = 0; i < 4 * kDesks; ++i)
            v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState) Values ('场%1', '计次收费', 15, '空闲')").arg(i));
        for (int i = 0; i < 400; ++i)
            v.exec(QStringLiteral("Insert Into Book (BookRoom, BookRemark) Values ('场99', '顾客%1')").arg(i));
        tx.commit();
    }
    v.db().close();  // nothing of the engine's crosses a fork
    // Three seconds unless the variable gives another length.
    const int seconds = qEnvironmentVariableIsSet("VELBRISK_SOAK_SECONDS") ? qEnvironmentVariableIntValue("VELBRISK_SOAK_SECONDS") : 3;
    // What one desk did in its day; `refused` after a refused write.
    struct Day {
        // Plain ints only, so a Day can be written whole through a pipe in the child and read back
        // byte for byte in the parent.
        int settled = 0;
        int vouchers = 0;
        int transfers = 0;
        int refused = 0;
    };
    // Runs in a child process and opens its own module and connection on the venue, since the
    // parent closed its own before forking.
    auto desk = [&](int d) {
        ScriptedPrompter prompt;
        TShareDataModule dm(&prompt);
        v.connect(dm);
        Options options(v.iniFile(), v.dir());
        RoomTasks tasks(dm, options);
        Query list(dm.ADOConnection1);  // a long list left open on this desk
        list.setSql(QStringLiteral("Select * From Book"));
        list.open();
        // 256 of the 400 rows are fetched and the rest are left open; one more row is fetched each
        // round.
        list.fetchMore(255);
        Query costs(dm.ADOConnection1);
        Day day;
        QElapsedTimer clock;
        clock.start();
        // Each round starts a task, adds a cost, proposes a money number, checks out, writes a
        // voucher under that number and then makes a transfer, until the time runs out or a
        // message appears.
        for (int n = 0; clock.elapsed() < seconds * 1000; ++n) {
            // Desk d cycles through its own four rooms; for example, desk 1 in round 5 takes room
            // 2 + 4 + 1 = 7, named 场5, so desks never share a room.
            const int room = 2 + d * 4 + n % 4;
            const QDateTime now = QDateTime::currentDateTime();
            TaskTimes t{QStringLiteral("顾客"), now, now.addSecs(3600)};
            // A task that fails to start ends the loop at once, because the rest of the round
            // depends on it.
            if (const SaveResult r = tasks.startOrAdjust(room, t); !r.saved) {
                prompt.inform(r.message);
                break;
            }
            costs.setSql(QStringLiteral("Select * From Cost"));
            costs.open();
            CostEntryInput e;
            e.room = QStringLiteral("场%1").arg(room - 2);
            e.reason = QStringLiteral("矿泉水");
            e.amountText = QStringLiteral("3");
            if (const SaveResult r = saveCostEntry(costs, e); !r.saved)
                prompt.inform(r.message);
            costs.close();
            // A voucher window opened before the checkout proposes a number
            // that the checkout (or another desk) may take first.
            const ProposedSerial proposed{MakeMoneySerial(costs, words::moneyIn(), now.date(), options.read(opt::MoneyIndex)),
                                          now.date(), options.read(opt::MoneyIndex)};
            // 15.00 plus the 3.00 cost, 18.00 in all.
            if (const SaveResult r = tasks.checkout({room, QStringLiteral("15.00"), QStringLiteral("3.00"), QStringLiteral("18.00"), now});
                r.saved)
                ++day.settled;
            else
                prompt.inform(r.message);
            VoucherInput voucher{proposed.serial, QStringLiteral("银行存款"), QStringLiteral("顾客"), now.date(), QStringLiteral("5"),
                                 QStringLiteral("销售收入"), QString(), QStringLiteral("现金"), QStringLiteral("收据"), QString(),
                                 proposed};
            int index = 0;
            if (const SaveResult r = insertVoucher(costs, words::moneyIn(), 0, voucher, 2, now.date(), &index); !r.saved)
                prompt.inform(r.message);
            else
                ++day.vouchers;
            const TransferInput move{QStringLiteral("银行存款"), QStringLiteral("现金"), QStringLiteral("1.25"), now.date(),
                                     QStringLiteral("交现金")};
            TransferPlan plan;
            if (const SaveResult r = planTransfer(costs, move, &plan); !r.saved)
                prompt.inform(r.message);
            else if (const SaveResult w = writeTransfer(costs, plan, move, now.date()); !w.saved)
                prompt.inform(w.message);
            else
                ++day.transfers;
            list.fetchMore(1);
            // Any message ends the day, and the count of messages becomes refused.
            if (!prompt.messages.isEmpty())
                break;
        }
        for (const QString& m : prompt.messages)
            std::fprintf(stderr, "desk %d refused: %s\n", d, qPrintable(m));
        day.refused = int(prompt.messages.size());
        return day;
    };
    int pipes[kDesks][2];
    pid_t pids[kDesks];
    for (int d = 0; d < kDesks; ++d) {
        ASSERT_EQ(pipe(pipes[d]), 0);
        pids[d] = fork();
        ASSERT_GE(pids[d], 0);
        if (pids[d] == 0) {
            const Day day = desk(d);
            // The child writes its Day and leaves with _exit, which skips atexit handlers and
            // static destructors; its status is 0 only if the whole Day was written.
            const ssize_t w = write(pipes[d][1], &day, sizeof day);
            _exit(w == sizeof day ? 0 : 1);
        }
        // The parent closes each write end before the next fork, so a child that dies without
        // writing makes read return short instead of blocking.
        close(pipes[d][1]);
    }
    Day total;
    for (int d = 0; d < kDesks; ++d) {
        Day day;
        // Preset to -1 so a desk that wrote no Day fails the refused check.
        day.refused = -1;
        EXPECT_EQ(read(pipes[d][0], &day, sizeof day), ssize_t(sizeof day));
        close(pipes[d][0]);
        int status = 0;
        waitpid(pids[d], &status, 0);
        EXPECT_EQ(day.refused, 0) << "desk " << d << " (-1: it did not finish)";
        // At least five checkouts per desk, so the run did real work.
        EXPECT_GE(day.settled, 5) << "desk " << d;
        EXPECT_EQ(day.vouchers, day.settled) << "each checkout comes with one voucher";
        EXPECT_EQ(day.transfers, day.settled) << "and one transfer";
        std::fprintf(stderr, "desk %d: %d checkouts, %d vouchers, %d transfers\n", d, day.settled, day.vouchers, day.transfers);
        total.settled += day.settled;
        total.vouchers += day.vouchers;
        total.transfers += day.transfers;
    }
    // The parent reconnects only after every child has been reaped.
    v.connect(v.db());
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Bill Where BillIndex > 1")), QString::number(total.settled));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From (Select BillSerial From Bill Group By BillSerial Having Count(*) > 1)")),
              QStringLiteral("0")) << "no bill number twice";
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost Where CostBill = 0")), QStringLiteral("0"));
    // One money row per checkout and per voucher, and two per transfer.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From MoneyTable")),
              QString::number(total.settled + total.vouchers + 2 * total.transfers));
    // Rows with an empty MoneySerial are left out of the duplicate check.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From (Select MoneySerial From MoneyTable Where MoneySerial <> '' "
                                      "Group By MoneySerial Having Count(*) > 1)")),
              QStringLiteral("0")) << "no money number twice, between desks nor between a voucher and a checkout";
    // Every amount where it belongs: 18 a checkout, 5 a voucher, 1.25 a transfer.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Round(Sum(MoneySum),2) From MoneyTable Where MoneyAccount = 2")),
              QString::number(total.settled * 18 + total.vouchers * 5 - total.transfers * 1.25, 'g', 15));
    // Account 3 gets only the transfers; with 10 of each, account 2 sums to 180 + 50 − 12.5 =
    // 217.5 and account 3 to 12.5.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Round(Sum(MoneySum),2) From MoneyTable Where MoneyAccount = 3")),
              QString::number(total.transfers * 1.25, 'g', 15));
    EXPECT_FALSE(moneyTotalsDrifted(v.db())) << "the running totals equal the records' sums";
}

VELBRISK_ON_BOTH_ENGINES(Desks);
VELBRISK_ON_BOTH_ENGINES(ThreeDesks);

}  // namespace
