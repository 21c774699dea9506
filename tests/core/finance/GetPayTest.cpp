// Receivables and payables: the settled and open sums kept by every voucher
// change, the record's roll-back and deletion, the filter and the lists.
#include "core/data/JetSql.h"
#include "core/data/Query.h"
#include "core/finance/GetPays.h"
#include "core/finance/Vouchers.h"
#include "tests/support/TestData.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

class GetPays : public test::EngineTest {
protected:
    // Members are built in order, so v exists before q opens on its database.
    TestVenue v{engine()};
    Query q{v.db()};

    // Inserts a receivable or payable through insertGetPay, with the amount given as text as a
    // window would pass it, and returns the new index. A failed save fails the test, but the
    // function goes on and returns whatever index was set. The default customer name contains an
    // apostrophe to exercise quoting.
    int record(const QString& kind, double amount, const QString& customer = QStringLiteral("O'Brien"),
               const QString& day = QStringLiteral("2026-03-01"))
    {
        int index = 0;
        EXPECT_TRUE(insertGetPay(q, kind, {QDate::fromString(day, Qt::ISODate), customer, QString::number(amount),
                                           QStringLiteral("销售收入"), QString(), QString()},
                                 0, &index)
                        .saved);
        return index;
    }
    // A voucher for one fixed business day, in which only the amount varies and no serial is
    // filled in; the account is named by text.
    static VoucherInput voucher(const QString& amount)
    {
        return {QString(), QStringLiteral("银行存款"), QStringLiteral("O'Brien"), QDate(2026, 3, 11), amount,
                QStringLiteral("销售收入"), QString(), QStringLiteral("现金"), QStringLiteral("收据"), QString()};
    }
    // Returns the record's amount, settled and open sums as one text joined with '/', which
    // figures(r).split below relies on.
    QString figures(int index)
    {
        return v.row(QStringLiteral("Select GetPaySum, GetPaySum2, GetPaySum3 From GetPay Where GetPayIndex = %1").arg(index));
    }
};

// After every step of random voucher adds, edits and deletes against
// receivables and payables: settled = |Round(Sum(linked MoneySum),2)| and
// open = amount - settled.
TEST_P(GetPays, SettledSumsFollowEveryVoucherChange)
{
    // A fixed seed makes the random sequence, and so any failure, the same on every run.
    QRandomGenerator rng(1211);
    QList<int> records;
    for (int i = 0; i < 3; ++i) {
        records << record(QStringLiteral("应收"), 100 * (i + 1));
        records << record(QStringLiteral("应付"), 80 * (i + 1));
    }
    QList<int> vouchers;
    for (int step = 0; step < 150; ++step) {
        // Draws 0 to 2, or any draw while no voucher exists, add a voucher; draws 3 and 4 edit
        // one; draw 5 deletes one.
        const int what = rng.bounded(6);
        if (what < 3 || vouchers.isEmpty()) {
            const int r = records[rng.bounded(records.size())];
            // An income voucher goes to a receivable and an expense voucher to a payable, chosen
            // by the record's kind.
            const bool income = v.scalar(QStringLiteral("Select GetPayKind From GetPay Where GetPayIndex = %1").arg(r)) == QStringLiteral("应收");
            int index = 0;
            ASSERT_TRUE(insertVoucher(q, income ? QStringLiteral("财务收入") : QStringLiteral("财务支出"), r,
                                      voucher(QString::number(rng.bounded(10000) / 100.0)), 2, QDate(2026, 3, 11), &index)
                            .saved);
            vouchers << index;
        } else if (what < 5) {
            ASSERT_TRUE(updateVoucher(q, vouchers[rng.bounded(vouchers.size())], voucher(QString::number(rng.bounded(10000) / 100.0)), 3).saved);
        } else {
            // takeAt removes the deleted index from the list, so that voucher is never edited or
            // deleted again.
            ASSERT_TRUE(deleteVoucher(q, vouchers.takeAt(rng.bounded(vouchers.size()))).saved);
        }
        for (int r : records) {
            // After every step, the expected settled sum is recomputed from MoneyTable for every
            // record, not only for the one touched.
            const double linked = v.scalar(QStringLiteral("Select Round(Sum(MoneySum),2) From MoneyTable Where MoneyGetPay = %1").arg(r)).toDouble();
            const QStringList f = figures(r).split(QLatin1Char('/'));
            // abs is needed because a payable's vouchers are expenses with a negative MoneySum,
            // while its settled figure is positive.
            ASSERT_DOUBLE_EQ(f[1].toDouble(), std::abs(linked)) << "step " << step;
            ASSERT_NEAR(f[2].toDouble(), f[0].toDouble() - f[1].toDouble(), 1e-9);
        }
    }
}

