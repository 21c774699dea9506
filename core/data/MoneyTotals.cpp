#include "core/data/MoneyTotals.h"

#include "core/data/Clock.h"
#include "core/data/Database.h"
#include "core/data/DateText.h"
#include "core/data/JetFunctions.h"
#include "core/data/JetSql.h"
#include "core/data/ServerEngine.h"

#include <QElapsedTimer>
#include <QStringList>

namespace velbrisk {

namespace {

bool onServer(const Connection& c) { return c.engine() == EngineKind::Server; }

QString total(const Connection& c, const char* expr) { return sumOrZero(c.engine(), QLatin1String(expr)); }

// The month of a stored time, "2026-01".
QString monthOfTime(const Connection& c, const QString& expr)
{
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

QString accountList(const QList<int>& accounts)
{
    QStringList ids;
    for (int a : accounts)
        ids << QString::number(a);
    return ids.join(QLatin1Char(','));
}

QString monthOf(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); }

double rounded(Statement& st)
{
    st.step();
    return jetRound(st.column(0).toDouble(), 2);
}

// The records' own sum, for a file whose totals are not there yet.
double recordsSum(Connection& c, const QString& ids, const QString& condition, const QDate& a, const QDate& b = QDate())
{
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
    if (state.ready)
        return true;
    if (state.lastTry.isValid() && state.lastTry.elapsed() < 30000)
        return false;
    const int timeout = c.busyTimeout();
    c.setBusyTimeout(200);
    try {
        ensureMoneyTotals(c);
    } catch (const DbError&) {
    }
    c.setBusyTimeout(timeout);
    c.endWait();
    return state.ready;
}

// Months before `day`'s month, then its days from the first up to `day`
// (the day itself when `inclusive`).
double sumUpTo(Connection& c, const QList<int>& accounts, const QDate& day, bool inclusive)
{
    if (accounts.isEmpty() || !day.isValid())
        return 0;
    const QString ids = accountList(accounts);
    const QString until = inclusive ? QStringLiteral("<=") : QStringLiteral("<");
    if (!totalsUsable(c))
        return recordsSum(c, ids, QStringLiteral("MoneyCreateTime %1 ?1").arg(until), day);
    Statement st = c.prepareEngine(
        QStringLiteral("SELECT (SELECT %3 FROM MoneyMonthTotal WHERE TotalAccount IN (%1) AND TotalMonth < ?1)"
                       " + (SELECT %3 FROM MoneyDayTotal WHERE TotalAccount IN (%1)"
                       " AND TotalTime >= ?2 AND TotalTime %2 ?3)")
            .arg(ids, until, total(c, "TotalSum")));
    st.bind(1, monthOf(day));
    st.bind(2, toStoredDate(QDate(day.year(), day.month(), 1)));
    st.bind(3, toStoredDate(day));
    return rounded(st);
}

bool tableExists(Connection& c, const char* type, const char* name)
{
    Statement st = c.prepareEngine(
        !onServer(c) ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ?1 AND name = ?2")
        : QLatin1String(type) == QLatin1String("table")
            ? QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND ?1 = 'table' "
                             "AND tablename = lower(?2)")
            : QStringLiteral("SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                             "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                             "AND NOT t.tgisinternal AND ?1 = 'trigger' AND t.tgname = lower(?2)"));
    st.bind(1, QString::fromLatin1(type));
    st.bind(2, QString::fromLatin1(name));
    st.step();
    return st.column(0).toInt() > 0;
}

// Every part there: both tables, the three triggers and the day of the last
// comparison.
bool totalsComplete(Connection& c)
{
    for (const char* t : {"MoneyDayTotal", "MoneyMonthTotal", "MoneyTotalCheck"})
        if (!tableExists(c, "table", t))
            return false;
    for (const char* t : {"trMoneyInsert", "trMoneyDelete", "trMoneyUpdate"})
        if (!tableExists(c, "trigger", t))
            return false;
    return true;
}

QString lastCheck(Connection& c)
{
    Statement st = c.prepareEngine(QStringLiteral("SELECT max(CheckedDay) FROM MoneyTotalCheck"));
    st.step();
    return st.column(0).toString();
}

bool anyRow(Connection& c, const QString& sql)
{
    Statement st = c.prepareEngine(sql);
    return st.step();
}

}  // namespace

