// Users and passwords, word lists, backups, restores and clearing.
#include "core/admin/Maintenance.h"
#include "core/admin/Users.h"
#include "core/admin/Vocabulary.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "tests/support/TestData.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

TEST(Passwords, AreKeptSaltedAndCheckedExactly)
{
    // The stored hash must not contain the password itself, and two hashes of the same password
    // differ because each carries its own salt.
    const QString h = hashPassword(QStringLiteral("Abc123"));
    EXPECT_FALSE(h.contains(QStringLiteral("Abc123")));
    EXPECT_NE(h, hashPassword(QStringLiteral("Abc123"))) << "each hash has its own salt";
    EXPECT_TRUE(passwordMatches(h, QStringLiteral("Abc123")));
    EXPECT_FALSE(passwordMatches(h, QStringLiteral("abc123")));
    EXPECT_FALSE(passwordMatches(h, QString()));
    // An empty password is stored as an empty value, and that value matches only an empty entry.
    EXPECT_EQ(hashPassword(QString()), QString());
    EXPECT_TRUE(passwordMatches(QString(), QString()));
    EXPECT_FALSE(passwordMatches(QString(), QStringLiteral("x")));
    // A stored value that is not in hash form is compared as plain text, so a key written outside
    // the program still logs in.
    EXPECT_TRUE(passwordMatches(QStringLiteral("plain"), QStringLiteral("plain"))) << "a file kept elsewhere";
    // The granted rights are joined in a fixed order with a full-width comma, and no rights give
    // an empty text.
    EXPECT_EQ(rightsText(true, true, true), QStringLiteral("经营报表，财务管理，参数设置"));
    EXPECT_EQ(rightsText(false, true, false), QStringLiteral("财务管理"));
    EXPECT_EQ(rightsText(false, false, false), QString());
}

// Runs on each engine with a fresh venue and one query over its database. add builds a new-user
// input from the name, password and rights.
class UserRules : public test::EngineTest {
protected:
    TestVenue v{engine()};
    Query q{v.db()};
    SaveResult add(const QString& name, const QString& pw, const QString& rights)
    {
        return saveUser(q, {true, 0, name, pw, false, rights});
    }
};

TEST_P(UserRules, NewUsersLogInWithTheirOwnPassword)
{
    // The name mixes an apostrophe, CJK text and a space, which tests quoting in both the insert
    // and the later lookups.
    SaveResult r = add(QStringLiteral("O'Neil 收银"), QStringLiteral("pw1"), QStringLiteral("财务管理"));
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.message, QStringLiteral("用户　O'Neil 收银　新增成功"));
    // The password column must not hold the plain password.
    EXPECT_NE(v.scalar(QStringLiteral("Select PowerKey From Power Where PowerName = 'O''Neil 收银'")), QStringLiteral("pw1"));
    LoginCheck c = checkLogin(q, QStringLiteral("O'Neil 收银"), QStringLiteral("pw1"));
    EXPECT_TRUE(c.found && c.matches);
    EXPECT_EQ(c.rights, QStringLiteral("财务管理"));
    // Matching is case-sensitive: the same letters in another case fail.
    EXPECT_FALSE(checkLogin(q, QStringLiteral("O'Neil 收银"), QStringLiteral("PW1")).matches);
    // A name written to widen the Where clause finds no user, so the name is compared as a literal
    // value.
    EXPECT_FALSE(checkLogin(q, QStringLiteral("nobody' Or '1'='1"), QString()).found);
    // A second user with an existing name is refused, and an empty name is refused with its own
    // message.
    EXPECT_EQ(add(QStringLiteral("O'Neil 收银"), QString(), QString()).message, QStringLiteral("该用户名称已经存在，请重新操作"));
    EXPECT_EQ(add(QString(), QString(), QString()).message, QStringLiteral("用户名称不能为空"));
    // The manager logs in with the empty password of a new venue.
    c = checkLogin(q, QStringLiteral("经营主管"), QString());
    EXPECT_TRUE(c.matches && c.emptyPassword);
}

