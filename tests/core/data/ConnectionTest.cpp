// Opening the data file, its refusals, all-or-nothing writes, and the statements a connection keeps.
#include "core/data/Database.h"
#include "core/data/MoneyRecord.h"
#include "core/data/MoneyTotals.h"
#include "core/data/Query.h"
#include "core/data/Schema.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Opens `path` expecting a refusal; the file must come out of it unchanged,
// byte for byte, with no side file left beside it.
DbError::Kind openKind(const QString& path, const QString& password = QString::fromLatin1(Connection::kPassword),
                       QString* message = nullptr)
{
    // The bytes and the existence of the file are taken first, so that after the refusal the file
    // can be checked as untouched.
    const QByteArray before = test::readFile(path);
    const bool existed = QFile::exists(path);
    Connection c;
    try {
        // If open succeeds, the code below reports a failure and returns Generic, which also makes
        // the caller's expected kind fail.
        c.open(path, password);
    } catch (const DbError& e) {
        EXPECT_FALSE(c.isOpen());
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_EQ(QFile::exists(path), existed);
        EXPECT_EQ(test::readFile(path), before) << "a refused file is never changed: " << path.toStdString();
        // A refused open may not leave behind any of the journal side files the engine uses.
        for (const char* side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFile::exists(path + QLatin1String(side))) << path.toStdString() << side;
        if (message)
            *message = e.message();
        return e.kind();
    }
    ADD_FAILURE() << "opened " << path.toStdString();
    return DbError::Kind::Generic;
}

class Store : public test::EngineTest {};

