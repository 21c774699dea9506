/*
 * Turns the money search form into SQL condition strings, runs the statement and daily-summary
 * reports, and writes their rows into the PrintTable and PrintDay scratch tables for printing.
 * buildMoneySearch fills a MoneySearch with three condition strings: one for the records, one for
 * the accounts, and one for the grouped-total columns, which applies only when the search touches
 * nothing else. moneySource and summaryDaysSql use it to choose between MoneyTable and MoneyGroup.
 * The report functions pass one Query through a strict setSql, open, close sequence, so each
 * statement must be closed before the next is set. The chart functions only assemble grouped
 * statements from a CakeAnalysis field.
 */
#include "core/finance/Reports.h"

#include "core/data/ConditionBuilder.h"
#include "core/data/DateText.h"
#include "core/data/JetFunctions.h"
#include "core/data/JetSql.h"
#include "core/data/MoneyTotals.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/data/Schema.h"
#include "core/data/Words.h"
#include "core/finance/Ledger.h"

namespace velbrisk {

namespace {

// A typed bound: one leading minus sign, then an amount text that is a number.
bool boundAccepted(const QString& text)
{
    // Only one leading minus is removed, so any second sign stays in the text given to the amount
    // checks.
    const QString rest = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    return IsAmountText(rest) && IsValidAmountText(rest);
}

// Both an empty text and "所有" mean no choice, so neither adds a condition.
bool chosen(const QString& text) { return !text.isEmpty() && text != QStringLiteral("所有"); }

}  // namespace

SaveResult buildMoneySearch(const MoneySearchInput& in, MoneySearch* out)
{
    // Both format checks run before either size check, so a malformed upper bound is reported
    // ahead of an oversized lower one. Every refusal returns before `out` is touched.
    if (!in.lower.isEmpty() && !boundAccepted(in.lower))
        return SaveResult::refused(QStringLiteral("金额格式有误，请重新输入"), QStringLiteral("Lower"));
    if (!in.upper.isEmpty() && !boundAccepted(in.upper))
        return SaveResult::refused(QStringLiteral("金额格式有误，请重新输入"), QStringLiteral("Upper"));
    if (amountTooLarge(in.lower))
        return SaveResult::refused(words::amountTooLarge(), QStringLiteral("Lower"));
    if (amountTooLarge(in.upper))
        return SaveResult::refused(words::amountTooLarge(), QStringLiteral("Upper"));
    MoneySearch s;
    ConditionBuilder b;
    // OpeningDate and From/To are set only with a span. Without one they stay empty or invalid,
    // and later code treats that as a search with no start.
    if (in.span) {
        b.dateSpan(QStringLiteral("MoneyCreateTime"), in.from, in.to);
        s.OpeningDate = in.from.toString(Qt::ISODate);
        s.From = in.from;
        s.To = in.to;
    }
    // What the grouped totals answer as well: all but the amounts, the
    // sign, the remark and the number.
    s.Grouped = !in.amounts && in.document == 0 && in.remark.isEmpty() && in.serial.isEmpty()
                && (!in.span || (in.from.isValid() && in.to.isValid()));
    // Collects only the conditions the grouped totals have columns for. The accounts and the span
    // are kept out of it, and moneySource adds them separately.
    ConditionBuilder g;
    // The bounds compare the absolute value, so a bound of 100 matches income of +150 and expense
    // of -150 alike.
    if (in.amounts) {
        b.above(QStringLiteral("ABS(MoneySum)"), in.lower);
        b.below(QStringLiteral("ABS(MoneySum)"), in.upper);
    }
    // Kept as its own string so moneySource, summaryDaysSql and computeSummary can reuse the
    // account filter without the rest.
    s.AccountCondition = accountNamesCondition(in.accounts);
    b.fixed(s.AccountCondition);
    // The columns the grouped totals keep: the same conditions on both.
    auto kept = [&](ConditionBuilder& c) {
        c.in(QStringLiteral("MoneyReason"), in.reasons);
        if (chosen(in.type))
            c.equals(QStringLiteral("MoneyType"), in.type);
        if (chosen(in.token))
            c.equals(QStringLiteral("MoneyToken"), in.token);
        if (chosen(in.customer))
            c.contains(QStringLiteral("MoneyUser"), in.customer);
        if (chosen(in.man))
            c.equals(QStringLiteral("MoneyMan"), in.man);
    };
    // Transfers are recognised by "平调" appearing in MoneyReason. Mode 0 adds nothing, 1 excludes
    // them and 2 keeps only them.
    auto transfers = [&](ConditionBuilder& c) {
        if (in.transfers == 1)
            c.lacks(QStringLiteral("MoneyReason"), QStringLiteral("平调"));
        else if (in.transfers == 2)
            c.contains(QStringLiteral("MoneyReason"), QStringLiteral("平调"));
    };
    kept(b);
    // Mode 1 keeps positive sums and mode 2 negative ones. A zero sum matches neither. These modes
    // also make Grouped false.
    if (in.document == 1)
        b.fixed(QStringLiteral(" And (MoneySum > 0)"));
    else if (in.document == 2)
        b.fixed(QStringLiteral(" And (MoneySum < 0)"));
    transfers(b);
    // Remark and serial go only into the record condition, because the grouped totals lack these
    // columns. That is why a non-empty remark or serial makes Grouped false.
    b.contains(QStringLiteral("MoneyRemark"), in.remark);
    b.contains(QStringLiteral("MoneySerial"), in.serial);
    kept(g);
    transfers(g);
    s.MoneyCondition = b.text();
    s.GroupCondition = g.text();
    *out = s;
    return SaveResult::done();
}

// The span runs from the 1st to the day before the next month's 1st; a day in a leap-year February
// gives the 1st through the 29th.
MoneySearch monthOfAccount(const QString& accountName, const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    MoneySearch s;
    s.AccountCondition = ConditionBuilder().equals(QStringLiteral("AccountName"), accountName).text();
    // The record condition carries the account filter inside it, while the grouped path gets the
    // same filter through AccountCondition. Grouped can be true because only the account and the
    // span are named.
    s.MoneyCondition = ConditionBuilder().dateSpan(QStringLiteral("MoneyCreateTime"), first, first.addMonths(1).addDays(-1)).text()
                       + s.AccountCondition;
    s.OpeningDate = first.toString(Qt::ISODate);
    s.Grouped = true;
    s.From = first;
    s.To = first.addMonths(1).addDays(-1);
    return s;
}

// The grouped totals are used only when the search allows them and moneyTotalsUsable accepts the
// connection. Otherwise the search falls back to MoneyTable with the full record condition.
MoneySource moneySource(Connection& c, const MoneySearch& search)
{
    if (search.Grouped && moneyTotalsUsable(c))
        return {QStringLiteral("MoneyGroup"),
                search.AccountCondition + search.GroupCondition + groupedSpan(search.From, search.To)};
    return {QStringLiteral("MoneyTable"), search.MoneyCondition};
}

QString moneyTotalsSql(const QString& bookFilter, const MoneySource& source)
{
    // A MoneyGroup row stands for MoneyCount records, so counting its rows would undercount. The
    // stored counts are summed instead.
    const QString count = source.table == QLatin1String("MoneyGroup") ? QStringLiteral("Sum(MoneyCount)") : QStringLiteral("Count(*)");
    // The book filter and the condition are appended after the join clause, so both must begin
    // with " And" or be empty.
    return QStringLiteral("Select %1 As RecordCount,Sum(MoneyIn) As MoneyIn,Sum(MoneyOut) As MoneyOut,Sum(MoneySum) As MoneySum "
                          "From Account,%2 Where (AccountIndex = MoneyAccount)")
               .arg(count, source.table)
           + bookFilter + source.condition;
}

QString accountNamesCondition(const QStringList& names)
{
    return ConditionBuilder().in(QStringLiteral("AccountName"), names).text();
}

// ---------------------------------------------------------------- statement

QList<StatementLine> computeStatement(Query& q, const QString& namesCondition, const QString& bookFilter,
                                      const QDate& from, const QDate& to)
{
    // The accounts are read into this local list first, so the same query can then be reused for
    // the per-account sums.
    struct Account {
        int index;
        QString name;
        double base;
    };
    QList<Account> accounts;
    // In the order the accounts were made, whatever index the engine reads through.
    q.setSql(QStringLiteral("Select * From Account Where (AccountIndex > 1)") + namesCondition + bookFilter
             + QStringLiteral(" Order By AccountIndex"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        accounts.append({int(q.integer(QStringLiteral("AccountIndex"))), q.str(QStringLiteral("AccountName")),
                         q.num(QStringLiteral("AccountBase"))});
    q.close();
    QList<StatementLine> lines;
    // With no accounts, even the total line is omitted.
    if (accounts.isEmpty())
        return lines;
    StatementLine total{QStringLiteral("总合计")};
    // Between is inclusive, so records on both `from` and `to` fall inside the range.
    const QString range = QStringLiteral(" And (MoneyCreateTime Between %1 And %2)").arg(jetDate(from), jetDate(to));
    for (const Account& a : accounts) {
        StatementLine l{a.name};
        // Before the range: the running totals, however long the history.
        l.opening = a.base + moneySumBefore(q.connection(), {a.index}, from);
        const QString account = QStringLiteral("From MoneyTable Where (MoneyAccount = %1)").arg(a.index);
        // Income sums the positive records, and expense takes the absolute value of the negative
        // ones. Both are rounded to 2 places before net is derived from them.
        q.setSql(QStringLiteral("Select Round(Sum(MoneySum),2) As TotalMoney ") + account + QStringLiteral(" And (MoneySum > 0)") + range);
        q.open();
        l.income = q.num(QStringLiteral("TotalMoney"));
        q.close();
        q.setSql(QStringLiteral("Select Round(ABS(Sum(MoneySum)),2) As TotalMoney ") + account + QStringLiteral(" And (MoneySum < 0)") + range);
        q.open();
        l.expense = q.num(QStringLiteral("TotalMoney"));
        q.close();
        // For example, an opening of 100, income of 30 and expense of 12.5 give a net of 17.5 and
        // a closing of 117.5.
        l.net = l.income - l.expense;
        l.closing = l.opening + l.net;
        // The total adds up the per-account values already computed rather than querying again.
        total.opening += l.opening;
        total.income += l.income;
        total.expense += l.expense;
        total.net += l.net;
        total.closing += l.closing;
        lines << l;
    }
    lines << total;
    return lines;
}

namespace {

// Row `n` (from 1) of a scratch table: edited when there, else appended
// (rows are only ever appended, so the keys run 1, 2, 3...).
void openScratchRow(Query& q, const QString& table, const QString& key, int n)
{
    // The row keyed `n` is edited if it exists. Otherwise the whole table is reopened and a row is
    // inserted; this function sets no key value itself.
    q.setSql(QStringLiteral("Select * From %1 Where %2 = %3").arg(table, key).arg(n));
    q.open();
    if (!q.eof()) {
        q.edit();
        return;
    }
    q.close();
    q.setSql(QStringLiteral("Select * From ") + table);
    q.open();
    q.insert();
}

}  // namespace

void writeStatement(Query& q, const QList<StatementLine>& lines)
{
    Connection& c = q.connection();
    // Every row is disabled first and only the rows written here are re-enabled. So after a longer
    // earlier print, say 8 rows against 5 now, rows 6 to 8 remain but drop out of the final
    // select.
    useOwnScratchTables(c);
    Transaction tx(c);
    q.setSql(QStringLiteral("Update PrintTable Set PrintEnable = False"));
    q.execSql();
    for (int i = 0; i < lines.size(); ++i) {
        const StatementLine& l = lines[i];
        openScratchRow(q, QStringLiteral("PrintTable"), QStringLiteral("PrintIndex"), i + 1);
        q.setValue(QStringLiteral("PrintEnable"), true);
        const QString values[] = {l.name, FormatRounded(l.opening), FormatRounded(l.income), FormatRounded(l.expense),
                                  FormatRounded(l.net), FormatRounded(l.closing)};
        // The table has ten value columns. The six filled here are followed by blanks, so texts
        // left by other prints in columns 7 to 10 are cleared.
        for (int v = 0; v < 10; ++v)
            q.setValue(QStringLiteral("PrintValue%1").arg(v + 1), v < 6 ? values[v] : QString());
        q.post();
        q.close();
    }
    // The commit comes before `q` is reopened, so the caller receives `q` open on the finished
    // rows.
    tx.commit();
    q.setSql(QStringLiteral("Select * From PrintTable Where PrintEnable = True Order By PrintIndex"));
    q.open();
}

// ---------------------------------------------------------------- summary

QString summaryDaysSql(const MoneySearch& search, const QString& bookFilter, bool grouped)
{
    // Without grouped totals, each day's rows are split by sign with IIF. Pay sums are negated so
    // they print positive, and zero sums count as neither.
    if (!grouped)
        return QStringLiteral("Select MoneyCreateTime,Sum(IIF(MoneySum>0,1,0)) As DayGetNum,Sum(IIF(MoneySum>0,MoneySum,0)) As DayGetSum,"
                              "Sum(IIF(MoneySum<0,1,0)) As DayPayNum,Sum(IIF(MoneySum<0,-MoneySum,0)) As DayPaySum "
                              "From Account,MoneyTable Where (AccountIndex = MoneyAccount)")
               + bookFilter + search.MoneyCondition + QStringLiteral(" Group By MoneyCreateTime Order By MoneyCreateTime");
    // A row an account and day (a row a group and day with conditions on
    // the other columns) instead of a row a record.
    const QString span = search.From.isValid() ? QStringLiteral(" And (MoneyCreateTime Between %1 And %2)").arg(jetDate(search.From), jetDate(search.To))
                                     : QString();
    // The grain is picked by whether any grouped condition exists. The span here is written out
    // with Between, not by groupedSpan, and is left out when From is invalid.
    return QStringLiteral("Select MoneyCreateTime,Sum(MoneyGetNum) As DayGetNum,Sum(MoneyGetSum) As DayGetSum,"
                          "Sum(MoneyPayNum) As DayPayNum,Sum(MoneyPaySum) As DayPaySum "
                          "From Account,MoneyGroup Where (AccountIndex = MoneyAccount) And (GroupGrain = %1)")
               .arg(search.GroupCondition.isEmpty() ? 3 : 1)
           + bookFilter + search.AccountCondition + search.GroupCondition + span
           + QStringLiteral(" Group By MoneyCreateTime Order By MoneyCreateTime");
}

// Leaves `days` false unless at least one day row is read.
QList<SummaryLine> computeSummary(Query& q, const MoneySearch& search, const QString& bookFilter, bool* days)
{
    *days = false;
    // The opening of the accounts the days cover: the book's, named by the search.
    q.setSql(QStringLiteral("Select Round(Sum(AccountBase),2) As TotalSum From Account Where (AccountIndex > 1)")
             + search.AccountCondition + bookFilter);
    q.open();
    double opening = q.num(QStringLiteral("TotalSum"));
    q.close();
    // With no range, OpeningDate is empty and invalid. The opening is then the account bases
    // alone, and the days cover the whole history.
    const QDate openingDate = QDate::fromString(search.OpeningDate, Qt::ISODate);
    if (openingDate.isValid()) {
        opening += moneySumBefore(q.connection(), bookAccounts(q, search.AccountCondition + bookFilter), openingDate);
    }
    QList<SummaryLine> lines;
    double balance = opening;
    lines << SummaryLine{QStringLiteral("前累计余额"), {}, {}, {}, {}, FormatRounded(jetRound(opening, 2))};
    // Grouped totals are used under the same test as moneySource.
    q.setSql(summaryDaysSql(search, bookFilter, search.Grouped && moneyTotalsUsable(q.connection())));
    q.open();
    qint64 getNum = 0, payNum = 0;
    double getSum = 0, paySum = 0;
    for (q.first(); !q.eof(); q.next()) {
        *days = true;
        const qint64 dg = q.integer(QStringLiteral("DayGetNum")), dp = q.integer(QStringLiteral("DayPayNum"));
        const double sg = q.num(QStringLiteral("DayGetSum")), sp = q.num(QStringLiteral("DayPaySum"));
        getNum += dg;
        payNum += dp;
        getSum += sg;
        paySum += sp;
        // The balance accumulates unrounded and is rounded only for display. For example, an
        // opening of 500 with a day of 200 in and 50 out gives 650.
        balance += sg - sp;
        lines << SummaryLine{dateDisplayText(q.dateTime(QStringLiteral("MoneyCreateTime"))), QString::number(dg), FormatRounded(sg),
                             QString::number(dp), FormatRounded(sp), FormatRounded(jetRound(balance, 2))};
    }
    q.close();
    // The totals line appears only when a day was read, and its balance column is empty.
    if (*days)
        lines << SummaryLine{QStringLiteral("合计"), QString::number(getNum), FormatRounded(jetRound(getSum, 2)),
                             QString::number(payNum), FormatRounded(jetRound(paySum, 2)), QString()};
    return lines;
}

void writeSummary(Query& q, const QList<SummaryLine>& lines)
{
    Connection& c = q.connection();
    useOwnScratchTables(c);
    Transaction tx(c);
    // Follows the same disable-all, rewrite and re-enable sequence as writeStatement, here on
    // PrintDay.
    q.setSql(QStringLiteral("Update PrintDay Set DayEnable = False"));
    q.execSql();
    for (int i = 0; i < lines.size(); ++i) {
        const SummaryLine& l = lines[i];
        openScratchRow(q, QStringLiteral("PrintDay"), QStringLiteral("DayIndex"), i + 1);
        q.setValue(QStringLiteral("DayEnable"), true);
        q.setValue(QStringLiteral("DayName"), l.name);
        q.setValue(QStringLiteral("DayGetNum"), l.getNum);
        q.setValue(QStringLiteral("DayGetSum"), l.getSum);
        q.setValue(QStringLiteral("DayPayNum"), l.payNum);
        q.setValue(QStringLiteral("DayPaySum"), l.paySum);
        q.setValue(QStringLiteral("DayBalance"), l.balance);
        q.post();
        q.close();
    }
    tx.commit();
    q.setSql(QStringLiteral("Select * From PrintDay Where DayEnable = True Order By DayIndex"));
    q.open();
}

// Writes row 1 outside any transaction and sets neither the enable flag nor columns 5 to 10.
// Missing texts are written as empty strings.
void writeLedgerHeadings(Query& q, const QStringList& texts)
{
    useOwnScratchTables(q.connection());
    openScratchRow(q, QStringLiteral("PrintTable"), QStringLiteral("PrintIndex"), 1);
    for (int i = 0; i < 4; ++i)
        q.setValue(QStringLiteral("PrintValue%1").arg(i + 1), texts.value(i));
    q.post();
    q.close();
}

// ---------------------------------------------------------------- chart

const QList<CakeAnalysis>& cakeAnalyses()
{
    // Built once on first use. The chart's choices follow this order, and each entry holds a
    // caption, an icon, a field and a failure text.
    static const QList<CakeAnalysis> analyses = {
        {"按帐户分析", "Res/YellowTower.ico", "AccountName", "帐户获取失败"},
        {"按客户分析", "Res/Customer.ico", "MoneyUser", "客户获取失败"},
        {"按业务员分析", "Res/Man.ico", "MoneyMan", "业务员获取失败"},
        {"按收支种类分析", "Res/Reason.ico", "MoneyReason", "收支种类获取失败"},
        {"按款项类别分析", "Res/Type.ico", "MoneyType", "款项类别获取失败"},
        {"按款项凭证分析", "Res/Token.ico", "MoneyToken", "款项凭证获取失败"},
    };
    return analyses;
}

QString cakeKindCondition(int kindIndex)
{
    if (kindIndex == 1)
        return QStringLiteral(" And (MoneyKind = '财务收入')");
    if (kindIndex == 2)
        return QStringLiteral(" And (MoneyKind = '财务支出')");
    // Any index other than 1 or 2 adds no kind filter.
    return QString();
}

QString cakeChartSql(const CakeAnalysis& a, const QString& bookFilter, const QString& condition, const QString& kind,
                     const QString& table)
{
    const QString f = QString::fromLatin1(a.field);
    // Only the account analysis adds the AccountIndex > 1 filter that the statement also applies.
    const bool byAccount = f == QLatin1String("AccountName");
    // Groups are sorted by their sum in descending order, so the largest slices come first.
    return QStringLiteral("Select %1,Round(Sum(MoneySum),2) As TotalSum From Account,%2 Where (MoneyAccount = AccountIndex)").arg(f, table)
           + (byAccount ? QStringLiteral(" And (AccountIndex > 1)") : QString()) + bookFilter + condition + kind
           + QStringLiteral(" Group By %1 Order By Sum(MoneySum) Desc").arg(f);
}

QString cakeTableSql(const CakeAnalysis& a, const QString& bookFilter, const QString& condition, const QString& kind,
                     const QString& table)
{
    const QString f = QString::fromLatin1(a.field);
    // Unlike the chart statement, this one adds no AccountIndex > 1 condition for the account
    // analysis.
    return QStringLiteral("Select %1 As DataFieldName,Round(Sum(MoneyIn),2) As MoneyIn,Round(Sum(MoneyOut),2) As MoneyOut,"
                          "Round(Sum(MoneySum),2) As MoneySum From Account,%2 Where (MoneyAccount = AccountIndex)")
               .arg(f, table)
           + bookFilter + condition + kind + QStringLiteral(" Group By %1 Order By Sum(MoneySum) Desc").arg(f);
}

}  // namespace velbrisk