TEST_P(UserRules, TheManagerKeepsItsNameAndRights)
{
    // The manager's index is read from the table rather than assumed.
    const int manager = v.scalar(QStringLiteral("Select PowerIndex From Power Where PowerName = '经营主管'")).toInt();
    // Renaming the manager account is refused.
    SaveResult r = saveUser(q, {false, manager, QStringLiteral("店长"), QString(), true, QString()});
    EXPECT_EQ(r.message, QStringLiteral("经营主管帐号不能修改"));
    // Saving the manager with no rights given still leaves all three rights stored, and the new
    // password takes effect.
    r = saveUser(q, {false, manager, QStringLiteral("经营主管"), QStringLiteral("new"), false, QString()});
    EXPECT_EQ(r.message, QStringLiteral("用户权限修改成功"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select PowerRange From Power Where PowerIndex = %1").arg(manager)),
              QStringLiteral("经营报表，财务管理，参数设置"));
    EXPECT_TRUE(checkLogin(q, QStringLiteral("经营主管"), QStringLiteral("new")).matches);
    // Another user cannot take the manager's name while it exists.
    ASSERT_TRUE(add(QStringLiteral("小王"), QString(), QString()).saved);
    const int wang = v.scalar(QStringLiteral("Select PowerIndex From Power Where PowerName = '小王'")).toInt();
    // Renaming another user onto the manager's name is refused as a duplicate.
    EXPECT_EQ(saveUser(q, {false, wang, QStringLiteral("经营主管"), QString(), true, QString()}).message,
              QStringLiteral("该用户名称已经存在，请重新操作"));
    // An edit that leaves the password box empty keeps the password.
    ASSERT_TRUE(saveUser(q, {false, manager, QStringLiteral("经营主管"), QString(), true, QString()}).saved);
    EXPECT_TRUE(checkLogin(q, QStringLiteral("经营主管"), QStringLiteral("new")).matches);
}

TEST_P(UserRules, WordListsAddChangeAndDeleteWithTheirMessages)
{
    Query q(v.db());
    // The message of a refusal, empty for a save.
    auto said = [](const SaveResult& r) { return r.saved ? QString() : r.message; };
    const WordList men = WordList::Salesmen;
    // The payment type list of the template venue already holds this word, so adding it again is
    // refused.
    EXPECT_EQ(said(addWord(q, WordList::PaymentTypes, QStringLiteral("现金"))), QStringLiteral("存在同名的类别，请改名"))
        << "the template has it";
    EXPECT_EQ(said(addWord(q, men, QString())), QStringLiteral("业务员名不能为空"));
    EXPECT_EQ(said(addWord(q, men, QStringLiteral("O'Hara"))), QString());
    // Lists are separate, so the same word can be added to customers after salesmen.
    EXPECT_EQ(said(addWord(q, WordList::Customers, QStringLiteral("O'Hara"))), QString()) << "the same word in another list";
    EXPECT_EQ(said(addWord(q, men, QStringLiteral("O'Hara "))), QString()) << "a trailing blank makes another word";
    EXPECT_EQ(said(changeWord(q, men, QStringLiteral("O'Hara"), QString())), QStringLiteral("业务员名称不能为空"));
    // Renaming a word to itself is accepted as a save with nothing changed.
    EXPECT_EQ(said(changeWord(q, men, QStringLiteral("O'Hara"), QStringLiteral("O'Hara"))), QString());
    // Renaming onto the trailing-blank word added above is refused, because that word already
    // exists in the list.
    EXPECT_EQ(said(changeWord(q, men, QStringLiteral("O'Hara"), QStringLiteral("O'Hara "))), QStringLiteral("该业务员名称已经存在，请改名"));
    EXPECT_EQ(said(changeWord(q, men, QStringLiteral("O'Hara"), QStringLiteral("李经理"))), QString());
    // Renaming a word that is no longer in the list is reported as already deleted.
    EXPECT_EQ(said(changeWord(q, men, QStringLiteral("不存在"), QStringLiteral("新"))), QStringLiteral("该参数已经被删除"));
    QStringList words;
    ASSERT_TRUE(loadWords(q, men, &words).saved);
    // The list now holds the renamed word and the trailing-blank word, in the order loadWords
    // returns them.
    EXPECT_EQ(words, (QStringList{QStringLiteral("李经理"), QStringLiteral("O'Hara ")}));
    // Looking up a missing word before deleting it gives the no-longer-exists message.
    EXPECT_EQ(said(findWordForDelete(q, men, QStringLiteral("没有"))), QStringLiteral("该记录已不存在"));
    EXPECT_EQ(said(deleteWord(q, men, QStringLiteral("李经理"))), QString());
    ASSERT_TRUE(loadWords(q, men, &words).saved);
    EXPECT_EQ(words, QStringList{QStringLiteral("O'Hara ")});
    ASSERT_TRUE(loadWords(q, WordList::Customers, &words).saved);
    // The customer list is untouched by all the salesman changes.
    EXPECT_EQ(words, QStringList{QStringLiteral("O'Hara")});
}

// 300 consumption entries (a third of them open), two rooms, a booking.
void fillVenue(TShareDataModule& dm)
{
    // The 300 inserts commit in one transaction. With CostBill = i % 3, 100 entries are open (bill
    // 0) and 200 are billed, and CostMoney sums 0 through 299 to 44850.
    Transaction tx(dm.ADOConnection1);
    for (int i = 0; i < 300; ++i)
        dm.ADOConnection1.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('A', '水', %1, %2)")
                                   .arg(i)
                                   .arg(i % 3));
    // Room A is booked and B occupied, each carrying other costs of 9.
    dm.ADOConnection1.exec(QStringLiteral("Insert Into Room (RoomName, RoomState, RoomOtherCost) Values ('A', '预订', 9)"));
    dm.ADOConnection1.exec(QStringLiteral("Insert Into Room (RoomName, RoomState, RoomOtherCost) Values ('B', '占用', 9)"));
    // The single booking row, for room A.
    dm.ADOConnection1.exec(QStringLiteral("Insert Into Book (BookRoom) Values ('A')"));
    tx.commit();
}

