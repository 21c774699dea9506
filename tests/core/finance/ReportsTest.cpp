// The finance reports' rules: the money search's conditions, the monthly
// statement, the daily summary, each connection's own scratch tables, and
// the analysis chart's statements.
#include "core/data/ChartData.h"
#include "core/data/JetSql.h"
#include "core/data/MoneyTotals.h"
#include "core/data/Query.h"
#include "core/finance/Reports.h"
#include "tests/support/MoneyRows.h"
#include "tests/support/TestData.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <algorithm>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Checks the finance reports against a test venue's database on each engine, comparing their
// results with figures worked out by hand. Each money search is built from an input struct into
// SQL condition fragments and then passed to the statement, daily summary and chart builders. The
// fixture owns one venue and one Query on its database. Its helpers insert accounts and money
// records and flatten report lines into strings, so a whole report is compared in one assertion.
// The last two tests check that the grouped totals agree with sums over the records themselves.
// kBank limits a report to accounts of type 1.
const QString kBank = QStringLiteral(" And (AccountType = 1)");

// Each test starts with a fresh venue from the engine under test, and q is reused by the tests,
// each opening and closing it in turn.
class FinanceReports : public test::EngineTest {
protected:
    TestVenue v{engine()};
    Query q{v.db()};

    // Inserts an account and reads back its index by name, so names must be unique within a test
    // or the lookup may return another account's index.
    int account(const QString& name, int type, double base)
    {
        v.exec(QStringLiteral("Insert Into Account (AccountName, AccountBase, AccountType, AccountPower) Values (%1, %2, %3, '')")
                   .arg(quoted(name))
                   .arg(base)
                   .arg(type));
        return v.scalar(QStringLiteral("Select AccountIndex From Account Where AccountName = ") + quoted(name)).toInt();
    }
    // Adds one money record on the given day; the user defaults to 顾客, which the analysis test
    // overrides to form groups.
    void money(int account, const QString& day, double sum, const QString& user = QStringLiteral("顾客"))
    {
        test::addMoney(v, {account, day, sum, user});
    }
    // Flattens each statement line to "name opening income expense net closing", so a whole
    // statement compares as one list, e.g. "甲 100 50 30 20 120".
    static QStringList texts(const QList<StatementLine>& lines)
    {
        QStringList out;
        for (const StatementLine& l : lines)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(l.name).arg(l.opening).arg(l.income).arg(l.expense).arg(l.net).arg(l.closing);
        return out;
    }
    // Walks the query from first to eof and joins the chosen fields of each row with spaces; it
    // reads whatever rows the query currently holds.
    QStringList enabledRows(Query& rows, const QStringList& fields)
    {
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next()) {
            QStringList r;
            for (const QString& f : fields)
                r << rows.str(f);
            out << r.join(QLatin1Char(' '));
        }
        return out;
    }
};