void rebuildMoneyTotals(Connection& c)
{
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
    for (const char* t : {"trMoneyInsert", "trMoneyDelete", "trMoneyUpdate"})
        c.execEngine(QStringLiteral("DROP TRIGGER IF EXISTS %1%2").arg(QLatin1String(t), server ? QStringLiteral(" ON MoneyTable") : QString()));
    c.execEngine(QStringLiteral("DELETE FROM MoneyDayTotal"));
    c.execEngine(QStringLiteral("DELETE FROM MoneyMonthTotal"));
    c.execEngine(QStringLiteral("INSERT INTO MoneyDayTotal (TotalAccount, TotalTime, TotalSum) "
                                "SELECT MoneyAccount, MoneyCreateTime, %1 FROM MoneyTable "
                                "WHERE MoneyAccount IS NOT NULL AND MoneyCreateTime IS NOT NULL "
                                "GROUP BY MoneyAccount, MoneyCreateTime").arg(total(c, "MoneySum")));
    c.execEngine(QStringLiteral("INSERT INTO MoneyMonthTotal (TotalAccount, TotalMonth, TotalSum) "
                                "SELECT TotalAccount, %1, %2 FROM MoneyDayTotal "
                                "GROUP BY TotalAccount, %1").arg(monthOfTime(c, QStringLiteral("TotalTime")), total(c, "TotalSum")));
    if (server) {
        c.execEngine(QLatin1String(kServerTotalFunction));
        c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyInsert AFTER INSERT ON MoneyTable FOR EACH ROW "
                                    "EXECUTE FUNCTION money_total_apply()"));
        c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyDelete AFTER DELETE ON MoneyTable FOR EACH ROW "
                                    "EXECUTE FUNCTION money_total_apply()"));
        c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyUpdate AFTER UPDATE OF MoneyAccount, MoneyCreateTime, MoneySum "
                                    "ON MoneyTable FOR EACH ROW EXECUTE FUNCTION money_total_apply()"));
        return;
    }
    c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyInsert AFTER INSERT ON MoneyTable BEGIN ")
                 + applyRow("NEW", "+") + QStringLiteral("END"));
    c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyDelete AFTER DELETE ON MoneyTable BEGIN ")
                 + applyRow("OLD", "-") + QStringLiteral("END"));
    c.execEngine(QStringLiteral("CREATE TRIGGER trMoneyUpdate AFTER UPDATE OF MoneyAccount, MoneyCreateTime, MoneySum "
                                "ON MoneyTable BEGIN ")
                 + applyRow("OLD", "-") + applyRow("NEW", "+") + QStringLiteral("END"));
}

