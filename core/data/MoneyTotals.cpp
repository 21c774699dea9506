/*
 * Keeps precomputed money totals for the records in MoneyTable, as per-account day sums
 * (MoneyDayTotal), month sums (MoneyMonthTotal) and grouped counts and sums at three grains
 * (MoneyGroup). Triggers keep these current on every insert, delete and relevant update; their
 * bodies are composed here as SQL text, one form for the data file and one for the server.
 * ensureMoneyTotals builds whatever is missing and, at most once per day recorded in
 * MoneyTotalCheck, compares the totals with the records and rebuilds them on a mismatch, all
 * inside one transaction. The sum readers go through totalsUsable, which uses the connection's
 * TotalsState to throttle retries, and they sum MoneyTable directly while the totals cannot be
 * read.
 */
#include "core/data/MoneyTotals.h"

#include "core/data/Clock.h"
#include "core/data/Database.h"
#include "core/data/DateText.h"
#include "core/data/JetFunctions.h"
#include "core/data/JetSql.h"
#include "core/data/Schema.h"
#include "core/data/ServerEngine.h"

#include <QElapsedTimer>
#include <QHash>
#include <cmath>
#include <QStringList>

namespace velbrisk {

namespace {

bool onServer(const Connection& c) { return c.engine() == EngineKind::Server; }

// Goes through sumOrZero, so a side with no rows reads as 0 rather than null, and sumUpTo's month
// part plus day part never becomes null because one side is empty.
QString total(const Connection& c, const char* expr) { return sumOrZero(c.engine(), QLatin1String(expr)); }

// The month of a stored time, "2026-01".
QString monthOfTime(const Connection& c, const QString& expr)
{
    // The file form takes the first seven characters of the stored time text. It therefore assumes
    // stored times begin with the year and month, which is the same layout monthOf binds, so
    // TotalMonth compares alike on both engines.
    return onServer(c) ? QStringLiteral("to_char(%1, 'YYYY-MM')").arg(expr) : QStringLiteral("substr(%1, 1, 7)").arg(expr);
}

// On a server one function adds and takes away the records' amounts, as the
// data file's triggers below do.
const char* const kServerTotalFunction =
    "CREATE OR REPLACE FUNCTION money_total_apply() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "IF TG_OP <> 'INSERT' AND OLD.MoneyAccount IS NOT NULL AND OLD.MoneyCreateTime IS NOT NULL THEN "
    "INSERT INTO MoneyDayTotal AS d (TotalAccount, TotalTime, TotalSum) "
    "VALUES (OLD.MoneyAccount, OLD.MoneyCreateTime, 0 - coalesce(OLD.MoneySum, 0)) "
    "ON CONFLICT (TotalAccount, TotalTime) DO UPDATE SET TotalSum = d.TotalSum - coalesce(OLD.MoneySum, 0); "
    "INSERT INTO MoneyMonthTotal AS m (TotalAccount, TotalMonth, TotalSum) "
    "VALUES (OLD.MoneyAccount, to_char(OLD.MoneyCreateTime, 'YYYY-MM'), 0 - coalesce(OLD.MoneySum, 0)) "
    "ON CONFLICT (TotalAccount, TotalMonth) DO UPDATE SET TotalSum = m.TotalSum - coalesce(OLD.MoneySum, 0); "
    "END IF; "
    "IF TG_OP <> 'DELETE' AND NEW.MoneyAccount IS NOT NULL AND NEW.MoneyCreateTime IS NOT NULL THEN "
    "INSERT INTO MoneyDayTotal AS d (TotalAccount, TotalTime, TotalSum) "
    "VALUES (NEW.MoneyAccount, NEW.MoneyCreateTime, 0 + coalesce(NEW.MoneySum, 0)) "
    "ON CONFLICT (TotalAccount, TotalTime) DO UPDATE SET TotalSum = d.TotalSum + coalesce(NEW.MoneySum, 0); "
    "INSERT INTO MoneyMonthTotal AS m (TotalAccount, TotalMonth, TotalSum) "
    "VALUES (NEW.MoneyAccount, to_char(NEW.MoneyCreateTime, 'YYYY-MM'), 0 + coalesce(NEW.MoneySum, 0)) "
    "ON CONFLICT (TotalAccount, TotalMonth) DO UPDATE SET TotalSum = m.TotalSum + coalesce(NEW.MoneySum, 0); "
    "END IF; RETURN NULL; END $$";

// Adds (sign +) or takes away (sign -) one record's amount. Records without a
// date or an account are in no balance, as they match no date condition.
QString applyRow(const char* row, const char* sign)
{
    const QString r = QString::fromLatin1(row);
    const QString s = QString::fromLatin1(sign);
    const QString when = QStringLiteral("%1.MoneyAccount IS NOT NULL AND %1.MoneyCreateTime IS NOT NULL").arg(r);
    // The file engine's trigger body uses two steps per table. INSERT OR IGNORE first makes a zero
    // row when the key is missing, and the UPDATE then adds or takes away the amount. `when` is
    // repeated in every statement, so a record without account or time changes nothing. Rows are
    // never deleted here; a day that loses its last record keeps a row summing to about 0, which
    // the stray checks in moneyTotalsDrifted allow. Example: NEW with account 3 and MoneySum 12.5
    // makes the day row (3, time, 0) if absent, then sets it to 0 + 12.5.
    return QStringLiteral(
               "INSERT OR IGNORE INTO MoneyDayTotal (TotalAccount, TotalTime, TotalSum) "
               "SELECT %1.MoneyAccount, %1.MoneyCreateTime, 0 WHERE %3; "
               "UPDATE MoneyDayTotal SET TotalSum = TotalSum %2 coalesce(%1.MoneySum, 0) "
               "WHERE %3 AND TotalAccount = %1.MoneyAccount AND TotalTime = %1.MoneyCreateTime; "
               "INSERT OR IGNORE INTO MoneyMonthTotal (TotalAccount, TotalMonth, TotalSum) "
               "SELECT %1.MoneyAccount, substr(%1.MoneyCreateTime, 1, 7), 0 WHERE %3; "
               "UPDATE MoneyMonthTotal SET TotalSum = TotalSum %2 coalesce(%1.MoneySum, 0) "
               "WHERE %3 AND TotalAccount = %1.MoneyAccount AND TotalMonth = substr(%1.MoneyCreateTime, 1, 7); ")
        .arg(r, s, when);
}

// The grouped totals (MoneyGroup): per grain, the records' count and sums
// by every column an analysis groups by or a search names. Grain 1 is the
// stored time (a day) with every column, grain 2 the month with every
// column, grain 3 the stored time and account alone (the daily summary).
// A row whose last record went is removed, as a group of no records is no
// group at all.
const char* const kGroupKeys[] = {"MoneyCreateTime", "MoneyAccount", "MoneyKind", "MoneyUser",
                                  "MoneyMan", "MoneyReason", "MoneyType", "MoneyToken"};
// The order is relied on everywhere. groupAmounts and the table columns follow it, and MoneyIn,
// MoneyOut and MoneySum (indexes 1 to 3) find their present counts GroupInCount, GroupOutCount and
// GroupSumCount at indexes 8 to 10, which presentCountOf computes as index + 7.
const char* const kGroupValues[] = {"MoneyCount",  "MoneyIn",     "MoneyOut",    "MoneySum",      "MoneyGetNum",  "MoneyGetSum",
                                    "MoneyPayNum", "MoneyPaySum", "GroupInCount", "GroupOutCount", "GroupSumCount"};
// MoneyIn, MoneyOut and MoneySum stay null while no record of the group has
// the amount (a transfer has no income or expense), as the records' own
// sum is: each counts the records that have it.
int presentCountOf(int value) { return value >= 1 && value <= 3 ? value + 7 : -1; }

// What one record adds to each value column, in the order of kGroupValues
// (null for an amount it lacks).
QStringList groupAmounts(const QString& r)
{
    // Each entry is an SQL expression over the row alias r. The Get pair counts and adds positive
    // sums, and the Pay pair counts negative sums and adds them as positive amounts. Example: a
    // record with MoneyIn null, MoneyOut 40 and MoneySum -40 gives 1, NULL, 40, -40, 0, 0, 1, 40,
    // 0, 1, 1.
    return {QStringLiteral("1"),
            QStringLiteral("%1.MoneyIn").arg(r),
            QStringLiteral("%1.MoneyOut").arg(r),
            QStringLiteral("%1.MoneySum").arg(r),
            QStringLiteral("CASE WHEN %1.MoneySum > 0 THEN 1 ELSE 0 END").arg(r),
            QStringLiteral("CASE WHEN %1.MoneySum > 0 THEN %1.MoneySum ELSE 0 END").arg(r),
            QStringLiteral("CASE WHEN %1.MoneySum < 0 THEN 1 ELSE 0 END").arg(r),
            QStringLiteral("CASE WHEN %1.MoneySum < 0 THEN 0 - %1.MoneySum ELSE 0 END").arg(r),
            QStringLiteral("CASE WHEN %1.MoneyIn IS NULL THEN 0 ELSE 1 END").arg(r),
            QStringLiteral("CASE WHEN %1.MoneyOut IS NULL THEN 0 ELSE 1 END").arg(r),
            QStringLiteral("CASE WHEN %1.MoneySum IS NULL THEN 0 ELSE 1 END").arg(r)};
}

// The new value of column `i` of a row: `old` (a column reference) and the
// change `delta` (counts added with `sign`), null again when no record with
// the amount remains.
QString combined(int i, const QString& old, const QString& sign, const QStringList& delta, const QStringList& counts)
{
    const QString v = QLatin1String(kGroupValues[i]);
    // `old` is a pattern whose %1 takes the column name, so "g.%1" and "%1" serve the server and
    // the file alike.
    const int n = presentCountOf(i);
    if (n < 0)
        return QStringLiteral("%1 = %2 %3 %4").arg(v, old.arg(v), sign, delta[i]);
    // The present count is tested as it will be after the change (old count plus or minus the
    // delta's count). The SET expressions of one UPDATE or ON CONFLICT all read the row as it was,
    // so the count being changed in the same SET does not disturb this test. Example: removing the
    // only record with an income gives GroupInCount 1 - 1 = 0, so MoneyIn becomes NULL. Otherwise
    // both sides are coalesced, so adding to a null column starts from 0.
    return QStringLiteral("%1 = CASE WHEN %2 %3 %4 = 0 THEN NULL ELSE coalesce(%5, 0) %3 coalesce(%6, 0) END")
        .arg(v, counts[n], sign, delta[n], old.arg(v), delta[i]);
}

// The key of the record's row of a grain, in the order of kGroupKeys.
QStringList groupKey(bool server, const QString& r, int grain)
{
    // Grain 1 keeps all eight record columns as they are, and the other grains replace some of
    // them.
    QStringList k;
    for (const char* key : kGroupKeys)
        k << QStringLiteral("%1.%2").arg(r, QLatin1String(key));
    // The month key is the first instant of the month. On the file it is written in the stored
    // time's text layout, so groupedSpan's date bounds compare with grain-2 rows as they do with
    // day rows.
    if (grain == 2)
        k[0] = server ? QStringLiteral("date_trunc('month', %1.MoneyCreateTime)").arg(r)
                      : QStringLiteral("substr(%1.MoneyCreateTime, 1, 7) || '-01 00:00:00'").arg(r);
    // Only time and account remain. The literal NULLs make every record of an account's day fall
    // into one row.
    if (grain == 3)
        for (int i = 2; i < k.size(); ++i)
            k[i] = QStringLiteral("NULL");
    return k;
}

QString groupKeyColumns()
{
    // GroupGrain comes first, matching the "grain, key" order of every VALUES and SELECT list that
    // inserts into MoneyGroup and the server's unique index.
    QStringList k{QStringLiteral("GroupGrain")};
    for (const char* key : kGroupKeys)
        k << QLatin1String(key);
    return k.join(QStringLiteral(", "));
}

QString groupValueColumns()
{
    QStringList v;
    for (const char* value : kGroupValues)
        v << QLatin1String(value);
    return v.join(QStringLiteral(", "));
}

// The data file's row of the record's grain, found by its key (the same or
// both null).
QString groupRowWhere(const QString& r, int grain)
{
    // Only the file uses this, hence server = false. IS treats two nulls as equal, which grain 3's
    // NULL keys and records with null columns both need.
    const QStringList k = groupKey(false, r, grain);
    QStringList w{QStringLiteral("GroupGrain = %1").arg(grain)};
    for (int i = 0; i < k.size(); ++i)
        w << QStringLiteral("%1 IS %2").arg(QLatin1String(kGroupKeys[i]), k[i]);
    return w.join(QStringLiteral(" AND "));
}

// Adds (sign +) or takes away (sign -) one record in its rows of the three
// grains. On a server the row is found through the key's unique index
// (nulls the same), in both directions; a row left without records goes.
QString applyGroups(bool server, const char* row, const char* sign)
{
    const QString r = QString::fromLatin1(row);
    // On the file the sign goes straight into the SET arithmetic. On the server it is folded into
    // the inserted values instead.
    const bool add = QLatin1String(sign) == QLatin1String("+");
    QStringList amounts = groupAmounts(r);
    QString sql;
    // Every grain appends its own statements, so the result is a statement list for one trigger
    // body touching three rows.
    for (int grain = 1; grain <= 3; ++grain) {
        const QString key = groupKey(server, r, grain).join(QStringLiteral(", "));
        if (server) {
            // EXCLUDED holds the record's part, taken away with its sign.
            QStringList part, excluded, set, counts;
            for (int i = 0; i < amounts.size(); ++i) {
                // Removal inserts negated amounts. The upsert below then always adds, and on a
                // conflict EXCLUDED carries the signed part.
                part << (add ? amounts[i] : QStringLiteral("0 - (%1)").arg(amounts[i]));
                excluded << QStringLiteral("EXCLUDED.%1").arg(QLatin1String(kGroupValues[i]));
                counts << QStringLiteral("g.%1").arg(QLatin1String(kGroupValues[i]));
            }
            // The counts are the existing row's (g.), so combined tests the present count after
            // adding EXCLUDED's signed count.
            for (int i = 0; i < amounts.size(); ++i)
                set << combined(i, QStringLiteral("g.%1"), QStringLiteral("+"), excluded, counts);
            // The key's unique index with nulls not distinct lets ON CONFLICT find grain-3 rows
            // and records with null columns. row_id and row_count are the plpgsql variables that
            // money_group_apply declares. A new row takes the record's part unchanged.
            sql += QStringLiteral("INSERT INTO MoneyGroup AS g (%1, %2) VALUES (%3, %4, %5) ON CONFLICT (%1) DO UPDATE SET %6 "
                                  "RETURNING ctid, MoneyCount INTO row_id, row_count; ")
                       .arg(groupKeyColumns(), groupValueColumns(), QString::number(grain), key, part.join(QStringLiteral(", ")),
                            set.join(QStringLiteral(", ")));
            // Only removal can bring MoneyCount to 0, and the row is deleted by its ctid, found by
            // the upsert just above.
            if (!add)
                sql += QStringLiteral("IF row_count = 0 THEN DELETE FROM MoneyGroup WHERE ctid = row_id; END IF; ");
            continue;
        }
        const QString where = groupRowWhere(r, grain);
        QStringList set, counts;
        for (const char* value : kGroupValues)
            counts << QLatin1String(value);
        for (int i = 0; i < amounts.size(); ++i)
            set << combined(i, QStringLiteral("%1"), QLatin1String(sign), amounts, counts);
        sql += QStringLiteral("UPDATE MoneyGroup SET %1 WHERE %2; ").arg(set.join(QStringLiteral(", ")), where);
        // changes() counts the rows changed by the UPDATE just before, so the INSERT must follow
        // it directly. It makes the row only when none matched. On removal, the row whose
        // MoneyCount fell to 0 is deleted instead.
        if (add)
            sql += QStringLiteral("INSERT INTO MoneyGroup (%1, %2) SELECT %3, %4, %5 WHERE changes() = 0; ")
                       .arg(groupKeyColumns(), groupValueColumns(), QString::number(grain), key, amounts.join(QStringLiteral(", ")));
        else
            sql += QStringLiteral("DELETE FROM MoneyGroup WHERE %1 AND MoneyCount = 0; ").arg(where);
    }
    return sql;
}

// The columns whose change moves a record between groups or changes a sum:
// the key's and the amounts'.
QString groupedColumns()
{
    // These are the columns a trigger's UPDATE OF list names, so an update touching only other
    // columns leaves MoneyGroup alone.
    QStringList c;
    for (const char* key : kGroupKeys)
        c << QLatin1String(key);
    // Of the value names only MoneyIn, MoneyOut and MoneySum are record columns; presentCountOf is
    // non-negative for exactly these three.
    for (int i = 0; i < int(std::size(kGroupValues)); ++i)
        if (presentCountOf(i) >= 0)
            c << QLatin1String(kGroupValues[i]);
    return c.join(QStringLiteral(", "));
}

// Every trigger of the totals, the running and the grouped.
const char* const kTotalsTriggers[] = {"trMoneyInsert",      "trMoneyDelete",      "trMoneyUpdate",
                                       "trMoneyGroupInsert", "trMoneyGroupDelete", "trMoneyGroupUpdate"};

// Numbers formatted by QString::number go straight into an IN list. Callers return 0 for an empty
// list before they get here.
QString accountList(const QList<int>& accounts)
{
    QStringList ids;
    for (int a : accounts)
        ids << QString::number(a);
    return ids.join(QLatin1Char(','));
}

// The same "yyyy-MM" layout as TotalMonth, so months compare as text in calendar order.
QString monthOf(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); }

double rounded(Statement& st)
{
    // Reads the single row of an aggregate query and rounds it to two places, the same as the
    // fallback path does.
    st.step();
    return jetRound(st.column(0).toDouble(), 2);
}

// The records' own sum, for a file whose totals are not there yet.
double recordsSum(Connection& c, const QString& ids, const QString& condition, const QDate& a, const QDate& b = QDate())
{
    // The condition names ?1, and optionally ?2; b is bound only when given, matching conditions
    // that use a single date.
    Statement st = c.prepareEngine(
        QStringLiteral("SELECT %1 FROM MoneyTable WHERE MoneyAccount IN (%2) AND %3").arg(total(c, "MoneySum"), ids, condition));
    st.bind(1, toStoredDate(a));
    if (b.isValid())
        st.bind(2, toStoredDate(b));
    return rounded(st);
}

// True when the totals can be read. A file that had none (or was busy when
// this connection opened) is tried again now and then, quietly: a short
// wait, no message.
bool totalsUsable(Connection& c)
{
    Connection::TotalsState& state = c.moneyTotals();
    // ready stays set for the connection's life once ensureMoneyTotals has succeeded.
    if (state.ready)
        return true;
    // lastTry is started by ensureMoneyTotals, so a failed attempt blocks further ones for 30
    // seconds. An invalid timer, meaning never tried, lets the first call through.
    if (state.lastTry.isValid() && state.lastTry.elapsed() < 30000)
        return false;
    const int timeout = c.busyTimeout();
    // A file locked by another workstation then fails within 200 ms with DbError, which is
    // swallowed, and the caller sums the records instead.
    c.setBusyTimeout(200);
    try {
        ensureMoneyTotals(c);
    } catch (const DbError&) {
    }
    // The connection's own busy timeout comes back whether the attempt succeeded or threw DbError.
    c.setBusyTimeout(timeout);
    c.endWait();
    return state.ready;
}

// Months before `day`'s month, then its days from the first up to `day`
// (the day itself when `inclusive`).
double sumUpTo(Connection& c, const QList<int>& accounts, const QDate& day, bool inclusive)
{
    // An empty account list or an invalid day gives 0 rather than an empty IN list or an unbound
    // date.
    if (accounts.isEmpty() || !day.isValid())
        return 0;
    const QString ids = accountList(accounts);
    const QString until = inclusive ? QStringLiteral("<=") : QStringLiteral("<");
    if (!totalsUsable(c))
        return recordsSum(c, ids, QStringLiteral("MoneyCreateTime %1 ?1").arg(until), day);
    // Example for the 15th of a month: month rows of every earlier month, plus day rows from the
    // 1st through the 15th (through the 14th when not inclusive).
    Statement st = c.prepareEngine(
        QStringLiteral("SELECT (SELECT %3 FROM MoneyMonthTotal WHERE TotalAccount IN (%1) AND TotalMonth < ?1)"
                       " + (SELECT %3 FROM MoneyDayTotal WHERE TotalAccount IN (%1)"
                       " AND TotalTime >= ?2 AND TotalTime %2 ?3)")
            .arg(ids, until, total(c, "TotalSum")));
    // TotalMonth is text, so "< ?1" orders correctly only because the year and month are
    // zero-padded in the same layout.
    st.bind(1, monthOf(day));
    st.bind(2, toStoredDate(QDate(day.year(), day.month(), 1)));
    st.bind(3, toStoredDate(day));
    return rounded(st);
}

bool tableExists(Connection& c, const char* type, const char* name)
{
    // On the server PostgreSQL folds unquoted names to lower case, hence lower(?2). The "?1 =
    // 'table'" and "?1 = 'trigger'" terms keep both bound values in use in every variant of the
    // query.
    Statement st = c.prepareEngine(
        !onServer(c) ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ?1 AND name = ?2")
        : QLatin1String(type) == QLatin1String("table")
            ? QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND ?1 = 'table' "
                             "AND tablename = lower(?2)")
            : QStringLiteral("SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                             "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                             "AND NOT t.tgisinternal AND ?1 = 'trigger' AND t.tgname = lower(?2)"));
    // type is "table" or "trigger", and it also selects the catalog query above on the server.
    st.bind(1, QString::fromLatin1(type));
    st.bind(2, QString::fromLatin1(name));
    st.step();
    return st.column(0).toInt() > 0;
}