// TestVenue creates its data file from the template, and this test checks what every new venue
// starts with.
TEST_P(Store, TemplateHoldsEveryTableAndTheReservedRows)
{
    TestVenue v(engine());
    EXPECT_EQ(missingTable(v.db()), QString());
    // %1 appears twice, so "Room" yields "Select Count(*) From Room Where RoomIndex = 1", the
    // reserved row of each table.
    for (const char* t : {"Room", "Bill", "Book", "Account", "GetPay"})
        EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From %1 Where %1Index = 1").arg(QLatin1String(t))),
                  QStringLiteral("1")) << t;
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From PrintTable")), QString::number(kPrintTableRows));
    // Apart from the reserved row, a new venue holds no rooms.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Room Where RoomIndex > 1")), QStringLiteral("0"));
    // Checkout's default account 2 is a bank account (the default book).
    EXPECT_EQ(v.scalar(QStringLiteral("Select AccountType From Account Where AccountIndex = 2")), QStringLiteral("1"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select GetPaySum3 From GetPay Where GetPayIndex = 1")), QStringLiteral("0"));
    // The next room gets key 2.
    v.exec(QStringLiteral("Insert Into Room (RoomName) Values ('A')"));
    // Because of the reserved row 1, the first room added gets key 2.
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomIndex From Room Where RoomName = 'A'")), QStringLiteral("2"));
}

TEST(DataFile, RefusesWhatIsNotOurs)
{
    TestVenue v(false);
    // A wrong password cannot be told apart from a file that is not a database, so both give
    // NotADatabase.
    EXPECT_EQ(openKind(v.dataFile(), QStringLiteral("WrongPwd")), DbError::Kind::NotADatabase);
    EXPECT_EQ(openKind(v.dir() + QStringLiteral("nothing.mdb")), DbError::Kind::Missing);

    const QString text = v.dir() + QStringLiteral("notes.mdb");
    test::writeFile(text, QByteArray("这不是数据库，只是一段文字。\n").repeated(200));
    EXPECT_EQ(openKind(text), DbError::Kind::NotADatabase);

    const QString empty = v.dir() + QStringLiteral("empty.mdb");
    test::writeFile(empty, QByteArray());
    // An empty file counts as Foreign, not as NotADatabase.
    EXPECT_EQ(openKind(empty), DbError::Kind::Foreign);

    // Our own data file with its first bytes scrambled.
    QFile f(v.dataFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // Each of the first 64 bytes is altered, so the header no longer reads as a database.
    for (int i = 0; i < 64; ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    const QString torn = v.dir() + QStringLiteral("torn.mdb");
    test::writeFile(torn, bytes);
    EXPECT_EQ(openKind(torn), DbError::Kind::NotADatabase);

    // Keyed with our password but holding other tables.
    const QString foreign = v.dir() + QStringLiteral("foreign.mdb");
    {
        // This block closes the connection before openKind reopens the file.
        Connection c;
        c.create(foreign);
        c.execEngine(QStringLiteral("CREATE TABLE Room (RoomIndex INTEGER PRIMARY KEY)"));
    }
    // The password and format are right, but the tables are not this program's, so the file is
    // Foreign.
    EXPECT_EQ(openKind(foreign), DbError::Kind::Foreign);
}

TEST(DataFile, ReadOnlyFilesAndFoldersAreNamedAndLeftAlone)
{
    TestVenue v(false);
    QString message;
    // Read permission only, so opening must fail as ReadOnly and say so.
    QFile::setPermissions(v.dataFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(openKind(v.dataFile(), QString::fromLatin1(Connection::kPassword), &message), DbError::Kind::ReadOnly);
    EXPECT_TRUE(message.startsWith(QStringLiteral("数据文件是只读的"))) << message.toStdString();
    // Write permission is given back, so the venue can clean up its file.
    QFile::setPermissions(v.dataFile(), QFile::ReadOwner | QFile::WriteOwner);

    QTemporaryDir outer;
    const QString folder = outer.path() + QStringLiteral("/只读");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Velbrisk.mdb");
    ASSERT_TRUE(QFile::copy(v.dataFile(), file));
    // The folder loses write permission while the file inside stays writable, which gives a
    // different message from the read-only file above.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(openKind(file, QString::fromLatin1(Connection::kPassword), &message), DbError::Kind::ReadOnly);
    EXPECT_TRUE(message.startsWith(QStringLiteral("数据文件所在的文件夹是只读的"))) << message.toStdString();
    // Write permission on the folder is restored so the open below succeeds and QTemporaryDir can
    // remove the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Connection c;
    EXPECT_NO_THROW(c.open(file)) << "once writable again it opens";
}

TEST(DataFile, ANetworkFolderKeepsARollbackJournal)
{
    TestVenue v(false);
    Connection local;
    local.open(v.dataFile());
    // By default a local file opens in WAL mode.
    EXPECT_EQ(local.journalMode(), QStringLiteral("wal"));
    EXPECT_FALSE(local.rollbackJournal());
    local.close();
    Connection shared;
    // Asking for Journal::Rollback gives the "delete" journal mode, so after a write and a close
    // no -wal file remains beside the data file.
    shared.open(v.dataFile(), QString::fromLatin1(Connection::kPassword), true, false, Connection::Journal::Rollback);
    EXPECT_EQ(shared.journalMode(), QStringLiteral("delete"));
    EXPECT_TRUE(shared.rollbackJournal());
    shared.exec(QStringLiteral("Insert Into Room (RoomName) Values ('A')"));
    shared.close();
    EXPECT_FALSE(QFile::exists(v.dataFile() + QStringLiteral("-wal")));
    EXPECT_FALSE(Connection::onNetworkFileSystem(v.dataFile())) << "a temporary folder is local";
}

TEST(DataFile, CreateNeverOverwrites)
{
    TestVenue v(false);
    Connection c;
    // Creating over an existing data file throws, and the file still opens normally afterwards.
    EXPECT_THROW(c.create(v.dataFile()), DbError);
    Connection again;
    EXPECT_NO_THROW(again.open(v.dataFile()));
}

TEST_P(Store, TheEnginesFailuresAreSaidInChinese)
{
    TestVenue v(engine());
    v.exec(QStringLiteral("Insert Into MoneyTable (MoneyAccount, MoneyCreateTime, MoneySum) Values (2, #2026-01-05#, 1)"));
    const struct {
        const char* sql;
        const char* says;
    } cases[] = {
        {"Select * From Nowhere", "缺少数据表 nowhere"},
        {"Select Nothing From Room", "缺少字段 nothing"},
        {"Update MoneyDayTotal Set TotalSum = Null", "写入的数据不符合数据"},
    };
    for (const auto& c : cases) {
        try {
            const QString sql = QString::fromUtf8(c.sql);
            // Selects go through Query::open and other statements through exec, so both paths are
            // checked for translated messages.
            if (sql.startsWith(QLatin1String("Select"))) {
                Query q(v.db());
                q.setSql(sql);
                q.open();
            } else {
                v.db().exec(sql);
            }
            ADD_FAILURE() << c.sql << " ran";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says), Qt::CaseInsensitive)) << e.message().toStdString();
            // The engine's English terms must not appear in the message the user sees.
            EXPECT_FALSE(e.message().contains(QLatin1String("relation")) || e.message().contains(QLatin1String("column")))
                << "the engine's own words stay in the log";
        }
    }
}

// A statement that stands for a compiled one: only its text matters here.
class Compiled final : public StatementImpl {
public:
    // Every member does nothing, so the cache test depends only on how keep and take behave for
    // each SQL text.
    bool step() override { return false; }
    void reset() override {}
    void bind(int, const QVariant&) override {}
    int columnCount() override { return 0; }
    QString columnName(int) override { return {}; }
    FieldType columnType(int) override { return FieldType::Unknown; }
    QVariant column(int) const override { return {}; }
    int changes() const override { return 0; }
};

TEST(StatementCache, TheStatementsInUseOutliveAFloodOfOneOffs)
{
    // One reused insert competes with 1000 distinct updates, each seen only once.
    StatementCache cache;
    const std::string insert = "INSERT INTO MoneyTable (MoneySum) VALUES (?)";
    cache.keep(insert, std::make_unique<Compiled>());
    for (int i = 0; i < 1000; ++i) {
        // A write with its key in the text, seen once.
        cache.keep("UPDATE Cost SET CostBill = " + std::to_string(i), std::make_unique<Compiled>());
        if (i % 50 == 0) {
            // take removes the statement from the cache and keep puts it back, which every 50
            // rounds marks the insert as in use again, so the flood never evicts it.
            std::unique_ptr<StatementImpl> kept = cache.take(insert);
            ASSERT_NE(kept, nullptr) << "the insert was dropped after " << i << " other statements";
            cache.keep(insert, std::move(kept));
        }
        // However many statements are kept, the cache never holds more than kMaxIdle idle ones.
        ASSERT_LE(cache.size(), StatementCache::kMaxIdle);
    }
    EXPECT_NE(cache.take(insert), nullptr);
    // The first one-off, from i = 0, was evicted to make room, while the last, from i = 999, is
    // still there.
    EXPECT_EQ(cache.take("UPDATE Cost SET CostBill = 0"), nullptr) << "the oldest one-off makes room";
    EXPECT_NE(cache.take("UPDATE Cost SET CostBill = 999"), nullptr);
    EXPECT_EQ(cache.take("UPDATE Cost SET CostBill = 999"), nullptr) << "taken means in use, not kept twice";
}

// Rows inserted through a kept statement get their own keys and fire the
// table's triggers each time. A date left empty is written as none.
TEST_P(Store, AKeptInsertWritesEveryRowWithItsTriggers)
{
    TestVenue v(engine());
    // Each call inserts one income row on account 2 through a fresh Query and returns the new key.
    auto insert = [&](double sum) {
        Query q(v.db());
        MoneyRecord r;
        r.kind = QStringLiteral("财务收入");
        r.account = 2;
        r.createTime = QDate(2026, 12, 1);
        r.sum = sum;
        r.in = sum;
        r.out = 0.0;
        return insertMoneyRecord(q, r);
    };
    QList<int> keys;
    for (int i = 0; i < 3; ++i)
        keys << insert(10);
    // An unrelated statement runs between the two batches, so the kept insert must still work
    // after the connection has run something else.
    v.exec(QStringLiteral("Select Count(*) From Bill Where BillIndex = 1"));  // another statement between
    for (int i = 0; i < 3; ++i)
        keys << insert(1);
    for (int i = 1; i < keys.size(); ++i)
        EXPECT_GT(keys[i], keys[i - 1]);
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From MoneyTable Where MoneyIndex >= %1").arg(keys.first())), QStringLiteral("6"));
    // No entry day given: none stored (not a text of blanks and zeros, which
    // the server would refuse).
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From MoneyTable Where MoneyIndex >= %1 And MoneyRecordTime Is Null").arg(keys.first())),
              QStringLiteral("6"));
    // The grain-3 group total must equal the raw sum, 3 × 10 + 3 × 1 = 33, which shows the
    // triggers ran for every row.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Sum(MoneySum) From MoneyGroup Where GroupGrain = 3 And MoneyAccount = 2")),
              v.scalar(QStringLiteral("Select Sum(MoneySum) From MoneyTable Where MoneyAccount = 2")));
    EXPECT_FALSE(moneyTotalsDrifted(v.db()));
}

