// Benchmarks of the data layer on a venue with years of data, on both
// engines. Each measure is reported as a ratio against the same statements
// run directly on the engine: the sqlite3 API for the data file, bare libpq
// for the server.
//   cmake --build build --target bench && build/bench [--file-only | --server-only] [--only TEXT] [--server CONNINFO]
// The data file is built once beside the program; the server's databases
// are imported from it (into a server of the benchmark's own, started with
// tools/pgcluster.sh in build/bench-server, durable and on 127.0.0.1,
// unless --server names one whose user may make databases).
#include "core/admin/ServerMove.h"
#include "core/bills/Bills.h"
#include "core/bookings/Booking.h"
#include "core/config/Options.h"
#include "core/data/ChartData.h"
#include "core/data/Database.h"
#include "core/data/DateText.h"
#include "core/data/JetFunctions.h"
#include "core/data/JetSql.h"
#include "core/data/MoneyTotals.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/data/Schema.h"
#include "core/data/ServerEngine.h"
#include "core/data/ShareDM.h"
#include "core/finance/GetPays.h"
#include "core/finance/Ledger.h"
#include "core/finance/Reports.h"
#include "core/finance/Vouchers.h"
#include "core/rooms/Board.h"
#include "core/rooms/Countdown.h"
#include "core/rooms/PayMethods.h"
#include "core/rooms/PriceRules.h"
#include "core/rooms/RoomTask.h"
#include "gui/widgets/QueryModel.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <libpq-fe.h>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace velbrisk;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kRooms = 1000;
constexpr int kBills = 300000;
constexpr int kMoney = 1000000;
constexpr int kCosts = 1000000;
constexpr int kBookings = 10000;
const QDate kFirstDay(2024, 1, 1);
constexpr int kDays = 1096;  // three years
constexpr int kAccounts = 50;  // money accounts 2 .. 51, bank and cash alternating

// --only TEXT: only the measures whose name holds TEXT.
QString g_only;
// An empty filter lets every measure run. Otherwise a measure runs only when its name holds the
// text, matched case-sensitively, so "--only checkout" picks "one checkout" and every other name
// containing "checkout".
bool want(const char* what) { return g_only.isEmpty() || QString::fromUtf8(what).contains(g_only); }

// Gives the time from a to now in milliseconds as a double, so runs shorter than a millisecond
// still show their fractions.
double msSince(Steady::time_point a) { return std::chrono::duration<double, std::milli>(Steady::now() - a).count(); }