// Every part there: the tables, their triggers and the day of the last
// comparison.
bool totalsComplete(Connection& c)
{
    // All four tables and all six triggers must exist; any one missing makes ensureMoneyTotals
    // rebuild everything.
    for (const char* t : {"MoneyDayTotal", "MoneyMonthTotal", "MoneyTotalCheck", "MoneyGroup"})
        if (!tableExists(c, "table", t))
            return false;
    for (const char* t : kTotalsTriggers)
        if (!tableExists(c, "trigger", t))
            return false;
    return true;
}

QString lastCheck(Connection& c)
{
    // CheckedDay holds ISO dates, so max() and ensureMoneyTotals' comparison with today both
    // follow day order.
    Statement st = c.prepareEngine(QStringLiteral("SELECT max(CheckedDay) FROM MoneyTotalCheck"));
    st.step();
    return st.column(0).toString();
}

bool anyRow(Connection& c, const QString& sql)
{
    // The drift queries end in LIMIT 1, so one step tells whether any mismatch exists.
    Statement st = c.prepareEngine(sql);
    return st.step();
}

// Makes MoneyGroup (when missing) and fills it from the records.
void rebuildMoneyGroups(Connection& c)
{
    const bool server = onServer(c);
    const EngineKind e = c.engine();
    // The key columns are typed time, account integer, then text. Count and Num columns are
    // integer, the amounts are numbers, and only MoneyIn, MoneyOut and MoneySum may be null.
    QStringList columns{QStringLiteral("GroupGrain INTEGER NOT NULL")};
    const ColumnType keyTypes[] = {ColumnType::DateTime, ColumnType::Integer, ColumnType::Text, ColumnType::Text,
                                   ColumnType::Text,     ColumnType::Text,    ColumnType::Text, ColumnType::Text};
    for (int i = 0; i < 8; ++i)
        columns << QStringLiteral("%1 %2").arg(QLatin1String(kGroupKeys[i]), QLatin1String(columnTypeSql(e, keyTypes[i])));
    for (int i = 0; i < int(std::size(kGroupValues)); ++i) {
        const QByteArray value(kGroupValues[i]);
        const bool count = value.endsWith("Count") || value.endsWith("Num");
        columns << QStringLiteral("%1 %2%3").arg(QString::fromLatin1(value),
                                                 QLatin1String(columnTypeSql(e, count ? ColumnType::Integer : ColumnType::Number)),
                                                 presentCountOf(i) < 0 ? QStringLiteral(" NOT NULL") : QString());
    }
    c.execEngine(QStringLiteral("CREATE TABLE IF NOT EXISTS MoneyGroup (%1)").arg(columns.join(QStringLiteral(", "))));
    // The key alone (with the values too, a range would read the index
    // alone, but every write would move its entry: measured, the writes
    // lost more than the reads gained).
    c.execEngine(QStringLiteral("CREATE %1INDEX IF NOT EXISTS ixMoneyGroup ON MoneyGroup (%2)%3")
                     .arg(server ? QStringLiteral("UNIQUE ") : QString(), groupKeyColumns(),
                          server ? QStringLiteral(" NULLS NOT DISTINCT") : QString()));
    // The table is emptied and refilled in full, so calling this on an existing MoneyGroup does
    // not double its rows.
    c.execEngine(QStringLiteral("DELETE FROM MoneyGroup"));
    QStringList sums;
    // SUM over a group where every value is null stays null. This matches the rule that MoneyIn,
    // MoneyOut and MoneySum stay null while their present count is 0.
    for (const QString& a : groupAmounts(QStringLiteral("MoneyTable")))
        sums << QStringLiteral("SUM(%1)").arg(a);
    QStringList keys = groupKey(server, QStringLiteral("MoneyTable"), 1);
    // Grain 1 groups the records by all eight key columns, which is the same key the triggers use.
    c.execEngine(QStringLiteral("INSERT INTO MoneyGroup (%1, %2) SELECT 1, %3, %4 FROM MoneyTable GROUP BY %3")
                     .arg(groupKeyColumns(), groupValueColumns(), keys.join(QStringLiteral(", ")), sums.join(QStringLiteral(", "))));
    // The months and the accounts' days from the days' rows.
    QStringList valueSums;
    for (const char* value : kGroupValues)
        valueSums << QStringLiteral("SUM(%1)").arg(QLatin1String(value));
    // Grains 2 and 3 are added up from the grain-1 rows just inserted, not from the records, and
    // the WHERE keeps them from reading each other.
    for (int grain : {2, 3}) {
        keys = groupKey(server, QStringLiteral("MoneyGroup"), grain);
        // Grain 3 groups by time and account alone, since its other six key columns are literal
        // NULL. Grain 2 groups by all eight, with the month in place of the time.
        QStringList groupBy = keys.mid(0, grain == 3 ? 2 : 8);
        c.execEngine(QStringLiteral("INSERT INTO MoneyGroup (%1, %2) SELECT %3, %4, %5 FROM MoneyGroup WHERE GroupGrain = 1 GROUP BY %6")
                         .arg(groupKeyColumns(), groupValueColumns(), QString::number(grain), keys.join(QStringLiteral(", ")),
                              valueSums.join(QStringLiteral(", ")), groupBy.join(QStringLiteral(", "))));
    }
}