TEST_P(FinanceReports, SearchFragments)
{
    // The search is reused below: the second build overwrites it, and the refused builds must
    // leave it as the second build left it.
    MoneySearch s;
    MoneySearchInput in;
    in.span = true;
    in.from = QDate(2026, 3, 1);
    in.to = QDate(2026, 3, 31);
    // With span set, the From date becomes OpeningDate, so the statement's opening balance is
    // taken at that date.
    in.document = 2;
    // transfers 1 excludes reasons containing 平调 and transfers 2 keeps only those, as the two
    // expected strings show.
    in.transfers = 1;
    ASSERT_TRUE(buildMoneySearch(in, &s).saved);
    EXPECT_EQ(s.MoneyCondition, QStringLiteral(" And (MoneyCreateTime Between #2026-03-01# And #2026-03-31#) And (MoneySum < 0)"
                                               " And (Not InStr(MoneyReason,'平调'))"));
    EXPECT_EQ(s.OpeningDate, QStringLiteral("2026-03-01"));
    // AccountCondition is filled only when accounts are chosen, so it stays empty here.
    EXPECT_TRUE(s.AccountCondition.isEmpty());

    MoneySearchInput all;
    all.amounts = true;
    // The lower bound "-5" is taken as written and compared against ABS(MoneySum), which still
    // gives a valid fragment.
    all.lower = QStringLiteral("-5");
    // Names containing a quote must come out with the quote doubled in every fragment, as in
    // 'O''Brien' and '备''注'.
    all.accounts = {QStringLiteral("O'Brien"), QStringLiteral("现金")};
    all.reasons = {QStringLiteral("销售收入")};
    all.type = QStringLiteral("现金");
    all.token = QStringLiteral("所有");
    all.customer = QStringLiteral("O'Brien");
    all.man = QStringLiteral("张三");
    all.transfers = 2;
    all.remark = QStringLiteral("备'注");
    all.serial = QStringLiteral("SR");
    ASSERT_TRUE(buildMoneySearch(all, &s).saved);
    EXPECT_EQ(s.MoneyCondition,
              QStringLiteral(" And (ABS(MoneySum) > -5) And AccountName In ('O''Brien','现金') And MoneyReason In ('销售收入')"
                             " And (MoneyType = '现金') And (InStr(MoneyUser,'O''Brien')) And (MoneyMan = '张三')"
                             " And (InStr(MoneyReason,'平调')) And (InStr(MoneyRemark,'备''注')) And (InStr(MoneySerial,'SR'))"));
    EXPECT_EQ(s.AccountCondition, QStringLiteral(" And AccountName In ('O''Brien','现金')"));
    // Without span, OpeningDate is cleared rather than kept from the previous search.
    EXPECT_TRUE(s.OpeningDate.isEmpty());
    // Every fragment runs.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Account,MoneyTable Where (AccountIndex = MoneyAccount)") + s.MoneyCondition),
              QStringLiteral("0"));

    // A refused bound keeps the last search whole.
    const MoneySearch before = s;
    // A fresh input with only a bad bound: each refusal names the field to focus, and the lower
    // bound is checked before the upper one.
    MoneySearchInput bad;
    bad.lower = QStringLiteral("1.2.3");
    EXPECT_EQ(buildMoneySearch(bad, &s).focus, QStringLiteral("Lower"));
    bad.lower.clear();
    bad.upper = QStringLiteral("--1");
    const SaveResult r = buildMoneySearch(bad, &s);
    EXPECT_EQ(r.message, QStringLiteral("金额格式有误，请重新输入"));
    EXPECT_EQ(r.focus, QStringLiteral("Upper"));
    EXPECT_EQ(s.MoneyCondition, before.MoneyCondition);

    // monthOfAccount covers the whole calendar month containing the given day, here March 1 to 31,
    // for one account by name.
    const MoneySearch month = monthOfAccount(QStringLiteral("O'Brien"), QDate(2026, 3, 15));
    EXPECT_EQ(month.MoneyCondition, QStringLiteral(" And (MoneyCreateTime Between #2026-03-01# And #2026-03-31#) And (AccountName = 'O''Brien')"));
    EXPECT_EQ(month.OpeningDate, QStringLiteral("2026-03-01"));
}