// Times fn once per repetition, sorts the times and returns the element at index size/2. With an
// even count this is the upper of the two middle values: 200 runs give the 101st fastest.
double medianMs(int reps, const std::function<void()>& fn)
{
    std::vector<double> t;
    for (int i = 0; i < reps; ++i) {
        const auto a = Steady::now();
        fn();
        t.push_back(msSince(a));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The medians of two pieces of work timed in turns, so that both meet the
// machine in the same mood (its speed drifts from second to second).
std::pair<double, double> medianPairMs(int reps, const std::function<void()>& first, const std::function<void()>& second)
{
    // Each round times first once and then second once, so drift in the machine's speed reaches
    // both alike. The two medians are taken separately, so they need not come from the same round.
    std::vector<double> a, b;
    for (int i = 0; i < reps; ++i) {
        a.push_back(medianMs(1, first));
        b.push_back(medianMs(1, second));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// The day number is wrapped modulo kDays, so any index lands inside the three years. For example,
// day(500) is 2025-05-15, day(700) is 2025-12-01 and day(1096) is 2024-01-01 again.
QString day(int i) { return kFirstDay.addDays(i % kDays).toString(QStringLiteral("yyyy-MM-dd")); }

// ---------------------------------------------------------------- building

// The money records i of [from, to) of the data set, with their accounts.
void addMoney(Connection& c, int from, int to)
{
    // The generator is seeded afresh on every call. The amounts therefore follow the offset from
    // `from`, not i itself, and the last 10,000 records in buildRecent get different amounts from
    // the same records in build.
    std::mt19937 rng(7);
    // The statement is prepared once and then reset and rebound for each record, which saves
    // parsing the INSERT a million times. The columns with no placeholder are fixed text shared by
    // every record.
    Statement st = c.prepareEngine(QStringLiteral(
        "INSERT INTO MoneyTable (MoneyKind, MoneyGetPay, MoneySerial, MoneyAccount, MoneyUser, MoneyRecordTime, "
        "MoneyCreateTime, MoneyIn, MoneyOut, MoneySum, MoneyReason, MoneyMan, MoneyType, MoneyToken, MoneyRemark, "
        "MoneyPower) VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '现金', '收据', '', '')"));
    for (int i = from; i < to; ++i) {
        // Three records in four are income. Every fourth one (i % 4 == 0) is an expense.
        const bool in = i % 4 != 0;
        // Spreads the records evenly over the three years. For example, i = 500,000 gives 500000 *
        // 1096 / 1000000 = day 548.
        const QDate d = kFirstDay.addDays(qint64(i) * kDays / kMoney);
        // Amounts are whole cents from 0.00 to 999.99.
        const double amount = double(rng() % 100000) / 100.0;
        st.reset();
        st.bind(1, in ? QStringLiteral("财务收入") : QStringLiteral("财务支出"));
        // The serial is SR for income or ZC for expense, then the date as yyMMdd, then i % 900 + 1
        // padded to at least two digits. For example, i = 5 on 2024-01-01 gives "ZC24010106"; i =
        // 1 gives "SR24010102". Serials repeat across records.
        st.bind(2, QString((in ? QStringLiteral("SR") : QStringLiteral("ZC")) + d.toString(QStringLiteral("yyMMdd"))
                           + QString::number(i % 900 + 1).rightJustified(2, QLatin1Char('0'))));
        st.bind(3, 2 + i % kAccounts);
        st.bind(4, QStringLiteral("客户%1").arg(i % 300));
        st.bind(5, d);
        st.bind(6, d);
        // Income fills MoneyIn and a positive MoneySum. An expense fills MoneyOut and a negative
        // MoneySum, so summing MoneySum gives the balance directly.
        st.bind(7, in ? amount : 0.0);
        st.bind(8, in ? 0.0 : amount);
        st.bind(9, in ? amount : -amount);
        st.bind(10, in ? (i % 3 ? QStringLiteral("销售收入") : QStringLiteral("会员收入"))
                       : (i % 3 ? QStringLiteral("日常开支") : QStringLiteral("采购支出")));
        st.step();
    }
    // Adds only accounts 4 to 51; indexes 2 and 3 are not inserted here. AccountType is a % 2 + 1,
    // so even indexes get type 1 and odd ones type 2. For example, account 4 is type 1 and account
    // 5 is type 2.
    for (int a = 4; a < 2 + kAccounts; ++a)
        c.execEngine(QStringLiteral("INSERT INTO Account (AccountIndex, AccountName, AccountBase, AccountType, AccountPower) "
                                    "VALUES (%1, '帐户%1', 1000, %2, '')").arg(a).arg(a % 2 + 1));
}

// The same venue's last 10,000 money records alone: a ledger without history.
void buildRecent(const QString& path)
{
    // A separate store whose records are the final 10,000 of the full set, i = 990,000 to 999,999.
    // Their dates start at day 1085, 2026-12-21.
    Connection c;
    c.create(path);
    createSchema(c);
    c.begin();
    addMoney(c, kMoney - 10000, kMoney);
    c.commit();
    // ANALYZE runs after the commit so the planner's statistics describe the loaded tables before
    // any measure times a plan.
    c.execEngine(QStringLiteral("ANALYZE"));
}

void build(const QString& path)
{
    std::printf("building %s (1,000 rooms, 300,000 bills, 1,000,000 money records in 50 accounts, 1,000,000 consumption "
                "entries, 10,000 bookings)...\n",
                qPrintable(path));
    Connection c;
    c.create(path);
    createSchema(c);
    // This generator drives only the random room states. It is seeded so every build gives the
    // same board.
    std::mt19937 rng(7);
    // The whole load is one transaction, committed once at the end. Committing each insert on its
    // own would write to disk millions of times.
    c.begin();
    {
        Statement st = c.prepareEngine(QStringLiteral(
            "INSERT INTO Room (RoomName, RoomType, RoomPrice, RoomState, RoomOtherCost) VALUES (?, ?, ?, ?, 0)"));
        const char* states[] = {"空闲", "预订", "占用", "超时"};
        for (int i = 0; i < kRooms; ++i) {
            st.reset();
            // Room names run from 场地0001 to 场地1000, zero-padded to four digits. The bills, costs
            // and bookings rebuild the same padded name from i % kRooms + 1, so they point at real
            // rooms.
            st.bind(1, QStringLiteral("场地%1").arg(i + 1, 4, 10, QLatin1Char('0')));
            // One room in three (i % 3 == 0) gets the second room type; the other two get the
            // first. Prices run from 20 to 69 in steps of one.
            st.bind(2, i % 3 ? QStringLiteral("计时收费") : QStringLiteral("计次收费"));
            st.bind(3, 20.0 + i % 50);
            st.bind(4, QString::fromUtf8(states[rng() % 4]));
            st.step();
        }
    }
    {
        Statement st = c.prepareEngine(QStringLiteral(
            "INSERT INTO Bill (BillSerial, BillCreateTime, BillBeginTime, BillEndTime, BillRoomName, BillRoomUser, "
            "BillRoomPrice, BillRoomType, BillRoomCost, BillOtherCost, BillTotalCost, BillRemark) "
            "VALUES (?, ?, ?, ?, ?, '顾客', 30, '计时收费', ?, ?, ?, '')"));
        for (int i = 0; i < kBills; ++i) {
            // Bills spread evenly over the days. For example, bill 150,000 falls on day 150000 *
            // 1096 / 300000 = 548.
            const QDate d = kFirstDay.addDays(i * kDays / kBills);
            // kBills / kDays is 273 in integer division, so the per-day sequence runs from 1 to
            // 273 and is padded to three digits in the serial. For example, 2024-01-01 with seq 5
            // gives "240101005".
            const int seq = i % (kBills / kDays) + 1;
            st.reset();
            st.bind(1, QString(d.toString(QStringLiteral("yyMMdd")) + QString::number(seq).rightJustified(3, QLatin1Char('0'))));
            // Hours run from 10 to 19 by i % 10. Creation, begin and end share this one timestamp.
            const QString t = d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 1%1:00:00").arg(i % 10);
            st.bind(2, t);
            st.bind(3, t);
            st.bind(4, t);
            st.bind(5, QStringLiteral("场地%1").arg(i % kRooms + 1, 4, 10, QLatin1Char('0')));
            // Every bill carries the same figures: room cost 60 plus other cost 12.5 makes the
            // total of 72.5.
            st.bind(6, 60.0);
            st.bind(7, 12.5);
            st.bind(8, 72.5);
            st.step();
        }
    }
    addMoney(c, 0, kMoney);
    {
        Statement st = c.prepareEngine(QStringLiteral(
            "INSERT INTO Cost (CostRoom, CostReason, CostMoney, CostRemark, CostBill) VALUES (?, '矿泉水', 3, '', ?)"));
        for (int i = 0; i < kCosts; ++i) {
            st.reset();
            st.bind(1, QStringLiteral("场地%1").arg(i % kRooms + 1, 4, 10, QLatin1Char('0')));
            // Every fiftieth entry (i % 50 == 0) has CostBill 0, not yet tied to a bill; the rest
            // point into bill indexes 2 onwards. Because 1000 is a multiple of 50, room 场地0001
            // gets the 1,000 unbilled entries with i % 1000 == 0. The bare checkout's "UPDATE Cost
            // … WHERE CostBill = 0 AND CostRoom = '场地0001'" works on these.
            st.bind(2, i % 50 == 0 ? 0 : 2 + i % kBills);
            st.step();
        }
    }
    {
        Statement ins = c.prepareEngine(QStringLiteral("INSERT INTO Book (BookRoom, BookBeginTime, BookEndTime) VALUES (?, ?, ?)"));
        for (int i = 0; i < kBookings; ++i) {
            // A booking starts on day i % kDays at an hour from 8 to 19 and lasts 1 to 30 hours.
            // For example, i = 29 starts at 2024-01-30 13:00 and ends 30 hours later.
            const QDateTime b(kFirstDay.addDays(i % kDays), QTime(8 + i % 12, 0));
            ins.reset();
            ins.bind(1, QStringLiteral("场地%1").arg(i % kRooms + 1, 4, 10, QLatin1Char('0')));
            ins.bind(2, b);
            ins.bind(3, b.addSecs(3600 * (1 + i % 30)));
            ins.step();
        }
    }
    c.commit();
    c.execEngine(QStringLiteral("ANALYZE"));
}

// 100,000 receivables and payables settled by 300,000 money records.
void buildGetPays(const QString& path)
{
    // A third store, kept apart from the venue, holds only receivables, payables and the money
    // records that settle them.
    Connection g;
    g.create(path);
    createSchema(g);
    g.begin();
    Statement gp = g.prepareEngine(QStringLiteral(
        "INSERT INTO GetPay (GetPayTime, GetPayUser, GetPayKind, GetPaySum, GetPaySum2, GetPaySum3, GetPayReason, GetPayRemark, "
        "GetPayMan, GetPayPower) VALUES (?, ?, ?, ?, ?, ?, '销售收入', '', '', '')"));
    for (int i = 0; i < 100000; ++i) {
        gp.reset();
        gp.bind(1, kFirstDay.addDays(i * kDays / 100000));
        gp.bind(2, QStringLiteral("客户%1").arg(i % 2000));
        // Odd i is payable and even i is receivable, giving the 50,000 receivables the measures
        // name. The customers are 客户0 to 客户1999.
        gp.bind(3, i % 2 ? QStringLiteral("应付") : QStringLiteral("应收"));
        gp.bind(4, 300.0);
        gp.bind(5, 150.0);
        gp.bind(6, 150.0);
        gp.step();
    }
    Statement m = g.prepareEngine(QStringLiteral(
        "INSERT INTO MoneyTable (MoneyKind, MoneyGetPay, MoneyAccount, MoneyCreateTime, MoneySum) VALUES ('财务收入', ?, 2, ?, 50)"));
    // Each group of three consecutive records points at the same MoneyGetPay value, 2 + i / 3,
    // covering 2 to 100,001. Three records of 50 each add up to 150 for every one of them.
    for (int i = 0; i < 300000; ++i) {
        m.reset();
        m.bind(1, 2 + i / 3);
        m.bind(2, kFirstDay.addDays(i * kDays / 300000));
        m.step();
    }
    g.commit();
    g.execEngine(QStringLiteral("ANALYZE"));
}

// ---------------------------------------------------------------- the bare engines

// The engine as a program without our layer would use it: each statement
// prepared, run and finalised, every column of every row read.
class Bare {
public:
    virtual ~Bare() = default;
    virtual int rows(const QString& engineSql, int limit = -1) = 0;
    virtual void exec(const QString& engineSql) = 0;
    virtual EngineKind kind() const = 0;
};

class BareFile final : public Bare {
public:
    // The data file is opened read-write without SQLite's own locking between threads. It is then
    // keyed with the layer's password so the encrypted pages can be read. A busy timeout of 5
    // seconds makes a locked database wait instead of failing at once.
    explicit BareFile(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_key(m_db, Connection::kPassword, int(std::strlen(Connection::kPassword)));
        sqlite3_busy_timeout(m_db, 5000);
        // A negative cache_size is a size in kibibytes, so this gives a page cache of about 16
        // MiB.
        sqlite3_exec(m_db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
        registerJetFunctions(m_db);  // what the translated SQL calls
    }
    ~BareFile() override { sqlite3_close_v2(m_db); }
    // The statement is prepared, stepped and finalised on every call, with no statement cache. A
    // statement that fails to prepare prints the engine's message and counts as 0 rows.
    int rows(const QString& sql, int limit) override
    {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
            std::printf("bare sqlite: %s\n", sqlite3_errmsg(m_db));
            return 0;
        }
        int n = 0;
        // Stops at the limit, or at the first step that returns anything but a row, whether the
        // end or an error.
        while ((limit < 0 || n < limit) && sqlite3_step(st) == SQLITE_ROW) {
            // Each column is read through the accessor for its stored type, so the conversion cost
            // a real reader pays is paid here as well. The values themselves are dropped.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: sqlite3_column_int64(st, i); break;
                case SQLITE_FLOAT: sqlite3_column_double(st, i); break;
                default: sqlite3_column_text(st, i); break;
                }
            ++n;
        }
        sqlite3_finalize(st);
        return n;
    }
    void exec(const QString& sql) override { sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }
    EngineKind kind() const override { return EngineKind::File; }

private:
    sqlite3* m_db = nullptr;
};

class BarePg final : public Bare {
public:
    explicit BarePg(const ServerAddress& a) : m_c(PQconnectdb(a.conninfo().toUtf8().constData()))
    {
        // ISO, YMD dates return timestamps as yyyy-mm-dd text, the same form the data file stores.
        // extra_float_digits 1 sets how many digits floats are sent with.
        PQclear(PQexec(m_c, "SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 1"));
    }
    ~BarePg() override { PQfinish(m_c); }
    int rows(const QString& sql, int limit) override
    {
        // A limit is pushed to the server by wrapping the statement, so only that many rows cross
        // the wire. For example, limit 40 gives "SELECT * FROM (…) AS t LIMIT 40".
        const QString s = limit < 0 ? sql : QStringLiteral("SELECT * FROM (%1) AS t LIMIT %2").arg(sql).arg(limit);
        // PQexec returns the whole result at once, so every row is already in client memory before
        // the loop reads it.
        PGresult* r = PQexec(m_c, s.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
            std::printf("bare libpq: %s\n", PQresultErrorMessage(r));
        const int n = PQntuples(r);
        // Touches each value and its length, the least a program must do to use a row.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < PQnfields(r); ++j) {
                PQgetvalue(r, i, j);
                PQgetlength(r, i, j);
            }
        PQclear(r);
        return n;
    }
    void exec(const QString& sql) override { PQclear(PQexec(m_c, sql.toUtf8().constData())); }
    EngineKind kind() const override { return EngineKind::Server; }

private:
    PGconn* m_c;
};

// ---------------------------------------------------------------- the measures

int layerRows(Connection& c, const QString& jet)
{
    // Runs Jet-dialect SQL through the layer: the query opens, then fetchAll reads every row. The
    // result is the count the query fetched, the layer's counterpart to Bare::rows with no limit.
    Query q(c);
    q.setSql(jet);
    q.open();
    q.fetchAll();
    return q.fetchedCount();
}

void row(const char* what, double layer, double engine)
{
    // Prints one Markdown table row. The ratio is layer over engine, so 2.0 ms against 1.6 ms
    // prints 1.25; an engine time of 0 prints a ratio of 0.
    std::printf("| %-56s | %9.3f ms | %9.3f ms | %5.2f |\n", what, layer, engine, engine > 0 ? layer / engine : 0.0);
    // Flushed at once so each row appears while the later measures are still running.
    std::fflush(stdout);
}

// A row of work through our layer and the same on the bare engine, timed in turns.
void row(const char* what, int reps, const std::function<void()>& layer, const std::function<void()>& engine)
{
    // Both lambdas run reps times in alternation (see medianPairMs), and each median then becomes
    // one printed row.
    const auto [l, e] = medianPairMs(reps, layer, engine);
    row(what, l, e);
}

// Where one engine's copy of the data set is.
struct Store {
    // For the data file the three stores are separate files (file, recentFile, getPayFile). For
    // the server they are three databases on one cluster (server, recent, getPays).
    EngineKind kind;
    QString file;           // the data file, or the server's database name
    ServerAddress server;   // the venue's database on the server
    ServerAddress recent;   // the ledger without history
    ServerAddress getPays;  // the receivables
    QString recentFile, getPayFile;

    // For a file store, which is a path and empty means the venue file. For a server store, which
    // is one of the keys "recent" or "getpay", and anything else means the venue database. Callers
    // therefore pass a path on the file side and a key on the server side.
    void connect(Connection& c, const QString& which = QString()) const
    {
        if (kind == EngineKind::File) {
            c.open(which.isEmpty() ? file : which);
            return;
        }
        c.openServer(which == QLatin1String("recent") ? recent : which == QLatin1String("getpay") ? getPays : server);
    }
    // Unlike connect, which here is always a key. On the file side, "getpay" picks getPayFile, any
    // other non-empty key picks recentFile, and empty picks the venue file.
    std::unique_ptr<Bare> bare(const QString& which = QString()) const
    {
        if (kind == EngineKind::File)
            return std::make_unique<BareFile>(which.isEmpty() ? file : which == QLatin1String("getpay") ? getPayFile : recentFile);
        return std::make_unique<BarePg>(which == QLatin1String("getpay") ? getPays : which == QLatin1String("recent") ? recent : server);
    }
    // The data module reaches the file through a connection string carrying the same password the
    // bare handle keys with.
    void connect(TShareDataModule& dm) const
    {
        if (kind == EngineKind::File) {
            dm.setConnectionString(BuildConnectionString(file, QString::fromLatin1(Connection::kPassword)));
            dm.connect();
        } else {
            dm.connectServer(server);
        }
    }
};

// Wraps a statement so the engine returns only its row count. The layer's recordCount is compared
// against this form.
QString countOf(const QString& sql) { return QStringLiteral("SELECT COUNT(*) FROM (%1) AS t").arg(sql); }

// Checkouts of one desk, as fast as it can, on its own room: each one's time.
std::vector<double> deskCheckouts(const Store& store, int room, int count, const Options& options, const QDateTime& when)
{
    // Each desk builds its own data module and so its own connection, which lets three processes
    // run this side by side.
    TShareDataModule dm;
    store.connect(dm);
    RoomTasks tasks(dm, options);
    std::vector<double> t;
    for (int i = 0; i < count; ++i) {
        // The room is set occupied before the clock starts, so only the checkout itself is timed.
        dm.ADOConnection1.execEngine(QStringLiteral("UPDATE Room SET RoomState = '占用' WHERE RoomIndex = %1").arg(room));
        const auto a = Steady::now();
        const SaveResult r = tasks.checkout({room, QStringLiteral("40.00"), QStringLiteral("12.50"), QStringLiteral("52.50"), when});
        t.push_back(msSince(a));
        // A refused checkout ends the desk at once with an empty vector. The caller sees a short
        // count and leaves that desk out.
        if (!r.saved) {
            std::printf("checkout refused: %s\n", qPrintable(r.message));
            return {};
        }
    }
    return t;
}

// The data set as it was: the bills and records the checkouts added go.
void removeCheckouts(Connection& c, const QString& billDay)
{
    // Fee lines and payments are removed by their bill's index. The built bills are taken to have
    // indexes no higher than kBills + 1, so only those the checkouts made go.
    c.execEngine(QStringLiteral("DELETE FROM BillFeeLine WHERE FeeLineBill > %1").arg(kBills + 1));
    c.execEngine(QStringLiteral("DELETE FROM BillPayment WHERE BillPaymentBill > %1").arg(kBills + 1));
    // Removes the income records whose remark begins 对应单据: followed by the bill day, plus the
    // records remarked 'x' that the bare checkouts and vouchers write.
    c.execEngine(QStringLiteral("DELETE FROM MoneyTable WHERE MoneyRemark LIKE '对应单据：%1%%' OR MoneyRemark = 'x'").arg(billDay));
    // Bill serials of that day fall between '251201' and '251201:', because ':' sorts just after
    // '9'. The BillIndex bound keeps that day's built bills. The serials with an X after the day
    // are the ones the bare checkout inserts.
    c.execEngine(QStringLiteral("DELETE FROM Bill WHERE (BillSerial >= '%1' AND BillSerial < '%1:' AND BillIndex > %2) "
                                "OR BillSerial LIKE '%1X%%'")
                     .arg(billDay)
                     .arg(kBills + 1));
}

// The triggers that keep the grouped totals, taken away and put back: a
// write's cost with and without them, in one run. Whatever is written while
// they are away must be removed before they come back.
class GroupTriggers {
public:
    // Must be built while all three triggers exist, because it copies their definitions to replay
    // later. Built after takeAway it would find nothing, and count() would show 0.
    explicit GroupTriggers(Connection& c) : m_c(c)
    {
        const bool server = c.engine() == EngineKind::Server;
        // The server query matches the lower-case name because PostgreSQL folds unquoted
        // identifiers to lower case. The data file keeps the name as written in sqlite_master.
        Statement st = c.prepareEngine(server ? QStringLiteral("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgname LIKE 'trmoneygroup%'")
                                              : QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'trMoneyGroup%'"));
        while (st.step())
            m_sql << st.column(0).toString();
    }
    // Drops the three triggers by name. PostgreSQL needs the table named in DROP TRIGGER, while
    // SQLite does not. IF EXISTS makes a second takeAway harmless.
    void takeAway()
    {
        for (const char* t : {"trMoneyGroupInsert", "trMoneyGroupDelete", "trMoneyGroupUpdate"})
            m_c.execEngine(QStringLiteral("DROP TRIGGER IF EXISTS %1%2")
                               .arg(QLatin1String(t), m_c.engine() == EngineKind::Server ? QStringLiteral(" ON MoneyTable") : QString()));
    }
    // Replays the saved CREATE statements in the order they were read. Rows written while the
    // triggers were away never reach the grouped totals, so they must already be gone by now.
    void putBack()
    {
        for (const QString& sql : m_sql)
            m_c.execEngine(sql);
    }
    int count() const { return int(m_sql.size()); }

private:
    Connection& m_c;
    QStringList m_sql;
};

void measure(const Store& store)
{
    const EngineKind kind = store.kind;
    const bool server = kind == EngineKind::Server;
    std::printf("\n%s\n\n| measure | through our layer | directly on the engine | ratio |\n|---|---|---|---|\n",
                server ? "Database server (PostgreSQL on 127.0.0.1, against bare libpq)" : "Data file (SQLCipher, against the sqlite3 API)");
    // c is the layer's connection for most measures; bare is the yardstick on the same store. Each
    // measure compares the two, or two states of the layer.
    Connection c;
    store.connect(c);
    std::unique_ptr<Bare> bare = store.bare();
    // The layer takes Jet SQL, while the bare engines take the translation for this engine. Both
    // sides therefore run the same statement.
    auto eng = [&](const QString& jet) { return translateJet(jet, kind); };

    // The measured day is 2025-05-15, day 500 of the data set.
    const QString d = day(500);
    const QString ledger = QStringLiteral(
        "Select * From Account,MoneyTable Where (AccountIndex = MoneyAccount) And (MoneyCreateTime = #%1#) "
        "And (AccountType = 1) Order By MoneyIndex").arg(d);
    const QString balance = QStringLiteral(
        "Select Round(Sum(MoneySum),2) As LastDateSum From Account,MoneyTable Where (AccountIndex = MoneyAccount) "
        "And (MoneyCreateTime < #%1#) And (AccountType = 1)").arg(d);
    // The bill list covers the whole month of that day: from 2025-05-01 to 2025-05-31 23:59:59.
    const QDate m1 = kFirstDay.addDays(500);
    const QDate mBegin(m1.year(), m1.month(), 1);
    const QString bills = QStringLiteral(
        "Select * From Bill Where (BillIndex > 1) And (BillCreateTime Between #%1# And #%2 23:59:59#) Order By BillIndex")
        .arg(mBegin.toString(Qt::ISODate), mBegin.addMonths(1).addDays(-1).toString(Qt::ISODate));

    // Opening the whole money table to insert one row.
    if (want("insert one row")) {
        // Both sides insert inside a transaction that is rolled back, so the 200 rows of each side
        // never stay in the table.
        c.begin();
        // n is shared by both sides, so every remark stays distinct across all 400 inserts.
        int n = 0;
        const double layer = medianMs(200, [&] {
            Query q(c);
            q.setSql(QStringLiteral("Select * From MoneyTable"));
            q.open();
            q.insert();
            q.setValue(QStringLiteral("MoneyKind"), QStringLiteral("财务收入"));
            q.setValue(QStringLiteral("MoneyAccount"), 2);
            q.setValue(QStringLiteral("MoneyCreateTime"), QDate(2026, 1, 5));
            q.setValue(QStringLiteral("MoneySum"), 12.5);
            q.setValue(QStringLiteral("MoneyRemark"), QStringLiteral("对应单据：260105%1").arg(++n));
            q.post();
        });
        c.rollback();
        bare->exec(QStringLiteral("BEGIN"));
        const double engine = medianMs(200, [&] {
            // The bare side reads just one row of the table before inserting. On the server it
            // orders by MoneyIndex as well.
            bare->rows(server ? QStringLiteral("SELECT * FROM MoneyTable ORDER BY MoneyIndex") : QStringLiteral("SELECT * FROM MoneyTable"), 1);
            bare->exec(QStringLiteral("INSERT INTO MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneySum, MoneyRemark) "
                                      "VALUES ('财务收入', 2, '2026-01-05 00:00:00', 12.5, '对应单据：260105%1')").arg(++n));
        });
        bare->exec(QStringLiteral("ROLLBACK"));
        row("open \"Select * From MoneyTable\", insert one row", layer, engine);
    }

    // A day ledger of the bank book and the balance before the day.
    if (want("day ledger") || want("balance before") || want("bill list")) {
        // Runs each query once before timing, both to count its rows for the label and to warm the
        // caches for both sides.
        const int ledgerRows = layerRows(c, ledger);
        row(qPrintable(QStringLiteral("day ledger (%1 records)").arg(ledgerRows)), 50, [&] { layerRows(c, ledger); },
            [&] { bare->rows(eng(ledger)); });
        row("balance before the day (sum of ~500,000 records)", 10, [&] { layerRows(c, balance); },
            [&] { bare->rows(eng(balance)); });
        const int billRows = layerRows(c, bills);
        row(qPrintable(QStringLiteral("a month's bill list (%1 bills)").arg(billRows)), 20, [&] { layerRows(c, bills); },
            [&] { bare->rows(eng(bills)); });
    }

    // A lazy grid's first screen over the whole money table.
    if (want("grid's first screen")) {
        const QList<GridColumn> cols = {{QStringLiteral("MoneySerial"), QStringLiteral("编号")},
                                        {QStringLiteral("MoneyCreateTime"), QStringLiteral("日期")},
                                        {QStringLiteral("MoneySum"), QStringLiteral("金额"), 60, true, QStringLiteral("0.00")}};
        // gridRows is set inside screen, so the untimed first call fixes how many rows the engine
        // side must read.
        int gridRows = 0;
        const QString all = QStringLiteral("Select * From MoneyTable Order By MoneyIndex");
        auto screen = [&] {
            Query q(c);
            q.setSql(all);
            q.open();
            QueryModel model;
            model.setColumns(cols);
            model.setQuery(&q);
            // One fetchMore stands for what a view asks for when first shown. The grid then reads
            // 40 rows of all three columns, as a first screen would.
            model.fetchMore(QModelIndex());
            for (int r = 0; r < 40; ++r)
                for (int col = 0; col < cols.size(); ++col)
                    model.data(model.index(r, col));
            gridRows = q.fetchedCount();
        };
        screen();
        // The engine reads as many rows as the grid fetched for its first screen.
        row(qPrintable(QStringLiteral("grid's first screen over 1,000,000 records (%1 rows read)").arg(gridRows)), 50, screen,
            [&] { bare->rows(eng(all), gridRows); });
    }

    // The options live in a temporary folder, so every run starts from a fresh settings file that
    // is deleted when iniDir goes out of scope.
    QTemporaryDir iniDir;
    const Options options(iniDir.path() + QStringLiteral("/Velbrisk.ini"), iniDir.path() + QLatin1Char('/'));
    // The first 36 rooms occupied by the hour till far ahead, on the board's first page.
    auto occupiedBoard = [](Connection& c) {
        // Rooms 2 to 37 are exactly 36 rooms. Their end time is far off, so none of them comes due
        // while the ticks are timed.
        c.execEngine(QStringLiteral("UPDATE Room SET RoomState = '占用', RoomType = '计时收费', "
                                    "RoomBeginTime = '2026-01-01 08:00:00', RoomEndTime = '2099-01-01 00:00:00' "
                                    "WHERE RoomIndex BETWEEN 2 AND 37"));
        TileSlots tiles;
        Query board(c);
        BoardPage page;
        // Loads the board's first page of 36 tiles, rooms sorted by number, into tiles.
        refreshBoard(board, tiles, QStringLiteral("所有房间"), QStringLiteral("按编号排"), 0, 36, &page);
        return tiles;
    };
    // Countdown ticks over 36 tiles of occupied rooms.
    if (want("tick")) {
        TileSlots tiles = occupiedBoard(c);
        Countdown countdown(c, options, nullptr);
        const QDateTime now = QDateTime::currentDateTime();
        // The quiet tick has no engine statements to compare with, so only the layer's time is
        // printed.
        const double quiet = medianMs(200, [&] { countdown.tick(tiles, now); });
        std::printf("| %-56s | %9.3f ms | (no statement) |   -   |\n", "a quiet tick, 36 tiles (no room changes)", quiet);
        // Each round sets room 2 back to occupied and makes its tile's end 5 seconds overdue, so
        // every tick finds one room to turn. The engine side runs the three statements such a turn
        // takes: set, read, set overtime.
        const double turning = medianMs(50, [&] {
            c.execEngine(QStringLiteral("UPDATE Room SET RoomState = '占用' WHERE RoomIndex = 2"));
            tiles[0].state = QStringLiteral("占用");
            tiles[0].end = now.addSecs(-5);
            countdown.tick(tiles, now);
        });
        const double engine = medianMs(50, [&] {
            bare->exec(QStringLiteral("UPDATE Room SET RoomState = '占用' WHERE RoomIndex = 2"));
            bare->rows(QStringLiteral("SELECT * FROM Room WHERE RoomIndex = 2"));
            bare->exec(QStringLiteral("UPDATE Room SET RoomState = '超时' WHERE RoomIndex = 2"));
        });
        row("a tick that turns one room overtime", turning, engine);
    }

    // One checkout (its own transaction) against the bare statements it needs,
    // taken in turns so that both meet the disk in the same mood.
    const QDateTime when(QDate::fromString(day(700), QStringLiteral("yyyy-MM-dd")), QTime(21, 0));
    const QString billDay = when.toString(QStringLiteral("yyMMdd"));
    if (want("one checkout")) {
        TShareDataModule dm;
        store.connect(dm);
        RoomTasks tasks(dm, options);
        // settled counts the checkouts the layer saved, so fewer than 60 is reported after the
        // loop.
        int settled = 0;
        // Bare bill serials carry an X and a number from 901 upwards, e.g. "251201X901". They
        // never clash with the layer's serials, and removeCheckouts finds them by the X.
        int seq = 900;
        // On the server an advisory lock held until commit serialises the bare checkouts. On the
        // file, BEGIN IMMEDIATE takes the write lock at the start.
        const QString lock = server ? QStringLiteral("; SELECT pg_advisory_xact_lock(1447382082)") : QString();
        std::vector<double> layerTimes, engineTimes;
        // Each round resets the room outside the timing, then times one layer checkout and one
        // bare one. Both sides meet the disk in turn, and each gets 60 samples.
        for (int i = 0; i < 60; ++i) {
            dm.ADOConnection1.execEngine(QStringLiteral("UPDATE Room SET RoomState = '占用' WHERE RoomIndex = 2"));
            layerTimes.push_back(medianMs(1, [&] {
                settled += tasks.checkout({2, QStringLiteral("40.00"), QStringLiteral("12.50"), QStringLiteral("52.50"), when}).saved;
            }));
            bare->exec(QStringLiteral("UPDATE Room SET RoomState = '占用' WHERE RoomIndex = 2"));
            engineTimes.push_back(medianMs(1, [&] {
                bare->exec(server ? QStringLiteral("BEGIN") + lock : QStringLiteral("BEGIN IMMEDIATE"));
                bare->rows(QStringLiteral("SELECT MAX(BillSerial) FROM Bill WHERE BillSerial >= '%1' AND BillSerial < '%1:'").arg(billDay));
                bare->rows(QStringLiteral("SELECT * FROM Room WHERE RoomIndex = 2"));
                // The server form returns the new BillIndex, as an insert that needs the key
                // would. That is why rows is used, not exec.
                bare->rows(QStringLiteral("INSERT INTO Bill (BillSerial, BillRoomName, BillTotalCost) VALUES ('%1X%2', '场地0001', 52.5)%3")
                               .arg(billDay)
                               .arg(++seq)
                               .arg(server ? QStringLiteral(" RETURNING BillIndex") : QString()));
                bare->rows(QStringLiteral("SELECT MAX(MoneySerial) FROM MoneyTable WHERE MoneySerial >= 'SR%1' AND MoneySerial < 'SR%1:'").arg(billDay));
                bare->exec(QStringLiteral("INSERT INTO MoneyTable (MoneyKind, MoneyAccount, MoneySum, MoneyRemark) VALUES ('财务收入', 2, 52.5, 'x')"));
                bare->exec(QStringLiteral("UPDATE Cost SET CostBill = 5 WHERE CostBill = 0 AND CostRoom = '场地0001'"));
                bare->rows(QStringLiteral("SELECT * FROM Book WHERE BookRoom = '场地0001' LIMIT 1"));
                bare->exec(QStringLiteral("UPDATE Room SET RoomState = '空闲', RoomOtherCost = 0 WHERE RoomIndex = 2"));
                bare->exec(QStringLiteral("COMMIT"));
            }));
        }
        if (settled != 60)
            std::printf("checkout failed: %d of 60 settled\n", settled);
        std::sort(layerTimes.begin(), layerTimes.end());
        std::sort(engineTimes.begin(), engineTimes.end());
        // Cleaning up before the row is printed leaves the data set as built for the measures that
        // follow.
        removeCheckouts(dm.ADOConnection1, billDay);
        row("one checkout (bill, income, links, room)", layerTimes[layerTimes.size() / 2], engineTimes[engineTimes.size() / 2]);
    }

    // A checkout and a voucher with the grouped totals kept, against the same
    // without them, in turns of ten.
    if (want("grouped totals")) {
        TShareDataModule dm;
        store.connect(dm);
        RoomTasks tasks(dm, options);
        // Copies the three trigger definitions now, while they are still in place.
        GroupTriggers triggers(dm.ADOConnection1);
        if (triggers.count() != 3)
            std::printf("grouped totals' triggers: %d found\n", triggers.count());
        Query q(dm.ADOConnection1);
        VoucherInput in{QStringLiteral("SR26120101"), QStringLiteral("银行存款"), QStringLiteral("客户7"), QDate(2026, 12, 1), QStringLiteral("88.50"),
                        QStringLiteral("销售收入"), QString(), QStringLiteral("现金"), QStringLiteral("收据"), QStringLiteral("x")};
        std::vector<double> checkoutWith, checkoutWithout, voucherWith, voucherWithout;
        // Each turn writes 10 checkouts and 10 vouchers and then removes them. Nothing written
        // during a turn without triggers survives to meet the replayed triggers.
        auto turn = [&](std::vector<double>& checkouts, std::vector<double>& vouchers) {
            for (int i = 0; i < 10; ++i) {
                dm.ADOConnection1.execEngine(QStringLiteral("UPDATE Room SET RoomState = '占用' WHERE RoomIndex = 2"));
                checkouts.push_back(medianMs(1, [&] {
                    tasks.checkout({2, QStringLiteral("40.00"), QStringLiteral("12.50"), QStringLiteral("52.50"), when});
                }));
                int index = 0;
                vouchers.push_back(medianMs(1, [&] { insertVoucher(q, QStringLiteral("财务收入"), 0, in, 2, QDate(2026, 12, 1), &index); }));
            }
            removeCheckouts(dm.ADOConnection1, billDay);
        };
        // Ten rounds alternate without and with the triggers, 100 samples each side. The order
        // keeps takeAway, write, remove, putBack, as GroupTriggers requires.
        for (int round = 0; round < 10; ++round) {
            triggers.takeAway();
            turn(checkoutWithout, voucherWithout);
            triggers.putBack();
            turn(checkoutWith, voucherWith);
        }
        // Sorts in place and takes the element at index size/2, as medianMs does.
        auto median = [](std::vector<double>& t) {
            std::sort(t.begin(), t.end());
            return t[t.size() / 2];
        };
        std::printf("| %-56s | %9.3f ms | without %.3f ms | %5.2f |\n", "one checkout, grouped totals kept", median(checkoutWith),
                    median(checkoutWithout), median(checkoutWith) / median(checkoutWithout));
        std::printf("| %-56s | %9.3f ms | without %.3f ms | %5.2f |\n", "one voucher, grouped totals kept", median(voucherWith),
                    median(voucherWithout), median(voucherWith) / median(voucherWithout));
        std::fflush(stdout);
    }

    // Time-slot prices and several ways to pay, against the same work without.
    if (want("with the options")) {
        auto optionRow = [](const char* what, double with, double without) {
            std::printf("| %-56s | %9.3f ms | without %.3f ms | %5.2f |\n", what, with, without, without > 0 ? with / without : 0.0);
            std::fflush(stdout);
        };
        TileSlots tiles = occupiedBoard(c);
        Countdown countdown(c, options, nullptr);
        const QDateTime now = QDateTime::currentDateTime();
        // The plain tick is timed before any price rule exists, so it is the baseline for the
        // ruled tick below.
        const double plainTick = medianMs(200, [&] { countdown.tick(tiles, now); });
        // Twelve rules a room: two hours each, every day, over the 36 rooms.
        c.begin();
        for (int room = 2; room <= 37; ++room)
            for (int h = 0; h < 24; h += 2)
                c.execEngine(QStringLiteral("INSERT INTO RoomPriceRule (RuleRoom, RuleDays, RuleBegin, RuleEnd, RulePrice) "
                                            "VALUES (%1, '1234567', '%2:00', '%3:00', %4)")
                                 .arg(room)
                                 .arg(h, 2, 10, QLatin1Char('0'))
                                 .arg((h + 2) % 24, 2, 10, QLatin1Char('0'))
                                 .arg(20 + h));
        c.commit();
        const double ruledTick = medianMs(200, [&] { countdown.tick(tiles, now); });
        optionRow("a quiet tick, 36 tiles, 12 price rules a room", ruledTick, plainTick);

        // The room window's fee of a six-hour task: the rules read and applied.
        const QDateTime begin(QDate(2026, 3, 14), QTime(17, 20));
        // fee gathers each result so the computation's output is used. Its total is never printed.
        double fee = 0;
        // Room 2 has the rules and room 38 has none, and both use the same base price of 30. The
        // six hours from 17:20 to 23:20 cross the rules that begin at 16, 18, 20 and 22.
        const double ruledFee = medianMs(200, [&] {
            Query q(c);
            fee += hourlyFee(loadPriceRules(q, 2), 30, begin, begin.addSecs(6 * 3600)).fee;
        });
        const double plainFee = medianMs(200, [&] {
            Query q(c);
            fee += hourlyFee(loadPriceRules(q, 38), 30, begin, begin.addSecs(6 * 3600)).fee;
        });
        optionRow("the room window's fee, 6 hours over 12 rules", ruledFee, plainFee);

        // A checkout with two fee lines and a split over two ways of paying,
        // taken in turns with a plain one.
        c.execEngine(QStringLiteral("UPDATE PayMethod SET PayMethodAccount = 2 WHERE PayMethodName = '微信支付'"));
        TShareDataModule dm;
        store.connect(dm);
        RoomTasks tasks(dm, options);
        CheckoutInput ruled{2, QStringLiteral("40.00"), QStringLiteral("12.50"), QStringLiteral("52.50"), when};
        const QDateTime from(when.addSecs(-3 * 3600));
        // The fee lines run from 18:00 to 20:00 and from 20:00 to the checkout at 21:00. The
        // payments 30 + 22.5 add up to the 52.50 total.
        ruled.feeLines = {{from, from.addSecs(7200), 2, 10}, {from.addSecs(7200), when, 1, 20}};
        ruled.payments = {{QStringLiteral("现金"), 30}, {QStringLiteral("微信支付"), 22.5}};
        const CheckoutInput plain{2, QStringLiteral("40.00"), QStringLiteral("12.50"), QStringLiteral("52.50"), when};
        std::vector<double> with, without;
        int settled = 0;
        for (int i = 0; i < 60; ++i) {
            // Each round times a ruled checkout and then a plain one. Together the 60 rounds make
            // 120 checkouts, which settled is checked against.
            for (const CheckoutInput* in : std::initializer_list<const CheckoutInput*>{&ruled, &plain}) {
                dm.ADOConnection1.execEngine(QStringLiteral("UPDATE Room SET RoomState = '占用' WHERE RoomIndex = 2"));
                (in == &ruled ? with : without).push_back(medianMs(1, [&] { settled += tasks.checkout(*in).saved; }));
            }
        }
        if (settled != 120)
            std::printf("checkout failed: %d of 120 settled\n", settled);
        std::sort(with.begin(), with.end());
        std::sort(without.begin(), without.end());
        optionRow("checkout with fee lines and a split payment", with[with.size() / 2], without[without.size() / 2]);
        removeCheckouts(dm.ADOConnection1, billDay);
        c.execEngine(QStringLiteral("DELETE FROM RoomPriceRule"));
        c.execEngine(QStringLiteral("UPDATE PayMethod SET PayMethodAccount = 0 WHERE PayMethodName = '微信支付'"));
    }

    // Three desks checking out at once, each on a room of its own: a process each.
    if (want("three desks")) {
        constexpr int kDesks = 3, kEach = 100;
        // The connection is closed before forking, so no child inherits and shares the parent's
        // open file or socket. It is reopened after the children end.
        c.close();
        int pipes[kDesks][2];
        pid_t pids[kDesks];
        for (int k = 0; k < kDesks; ++k) {
            // A failed pipe returns from measure, so every measure after this one is skipped for
            // this store.
            if (pipe(pipes[k]) != 0)
                return;
            pids[k] = fork();
            // Each child runs a desk on its own room, 3 + k (rooms 3, 4 and 5). It sends its 100
            // times as raw doubles and leaves through _exit, so the parent's copied Qt objects are
            // not torn down twice. The status is 0 only if all 800 bytes were written.
            if (pids[k] == 0) {
                const std::vector<double> t = deskCheckouts(store, 3 + k, kEach, options, when);
                const ssize_t w = write(pipes[k][1], t.data(), t.size() * sizeof(double));
                _exit(w == ssize_t(kEach * sizeof(double)) ? 0 : 1);
            }
            // The parent closes its copy of the write end. If a child dies early, read then meets
            // end of file instead of waiting.
            close(pipes[k][1]);
        }
        std::vector<double> all;
        for (int k = 0; k < kDesks; ++k) {
            std::vector<double> t(kEach);
            const ssize_t got = read(pipes[k][0], t.data(), t.size() * sizeof(double));
            close(pipes[k][0]);
            waitpid(pids[k], nullptr, 0);
            // Only a desk that delivered all 100 times is kept. An incomplete desk leaves all
            // short of 300, and the count is printed instead of the figures.
            if (got == ssize_t(kEach * sizeof(double)))
                all.insert(all.end(), t.begin(), t.end());
        }
        std::sort(all.begin(), all.end());
        store.connect(c);
        removeCheckouts(c, billDay);
        if (all.size() == size_t(kDesks * kEach))
            std::printf("| %-56s | %9.3f ms | 99th percentile %.3f ms |   -   |\n", "checkout, three desks at once (median)",
                        all[all.size() / 2], all[all.size() * 99 / 100]);
        else
            std::printf("three desks: only %zu of %d checkouts\n", all.size(), kDesks * kEach);
    }

    // The business reports over the bills.
    const QDate monthDay = QDate::fromString(day(500), QStringLiteral("yyyy-MM-dd"));
    const QString month = quickBillCondition(BillSpan::Month, monthDay);
    if (want("reports window")) {
        const QString list = billListSql(month);
        const QString listEngine = eng(list);
        const double layer = medianMs(20, [&] {
            Query q(c);
            q.setSql(list);
            q.open();
            // The layer fetches 256 rows, counts and sums. The engine reads 257 rows, then runs a
            // count and a sum over the same statement.
            q.fetchMore(256);
            q.recordCount();
            q.sum(QStringLiteral("BillTotalCost"));
        });
        const double engine = medianMs(20, [&] {
            bare->rows(listEngine, 257);
            bare->rows(countOf(listEngine));
            bare->rows(QStringLiteral("SELECT %1 FROM (%2) AS t").arg(sumOrZero(kind, QStringLiteral("BillTotalCost")), listEngine));
        });
        row("reports window: a month's bills, first screen and footers", layer, engine);
    }
    for (const auto& [what, condition] : {std::pair<const char*, QString>{"status report by room, a month", month},
                                          std::pair<const char*, QString>{"status report by room, all bills", QString()}}) {
        // Each pair is checked against the filter on its own name. --only "a month" therefore runs
        // the first pair and skips the second.
        if (!want(what))
            continue;
        const QString sql = roomTotalsSql(condition);
        row(what, medianMs(5, [&] { layerRows(c, sql); }), medianMs(5, [&] { bare->rows(eng(sql)); }));
    }
    if (want("business chart")) {
        const QString sql = billChartSql(QStringLiteral("物品消费"), month);
        const double layer = medianMs(10, [&] {
            Query q(c);
            q.setSql(sql);
            q.open();
            readChartPoints(q, QStringLiteral("CostReason"), QStringLiteral("TotalSum"));
        });
        // The engine reads the first 20 rows of the chart's statement.
        row("business chart \"物品消费\", a month", layer, medianMs(10, [&] { bare->rows(eng(sql), 20); }));
    }
    if (want("booking calendar")) {
        const QDate first(monthDay.year(), monthDay.month(), 1);
        // Bookings that start before 2025-06-01 and end at or after 2025-05-01 00:00:01 touch the
        // month. This is the set the calendar marks, written out for the engine.
        const QString sql = QStringLiteral("Select BookRoom, BookBeginTime, BookEndTime From Book "
                                           "Where (BookIndex > 1) And (BookBeginTime < #%1#) And (BookEndTime >= #%2 0:00:01#)")
                                .arg(first.addMonths(1).toString(QStringLiteral("yyyy-MM-dd")), first.toString(QStringLiteral("yyyy-MM-dd")));
        row("booking calendar, a day and its month (10,000 bookings)", 20, [&] {
            Query q(c);
            calendarMarks(q, monthDay);
        }, [&] { bare->rows(eng(sql)); });
    }
    const QString books = QStringLiteral(" And ((AccountType = 1) Or (AccountType = 2))");
    if (want("finance refresh") || want("tile balance")) {
        // The finance window's full refresh over 1,000,000 records, and over
        // a store holding only the last 10,000 of them.
        Connection recent;
        // On the file side this passes a path and on the server side the key, following
        // Store::connect's two meanings of which.
        store.connect(recent, server ? QStringLiteral("recent") : store.recentFile);
        // The day 5,000 records before the end: 995000 * 1096 / 1000000 = 1090, which is
        // 2026-12-26. It lies inside the recent store, whose records begin on 2026-12-21.
        const QDate d = kFirstDay.addDays(qint64(kMoney - 5000) * kDays / kMoney);
        // One refresh loads the tile page, the day's summary, and the ledger's first 40 rows with
        // its count and three column sums. The same work runs on both stores, and the row compares
        // them.
        auto refresh = [&](Connection& on) {
            Query q(on);
            TilePage page;
            loadTilePage(q, QString(), books, accountOrder(0, 0), 0, d, &page);
            DaySummary s;
            daySummary(q, books, true, d, &s);
            Query ledgerQuery(on);
            ledgerQuery.setSql(ledgerSql(books, d));
            ledgerQuery.open();
            ledgerQuery.fetchMore(40);
            ledgerQuery.prepareTotals({QStringLiteral("MoneyIn"), QStringLiteral("MoneyOut"), QStringLiteral("MoneySum")});
            ledgerQuery.recordCount();
            for (const char* f : {"MoneyIn", "MoneyOut", "MoneySum"})
                ledgerQuery.sum(QString::fromLatin1(f));
        };
        row("finance refresh, 1,000,000 records vs 10,000", medianMs(20, [&] { refresh(c); }), medianMs(20, [&] { refresh(recent); }));
        row("one tile balance: running totals vs the records' sum", medianMs(20, [&] { moneySumThrough(c, {2}, d); }),
            medianMs(5, [&] {
                // PostgreSQL's two-argument ROUND takes only numeric, so the server form casts the
                // sum first. SQLite needs no cast.
                bare->rows(QStringLiteral("SELECT ROUND(SUM(MoneySum)%2,2) FROM MoneyTable WHERE MoneyAccount = 2 "
                                          "AND MoneyCreateTime <= '%1 00:00:00'")
                               .arg(d.toString(Qt::ISODate), server ? QStringLiteral("::numeric") : QString()));
            }));
    }
    if (want("statement") || want("summary") || want("money search") || want("analysis")) {
        // Returns the number of entries in the statement, so the work cannot be dropped. The month
        // runs from the given first day to the day before the next month's first day.
        auto statement = [&](const QDate& from) {
            Query q(c);
            return computeStatement(q, QString(), books, from, from.addMonths(1).addDays(-1)).size();
        };
        const QString num = server ? QStringLiteral("::numeric") : QString();
        auto engineStatement = [&](const QDate& from) {
            const QString s = toStoredDate(from), e = toStoredDate(from.addMonths(1).addDays(-1));
            // Each of the 50 accounts takes three sums: before the month, income within it, and
            // outgoing within it. That is 150 statements per statement month.
            for (int a = 2; a < 2 + kAccounts; ++a) {
                const QString acc = QString::number(a);
                bare->rows(QStringLiteral("SELECT ROUND(SUM(MoneySum)%3,2) FROM MoneyTable WHERE MoneyAccount = %1 AND MoneyCreateTime < '%2'").arg(acc, s, num));
                bare->rows(QStringLiteral("SELECT ROUND(SUM(MoneySum)%4,2) FROM MoneyTable WHERE MoneyAccount = %1 AND MoneySum > 0 AND MoneyCreateTime BETWEEN '%2' AND '%3'").arg(acc, s, e, num));
                bare->rows(QStringLiteral("SELECT ROUND(ABS(SUM(MoneySum))%4,2) FROM MoneyTable WHERE MoneyAccount = %1 AND MoneySum < 0 AND MoneyCreateTime BETWEEN '%2' AND '%3'").arg(acc, s, e, num));
            }
        };
        // February 2024 is early in the data, with little history before it. December 2026 is the
        // last month, with nearly all records before it.
        const QDate firstMonth(2024, 2, 1), lastMonth(2026, 12, 1);
        if (want("statement")) {
            const double early = medianMs(5, [&] { statement(firstMonth); });
            const double late = medianMs(5, [&] { statement(lastMonth); });
            row("monthly statement, 50 accounts: 35th month vs 2nd", late, early);
            row("monthly statement, 35th month, vs the engine", late, medianMs(3, [&] { engineStatement(lastMonth); }));
        }

        // The search for the whole of 2025. It is rebuilt into search again before the analyses,
        // because the customer search below overwrites it.
        MoneySearchInput year;
        year.span = true;
        year.from = QDate(2025, 1, 1);
        year.to = QDate(2025, 12, 31);
        MoneySearch search;
        buildMoneySearch(year, &search);
        // The same statements on the bare engine: the opening amounts, the
        // book's accounts, their running totals before the year, the days.
        const QString daysSql = eng(summaryDaysSql(search, books, true));
        if (want("summary")) {
            const double summary = medianMs(5, [&] {
                Query q(c);
                bool days = false;
                computeSummary(q, search, books, &days);
            });
            const double summaryEngine = medianMs(5, [&] {
                bare->rows(QStringLiteral("SELECT ROUND(SUM(AccountBase)%1,2) FROM Account WHERE AccountIndex > 1 AND (AccountType = 1 OR AccountType = 2)").arg(num));
                bare->rows(QStringLiteral("SELECT AccountIndex FROM Account WHERE AccountIndex > 1 AND (AccountType = 1 OR AccountType = 2)"));
                bare->rows(QStringLiteral("SELECT (SELECT coalesce(SUM(TotalSum), 0) FROM MoneyMonthTotal WHERE TotalAccount IN (SELECT AccountIndex FROM Account "
                                          "WHERE AccountType = 1 OR AccountType = 2) AND TotalMonth < '2025-01') + (SELECT coalesce(SUM(TotalSum), 0) "
                                          "FROM MoneyDayTotal WHERE TotalAccount IN (SELECT AccountIndex FROM Account WHERE AccountType = 1 OR AccountType = 2) "
                                          "AND TotalTime >= '2025-01-01 00:00:00' AND TotalTime < '2025-01-01 00:00:00')"));
                bare->rows(daysSql);
            });
            row("daily summary of a year", summary, summaryEngine);
        }

        MoneySearchInput find;
        find.span = true;
        find.from = QDate(2025, 3, 1);
        find.to = QDate(2025, 5, 31);
        find.customer = QStringLiteral("客户1");
        // Reuses search, so it now holds the March to May customer search, not the year.
        buildMoneySearch(find, &search);
        const QString report = reportSql(books, search.MoneyCondition, 0);
        const QString reportEngine = eng(report);
        // The footers from the grouped totals, as the report centre reads them.
        const QString totals = moneyTotalsSql(books, moneySource(c, search));
        if (want("money search")) {
            const double grid = medianMs(10, [&] {
                Query q(c);
                q.setSql(report);
                q.open();
                q.setTotalsSql(totals);
                q.fetchMore(40);
                q.prepareTotals({QStringLiteral("MoneyIn"), QStringLiteral("MoneyOut"), QStringLiteral("MoneySum")});
                q.recordCount();
                for (const char* f : {"MoneyIn", "MoneyOut", "MoneySum"})
                    q.sum(QString::fromLatin1(f));
            });
            const double gridEngine = medianMs(10, [&] {
                bare->rows(reportEngine, 40);
                bare->rows(eng(totals));
            });
            row("money search, 3 months and a customer text", grid, gridEngine);
        }

        // Restores the year search that the customer search replaced.
        buildMoneySearch(year, &search);
        if (want("analysis")) {
            for (const CakeAnalysis& a : cakeAnalyses()) {
                const MoneySource source = moneySource(c, search);
                const QString chart = cakeChartSql(a, books, source.condition, QString(), source.table);
                const QString table = cakeTableSql(a, books, source.condition, QString(), source.table);
                // For each analysis the layer opens the chart query and reads its points, then
                // opens the table, reads every row, counts it and sums three columns. The engine
                // just reads both statements in full.
                const double layer = medianMs(3, [&] {
                    Query q(c);
                    q.setSql(chart);
                    q.open();
                    readChartPoints(q, QString::fromLatin1(a.field), QStringLiteral("TotalSum"));
                    q.close();
                    q.setSql(table);
                    q.open();
                    q.fetchAll();
                    q.recordCount();
                    for (const char* f : {"MoneyIn", "MoneyOut", "MoneySum"})
                        q.sum(QString::fromLatin1(f));
                });
                const double engine = medianMs(3, [&] {
                    bare->rows(eng(chart));
                    bare->rows(eng(table));
                });
                row(qPrintable(QStringLiteral("analysis %1, a year").arg(QString::fromUtf8(a.caption))), layer, engine);
            }
        }
    }
    if (want("receivables") || want("linked")) {
        Connection g;
        // The receivables store is its own file or database, reached through the same two forms of
        // which as for the recent store.
        store.connect(g, server ? QStringLiteral("getpay") : store.getPayFile);
        std::unique_ptr<Bare> gb = store.bare(QStringLiteral("getpay"));
        for (const auto& [what, view] : {std::pair<const char*, GetPayView>{"receivables by record (50,000)", GetPayView::Records},
                                         std::pair<const char*, GetPayView>{"receivables by customer", GetPayView::Customers},
                                         std::pair<const char*, GetPayView>{"receivables by date", GetPayView::Dates}}) {
            const QString sql = getPayListSql(QStringLiteral("应收"), QString(), view);
            const QString engineSql = eng(sql);
            const double layer = medianMs(5, [&] {
                Query q(g);
                q.setSql(sql);
                q.open();
                q.fetchMore(40);
                // The record view uses first rows plus totals, while the grouped views read every
                // row. The engine side below mirrors the same split.
                if (view == GetPayView::Records)
                    q.prepareTotals({QStringLiteral("GetPaySum"), QStringLiteral("GetPaySum2"), QStringLiteral("GetPaySum3")});
                else
                    q.fetchAll();
                q.recordCount();
                for (const char* f : {"GetPaySum", "GetPaySum2", "GetPaySum3"})
                    q.sum(QString::fromLatin1(f));
            });
            const double engine = medianMs(5, [&] {
                if (view != GetPayView::Records) {
                    gb->rows(engineSql);
                    return;
                }
                gb->rows(engineSql, 40);
                // The count and the three sums come from one pass, the engine's counterpart to
                // recordCount and the sums.
                gb->rows(QStringLiteral("SELECT COUNT(*), %2, %3, %4 FROM (%1) AS t")
                             .arg(engineSql, sumOrZero(kind, QStringLiteral("GetPaySum")), sumOrZero(kind, QStringLiteral("GetPaySum2")),
                                  sumOrZero(kind, QStringLiteral("GetPaySum3"))));
            });
            row(what, layer, engine);
        }
        const QString linked = linkedVouchersSql(5000);
        row("a record's linked vouchers", medianMs(50, [&] { layerRows(g, linked); }), medianMs(50, [&] { gb->rows(eng(linked)); }));
    }
}

// A server of the benchmark's own, kept between runs.
ServerAddress ownServer(const QString& folder)
{
    // The cluster folder outlives the run, so later runs start the same server and find the
    // databases already imported.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGCLUSTER_DURABLE"), QStringLiteral("1"));
    env.insert(QStringLiteral("PGCLUSTER_TCP"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    // The script must start the server within 120 seconds. It prints the address on standard
    // output, which is parsed below.
    p.start(QStringLiteral("bash"), {QStringLiteral(VELBRISK_SOURCE_DIR "/tools/pgcluster.sh"), QStringLiteral("start"), folder});
    p.waitForFinished(120000);
    ServerAddress a = ServerAddress::parse(QString::fromUtf8(p.readAllStandardOutput()).trimmed());
    a.host = QStringLiteral("127.0.0.1");  // the loopback, as a desk in the same room would reach it
    return a;
}

// The database `name` on the server, imported from `file` unless it is there.
ServerAddress serverCopy(const ServerAddress& cluster, const QString& name, const QString& file)
{
    // The address returned differs from cluster only in its database name.
    ServerAddress a = cluster;
    a.database = name;
    Connection admin;
    ServerAddress postgres = cluster;
    postgres.database = QStringLiteral("postgres");
    // Connects to the postgres database, since CREATE DATABASE must run from another database than
    // the one it makes.
    admin.openServer(postgres, QString(), false);
    Statement st = admin.prepareEngine(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?1"));
    st.bind(1, name);
    st.step();
    // An existing database is used as it stands and is never imported again. Changes to the file
    // only reach the server once the database is dropped.
    if (st.column(0).toInt() > 0)
        return a;
    // Emptying the statement finishes the prepared count before CREATE DATABASE runs on the same
    // connection.
    st = Statement();
    admin.execEngine(QStringLiteral("CREATE DATABASE %1").arg(name));
    Connection s;
    s.openServer(a, QString(), false);
    QElapsedTimer clock;
    clock.start();
    const SaveResult r = importDataFile(s, file);
    // Prints only the last line of the import's message.
    std::printf("imported %s into %s in %.1f s: %s\n", qPrintable(file), qPrintable(name), clock.elapsed() / 1000.0,
                qPrintable(r.message.section(QLatin1Char('\n'), -1)));
    s.execEngine(QStringLiteral("ANALYZE"));
    return a;
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets QApplication, which the grid model needs, start without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool fileOnly = false;
    bool serverOnly = false;
    QString serverInfo;
    // Unknown arguments are ignored, as is --only or --server given with no value after it. Given
    // both --file-only and --server-only, the files are built and nothing is measured.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--file-only"))
            fileOnly = true;
        else if (a == QLatin1String("--server-only"))
            serverOnly = true;
        else if (a == QLatin1String("--only") && i + 1 < argc)
            g_only = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--server") && i + 1 < argc)
            serverInfo = QString::fromLocal8Bit(argv[++i]);
    }
    const QString dir = QApplication::applicationDirPath();
    Store file{EngineKind::File, dir + QStringLiteral("/bench-venue.mdb")};
    file.recentFile = file.file + QStringLiteral(".recent");
    file.getPayFile = file.file + QStringLiteral(".getpay");
    // Each store file is built only when missing. Deleting a file makes the next run build it
    // again, and the server databases then need dropping too, since serverCopy keeps what it
    // finds.
    if (!QFileInfo::exists(file.file))
        build(file.file);
    if (!QFileInfo::exists(file.recentFile))
        buildRecent(file.recentFile);
    if (!QFileInfo::exists(file.getPayFile))
        buildGetPays(file.getPayFile);
    if (!serverOnly)
        measure(file);
    // --file-only returns here, before any server is started or imported.
    if (fileOnly)
        return 0;
    const ServerAddress cluster = serverInfo.isEmpty() ? ownServer(dir + QStringLiteral("/bench-server")) : ServerAddress::parse(serverInfo);
    Store server{EngineKind::Server, QString()};
    // The three databases are imported from the three files once, and left in place for later
    // runs.
    server.server = serverCopy(cluster, QStringLiteral("bench_venue"), file.file);
    server.recent = serverCopy(cluster, QStringLiteral("bench_recent"), file.recentFile);
    server.getPays = serverCopy(cluster, QStringLiteral("bench_getpay"), file.getPayFile);
    measure(server);
    std::printf("\n");
    return 0;
}
