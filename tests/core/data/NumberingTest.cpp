/*
 * Checks the serial numbers given to bills and money records on both engines, each test on its own
 * fresh venue. A bill serial is the day as yymmdd plus a sequence of at least three digits, one
 * above the highest number of ours for that day. A money serial takes a prefix from its kind and,
 * by the option, either the day plus two or more digits or six counted digits. NextMoneySerial
 * must predict what MakeMoneySerial gives once the previous number is stored.
 */
#include "core/config/Options.h"
#include "core/data/Numbering.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// This day gives the 240315 prefix in every expected serial.
const QDate kDay(2024, 3, 15);

// gtest builds the fixture per test, so `v` and `q` are new for each test on the engine under
// test.
class Numbering : public test::EngineTest {
protected:
    TestVenue v{engine()};
    Query q{v.db()};

    // Inserts n bills numbered day plus i padded to three digits in one transaction; bills(9)
    // gives 240315001 to 240315009.
    void bills(int n, const QString& day = QStringLiteral("240315"))
    {
        Transaction tx(v.db());
        for (int i = 1; i <= n; ++i)
            v.exec(QStringLiteral("Insert Into Bill (BillSerial) Values ('%1%2')").arg(day, FormatZeroPadded(i, 3)));
        tx.commit();
    }
    // Every money record goes to account 2; only its kind and serial vary.
    void money(const QString& serial, const QString& kind = QStringLiteral("财务收入"))
    {
        v.exec(QStringLiteral("Insert Into MoneyTable (MoneyKind, MoneySerial, MoneyAccount) Values ('%1', '%2', 2)")
                   .arg(kind, serial));
    }
};

TEST_P(Numbering, BillsCountUpWithinTheDay)
{
    EXPECT_EQ(MakeBillSerial(q, kDay), QStringLiteral("240315001"));
    bills(9);
    bills(4, QStringLiteral("240314"));
    EXPECT_EQ(MakeBillSerial(q, kDay), QStringLiteral("240315010"));
    // bills(999) inserts 001 to 999 again, so the highest is 999 and the next is 1000, four
    // digits.
    bills(999);
    EXPECT_EQ(MakeBillSerial(q, kDay), QStringLiteral("2403151000")) << "a sequence outgrowing 3 digits keeps them all";
}

TEST_P(Numbering, DeletingABillNeverRepeatsANumber)
{
    bills(3);
    v.exec(QStringLiteral("Delete * From Bill Where BillSerial = '240315002'"));
    // The highest remaining number, 003, decides, not the count of two bills, so 002 is not given
    // again.
    EXPECT_EQ(MakeBillSerial(q, kDay), QStringLiteral("240315004"));
}

TEST_P(Numbering, HandMadeNumbersArePassedOver)
{
    bills(3);
    // Suffixes that are not digits are skipped: 004 follows the highest numeric 003.
    v.exec(QStringLiteral("Insert Into Bill (BillSerial) Values ('240315ZZZ')"));   // at the top of the range
    v.exec(QStringLiteral("Insert Into Bill (BillSerial) Values ('2403159X99')"));  // a longer one
    EXPECT_EQ(MakeBillSerial(q, kDay), QStringLiteral("240315004"));
    // A four-digit suffix of digits reads as 20, so the next is 021 in three digits.
    v.exec(QStringLiteral("Insert Into Bill (BillSerial) Values ('2403150020')"));  // a longer number of ours
    EXPECT_EQ(MakeBillSerial(q, kDay), QStringLiteral("240315021"));
    v.exec(QStringLiteral("Delete * From Bill Where BillSerial = '240315ZZZ'"));
    EXPECT_EQ(MakeBillSerial(q, kDay), QStringLiteral("240315021")) << "the longer number still counts";
}

TEST_P(Numbering, MoneyByDate)
{
    // By date: no record yet on the day gives 01; after 99 the next is 100; the two kinds count
    // apart; another day starts again at 01.
    const QString byDate = QString::fromUtf8(kNumberByDate);
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务收入"), kDay, byDate), QStringLiteral("SR24031501"));
    for (int i = 1; i <= 99; ++i)
        money(QStringLiteral("SR240315") + FormatZeroPadded(i, 2));
    money(QStringLiteral("ZC24031501"), QStringLiteral("财务支出"));
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务收入"), kDay, byDate), QStringLiteral("SR240315100"));
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务支出"), kDay, byDate), QStringLiteral("ZC24031502"));
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务收入"), kDay.addDays(1), byDate), QStringLiteral("SR24031601"))
        << "a voucher for another ledger day takes that day";
}