TEST_P(FinanceReports, StatementLinesAndTotal)
{
    // Traced: 甲 opens at its base of 100 and gains +50 and -30 in March, so income 50, expense 30,
    // net 20, closing 120. 乙 opens at 10 - 4 = 6 and its April 1000 is excluded.
    const int a = account(QStringLiteral("甲"), 1, 100);
    const int b = account(QStringLiteral("乙"), 1, 10);
    money(a, QStringLiteral("2026-03-10"), 50);
    money(a, QStringLiteral("2026-03-31"), -30);  // the range's last day
    money(b, QStringLiteral("2026-02-28"), -4);   // before the start: in the opening only
    money(b, QStringLiteral("2026-04-01"), 1000); // after the range
    // An empty account condition lists every type-1 account; the zero 银行存款 line comes from the
    // venue's own data, ahead of the accounts added here.
    const QList<StatementLine> lines = computeStatement(q, QString(), kBank, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(texts(lines), (QStringList{QStringLiteral("银行存款 0 0 0 0 0"), QStringLiteral("甲 100 50 30 20 120"),
                                         QStringLiteral("乙 6 0 0 0 6"), QStringLiteral("总合计 106 50 30 20 126")}));
    EXPECT_EQ(texts(computeStatement(q, accountNamesCondition({QStringLiteral("乙")}), kBank, QDate(2026, 3, 1), QDate(2026, 3, 31))),
              (QStringList{QStringLiteral("乙 6 0 0 0 6"), QStringLiteral("总合计 6 0 0 0 6")}));
    // When no account matches, the list is empty; there is no total line of zeros.
    EXPECT_TRUE(computeStatement(q, accountNamesCondition({QStringLiteral("无")}), kBank, QDate(2026, 3, 1), QDate(2026, 3, 31)).isEmpty());
}

TEST_P(FinanceReports, EveryAccountGetsItsLineAndShorterStatementsDisableTheRest)
{
    // 205 added accounts plus 银行存款 plus the total line makes 207 lines. Each added account has a
    // base of 1, so the total's opening is 205.
    for (int i = 0; i < 205; ++i)
        account(QStringLiteral("帐户%1").arg(i, 3, 10, QLatin1Char('0')), 1, 1);
    QList<StatementLine> lines = computeStatement(q, QString(), kBank, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(lines.size(), 207) << "more accounts than the file ships rows";
    // The statement written is longer than the rows the file ships, so the rows must grow to hold
    // every line.
    writeStatement(q, lines);
    EXPECT_EQ(q.recordCount(), 207);
    q.last();
    EXPECT_EQ(q.str(QStringLiteral("PrintValue1")), QStringLiteral("总合计"));
    EXPECT_EQ(q.str(QStringLiteral("PrintValue2")), QStringLiteral("205"));
    // The second, shorter statement is written over the same rows; only its two lines stay
    // enabled, and the 206 before are disabled rather than left in the listing.
    q.close();
    lines = computeStatement(q, accountNamesCondition({QStringLiteral("帐户007")}), kBank, QDate(2026, 3, 1), QDate(2026, 3, 31));
    writeStatement(q, lines);
    EXPECT_EQ(enabledRows(q, {QStringLiteral("PrintValue1"), QStringLiteral("PrintValue6")}),
              (QStringList{QStringLiteral("帐户007 1"), QStringLiteral("总合计 1")}));
    q.close();
}

TEST_P(FinanceReports, EachConnectionPrintsFromItsOwnLines)
{
    account(QStringLiteral("甲"), 1, 100);
    // A second connection to the same venue stands in for another workstation.
    Connection other;
    v.connect(other);
    Query mine(v.db()), theirs(other);
    writeStatement(mine, computeStatement(mine, accountNamesCondition({QStringLiteral("甲")}), kBank, QDate(2026, 3, 1), QDate(2026, 3, 31)));
    writeStatement(theirs, computeStatement(theirs, accountNamesCondition({QStringLiteral("银行存款")}), kBank, QDate(2026, 3, 1), QDate(2026, 3, 31)));
    // The other connection also writes headings, which must not show up in this connection's
    // listing.
    writeLedgerHeadings(theirs, {QStringLiteral("上日结余：0 元")});
    mine.close();
    // Reading PrintTable by its bare name on this connection must resolve to this connection's own
    // scratch table.
    mine.setSql(QStringLiteral("Select * From PrintTable Where PrintEnable = True Order By PrintIndex"));
    mine.open();
    EXPECT_EQ(enabledRows(mine, {QStringLiteral("PrintValue1")}), (QStringList{QStringLiteral("甲"), QStringLiteral("总合计")}))
        << "the other workstation's statement and headings are not in mine";
    mine.close();
    theirs.close();
    // Qualifying the name with the default schema (public on the server engine, main otherwise)
    // reaches the shared table, which neither write touched.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From %1.PrintTable Where PrintEnable = True")
                           .arg(onServer() ? QStringLiteral("public") : QStringLiteral("main"))),
              QStringLiteral("0"))
        << "the file's own rows untouched";
}