// Returns the first column of the first row as text, so counts and sums are compared as strings.
QString firstValue(TShareDataModule& dm, const QString& sql)
{
    Query q(dm.ADOConnection1);
    q.setSql(sql);
    q.open();
    return q.str(q.fieldName(0));
}

// A plain fixture that runs once rather than on both engines, with the data module connected and
// the venue filled.
class Maintenance : public ::testing::Test {
protected:
    TestVenue v{false};
    TShareDataModule dm{&v.prompt};
    void SetUp() override
    {
        v.connect(dm);
        fillVenue(dm);
    }
    QString count(const QString& sql) { return firstValue(dm, sql); }
};

class Clearing : public test::EngineTest {
protected:
    TestVenue v{engine(), false};
    TShareDataModule dm{&v.prompt};
    void SetUp() override
    {
        EngineTest::SetUp();
        // Stops setting up when the engine's base setup skipped the test or failed.
        if (IsSkipped() || HasFailure())
            return;
        v.connect(dm);
        fillVenue(dm);
    }
    QString count(const QString& sql) { return firstValue(dm, sql); }
};

TEST_F(Maintenance, ABackupOfTheOpenFileRestoresToTheSameData)
{
    // The backup folder is derived from the venue's directory and must exist.
    const QString folder = backupFolder(v.dir());
    ASSERT_FALSE(folder.isEmpty());
    // The default backup name ends in the given date and ".mdb" under the backup folder.
    const QString backup = folder + defaultBackupName(QDate(2026, 12, 10));
    EXPECT_TRUE(backup.endsWith(QStringLiteral("数据库备份/澄岳青檀阁2026-12-10.mdb")));
    // A query holds the file open while the backup runs.
    Query open(dm.ADOConnection1);
    open.setSql(QStringLiteral("Select * From Cost"));
    open.open();
    ASSERT_TRUE(backupDataFile(dm.ADOConnection1, backup).saved);
    // Backing up to the same path a second time must succeed and replace the first file.
    ASSERT_TRUE(backupDataFile(dm.ADOConnection1, backup).saved) << "a second backup replaces the first";
    // checkDataFile confirms that the copy opens as one of the program's data files.
    EXPECT_TRUE(checkDataFile(backup).saved);
    const QString before = count(QStringLiteral("Select Sum(CostMoney) From Cost"));

    // Emptying Cost makes the effect of the restore visible.
    dm.ADOConnection1.exec(QStringLiteral("Delete * From Cost"));
    // The open query is closed before the restore.
    open.close();
    QString kept;
    // The restore replaces the venue's data file with the backup, and `kept` receives the path
    // where the replaced file was saved in the folder.
    const SaveResult r = restoreDataFile(dm, v.dataFile(), backup, folder, &kept);
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    EXPECT_TRUE(QFile::exists(kept)) << "the replaced file is kept";
    EXPECT_TRUE(checkDataFile(kept).saved);
    // Reconnects before reading the restored data.
    dm.connect();
    EXPECT_EQ(count(QStringLiteral("Select Sum(CostMoney) From Cost")), before);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Cost")), QStringLiteral("300"));
    EXPECT_EQ(count(QStringLiteral("Select AuditKind From AuditLog")), QStringLiteral("恢复数据")) << "the restored file says who put it back";
}

TEST_F(Maintenance, RestoreGoesAheadWhileAListOfTheProgramIsHalfRead)
{
    const QString folder = backupFolder(v.dir());
    const QString backup = folder + QStringLiteral("a.mdb");
    ASSERT_TRUE(backupDataFile(dm.ADOConnection1, backup).saved);
    // Removing the open entries leaves 200 rows, so a read of 100 leaves the statement unfinished.
    dm.ADOConnection1.exec(QStringLiteral("Delete * From Cost Where CostBill = 0"));
    // A list of 200 rows, its first screen read, its statement still open.
    Query list(dm.ADOConnection1);
    list.setSql(QStringLiteral("Select * From Cost"));
    list.open();
    list.fetchMore(100);
    ASSERT_TRUE(list.canFetchMore());
    // The restore must go ahead despite the half-read list, and the count comes back as the
    // backup's 300.
    const SaveResult r = restoreDataFile(dm, v.dataFile(), backup, folder);
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    dm.connect();
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Cost")), QStringLiteral("300"));
}

