// A database server that goes away in the middle of a checkout or a
// transfer: nothing is half-written, the desk is told in Chinese, and the
// next action connects again. Each test has a server of its own, stopped as
// a crash would stop it.
#include "core/bookings/Consumption.h"
#include "core/config/Options.h"
#include "core/data/Query.h"
#include "core/data/Schema.h"
#include "core/data/ShareDM.h"
#include "core/finance/Transfers.h"
#include "core/rooms/RoomTask.h"
#include "tests/support/OwnServer.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Each test gets its own server in SetUp; members are destroyed in reverse order, so dm drops its
// connection before the server object is released, and prompt outlives the dm that points at it.
class ServerGoesAway : public ::testing::Test {
protected:
    void SetUp() override
    {
        VELBRISK_NEED_ENGINE(EngineKind::Server);
        // The server starts first so dm can connect to its address; every write the tests make
        // goes through dm.ADOConnection1, where crashAt can see it.
        server = std::make_unique<test::OwnServer>();
        dm.connectServer(server->address());
        Connection& c = dm.ADOConnection1;
        // Seeds 一号场 as occupied from 16:00 to 18:00; settle and the snapshot refer to it as room
        // index 2.
        c.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomUser, RoomBeginTime, RoomEndTime) "
                              "Values ('一号场', '计时收费', 20, '占用', '张三', #2026-3-15 16:00:00#, #2026-3-15 18:00:00#)"));
        // The one unbilled cost of 3 is what settle's 3.00 covers; a finished checkout leaves no
        // row with CostBill = 0.
        c.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('一号场', '矿泉水', 3, 0)"));
        // Account 2 starts at 100, so a checkout of 43 brings its sum to 143, and a transfer of 30
        // out of it brings it to 70.
        c.exec(QStringLiteral("Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneySum) "
                              "Values ('财务收入', 2, #2026-3-1#, 100)"));
        // The 400 Book rows go in one transaction, giving the first test's list many rows to read
        // across the crash.
        Transaction tx(c);
        for (int i = 0; i < 400; ++i)
            c.exec(QStringLiteral("Insert Into Book (BookRoom, BookRemark) Values ('二号场', '顾客%1')").arg(i));
        tx.commit();
    }

    // Everything a checkout or a transfer could touch, as one text.
    QString snapshot()
    {
        // A fresh connection of its own, so the snapshot never passes through dm's write hook and
        // does not depend on dm's state after a crash.
        Connection c;
        c.openServer(server->address());
        QStringList out;
        for (const char* sql : {"Select Count(*) From Bill", "Select Count(*) From MoneyTable",
                                "Select Round(Sum(MoneySum),2) From MoneyTable Where MoneyAccount = 2",
                                "Select Count(*) From Cost Where CostBill = 0", "Select RoomState From Room Where RoomIndex = 2"}) {
            Query q(c);
            q.setSql(QString::fromUtf8(sql));
            q.open();
            // Each query yields one value; joined with '|', the text reads bills|money
            // rows|account 2 sum|unbilled costs|room 2 state.
            out << q.str(q.fieldName(0));
        }
        return out.join(QLatin1Char('|'));
    }

    // The server stops, as in a crash, when the layer is about to send the
    // write whose text starts so.
    void crashAt(const QString& write, int occurrence = 1)
    {
        // The counter lives in a shared_ptr so the count survives copies of the hook. The crash
        // happens only on exactly the occurrence-th matching write; for example, 2 lets the first
        // MoneyTable insert through and stops on the second.
        auto seen = std::make_shared<int>(0);
        dm.ADOConnection1.setWriteHook([this, write, occurrence, seen](const QString& sql) {
            if (sql.startsWith(write) && ++*seen == occurrence)
                server->crash();
        });
    }

    std::unique_ptr<test::OwnServer> server;
    ScriptedPrompter prompt;
    TShareDataModule dm{&prompt};
    TestVenue folder{EngineKind::File, false};
    Options options{folder.iniFile(), folder.dir()};
    // Room 2 with 40.00 and the 3.00 cost, 43.00 in all, settled at 18:30.
    const CheckoutInput settle{2, QStringLiteral("40.00"), QStringLiteral("3.00"), QStringLiteral("43.00"),
                               QDateTime(QDate(2026, 3, 15), QTime(18, 30))};
};