bool moneyTotalsDrifted(Connection& c)
{
    // A sum equal to the records' (infinities too) or within a tenth of a fen.
    const QString no = onServer(c) ? QStringLiteral("false") : QStringLiteral("0");
    const QString differs = QStringLiteral("(%1 IS NULL OR NOT (%1 = %2 OR coalesce(abs(%1 - %2) <= 0.001, %3)))");
    const QString days = QStringLiteral(
        "SELECT 1 FROM (SELECT MoneyAccount AS a, MoneyCreateTime AS t, %2 AS s FROM MoneyTable "
        "WHERE MoneyAccount IS NOT NULL AND MoneyCreateTime IS NOT NULL GROUP BY MoneyAccount, MoneyCreateTime) r "
        "LEFT JOIN MoneyDayTotal d ON d.TotalAccount = r.a AND d.TotalTime = r.t WHERE %1 LIMIT 1")
                             .arg(differs.arg(QStringLiteral("d.TotalSum"), QStringLiteral("r.s"), no), total(c, "MoneySum"));
    const QString strayDays = QStringLiteral(
        "SELECT 1 FROM MoneyDayTotal d WHERE NOT coalesce(abs(d.TotalSum) <= 0.001, %1) AND NOT EXISTS "
        "(SELECT 1 FROM MoneyTable m WHERE m.MoneyAccount = d.TotalAccount AND m.MoneyCreateTime = d.TotalTime) LIMIT 1")
                                  .arg(no);
    const QString months = QStringLiteral(
        "SELECT 1 FROM (SELECT TotalAccount AS a, %2 AS mth, %3 AS s FROM MoneyDayTotal "
        "GROUP BY 1, 2) r LEFT JOIN MoneyMonthTotal m ON m.TotalAccount = r.a AND m.TotalMonth = r.mth WHERE %1 LIMIT 1")
                               .arg(differs.arg(QStringLiteral("m.TotalSum"), QStringLiteral("r.s"), no),
                                    monthOfTime(c, QStringLiteral("TotalTime")), total(c, "TotalSum"));
    const QString inMonth = onServer(c)
                                ? QStringLiteral("d.TotalTime >= to_timestamp(m.TotalMonth || '-01', 'YYYY-MM-DD')::timestamp "
                                                 "AND d.TotalTime < to_timestamp(m.TotalMonth || '-01', 'YYYY-MM-DD')::timestamp "
                                                 "+ interval '1 month'")
                                : QStringLiteral("d.TotalTime >= m.TotalMonth || '-01' AND d.TotalTime < m.TotalMonth || '-99'");
    const QString strayMonths = QStringLiteral(
        "SELECT 1 FROM MoneyMonthTotal m WHERE NOT coalesce(abs(m.TotalSum) <= 0.001, %2) AND NOT EXISTS "
        "(SELECT 1 FROM MoneyDayTotal d WHERE d.TotalAccount = m.TotalAccount AND %1) LIMIT 1")
                                    .arg(inMonth, no);
    for (const QString& sql : {days, strayDays, months, strayMonths})
        if (anyRow(c, sql))
            return true;
    return false;
}

void ensureMoneyTotals(Connection& c)
{
    const QString today = Clock::today().toString(Qt::ISODate);
    Connection::TotalsState& state = c.moneyTotals();
    state.lastTry.start();
    if (totalsComplete(c) && lastCheck(c) >= today) {
        state.ready = true;
        return;
    }
    Transaction tx(c);  // holds the other workstations off until done
    if (!totalsComplete(c)) {
        rebuildMoneyTotals(c);
    } else if (lastCheck(c) < today && moneyTotalsDrifted(c)) {
        qCDebug(lcEngine) << "running totals of the money records drifted; rebuilt";
        rebuildMoneyTotals(c);
    }
    c.execEngine(QStringLiteral("DELETE FROM MoneyTotalCheck"));
    c.execEngine(QStringLiteral("INSERT INTO MoneyTotalCheck (CheckedDay) VALUES ('%1')").arg(today));
    tx.commit();
    state.ready = true;
}

double moneySumThrough(Connection& c, const QList<int>& accounts, const QDate& day)
{
    return sumUpTo(c, accounts, day, true);
}

double moneySumBefore(Connection& c, const QList<int>& accounts, const QDate& day)
{
    return sumUpTo(c, accounts, day, false);
}

double moneySumBetween(Connection& c, const QList<int>& accounts, const QDate& from, const QDate& to)
{
    if (accounts.isEmpty() || !from.isValid() || !to.isValid())
        return 0;
    if (!totalsUsable(c))
        return recordsSum(c, accountList(accounts), QStringLiteral("MoneyCreateTime >= ?1 AND MoneyCreateTime <= ?2"), from, to);
    Statement st = c.prepareEngine(QStringLiteral("SELECT %2 FROM MoneyDayTotal WHERE TotalAccount IN (%1)"
                                                  " AND TotalTime >= ?1 AND TotalTime <= ?2")
                                       .arg(accountList(accounts), total(c, "TotalSum")));
    st.bind(1, toStoredDate(from));
    st.bind(2, toStoredDate(to));
    return rounded(st);
}

}  // namespace velbrisk