TEST_P(FinanceReports, DailySummaryRunningBalance)
{
    // 甲 is in the bank book (type 1) and 乙 is not (type 2), so kBank leaves 乙's base of 1000 and
    // its 500 out of every balance.
    const int a = account(QStringLiteral("甲"), 1, 100);
    const int cash = account(QStringLiteral("乙"), 2, 1000);
    money(a, QStringLiteral("2026-02-20"), 10);
    money(cash, QStringLiteral("2026-02-20"), 500);
    money(a, QStringLiteral("2026-03-02"), 40);
    money(a, QStringLiteral("2026-03-02"), -15.5);
    money(a, QStringLiteral("2026-03-05"), 7);
    bool days = false;
    // Each summary line becomes name/getNum/getSum/payNum/paySum/balance; days is set by each call
    // to computeSummary.
    auto lines = [&](const MoneySearch& s, const QString& filter) {
        QStringList out;
        for (const SummaryLine& l : computeSummary(q, s, filter, &days))
            out << QStringList{l.name, l.getNum, l.getSum, l.payNum, l.paySum, l.balance}.join(QLatin1Char('/'));
        return out;
    };
    // A search by date in the bank book: the opening is the bank book's.
    MoneySearch march;
    MoneySearchInput in;
    in.span = true;
    in.from = QDate(2026, 3, 1);
    in.to = QDate(2026, 3, 31);
    buildMoneySearch(in, &march);
    // Worked: opening 100 + 10 on Feb 20 = 110. Mar 2 gives 110 + 40 - 15.5 = 134.5, and Mar 5
    // gives 134.5 + 7 = 141.5. The total line leaves the balance empty.
    EXPECT_EQ(lines(march, kBank), (QStringList{QStringLiteral("前累计余额/////110"), QStringLiteral("2026-03-02/1/40/1/15.5/134.5"),
                                                 QStringLiteral("2026-03-05/1/7/0/0/141.5"), QStringLiteral("合计/2/47/1/15.5/")}));
    EXPECT_TRUE(days);
    // Without dates: the opening amounts, then every record found.
    EXPECT_EQ(lines(MoneySearch{}, kBank).first(), QStringLiteral("前累计余额/////100"));
    EXPECT_EQ(lines(MoneySearch{}, kBank).at(3), QStringLiteral("2026-03-05/1/7/0/0/141.5"));
    // "当月记录" of one account.
    EXPECT_EQ(lines(monthOfAccount(QStringLiteral("甲"), QDate(2026, 3, 15)), kBank).first(), QStringLiteral("前累计余额/////110"));
    // When no record matches, only the opening line remains and days turns false.
    MoneySearch none;
    none.MoneyCondition = QStringLiteral(" And (MoneySum > 99999)");
    EXPECT_EQ(lines(none, kBank).size(), 1);
    EXPECT_FALSE(days);

    // Opening, two days and a total make the 4 rows written.
    writeSummary(q, computeSummary(q, march, kBank, &days));
    EXPECT_EQ(q.recordCount(), 4);
    q.close();
}

TEST_P(FinanceReports, AnalysisChartAndTable)
{
    // Twenty-five customers with sums of 100 to 124 on account 2, plus O'Brien's +5 and -5, give
    // 26 groups.
    for (int i = 0; i < 25; ++i)
        money(2, QStringLiteral("2026-03-01"), 100 + i, QStringLiteral("客户%1").arg(i, 2, 10, QLatin1Char('0')));
    money(2, QStringLiteral("2026-03-01"), 5, QStringLiteral("O'Brien"));
    money(2, QStringLiteral("2026-03-02"), -5, QStringLiteral("O'Brien"));  // adds up to 0
    const CakeAnalysis& byCustomer = cakeAnalyses().at(1);
    q.setSql(cakeChartSql(byCustomer, kBank, QString(), QString()));
    q.open();
    const QList<ChartPoint> points = readChartPoints(q, QStringLiteral("MoneyUser"), QStringLiteral("TotalSum"));
    q.close();
    // The chart keeps 20 of the groups, biggest sum first, so 客户24 with 124 leads.
    ASSERT_EQ(points.size(), 20);
    EXPECT_EQ(points.first().label, QStringLiteral("客户24"));
    q.setSql(cakeTableSql(byCustomer, kBank, QString(), QString()));
    q.open();
    // The table keeps every group, O'Brien's sum of 0 too, while the chart shows only 20.
    EXPECT_EQ(q.recordCount(), 26) << "every group, the one of 0 too";
    q.close();
    // With kind condition 2, only O'Brien's -5 record remains in this data, so its group is the
    // first row with -5.
    q.setSql(cakeChartSql(byCustomer, kBank, QString(), cakeKindCondition(2)));
    q.open();
    EXPECT_EQ(q.str(QStringLiteral("MoneyUser")), QStringLiteral("O'Brien"));
    EXPECT_EQ(q.num(QStringLiteral("TotalSum")), -5);
    q.close();
    // Analysis 0 groups by account name, leaves account index 1 out, and orders by sum, biggest
    // first.
    EXPECT_EQ(cakeChartSql(cakeAnalyses().at(0), kBank, QString(), QString()),
              QStringLiteral("Select AccountName,Round(Sum(MoneySum),2) As TotalSum From Account,MoneyTable Where (MoneyAccount = AccountIndex)"
                             " And (AccountIndex > 1) And (AccountType = 1) Group By AccountName Order By Sum(MoneySum) Desc"));
}

