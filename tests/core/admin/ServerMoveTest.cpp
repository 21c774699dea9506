// Moving a venue from its data file onto a database server and back again:
// everything arrives, is checked, and a failure leaves the server as it was.
#include "core/admin/ServerMove.h"
#include "core/data/JetFunctions.h"
#include "core/data/MoneyTotals.h"
#include "core/data/Schema.h"
#include "core/data/ServerEngine.h"
#include "tests/support/MoneyRows.h"
#include "tests/support/TestData.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Every row of every table, as text, in key order.
QString everything(Connection& c)
{
    // Rows are listed table by table in allTables() order, so two dumps are equal only when both
    // databases hold the same rows, keys and column values; every test here compares such dumps
    // before and after a move.
    QStringList out;
    for (const TableDef& t : allTables()) {
        Query q(c);
        // Sorting on each table's key means the dump does not depend on the order in which an
        // engine hands back its rows.
        q.setSql(QStringLiteral("Select * From %1 Order By %2").arg(QLatin1String(t.name), QLatin1String(t.key)));
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList cols;
            // Each value is written as name=value under the field's own name, so a column that is
            // missing or named differently on one side changes the dump as well.
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << q.fieldName(i) + QLatin1Char('=') + q.str(q.fieldName(i));
            out << QLatin1String(t.name) + QLatin1Char(':') + cols.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// Each test starts from a freshly filled data-file venue, the source, and a server venue that
// supplies the target databases; VELBRISK_NEED_ENGINE checks for the server engine before any row
// is written.
class ServerMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        VELBRISK_NEED_ENGINE(EngineKind::Server);
        // A venue with a little of everything, texts that a server reads
        // its own way among them.
        const char* rows[] = {
            "Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomUser, RoomBeginTime, RoomEndTime, RoomNote) "
            "Values ('1号场 O''Brien', '计时收费', 20.5, '占用', '张\\三', #2026-3-15 16:00:00#, #2026-3-15 18:00:00#, '50% 折扣')",
            "Insert Into Room (RoomName, RoomType, RoomPrice, RoomState) Values ('二号场', '计次收费', 15, '空闲')",
            "Insert Into Bill (BillSerial, BillCreateTime, BillRoomName, BillRoomCost, BillOtherCost, BillTotalCost, BillRemark) "
            "Values ('260315001', #2026-3-15 18:30:00#, '二号场', 15, 3.333333333333333, 18.333333333333333, '第一行\r\n第二行')",
            "Insert Into Book (BookRoom, BookBeginTime, BookEndTime, BookUseTime, BookRemark) "
            "Values ('二号场', #2026-3-16 9:00:00#, #2026-3-16 10:00:00#, '1:00:00', '李四\t电话')",
            "Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('1号场 O''Brien', '矿泉水', 3, 0)",
            "Insert Into GetPay (GetPayTime, GetPayUser, GetPayKind, GetPaySum, GetPaySum2, GetPaySum3) "
            "Values (#2026-3-1#, '甲公司', '应收', 500, 100, 400)",
            "Insert Into Power (PowerName, PowerKey, PowerRange) Values ('收银', '', '财务管理')",
            "Update PrintTable Set PrintEnable = True, PrintValue1 = 'x' Where PrintIndex = 3",
            "Insert Into Account (AccountName, AccountBase, AccountType, AccountPower) Values ('微信', 12.5, 2, '')",
        };
        // Besides the quotes and backslash, the rows carry a tab, a CR LF pair, a percent sign and
        // floats with sixteen significant digits, so a move that rounds or rewrites any of them
        // shows up in the dump.
        for (const char* r : rows)
            file.exec(QString::fromUtf8(r));
        // Two money rows on account 2, whose sum is checked after the move: 18.333333333333333 on
        // March 15 and -5.1 on March 16.
        test::addMoney(file, {2, QStringLiteral("2026-03-15"), 18.333333333333333});
        test::addMoney(file, {2, QStringLiteral("2026-03-16"), -5.1});
        // A row on account 4, which the account filter {2} in the first test leaves out of its
        // sum.
        test::addMoney(file, {4, QStringLiteral("2026-02-28"), 100, QStringLiteral("甲公司"), QStringLiteral("会员收入"), 2});
        // A room deleted: the keys keep their gaps.
        file.exec(QStringLiteral("Insert Into Room (RoomName) Values ('拆除')"));
        // Room keys are 1 (reserved), 2 and 3, and this deleted room took 4, so the move must
        // carry over a key counter that is already past the highest key still in use.
        file.exec(QStringLiteral("Delete * From Room Where RoomName = '拆除'"));
        // The fixture's own connection is closed, so every later read of the data file goes
        // through a connection the test opens itself.
        file.db().close();
    }

    TestVenue file{EngineKind::File};
    TestVenue server{EngineKind::Server, false};
};