// The grouped totals checked as cheaply as the running totals: the
// accounts' days (grain 3) against the records' counts and sums, and the
// other grains adding up to the same per account.
bool moneyGroupsDrifted(Connection& c)
{
    const bool server = onServer(c);
    const QString no = server ? QStringLiteral("false") : QStringLiteral("0");
    // Nulls match nulls: by IS on the file, by a stand-in on the server (so
    // that it can join by hashing).
    const QString match = server ? QStringLiteral("coalesce(g.MoneyAccount, -2147483648) = coalesce(r.a, -2147483648) AND "
                                                  "coalesce(g.MoneyCreateTime, '-infinity') = coalesce(r.t, '-infinity')")
                                 : QStringLiteral("g.MoneyAccount IS r.a AND g.MoneyCreateTime IS r.t");
    // This goes from the records to the rows only: a missing grain-3 row, a different count, or a
    // sum off by more than 0.001 counts as drift. Equal infinities pass through the equality test.
    const QString days = QStringLiteral(
        "SELECT 1 FROM (SELECT MoneyAccount AS a, MoneyCreateTime AS t, COUNT(*) AS n, %1 AS s FROM MoneyTable "
        "GROUP BY MoneyAccount, MoneyCreateTime) r LEFT JOIN MoneyGroup g ON g.GroupGrain = 3 AND %2 "
        "WHERE g.MoneyCount IS NULL OR g.MoneyCount <> r.n "
        "OR NOT (g.MoneySum = r.s OR coalesce(abs(g.MoneySum - r.s) <= 0.001, %3)) LIMIT 1")
                             .arg(total(c, "MoneySum"), match, no);
    if (anyRow(c, days))
        return true;
    // Grain-3 rows without records escape the join above, so their counts are caught by the total
    // record count instead.
    Statement records = c.prepareEngine(QStringLiteral("SELECT COUNT(*) FROM MoneyTable"));
    records.step();
    const qint64 recordCount = records.column(0).toLongLong();
    // Per grain and account: the count and the sums of every value.
    struct Sums {
        qint64 count = 0, getNum = 0, payNum = 0;
        double in = 0, out = 0, sum = 0, getSum = 0, paySum = 0;
    };
    // Indexed by grain number, and slot 0 is unused. The inner key is the account read as text.
    QHash<QString, Sums> grains[4];
    Statement st = c.prepareEngine(QStringLiteral(
        "SELECT GroupGrain, MoneyAccount, SUM(MoneyCount), SUM(MoneyIn), SUM(MoneyOut), SUM(MoneySum), SUM(MoneyGetNum), "
        "SUM(MoneyGetSum), SUM(MoneyPayNum), SUM(MoneyPaySum) FROM MoneyGroup GROUP BY GroupGrain, MoneyAccount"));
    while (st.step()) {
        const int grain = st.column(0).toInt();
        // A grain outside 1 to 3 can come only from a damaged table, so it counts as drift.
        if (grain < 1 || grain > 3)
            return true;
        Sums& s = grains[grain][st.column(1).toString()];
        // The values go in the struct's field order: count, getNum and payNum from columns 2, 6
        // and 8, then in, out, sum, getSum and paySum from columns 3, 4, 5, 7 and 9.
        s = {st.column(2).toLongLong(), st.column(6).toLongLong(), st.column(8).toLongLong(), st.column(3).toDouble(),
             st.column(4).toDouble(),   st.column(5).toDouble(),   st.column(7).toDouble(),   st.column(9).toDouble()};
    }
    auto near = [](double a, double b) { return a == b || std::abs(a - b) <= 0.001; };
    qint64 grain3 = 0;
    for (auto it = grains[3].cbegin(); it != grains[3].cend(); ++it)
        grain3 += it->count;
    // Every record belongs to exactly one grain-3 row, so the grain-3 counts must add up to the
    // record count.
    if (grain3 != recordCount)
        return true;
    for (int grain : {1, 2}) {
        // Grains 1 and 2 must hold the same accounts as grain 3, with equal counts and sums per
        // account.
        if (grains[grain].size() != grains[3].size())
            return true;
        for (auto it = grains[3].cbegin(); it != grains[3].cend(); ++it) {
            const Sums& a = it.value();
            // An account that grain 3 has but this grain lacks gets count -1, which never matches.
            const Sums b = grains[grain].value(it.key(), Sums{-1});
            if (a.count != b.count || a.getNum != b.getNum || a.payNum != b.payNum || !near(a.in, b.in) || !near(a.out, b.out)
                || !near(a.sum, b.sum) || !near(a.getSum, b.getSum) || !near(a.paySum, b.paySum))
                return true;
        }
    }
    return false;
}

}  // namespace