// The analyses, the daily summary and a search's footers read the grouped
// totals when the search allows: every figure equals the same statement's
// over the records, through inserts, edits and deletions of any column, with
// empty (null) names and amounts, times of day, letters in either case, and
// spans that begin and end anywhere in a month.
TEST_P(FinanceReports, GroupedTotalsGiveTheRecordsOwnFigures)
{
    // A fixed seed makes every run draw the same operations, so a failing case can be replayed.
    QRandomGenerator rng(20261213);
    const int bank2 = account(QStringLiteral("甲"), 1, 0);
    const QList<int> accounts{2, 3, bank2};
    // Picks a random value and quotes it; the "<null>" marker becomes SQL Null, and the empty
    // string is quoted as an empty text.
    auto pick = [&](const QStringList& from) {
        const QString t = from.at(rng.bounded(from.size()));
        return t == QLatin1String("<null>") ? QStringLiteral("Null") : quoted(t);
    };
    // abc and ABC test grouping without regard to case; 客户1 and 客户12 test that InStr matches part
    // of a name.
    const QStringList users{QStringLiteral("顾客"), QStringLiteral("O'Brien"), QStringLiteral("客户1"), QStringLiteral("客户12"),
                            QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("<null>"), QString()};
    const QStringList men{QString(), QStringLiteral("张三"), QStringLiteral("<null>")};
    const QStringList reasons{QStringLiteral("销售收入"), QStringLiteral("帐户平调"), QStringLiteral("采购支出"), QStringLiteral("<null>")};
    const QStringList types{QStringLiteral("现金"), QStringLiteral("转帐"), QStringLiteral("<null>")};
    const QStringList tokens{QStringLiteral("收据"), QStringLiteral("发票"), QStringLiteral("<null>")};
    const QStringList kinds{QStringLiteral("财务收入"), QStringLiteral("财务支出"), QStringLiteral("<null>")};
    // Days run from 2025-11-20 through 2026-02-02 (0 to 74 days added), so they cross month and
    // year ends.
    auto randomDay = [&] { return QDate(2025, 11, 20).addDays(rng.bounded(75)); };
    auto when = [&] {
        const QDate d = randomDay();
        // One time in five is 15:30 on the day instead of midnight, which puts the record past a
        // Between that ends at that day.
        return rng.bounded(5) == 0 ? jetDateTime(QDateTime(d, QTime(15, 30))) : jetDate(d);
    };
    auto amount = [&] {
        // One amount in eight is Null; otherwise whole cents from -1000.00 to 1000.00, since
        // 0..200000 minus 100000 is divided by 100.
        return rng.bounded(8) == 0 ? QStringLiteral("Null") : QString::number((rng.bounded(200001) - 100000) / 100.0, 'f', 2);
    };
    auto insert = [&] {
        v.exec(QStringLiteral("Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneyIn, MoneyOut, MoneySum, MoneyUser, "
                              "MoneyMan, MoneyReason, MoneyType, MoneyToken, MoneySerial) Values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, 'SR1')")
                   .arg(pick(kinds))
                   .arg(accounts[rng.bounded(accounts.size())])
                   .arg(when(), amount(), amount(), amount(), pick(users), pick(men), pick(reasons), pick(types), pick(tokens)));
    };
    // A table's rows as sorted texts, names without regard to case (the
    // engine shows any one spelling of a group's name).
    auto rows = [&](const QString& sql, const QStringList& fields) {
        QStringList out;
        q.setSql(sql);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList r;
            for (const QString& f : fields)
                r << (q.isNull(f) ? QStringLiteral("<null>") : q.str(f).toLower());
            out << r.join(QLatin1Char('|'));
        }
        q.close();
        // The rows are sorted because the grouped and the record statements need not return groups
        // in the same order.
        out.sort();
        return out;
    };
    auto randomSearch = [&] {
        MoneySearchInput in;
        in.span = rng.bounded(4) != 0;
        in.from = randomDay();
        // to ranges from 5 days before from to 64 days after, so some spans are empty or run
        // backwards; a quarter of searches have no span.
        in.to = in.from.addDays(rng.bounded(70) - 5);
        if (rng.bounded(3) == 0)
            in.from = QDate(in.from.year(), in.from.month(), 1);  // whole months
        switch (rng.bounded(6)) {
        case 0: in.customer = QStringLiteral("客户1"); break;
        case 1: in.reasons = QStringList{QStringLiteral("销售收入"), QStringLiteral("采购支出")}; break;
        case 2: in.transfers = 1 + rng.bounded(2); break;
        case 3: in.type = QStringLiteral("现金"); in.man = QStringLiteral("张三"); break;
        case 4: in.accounts = QStringList{QStringLiteral("甲"), QStringLiteral("现金")}; break;
        default: break;
        }
        MoneySearch s;
        EXPECT_TRUE(buildMoneySearch(in, &s).saved);
        return s;
    };
    const QString books = QStringLiteral(" And ((AccountType = 1) Or (AccountType = 2))");
    // The first 100 steps only insert. After that, 60% of steps insert, 20% update one column set
    // and 20% delete. A check runs at every 40th step (39, 79, and so on), ten in all.
    for (int step = 0; step < 400; ++step) {
        const int what = rng.bounded(10);
        if (what < 6 || step < 100) {
            insert();
        } else if (what < 8) {
            const QString columns[] = {QStringLiteral("MoneyUser = %1").arg(pick(users)), QStringLiteral("MoneyReason = %1").arg(pick(reasons)),
                                       QStringLiteral("MoneySum = %1, MoneyIn = %2").arg(amount(), amount()),
                                       QStringLiteral("MoneyCreateTime = %1").arg(when()),
                                       QStringLiteral("MoneyAccount = %1, MoneyKind = %2").arg(accounts[rng.bounded(3)]).arg(pick(kinds))};
            // Updates the first record at or above a random index, and the delete below removes
            // the last one at or below it; when no such record exists, nothing changes.
            v.exec(QStringLiteral("Update MoneyTable Set %1 Where MoneyIndex = (Select Min(MoneyIndex) From MoneyTable Where MoneyIndex >= %2)")
                       .arg(columns[rng.bounded(5)])
                       .arg(rng.bounded(step + 1)));
        } else {
            v.exec(QStringLiteral("Delete * From MoneyTable Where MoneyIndex = (Select Max(MoneyIndex) From MoneyTable Where MoneyIndex <= %1)")
                       .arg(rng.bounded(step + 1)));
        }
        if (step % 40 != 39)
            continue;
        for (int n = 0; n < 3; ++n) {
            const MoneySearch search = randomSearch();
            // moneySource chooses the grouped table when the search allows it; every random search
            // here must qualify, or the comparisons would test nothing.
            const MoneySource grouped = moneySource(v.db(), search);
            ASSERT_EQ(grouped.table, QStringLiteral("MoneyGroup"));
            const QString kind = cakeKindCondition(rng.bounded(3));
            for (const CakeAnalysis& a : cakeAnalyses()) {
                const QStringList chart{QString::fromLatin1(a.field), QStringLiteral("TotalSum")};
                // The same chart statement runs on the grouped table with its condition and on the
                // records with the search's own condition, and both must give equal rows.
                EXPECT_EQ(rows(cakeChartSql(a, books, grouped.condition, kind, grouped.table), chart),
                          rows(cakeChartSql(a, books, search.MoneyCondition, kind), chart))
                    << a.field << search.MoneyCondition.toStdString() << kind.toStdString();
                const QStringList table{QStringLiteral("DataFieldName"), QStringLiteral("MoneyIn"), QStringLiteral("MoneyOut"),
                                        QStringLiteral("MoneySum")};
                EXPECT_EQ(rows(cakeTableSql(a, books, grouped.condition, kind, grouped.table), table),
                          rows(cakeTableSql(a, books, search.MoneyCondition, kind), table))
                    << a.field << search.MoneyCondition.toStdString() << kind.toStdString();
            }
            // The daily summary, line by line.
            MoneySearch records = search;
            // Clearing Grouped forces the summary to read the records, so both paths are compared
            // line by line.
            records.Grouped = false;
            bool days = false, recordDays = false;
            auto texts = [](const QList<SummaryLine>& lines) {
                QStringList out;
                for (const SummaryLine& l : lines)
                    out << QStringList{l.name, l.getNum, l.getSum, l.payNum, l.paySum, l.balance}.join(QLatin1Char('/'));
                return out;
            };
            EXPECT_EQ(texts(computeSummary(q, search, books, &days)), texts(computeSummary(q, records, books, &recordDays)))
                << search.MoneyCondition.toStdString();
            EXPECT_EQ(days, recordDays);
            // A list's footers.
            const QStringList sums{QStringLiteral("MoneyIn"), QStringLiteral("MoneyOut"), QStringLiteral("MoneySum")};
            Query list(v.db()), kept(v.db());
            for (Query* l : {&list, &kept}) {
                l->setSql(QStringLiteral("Select * From Account,MoneyTable Where (AccountIndex = MoneyAccount)") + books
                          + search.MoneyCondition + QStringLiteral(" Order By MoneyIndex"));
                l->open();
                l->fetchMore(1);
            }
            // kept gets its footers from the grouped totals statement, while list computes them
            // over its own records. The counts and sums must agree, with the sums within 1e-6.
            kept.setTotalsSql(moneyTotalsSql(books, grouped));
            list.prepareTotals(sums);
            kept.prepareTotals(sums);
            EXPECT_EQ(kept.recordCount(), list.recordCount()) << search.MoneyCondition.toStdString();
            for (const QString& f : sums)
                EXPECT_NEAR(kept.sum(f), list.sum(f), 1e-6) << f.toStdString();
        }
    }
    // After all the inserts, updates and deletes, the stored grouped totals must still agree with
    // the records.
    EXPECT_FALSE(moneyTotalsDrifted(v.db()));
}