TEST_F(Maintenance, RestoreIsRefusedWhileAnotherProgramHoldsTheFile)
{
    const QString folder = backupFolder(v.dir());
    const QString backup = folder + QStringLiteral("b.mdb");
    ASSERT_TRUE(backupDataFile(dm.ADOConnection1, backup).saved);
    Connection other;  // another workstation with the file open
    other.open(v.dataFile());
    // The second connection writes, so it holds the data file while the restore is tried.
    other.exec(QStringLiteral("Update Room Set RoomOtherCost = 1"));
    const SaveResult r = restoreDataFile(dm, v.dataFile(), backup, folder);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, QStringLiteral("数据库正被其他程序使用，请先关闭所有的客户端，然后再进行数据恢复"));
    // A refused restore leaves the desk connected to its data.
    EXPECT_TRUE(dm.connected());
}

TEST_F(Maintenance, RestoreRefusesWhatIsNotOurDataFile)
{
    const QString folder = backupFolder(v.dir());
    const QString text = folder + QStringLiteral("notes.mdb");
    // A non-database file of 5000 bytes: "hello" repeated 1000 times.
    test::writeFile(text, QByteArray("hello").repeated(1000));
    const QString otherKey = folder + QStringLiteral("other.mdb");
    {
        Connection c;
        // A real database with another key and a Room table, so it resembles a data file by its
        // tables but not by its key.
        c.create(otherKey, QStringLiteral("Another1"));
        c.execEngine(QStringLiteral("CREATE TABLE Room (RoomIndex INTEGER)"));
    }
    QFile f(v.dataFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    // Three bad sources: plain text, a database with another key, and a path that does not exist.
    // Each must be refused with the same message prefix.
    for (const QString& bad : QStringList{text, otherKey, folder + QStringLiteral("missing.mdb")}) {
        const SaveResult r = restoreDataFile(dm, v.dataFile(), bad, folder);
        EXPECT_FALSE(r.saved);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("所选文件不是本软件的数据库备份"))) << r.message.toStdString();
        EXPECT_TRUE(dm.connected()) << "the venue keeps working";
        QFile g(v.dataFile());
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        // The data file's bytes must be identical after every refusal.
        EXPECT_EQ(g.readAll(), original);
    }
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Cost")), QStringLiteral("300"));
}

TEST_P(Clearing, BookingsAndConsumption)
{
    ASSERT_TRUE(clearBookings(dm.ADOConnection1).saved);
    // One Book row stays after clearing. Room A's booking frees it, while occupied room B keeps
    // its state.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Book")), QStringLiteral("1")) << "the reserved row stays";
    EXPECT_EQ(count(QStringLiteral("Select RoomState From Room Where RoomName = 'A'")), QStringLiteral("空闲"));
    EXPECT_EQ(count(QStringLiteral("Select RoomState From Room Where RoomName = 'B'")), QStringLiteral("占用"));
    ASSERT_TRUE(clearConsumption(dm.ADOConnection1).saved);
    // Only open entries go: 100 are removed and 200 billed entries remain. Room other costs reset
    // from 9 + 9 to 0.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Cost Where CostBill = 0")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Cost")), QStringLiteral("200")) << "billed entries stay";
    EXPECT_EQ(count(QStringLiteral("Select Sum(RoomOtherCost) From Room")), QStringLiteral("0"));
    // A failure in the second statement undoes the first.
    int writes = 0;
    // Adds one open entry for the failing clear to leave behind.
    dm.ADOConnection1.exec(QStringLiteral("Insert Into Cost (CostRoom, CostBill) Values ('A', 0)"));
    // The hook throws on the second write, after clearConsumption's first statement has run.
    dm.ADOConnection1.setWriteHook([&](const QString&) {
        if (++writes == 2)
            throw DbError(QStringLiteral("磁盘写入失败"));
    });
    EXPECT_FALSE(clearConsumption(dm.ADOConnection1).saved);
    dm.ADOConnection1.setWriteHook({});
    // The rollback keeps the inserted open entry.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Cost Where CostBill = 0")), QStringLiteral("1"));
}

// Registers both parameterized fixtures to run once per database engine.
VELBRISK_ON_BOTH_ENGINES(UserRules);
VELBRISK_ON_BOTH_ENGINES(Clearing);

}  // namespace