void rebuildMoneyTotals(Connection& c)
{
    // Times are timestamps on the server and text on the file, so the month expression and the
    // date bindings differ by engine.
    const bool server = onServer(c);
    const char* timeType = server ? "timestamp" : "TEXT";
    const char* sumType = server ? "double precision" : "DOUBLE";
    c.execEngine(QStringLiteral("CREATE TABLE IF NOT EXISTS MoneyDayTotal (TotalAccount INTEGER NOT NULL, "
                                "TotalTime %1 NOT NULL, TotalSum %2 NOT NULL, PRIMARY KEY (TotalAccount, TotalTime))")
                     .arg(QLatin1String(timeType), QLatin1String(sumType)));
    c.execEngine(QStringLiteral("CREATE TABLE IF NOT EXISTS MoneyMonthTotal (TotalAccount INTEGER NOT NULL, "
                                "TotalMonth TEXT NOT NULL, TotalSum %1 NOT NULL, PRIMARY KEY (TotalAccount, TotalMonth))")
                     .arg(QLatin1String(sumType)));
    c.execEngine(QStringLiteral("CREATE TABLE IF NOT EXISTS MoneyTotalCheck (CheckedDay TEXT NOT NULL)"));
    // The triggers are dropped first so the CREATE TRIGGER statements below, which have no IF NOT
    // EXISTS, succeed on a rebuild. PostgreSQL's DROP TRIGGER needs the table name.
    for (const char* t : kTotalsTriggers)
        c.execEngine(QStringLiteral("DROP TRIGGER IF EXISTS %1%2").arg(QLatin1String(t), server ? QStringLiteral(" ON MoneyTable") : QString()));
    // MoneyGroup is rebuilt before the other two tables are refilled; all of this runs inside the
    // caller's transaction.
    rebuildMoneyGroups(c);
    c.execEngine(QStringLiteral("DELETE FROM MoneyDayTotal"));
    c.execEngine(QStringLiteral("DELETE FROM MoneyMonthTotal"));
    // Records without account or time are left out, the same as the triggers leave them out.
    c.execEngine(QStringLiteral("INSERT INTO MoneyDayTotal (TotalAccount, TotalTime, TotalSum) "
                                "SELECT MoneyAccount, MoneyCreateTime, %1 FROM MoneyTable "
                                "WHERE MoneyAccount IS NOT NULL AND MoneyCreateTime IS NOT NULL "
                                "GROUP BY MoneyAccount, MoneyCreateTime").arg(total(c, "MoneySum")));
    // Month rows are added up from the day rows just written, so the two tables agree from the
    // start.
    c.execEngine(QStringLiteral("INSERT INTO MoneyMonthTotal (TotalAccount, TotalMonth, TotalSum) "
                                "SELECT TotalAccount, %1, %2 FROM MoneyDayTotal "
                                "GROUP BY TotalAccount, %1").arg(monthOfTime(c, QStringLiteral("TotalTime")), total(c, "TotalSum")));
    if (server) {
        // The function must exist before the triggers that call it.
        c.execEngine(QLatin1String(kServerTotalFunction));
        c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyInsert AFTER INSERT ON MoneyTable FOR EACH ROW "
                                    "EXECUTE FUNCTION money_total_apply()"));
        c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyDelete AFTER DELETE ON MoneyTable FOR EACH ROW "
                                    "EXECUTE FUNCTION money_total_apply()"));
        // Only these three columns change a running total, so other updates do not fire it.
        c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyUpdate AFTER UPDATE OF MoneyAccount, MoneyCreateTime, MoneySum "
                                    "ON MoneyTable FOR EACH ROW EXECUTE FUNCTION money_total_apply()"));
        // row_id and row_count are declared here for the RETURNING INTO in applyGroups. An update
        // takes the OLD record away and then adds the NEW one, so a record that moves between
        // groups leaves one row and enters another.
        c.execEngine(QStringLiteral("CREATE OR REPLACE FUNCTION money_group_apply() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                    "DECLARE row_id tid; row_count bigint; BEGIN "
                                    "IF TG_OP <> 'INSERT' THEN %1 END IF; IF TG_OP <> 'DELETE' THEN %2 END IF; RETURN NULL; END $$")
                         .arg(applyGroups(true, "OLD", "-"), applyGroups(true, "NEW", "+")));
        c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyGroupInsert AFTER INSERT ON MoneyTable FOR EACH ROW "
                                    "EXECUTE FUNCTION money_group_apply()"));
        c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyGroupDelete AFTER DELETE ON MoneyTable FOR EACH ROW "
                                    "EXECUTE FUNCTION money_group_apply()"));
        c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyGroupUpdate AFTER UPDATE OF %1 ON MoneyTable FOR EACH ROW "
                                    "EXECUTE FUNCTION money_group_apply()").arg(groupedColumns()));
        return;
    }
    // The file's triggers inline applyRow's statements, so their bodies are plain statement lists.
    c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyInsert AFTER INSERT ON MoneyTable BEGIN ")
                 + applyRow("NEW", "+") + QStringLiteral("END"));
    c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyDelete AFTER DELETE ON MoneyTable BEGIN ")
                 + applyRow("OLD", "-") + QStringLiteral("END"));
    // OLD comes out before NEW goes in. When both fall on the same day this leaves the total
    // changed by the difference.
    c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyUpdate AFTER UPDATE OF MoneyAccount, MoneyCreateTime, MoneySum "
                                "ON MoneyTable BEGIN ")
                 + applyRow("OLD", "-") + applyRow("NEW", "+") + QStringLiteral("END"));
    // applyGroups ends each statement with "; ", so the body can run straight into END.
    c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyGroupInsert AFTER INSERT ON MoneyTable BEGIN %1END")
                     .arg(applyGroups(false, "NEW", "+")));
    c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyGroupDelete AFTER DELETE ON MoneyTable BEGIN %1END")
                     .arg(applyGroups(false, "OLD", "-")));
    c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyGroupUpdate AFTER UPDATE OF %1 ON MoneyTable BEGIN %2%3END")
                     .arg(groupedColumns(), applyGroups(false, "OLD", "-"), applyGroups(false, "NEW", "+")));
}