// By count the result is one above both the number of records of the kind and the highest
// six-digit number. For 127 SR records: 128. One ZC numbered 44: 45. Adding SR24031599 makes 128
// records: 129. Deleting SR000010 leaves 127 records with highest 127: 128. Deleting two more
// leaves 126 records, but 127 still stands: 128.
TEST_P(Numbering, MoneyByCountCountsEveryRecordOfTheKind)
{
    const QString byCount = QString::fromUtf8(kNumberByCount);
    {
        Transaction tx(v.db());
        for (int i = 1; i <= 127; ++i)
            money(QStringLiteral("SR") + FormatZeroPadded(i, 6));
        money(QStringLiteral("ZC000044"), QStringLiteral("财务支出"));
        tx.commit();
    }
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务收入"), kDay, byCount), QStringLiteral("SR000128"));
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务支出"), kDay, byCount), QStringLiteral("ZC000045"))
        << "a number of its own above the count of one";
    money(QStringLiteral("SR24031599"));  // made while numbering by date
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务收入"), kDay, byCount), QStringLiteral("SR000129"))
        << "a record numbered by date counts too";
    v.exec(QStringLiteral("Delete * From MoneyTable Where MoneySerial = 'SR000010'"));
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务收入"), kDay, byCount), QStringLiteral("SR000128"))
        << "after a deletion the count gives the next unused number";
    v.exec(QStringLiteral("Delete * From MoneyTable Where MoneySerial = 'SR24031599' Or MoneySerial = 'SR000011'"));
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务收入"), kDay, byCount), QStringLiteral("SR000128"))
        << "never a number already given";
    // Switching the option changes only the form of new numbers.
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务收入"), kDay, QString::fromUtf8(kNumberByDate)),
              QStringLiteral("SR24031501"));
}

// i from 100 to 127 gives the 240311 day and i below 100 the 240310 day. The record without a
// serial is counted too: 128 records give 129.
TEST_P(Numbering, MoneyByCountAfterRecordsNumberedByDate)
{
    // 127 income records numbered by date and one transfer's income half.
    {
        Transaction tx(v.db());
        for (int i = 1; i <= 127; ++i)
            money(QStringLiteral("SR2403%1%2").arg(10 + i / 100).arg(FormatZeroPadded(i % 100, 2)));
        v.exec(QStringLiteral("Insert Into MoneyTable (MoneyKind, MoneyReason, MoneyAccount) Values ('财务收入', '帐户平调', 3)"));
        tx.commit();
    }
    EXPECT_EQ(MakeMoneySerial(q, QStringLiteral("财务收入"), kDay, QString::fromUtf8(kNumberByCount)),
              QStringLiteral("SR000129"));
}

TEST_P(Numbering, ReadsTheOptionAtEachCall)
{
    // Options is read from the venue's ini file, so the write below changes what the next call
    // sees.
    const Options o(v.iniFile(), v.dir());
    EXPECT_EQ(MakeMoneySerial(q, o, QStringLiteral("财务收入"), kDay), QStringLiteral("SR24031501"));
    ASSERT_TRUE(o.write(opt::MoneyIndex, QString::fromUtf8(kNumberByCount)));
    EXPECT_EQ(MakeMoneySerial(q, o, QStringLiteral("财务收入"), kDay), QStringLiteral("SR000001"));
}

// Each case empties MoneyTable, writes the mode and seeds `before` by-date SR records on the day.
// The first number is stored, and NextMoneySerial from it must equal what MakeMoneySerial then
// reads from the store, twice in a row.
TEST_P(Numbering, TheNextNumberOfOneWriteIsTheOneTheStoreWouldGive)
{
    const Options o(v.iniFile(), v.dir());
    const struct {
        const char* mode;
        int before;  // income records numbered by date on the day already
        const char* kind;
    } cases[] = {{kNumberByDate, 0, "财务收入"}, {kNumberByDate, 98, "财务收入"}, {kNumberByDate, 3, "财务支出"},
                 {kNumberByCount, 0, "财务收入"}, {kNumberByCount, 127, "财务收入"}};
    for (const auto& c : cases) {
        v.exec(QStringLiteral("Delete From MoneyTable"));
        ASSERT_TRUE(o.write(opt::MoneyIndex, QString::fromUtf8(c.mode)));
        const QString kind = QString::fromUtf8(c.kind);
        for (int i = 1; i <= c.before; ++i)
            money(QStringLiteral("SR240315%1").arg(FormatZeroPadded(i, 2)));
        const QString first = MakeMoneySerial(q, o, kind, kDay);
        money(first, kind);
        const QString next = NextMoneySerial(q, o, kind, kDay, first);
        EXPECT_EQ(next, MakeMoneySerial(q, o, kind, kDay)) << c.mode << " after " << c.before << ", first " << first.toStdString();
        money(next, kind);
        EXPECT_EQ(NextMoneySerial(q, o, kind, kDay, next), MakeMoneySerial(q, o, kind, kDay)) << c.mode << " after " << c.before;
    }
    // A previous number of another form: the store is asked.
    ASSERT_TRUE(o.write(opt::MoneyIndex, QString::fromUtf8(kNumberByDate)));
    v.exec(QStringLiteral("Delete From MoneyTable"));
    money(QStringLiteral("SR24031507"));
    // The previous number fits neither form, so the next comes from the stored SR24031507: 08.
    EXPECT_EQ(NextMoneySerial(q, o, QStringLiteral("财务收入"), kDay, QStringLiteral("手写-1")), QStringLiteral("SR24031508"));
}

VELBRISK_ON_BOTH_ENGINES(Numbering);

}  // namespace