// The span's edges, each record counted once: a record at 0:00 of the first
// and of the last day is in, one at 15:30 of the last day is not (Between
// ends at 0:00), whole months in between come from the months' rows.
TEST_P(FinanceReports, GroupedSpanEdges)
{
    const char* times[] = {"2025-12-31 00:00:00", "2026-01-01 00:00:00", "2026-01-15 00:00:00", "2026-01-31 15:30:00",
                           "2026-02-01 00:00:00", "2026-02-28 00:00:00", "2026-03-01 00:00:00", "2026-03-01 15:30:00",
                           "2026-03-10 00:00:00", "2026-03-10 15:30:00", "2026-03-11 00:00:00"};
    // Record i carries the amount 1 << i, so a sum is a bitmask telling exactly which records were
    // counted, and counting one twice would show up as a wrong bit.
    for (int i = 0; i < int(std::size(times)); ++i)
        v.exec(QStringLiteral("Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneyIn, MoneyOut, MoneySum) "
                              "Values ('财务收入', 2, #%1#, %2, 0, %2)").arg(QLatin1String(times[i])).arg(1 << i));
    const struct {
        QDate from, to;
        int expected;  // the records' bits
    } cases[] = {
        {{2026, 1, 1}, {2026, 3, 10}, 0b00111111110},  // Jan and Feb whole, Mar 1 to 10 at 0:00
        {{2026, 1, 1}, {2026, 3, 1}, 0b00001111110},
        {{2026, 1, 2}, {2026, 3, 1}, 0b00001111100},
        {{2026, 1, 1}, {2026, 1, 31}, 0b00000000110},
        {{2026, 1, 1}, {2026, 2, 1}, 0b00000011110},
        {{2025, 12, 31}, {2026, 3, 11}, 0b11111111111},
    };
    const QString books = QStringLiteral(" And ((AccountType = 1) Or (AccountType = 2))");
    for (const auto& c : cases) {
        MoneySearchInput in;
        in.span = true;
        in.from = c.from;
        in.to = c.to;
        MoneySearch s;
        ASSERT_TRUE(buildMoneySearch(in, &s).saved);
        const MoneySource grouped = moneySource(v.db(), s);
        ASSERT_EQ(grouped.table, QStringLiteral("MoneyGroup"));
        // Each case is checked on both sources: the grouped table and the plain MoneyTable with
        // the search's own condition.
        for (const MoneySource& source : {grouped, MoneySource{QStringLiteral("MoneyTable"), s.MoneyCondition}}) {
            q.setSql(moneyTotalsSql(books, source));
            q.open();
            EXPECT_EQ(q.integer(QStringLiteral("MoneySum")), c.expected) << source.table.toStdString() << " " << c.from.toString().toStdString()
                                                                          << " " << c.to.toString().toStdString();
            q.close();
        }
    }
}

// The TEST_P cases above run only through this instantiation; onServer() tells the tests which
// engine is under test.
VELBRISK_ON_BOTH_ENGINES(FinanceReports);

}  // namespace