bool moneyTotalsDrifted(Connection& c)
{
    // A sum equal to the records' (infinities too) or within a tenth of a fen.
    const QString no = onServer(c) ? QStringLiteral("false") : QStringLiteral("0");
    // When either side is null the comparison yields null, and coalesce turns that into the
    // engine's false.
    const QString differs = QStringLiteral("(%1 IS NULL OR NOT (%1 = %2 OR coalesce(abs(%1 - %2) <= 0.001, %3)))");
    // Every record's day, grouped by account and time, must have a matching day row.
    const QString days = QStringLiteral(
        "SELECT 1 FROM (SELECT MoneyAccount AS a, MoneyCreateTime AS t, %2 AS s FROM MoneyTable "
        "WHERE MoneyAccount IS NOT NULL AND MoneyCreateTime IS NOT NULL GROUP BY MoneyAccount, MoneyCreateTime) r "
        "LEFT JOIN MoneyDayTotal d ON d.TotalAccount = r.a AND d.TotalTime = r.t WHERE %1 LIMIT 1")
                             .arg(differs.arg(QStringLiteral("d.TotalSum"), QStringLiteral("r.s"), no), total(c, "MoneySum"));
    // Day rows with no records are allowed only while they sum to about 0, as applyRow leaves them
    // after deletions.
    const QString strayDays = QStringLiteral(
        "SELECT 1 FROM MoneyDayTotal d WHERE NOT coalesce(abs(d.TotalSum) <= 0.001, %1) AND NOT EXISTS "
        "(SELECT 1 FROM MoneyTable m WHERE m.MoneyAccount = d.TotalAccount AND m.MoneyCreateTime = d.TotalTime) LIMIT 1")
                                  .arg(no);
    // Month rows are checked against the day rows, not against the records; the days were already
    // checked above.
    const QString months = QStringLiteral(
        "SELECT 1 FROM (SELECT TotalAccount AS a, %2 AS mth, %3 AS s FROM MoneyDayTotal "
        "GROUP BY 1, 2) r LEFT JOIN MoneyMonthTotal m ON m.TotalAccount = r.a AND m.TotalMonth = r.mth WHERE %1 LIMIT 1")
                               .arg(differs.arg(QStringLiteral("m.TotalSum"), QStringLiteral("r.s"), no),
                                    monthOfTime(c, QStringLiteral("TotalTime")), total(c, "TotalSum"));
    // On the file, "-01" and "-99" bound every day text of the month, since a two-digit day always
    // sorts below 99.
    const QString inMonth = onServer(c)
                                ? QStringLiteral("d.TotalTime >= to_timestamp(m.TotalMonth || '-01', 'YYYY-MM-DD')::timestamp "
                                                 "AND d.TotalTime < to_timestamp(m.TotalMonth || '-01', 'YYYY-MM-DD')::timestamp "
                                                 "+ interval '1 month'")
                                : QStringLiteral("d.TotalTime >= m.TotalMonth || '-01' AND d.TotalTime < m.TotalMonth || '-99'");
    // A month row with a non-zero sum must have at least one day row inside its month.
    const QString strayMonths = QStringLiteral(
        "SELECT 1 FROM MoneyMonthTotal m WHERE NOT coalesce(abs(m.TotalSum) <= 0.001, %2) AND NOT EXISTS "
        "(SELECT 1 FROM MoneyDayTotal d WHERE d.TotalAccount = m.TotalAccount AND %1) LIMIT 1")
                                    .arg(inMonth, no);
    // The cheaper running-total checks run first and stop at the first mismatch. The grouped
    // totals are checked last.
    for (const QString& sql : {days, strayDays, months, strayMonths})
        if (anyRow(c, sql))
            return true;
    return moneyGroupsDrifted(c);
}