TEST_P(GetPays, ARecordsFiguresAndAmountChecks)
{
    int index = 0;
    // 5.123 has three decimals and is refused by message. "." is not a number, and its check is
    // judged by which field gets focus.
    EXPECT_EQ(insertGetPay(q, QStringLiteral("应收"), {QDate(2026, 3, 1), QStringLiteral("甲"), QStringLiteral("5.123"), {}, {}, {}}, 0, &index).message,
              QStringLiteral("金额内容可能有误，请重新输入"));
    EXPECT_EQ(insertGetPay(q, QStringLiteral("应收"), {QDate(2026, 3, 1), QStringLiteral("甲"), QStringLiteral("."), {}, {}, {}}, 0, &index).focus,
              QStringLiteral("Amount"));
    const int r = record(QStringLiteral("应收"), 500);
    // A new record starts with nothing settled, so the open sum equals the amount.
    EXPECT_EQ(figures(r), QStringLiteral("500/0/500"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select GetPayTime From GetPay Where GetPayIndex = %1").arg(r)), QStringLiteral("2026-03-01"))
        << "the day at 0:00";
    int m = 0;
    insertVoucher(q, QStringLiteral("财务收入"), r, voucher(QStringLiteral("200")), 2, QDate(2026, 3, 11), &m);
    // The amount edited with 200 settled: the settled sum is taken as shown.
    EXPECT_EQ(updateGetPay(q, r, {QDate(2026, 3, 1), QStringLiteral("O'Brien"), QStringLiteral("450"), {}, {}, {}}, 200, false).message,
              QStringLiteral("记录修改成功"));
    // 450 minus the 200 settled leaves 250 open.
    EXPECT_EQ(figures(r), QStringLiteral("450/200/250"));
    // An unknown index fails with a message instead of throwing.
    EXPECT_EQ(updateGetPay(q, 9999, {QDate(2026, 3, 1), {}, QStringLiteral("1"), {}, {}, {}}, 0, false).message,
              QStringLiteral("找不到要修改的记录"));

    // Whatever the reserved row holds, a new record starts at 0 and empty.
    v.exec(QStringLiteral("Update GetPay Set GetPaySum = 7, GetPaySum2 = 7 Where GetPayIndex = 1"));
    v.exec(QStringLiteral("Update MoneyTable Set MoneyGetPay = 1"));
    GetPayFigures f;
    // getPayFigures on the reserved row 1 must report all zeros, even though its stored sums are 7
    // and every voucher now names it.
    ASSERT_TRUE(getPayFigures(q, 1, &f).saved);
    EXPECT_EQ(f.sum + f.settled + f.open, 0);
    // The voucher list for the reserved row must also be empty.
    q.setSql(linkedVouchersSql(1));
    q.open();
    EXPECT_TRUE(q.eof());
    q.close();
}

// rollBackGetPay deletes the record together with its vouchers, and reports through
// vouchersDeleted that vouchers went; calling it again on the same index fails.
TEST_P(GetPays, RollBackTakesTheRecordAndItsVouchers)
{
    const int r = record(QStringLiteral("应收"), 500);
    int m = 0;
    insertVoucher(q, QStringLiteral("财务收入"), r, voucher(QStringLiteral("200")), 2, QDate(2026, 3, 11), &m);
    bool vouchersDeleted = false;
    ASSERT_TRUE(rollBackGetPay(q, r, &vouchersDeleted).saved);
    EXPECT_TRUE(vouchersDeleted);
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From MoneyTable")), QStringLiteral("0"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From GetPay Where GetPayIndex = %1").arg(r)), QStringLiteral("0"));
    EXPECT_FALSE(rollBackGetPay(q, r, &vouchersDeleted).saved) << "nothing left to take back";

    // A failing deletion of the record keeps the vouchers too.
    const int again = record(QStringLiteral("应收"), 500);
    insertVoucher(q, QStringLiteral("财务收入"), again, voucher(QStringLiteral("200")), 2, QDate(2026, 3, 11), &m);
    // The hook fails the DELETE of the GetPay row, and the voucher count afterwards shows the
    // voucher deletion was undone with it.
    v.db().setWriteHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("DELETE FROM GetPay"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("磁盘已满"));
    });
    EXPECT_FALSE(rollBackGetPay(q, again, &vouchersDeleted).saved);
    // The hook is cleared before checking, so the later reads are not affected.
    v.db().setWriteHook({});
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From MoneyTable Where MoneyGetPay = %1").arg(again)), QStringLiteral("1"));
}