class Transactions : public test::EngineTest {};

TEST_P(Transactions, AFailureInsideRollsEverythingBack)
{
    TestVenue v(engine());
    int writes = 0;
    // The first two writes are the room inserts, and the third, the bill post, throws.
    v.db().setWriteHook([&](const QString&) {
        if (++writes == 3)
            throw DbError(QStringLiteral("磁盘写入失败"));
    });
    try {
        Transaction tx(v.db());
        v.exec(QStringLiteral("Insert Into Room (RoomName) Values ('A')"));
        v.exec(QStringLiteral("Insert Into Room (RoomName) Values ('B')"));
        Query q(v.db());
        q.setSql(QStringLiteral("Select * From Bill"));
        q.open();
        q.insert();
        q.setValue(QStringLiteral("BillSerial"), QStringLiteral("1"));
        q.post();  // write 3 fails
        // Never reached: unwinding destroys tx without a commit, and the two rooms are rolled back
        // with it.
        tx.commit();
        FAIL() << "the third write should fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("磁盘写入失败"));
    }
    v.db().setWriteHook({});
    // Only the reserved room 1 remains, and no transaction is left open.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Room")), QStringLiteral("1"));
    EXPECT_EQ(v.db().transactionDepth(), 0);
}

TEST_P(Transactions, NestedScopesCommitWithTheOutermost)
{
    TestVenue v(engine());
    {
        Transaction outer(v.db());
        v.exec(QStringLiteral("Insert Into Room (RoomName) Values ('A')"));
        {
            // An inner scope that ends without commit undoes only its own row, B; C commits with
            // the outer scope.
            Transaction inner(v.db());
            v.exec(QStringLiteral("Insert Into Room (RoomName) Values ('B')"));
        }  // inner rolled back alone
        {
            Transaction inner(v.db());
            v.exec(QStringLiteral("Insert Into Room (RoomName) Values ('C')"));
            inner.commit();
        }
        outer.commit();
    }
    // A and C survive, so there are 2 rooms above the reserved key.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Room Where RoomIndex > 1")), QStringLiteral("2"));
    {
        Transaction outer(v.db());
        v.exec(QStringLiteral("Insert Into Room (RoomName) Values ('D')"));
        // The inner commit alone does not keep D; it is discarded because the outer scope never
        // commits.
        Transaction inner(v.db());
        inner.commit();
    }  // outer rolled back: D is gone
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Room Where RoomName = 'D'")), QStringLiteral("0"));
}

// Instantiates the Store and Transactions tests for each engine.
VELBRISK_ON_BOTH_ENGINES(Store);
VELBRISK_ON_BOTH_ENGINES(Transactions);

}  // namespace