void ensureMoneyTotals(Connection& c)
{
    const QString today = Clock::today().toString(Qt::ISODate);
    Connection::TotalsState& state = c.moneyTotals();
    // This starts before any work, so a failure below also holds off totalsUsable's next try for
    // 30 seconds.
    state.lastTry.start();
    // The fast path takes no transaction when everything exists and was checked today.
    if (totalsComplete(c) && lastCheck(c) >= today) {
        state.ready = true;
        return;
    }
    // The state is read again inside the transaction, because another connection may have built or
    // checked the totals meanwhile.
    Transaction tx(c);  // holds the other workstations off until done
    if (!totalsComplete(c)) {
        rebuildMoneyTotals(c);
    } else if (lastCheck(c) < today && moneyTotalsDrifted(c)) {
        qCDebug(lcEngine) << "running totals of the money records drifted; rebuilt";
        rebuildMoneyTotals(c);
    }
    // MoneyTotalCheck keeps a single row, the day of the last check, which is today's ISO date of
    // digits and dashes.
    c.execEngine(QStringLiteral("DELETE FROM MoneyTotalCheck"));
    c.execEngine(QStringLiteral("INSERT INTO MoneyTotalCheck (CheckedDay) VALUES ('%1')").arg(today));
    tx.commit();
    // ready is set only after the commit, so a throw on the way leaves it false and readers keep
    // summing the records.
    state.ready = true;
}