TEST_F(ServerMove, AFileMovesOntoAnEmptyServerAndBackUnchanged)
{
    Connection source;
    file.connect(source);
    const QString before = everything(source);

    Connection s;
    // The import targets a separate, empty database, so it is not refused for already holding
    // records, as happens in the second test.
    s.openServer(server.emptyDatabase(QStringLiteral("_empty")), QString(), false);
    const SaveResult r = importDataFile(s, file.dataFile());
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    // The report must say that both sides agree on every table's record count and on the balances
    // of 3 accounts.
    EXPECT_TRUE(r.message.contains(QStringLiteral("两边各数据表的记录数和 3 个帐户的余额都一致"))) << r.message.toStdString();
    EXPECT_EQ(everything(s), before);
    EXPECT_FALSE(moneyTotalsDrifted(s));
    // Both days fall before March 31: 18.333333333333333 - 5.1 = 13.233333333333333, which rounds
    // to 13.23 at two places.
    EXPECT_DOUBLE_EQ(moneySumThrough(s, {2}, QDate(2026, 3, 31)), jetRound(18.333333333333333 - 5.1, 2));
    // The next room, bill and record take the keys after the highest ones.
    s.exec(QStringLiteral("Insert Into Room (RoomName) Values ('新')"));
    Query q(s);
    q.setSql(QStringLiteral("Select Max(RoomIndex) As K From Room"));
    q.open();
    // The highest key left is 3, yet the new room gets 5, because the server carries on after the
    // deleted key 4.
    EXPECT_EQ(q.integer(QStringLiteral("K")), 5) << "the deleted room's key 4 stays unused";
    q.close();
    // The probe room is removed, so the export below can be compared with the original dump; its
    // key 5 stays used.
    s.exec(QStringLiteral("Delete * From Room Where RoomName = '新'"));

    // And back into a data file.
    const QString back = file.dir() + QStringLiteral("back.mdb");
    const SaveResult e = exportToDataFile(s, back);
    ASSERT_TRUE(e.saved) << e.message.toStdString();
    // No back.mdb.part may remain beside the export once it has succeeded.
    EXPECT_FALSE(QFile::exists(back + QStringLiteral(".part")));
    Connection copy;
    copy.open(back);
    EXPECT_EQ(everything(copy), before);
    EXPECT_FALSE(moneyTotalsDrifted(copy));
    copy.exec(QStringLiteral("Insert Into Room (RoomName) Values ('又一个')"));
    Query k(copy);
    k.setSql(QStringLiteral("Select Max(RoomIndex) As K From Room"));
    k.open();
    // Key 5 was handed out and deleted on the server, so the copy's counter must go on to 6 and
    // not reuse 5.
    EXPECT_EQ(k.integer(QStringLiteral("K")), 6) << "no key handed out on the server comes back in the copy";
}

TEST_F(ServerMove, ADatabaseWithRecordsIsNotOverwrittenUnlessRestoring)
{
    Connection s;
    server.connect(s);
    // One room added on the server is enough to count as business records and block a plain
    // import.
    s.exec(QStringLiteral("Insert Into Room (RoomName) Values ('服务器上的场地')"));
    const QString kept = everything(s);
    const SaveResult refused = importDataFile(s, file.dataFile());
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("已经有营业记录，没有导入"))) << refused.message.toStdString();
    // The refused import must leave every row on the server as it was.
    EXPECT_EQ(everything(s), kept);
    // A restore replaces them, after its questions, and records itself.
    const SaveResult restored = importDataFile(s, file.dataFile(), true, QStringLiteral("/备份/恢复前的数据库.mdb"));
    ASSERT_TRUE(restored.saved) << restored.message.toStdString();
    Query entry(s);
    entry.setSql(QStringLiteral("Select AuditKind, AuditOld, AuditNew From AuditLog"));
    entry.open();
    ASSERT_FALSE(entry.eof());
    EXPECT_EQ(entry.str(QStringLiteral("AuditKind")) + QLatin1Char('|') + entry.str(QStringLiteral("AuditOld")) + QLatin1Char('|')
                  + entry.str(QStringLiteral("AuditNew")),
              QStringLiteral("恢复数据|File=/备份/恢复前的数据库.mdb|File=") + file.dataFile());
    entry.close();
    // With the audit entry gone, the server must match the data file row for row.
    s.exec(QStringLiteral("Delete * From AuditLog"));  // the restore's own entry aside, the copy is the file
    Connection source;
    file.connect(source);
    EXPECT_EQ(everything(s), everything(source));
}

TEST_F(ServerMove, AFailureOnTheWayLeavesTheServerAsItWas)
{
    Connection s;
    server.connect(s);
    const QString kept = everything(s);
    int copies = 0;
    // The hook fails only the first INSERT INTO MoneyTable, which comes after the earlier tables
    // have already been written, so the import has to undo a partial copy.
    s.setWriteHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("INSERT INTO MoneyTable")) && ++copies == 1)
            throw DbError(QStringLiteral("网络中断"));
    });
    // Restore is on, so the existing records do not cause a refusal; the only failure comes from
    // the hook.
    const SaveResult r = importDataFile(s, file.dataFile(), true);
    // The hook is cleared before the checks, so the reads below are not counted or thrown on.
    s.setWriteHook({});
    EXPECT_FALSE(r.saved);
    // The engine's message, here "网络中断", is appended to the fixed text saying the database is
    // unchanged.
    EXPECT_EQ(r.message, QStringLiteral("导入没有完成，数据库没有改变：网络中断"));
    EXPECT_EQ(everything(s), kept);

    // What is not our data file is not imported.
    const QString junk = file.dir() + QStringLiteral("junk.mdb");
    test::writeFile(junk, QByteArray("not a data file at all, not even close to one"));
    // Restore is on here too, so only the file check can refuse this import.
    const SaveResult foreign = importDataFile(s, junk, true);
    EXPECT_FALSE(foreign.saved);
    EXPECT_TRUE(foreign.message.startsWith(QStringLiteral("所选文件不是本软件的数据文件"))) << foreign.message.toStdString();
    EXPECT_EQ(everything(s), kept);
}

}  // namespace