TEST_P(GetPays, DeleteWithOrWithoutTheMoney)
{
    const int a = record(QStringLiteral("应收"), 500);
    const int b = record(QStringLiteral("应收"), 300);
    int m = 0;
    // Record a gets two vouchers and record b gets one.
    for (int r : {a, a, b})
        insertVoucher(q, QStringLiteral("财务收入"), r, voucher(QStringLiteral("10")), 2, QDate(2026, 3, 11), &m);
    int linked = 0;
    ASSERT_TRUE(linkedMoneyCount(q, a, &linked).saved);
    EXPECT_EQ(linked, 2);
    // With true, the linked money records are deleted with the record; with false, they are kept.
    ASSERT_TRUE(deleteGetPay(q, a, true).saved);
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From MoneyTable")), QStringLiteral("1"));
    ASSERT_TRUE(deleteGetPay(q, b, false).saved);
    EXPECT_EQ(v.scalar(QStringLiteral("Select MoneyGetPay From MoneyTable")), QString::number(b)) << "kept, still naming it";
    // Only the reserved row 1 is left in GetPay.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From GetPay Where GetPayIndex > 1")), QStringLiteral("0"));
}

TEST_P(GetPays, FilterAndViews)
{
    GetPayFilter f;
    // An empty filter gives an empty condition. Each filled part adds its own " And (...)" clause:
    // quotes are doubled, InStr is used for contains, and Between covers the span.
    EXPECT_TRUE(getPayCondition(f).isEmpty());
    f.customer = QStringLiteral("O'Brien");
    f.span = true;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    f.remark = QStringLiteral("场");
    EXPECT_EQ(getPayCondition(f), QStringLiteral(" And (InStr(GetPayUser,'O''Brien')) And (GetPayTime Between #2026-03-01# And #2026-03-31#)"
                                                 " And (InStr(GetPayRemark,'场'))"));
    // Two receivables fall on the span's last day, under names that contain the customer text. One
    // receivable falls after the span, and one payable must be left out of the 应收 lists.
    record(QStringLiteral("应收"), 100, QStringLiteral("O'Brien"), QStringLiteral("2026-03-31"));
    record(QStringLiteral("应收"), 50, QStringLiteral("O'Brien Jr"), QStringLiteral("2026-03-31"));
    record(QStringLiteral("应收"), 20, QStringLiteral("甲"), QStringLiteral("2026-04-01"));
    record(QStringLiteral("应付"), 70, QStringLiteral("O'Brien"), QStringLiteral("2026-03-02"));
    f.remark.clear();
    const QString condition = getPayCondition(f);
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From (%1)").arg(getPayListSql(QStringLiteral("应收"), condition, GetPayView::Records))),
              QStringLiteral("2")) << "the span's last day is in, and both O'Brien names contain the text";
    // v.row reads the first row. In the Customers view, the exact name comes first, with its one
    // record of 100.
    EXPECT_EQ(v.row(getPayListSql(QStringLiteral("应收"), QString(), GetPayView::Customers)), QStringLiteral("O'Brien/100/0/100/1"));
    // The Dates view adds up the two records of 100 and 50 on the same day into 150, with a count
    // of 2.
    EXPECT_EQ(v.row(getPayListSql(QStringLiteral("应收"), QString(), GetPayView::Dates)), QStringLiteral("2026-03-31/150/0/150/2"))
        << "one row per day";
    // The report template and the column titles depend on both the kind and the view.
    EXPECT_EQ(getPayTemplate(QStringLiteral("应付"), GetPayView::Dates), QStringLiteral("Frf/PayList3.frf"));
    EXPECT_EQ(getPayColumns(QStringLiteral("应付"), GetPayView::Customers)[2].title, QStringLiteral("已付金额"));
}

VELBRISK_ON_BOTH_ENGINES(GetPays);

}  // namespace