bool moneyTotalsUsable(Connection& c) { return totalsUsable(c); }

QString groupedSpan(const QDate& from, const QDate& to)
{
    // Without a start date, every month row is returned.
    if (!from.isValid())
        return QStringLiteral(" And (GroupGrain = 2)");
    // Month M is whole when from <= its first day and the next month's first
    // day <= to (records of M all fall before that).
    const QDate firstWhole = from.day() == 1 ? from : QDate(from.year(), from.month(), 1).addMonths(1);
    // afterWhole is the first day of to's month, the first day not inside a whole month.
    const QDate afterWhole(to.year(), to.month(), 1);
    // When no whole month lies between the two dates, day rows alone cover the span.
    if (!to.isValid() || firstWhole >= afterWhole)
        return QStringLiteral(" And (GroupGrain = 1) And (MoneyCreateTime Between %1 And %2)").arg(jetDate(from), jetDate(to));
    // Example: from the 10th of one month to the 20th of the third month after it. Month rows
    // cover the two whole months between, day rows cover the 10th to the end of the first month,
    // and further day rows cover the 1st through the 20th of the last month. Grain 1 is used for
    // the edges because its rows carry the stored time.
    return QStringLiteral(" And (((GroupGrain = 2) And (MoneyCreateTime >= %1) And (MoneyCreateTime < %2))"
                          " Or ((GroupGrain = 1) And (MoneyCreateTime >= %3) And (MoneyCreateTime < %1))"
                          " Or ((GroupGrain = 1) And (MoneyCreateTime >= %2) And (MoneyCreateTime <= %4)))")
        .arg(jetDate(firstWhole), jetDate(afterWhole), jetDate(from), jetDate(to));
}