TEST_F(ServerGoesAway, InTheMiddleOfACheckoutNothingIsWrittenAndTheNextCheckoutConnectsAgain)
{
    Query list(dm.ADOConnection1);  // a long list open at the desk meanwhile
    list.setSql(QStringLiteral("Select * From Book Where BookIndex > 1 Order By BookIndex"));
    list.open();
    // The assert pins 100 of the 400 rows as read before the crash, leaving 300 to be read after
    // it.
    list.fetchMore(99);
    ASSERT_EQ(list.fetchedCount(), 100);
    const QString before = snapshot();
    RoomTasks tasks(dm, options);
    crashAt(QStringLiteral("INSERT INTO MoneyTable"));  // the bill is written, its income is not
    const SaveResult r = tasks.checkout(settle);
    // The hook is cleared before anything else writes, so the retry after the restart is not
    // crashed again.
    dm.ADOConnection1.setWriteHook({});
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("结帐没有完成，没有保存任何记录：与数据库服务器 %1 的连接中断了")
                                         .arg(server->address().describe())))
        << r.message.toStdString();
    // After the restart the snapshot must match the one taken before, even though the bill was
    // sent before the crash.
    server->restart();
    EXPECT_EQ(snapshot(), before) << "no bill without its income, no room freed";

    const SaveResult again = tasks.checkout(settle);
    ASSERT_TRUE(again.saved) << again.message.toStdString();
    // One more bill, one income row, 100 + 43 = 143 on account 2, the cost billed and the room
    // free.
    EXPECT_EQ(snapshot(), QStringLiteral("2|2|143|0|空闲"));
    // The list, opened before the crash, reads the remaining rows from where it stopped.
    list.fetchAll();
    EXPECT_EQ(list.fetchedCount(), 400) << "the list reads on where it was";
    list.last();
    EXPECT_EQ(list.str(QStringLiteral("BookRemark")), QStringLiteral("顾客399"));
}

TEST_F(ServerGoesAway, BetweenTheTwoHalvesOfATransferNeitherIsWritten)
{
    Query q(dm.ADOConnection1);
    const TransferInput move{QStringLiteral("银行存款"), QStringLiteral("现金"), QStringLiteral("30"), QDate(2026, 3, 15),
                             QString()};
    TransferPlan plan;
    // The plan is made before the hook is set, so only writeTransfer's writes are counted.
    ASSERT_TRUE(planTransfer(q, move, &plan).saved);
    const QString before = snapshot();
    // With occurrence 2, the first half's MoneyTable insert is sent and the server dies on the
    // second.
    crashAt(QStringLiteral("INSERT INTO MoneyTable"), 2);
    const SaveResult r = writeTransfer(q, plan, move, QDate(2026, 3, 15));
    dm.ADOConnection1.setWriteHook({});
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.message.contains(QStringLiteral("连接中断了，本次操作没有保存"))) << r.message.toStdString();
    server->restart();
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(writeTransfer(q, plan, move, QDate(2026, 3, 15)).saved) << "the next action connects again";
    // Only the transfer's two rows are added: 3 money rows and account 2 at 100 − 30 = 70, while
    // the bill, the cost and the room are untouched.
    EXPECT_EQ(snapshot(), QStringLiteral("1|3|70|1|占用"));
}

TEST_F(ServerGoesAway, AServerStillDownIsSaidSoWithoutACrash)
{
    // The server is down before any call, so the checkout fails on reaching the server rather than
    // in the middle of a write.
    server->crash();
    RoomTasks tasks(dm, options);
    const SaveResult r = tasks.checkout(settle);
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.message.contains(server->address().describe())) << r.message.toStdString();
    Query q(dm.ADOConnection1);
    q.setSql(QStringLiteral("Select * From Room"));
    // A plain query on the same connection throws DbError while the server is down; after the
    // restart the same query opens and finds the seeded room.
    EXPECT_THROW(q.open(), DbError);
    server->restart();
    q.open();
    EXPECT_FALSE(q.eof());
}

}  // namespace