double moneySumThrough(Connection& c, const QList<int>& accounts, const QDate& day)
{
    // The day's own records are included.
    return sumUpTo(c, accounts, day, true);
}

double moneySumBefore(Connection& c, const QList<int>& accounts, const QDate& day)
{
    // Only records before the day are summed.
    return sumUpTo(c, accounts, day, false);
}

double moneySumBetween(Connection& c, const QList<int>& accounts, const QDate& from, const QDate& to)
{
    // Both ends are required; an invalid date gives 0 rather than an open range.
    if (accounts.isEmpty() || !from.isValid() || !to.isValid())
        return 0;
    if (!totalsUsable(c))
        return recordsSum(c, accountList(accounts), QStringLiteral("MoneyCreateTime >= ?1 AND MoneyCreateTime <= ?2"), from, to);
    // Both ends are inclusive, read straight from the day rows without any month rows.
    Statement st = c.prepareEngine(QStringLiteral("SELECT %2 FROM MoneyDayTotal WHERE TotalAccount IN (%1)"
                                                  " AND TotalTime >= ?1 AND TotalTime <= ?2")
                                       .arg(accountList(accounts), total(c, "TotalSum")));
    st.bind(1, toStoredDate(from));
    st.bind(2, toStoredDate(to));
    return rounded(st);
}

}  // namespace velbrisk
