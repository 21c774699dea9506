/*
 * Runs the data layer's statements on a PostgreSQL server through libpq. Each ServerSession owns a
 * ServerLink that it shares with its statements and cursors. The link holds two connections: a
 * writing session for transactions, savepoints, prepared statements, COPY and the connection's own
 * tables, and a reading session made on first use, where lists read through cursors inside one
 * read-only transaction they all share. Statements and cursors remember the link's generation and
 * reader epoch; when a failure marks the link broken, the next call connects again and raises both
 * numbers, so older cursors find themselves stale. Failures come back as DbError, with Chinese
 * words chosen by the server's SQLSTATE.
 */
#include "core/data/ServerEngine.h"

#include "core/data/DateText.h"
#include "core/data/Failure.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <libpq-fe.h>
#include <optional>
#include <poll.h>
#include <string>
#include <unordered_map>

namespace velbrisk {

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

// The state both sessions of a connection share, and every statement and
// cursor of theirs: a statement outlives neither its link nor a connection
// made again (it notices and runs afresh, or asks to be read again).
struct ServerLink {
    // `wait` is held by reference, so the WaitState must outlive the link and every statement or
    // cursor that shares it.
    ServerLink(const ServerAddress& a, const QString& p, WaitState& w) : address(a), password(p), wait(w) {}
    // Runs when the last owner of the link (session, statement or cursor) lets it go, and closes
    // both connections.
    ~ServerLink()
    {
        if (main)
            PQfinish(main);
        if (reader)
            PQfinish(reader);
    }

    ServerAddress address;
    // Kept so that a lost connection can be made again without asking.
    QString password;
    WaitState& wait;
    PGconn* main = nullptr;
    PGconn* reader = nullptr;
    quint64 generation = 1;   // counts the connections made; statements of an older one are stale
    quint64 readerEpoch = 1;  // counts the reading session's transactions lost
    bool broken = false;
    bool inTransaction = false;
    bool readerInTransaction = false;
    // While set, the reading transaction stays open after its last cursor closes, so every list
    // read meanwhile sees one state of the data.
    bool snapshot = false;
    // Open cursors on the reading session; when it drops to zero the reading transaction is
    // committed.
    int readerCursors = 0;
    QByteArray readerPending;  // cursors to close, sent before the reader's next command
    quint64 nextName = 0;
    // Cleared on each new connection, since prepared statements live in the server session that
    // prepared them.
    std::unordered_map<std::string, std::string> prepared;  // statement text -> name on the writing session
    QSet<QString> ownTables;  // lower case
    // -1 means nothing sent on this connection, so the first `writer()` call sends the lock
    // timeout.
    int lockTimeoutSent = -1;

    QString where() const { return address.describe(); }
};

namespace {

// The PostgreSQL type OIDs that `PQftype` reports for the built-in types the layer maps; every
// other type is read as text.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700, kTimestamp = 1114, kTimestampTz = 1184, kDate = 1082;
// One lock of the database that every write transaction takes first.
constexpr qint64 kWriteLock = 0x56454c42;  // "VELB"
// A list's rows come in batches that grow as it is read on: a lookup costs
// a few rows, a screen one batch, a whole month a handful.
constexpr int kFirstBatch = 16;
constexpr int kNextBatch = 512;
constexpr int kLargestBatch = 8192;
// Once this many statement texts are prepared, `DEALLOCATE ALL` empties the server's set and the
// map together.
constexpr size_t kMaxPrepared = 1000;

QString lostMessage(const ServerLink& l)
{
    return QStringLiteral("与数据库服务器 %1 的连接中断了，本次操作没有保存。请检查网络和服务器，下一次操作时程序会重新连接。")
        .arg(l.where());
}

// Takes the first name in straight, curly or angle quotes from a server message, to name a missing
// table or column; empty when there is none.
QString quotedName(const QString& message)
{
    static const QRegularExpression name(QStringLiteral("[\"“«]([^\"”»]+)[\"”»]"));
    const auto m = name.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The Chinese words for a failed statement; the server's own go to the log.
DbError statementError(ServerLink& l, PGconn* c, const PGresult* r)
{
    // With no result, as when sending failed, the message comes from the connection itself.
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = QString::fromLatin1(state ? state : "");
    const QString text = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(c)).trimmed();
    qCDebug(lcEngine) << "server error" << code << text;
    // Class 08 and these 57P codes mean the server session is gone; marking the link broken makes
    // the next call connect again.
    if (PQstatus(c) == CONNECTION_BAD || code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
        || code == QLatin1String("57P02") || code == QLatin1String("57P03")) {
        l.broken = true;
        return DbError(DbError::Kind::ConnectionLost, lostMessage(l));
    }
    // A lock not granted in time, a deadlock and a serialization failure all become Locked, so the
    // caller can tell them from other failures.
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001"))
        return DbError(DbError::Kind::Locked,
                       QStringLiteral("数据正被其他工作站占用，等待后仍无法写入，本次操作没有保存，请稍后再试"));
    if (code == QLatin1String("42P01"))
        return DbError(QStringLiteral("数据库缺少数据表 %1，请恢复备份或与技术支持联系").arg(quotedName(text)));
    if (code == QLatin1String("42703"))
        return DbError(QStringLiteral("数据库缺少字段 %1，请恢复备份或与技术支持联系").arg(quotedName(text)));
    if (code == QLatin1String("42601"))
        return DbError(DbError::Kind::Syntax, QStringLiteral("查询语句有误"));
    if (code == QLatin1String("42501"))
        return DbError(QStringLiteral("数据库服务器上的用户 %1 没有这项操作的权限").arg(l.address.user));
    if (code == QLatin1String("25006"))
        return DbError(DbError::Kind::ReadOnly, QStringLiteral("数据库服务器只允许读取，无法写入"));
    if (code == QLatin1String("53100"))
        return DbError(QStringLiteral("数据库服务器的磁盘已满，无法写入"));
    if (code == QLatin1String("54000"))
        return DbError(QStringLiteral("写入的内容太长"));
    if (code.startsWith(QLatin1String("23")))
        return DbError(QStringLiteral("写入的数据不符合数据库的要求"));
    if (code.startsWith(QLatin1String("22")))
        return DbError(QStringLiteral("数据格式有误，或数值超出范围"));
    if (code.startsWith(QLatin1String("42")))
        return DbError(DbError::Kind::Syntax, QStringLiteral("查询语句有误"));
    if (code.startsWith(QLatin1String("53")))
        return DbError(QStringLiteral("数据库服务器资源不足，请稍后再试"));
    // Anything unmatched shows its SQLSTATE, or "unknown" when the server gave none.
    return DbError(QStringLiteral("数据库服务器操作出错（%1）").arg(code.isEmpty() ? QStringLiteral("未知错误") : code));
}

// Why a connection could not be made, in words that name the server.
DbError connectError(const ServerAddress& a, PGconn* c)
{
    const QString text = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    qCDebug(lcEngine) << "server connection failed" << text;
    const QString where = a.describe();
    // The password case is checked first; the checks after it match English and Chinese server
    // messages, so their order decides which kind wins.
    if (PQconnectionNeedsPassword(c))
        return DbError(DbError::Kind::Password,
                       QStringLiteral("数据库服务器 %1 要求输入用户 %2 的密码").arg(where, a.user));
    if (text.contains(QLatin1String("password authentication failed")) || text.contains(QLatin1String("口令认证失败"))
        || text.contains(QLatin1String("密码认证失败")))
        return DbError(DbError::Kind::Password,
                       QStringLiteral("数据库服务器 %1 拒绝了用户 %2 的密码，请检查密码").arg(where, a.user));
    static const QRegularExpression noDatabase(QStringLiteral("database \"[^\"]*\" does not exist|数据库 \"[^\"]*\" 不存在"));
    if (noDatabase.match(text).hasMatch())
        return DbError(DbError::Kind::NoDatabase,
                       QStringLiteral("数据库服务器 %1 上没有名为 %2 的数据库").arg(where, a.database));
    static const QRegularExpression noRole(QStringLiteral("role \"[^\"]*\" does not exist|角色 \"[^\"]*\" 不存在"));
    if (noRole.match(text).hasMatch())
        return DbError(DbError::Kind::NoDatabase,
                       QStringLiteral("数据库服务器 %1 上没有名为 %2 的用户").arg(where, a.user));
    if (text.contains(QLatin1String("pg_hba.conf")))
        return DbError(QStringLiteral("数据库服务器 %1 不接受本机的连接，请在服务器上允许本机所在的网络（pg_hba.conf）").arg(where));
    if (text.contains(QLatin1String("SSL")))
        return DbError(DbError::Kind::Unreachable,
                       QStringLiteral("无法与数据库服务器 %1 建立加密连接，请检查服务器的加密设置").arg(where));
    return DbError(DbError::Kind::Unreachable,
                   QStringLiteral("无法连接到数据库服务器 %1，请检查服务器是否已经启动、地址和端口是否正确、网络是否通畅")
                       .arg(where));
}

// Each default is added only when `other` does not already contain `key=`, a plain substring test,
// so a value set in the configuration wins.
QString withDefaults(const ServerAddress& a, const QString& password)
{
    QString info = a.conninfo(password);
    const QString other = a.other;
    auto add = [&](const char* key, const char* value) {
        if (!other.contains(QLatin1String(key) + QLatin1Char('=')))
            info += QStringLiteral(" %1=%2").arg(QLatin1String(key), QLatin1String(value));
    };
    add("connect_timeout", "5");
    add("fallback_application_name", "velbrisk");
    add("client_encoding", "UTF8");
    // A computer or cable that is gone is noticed within half a minute.
    add("keepalives", "1");
    add("keepalives_idle", "10");
    add("keepalives_interval", "5");
    add("keepalives_count", "3");
    // Given in milliseconds: unacknowledged data fails the connection after 20 seconds.
    add("tcp_user_timeout", "20000");
    return info;
}

PGconn* connectOne(const ServerAddress& a, const QString& password)
{
    const QByteArray info = withDefaults(a, password).toUtf8();
    PGconn* c = PQconnectdb(info.constData());
    if (!c)
        throw DbError(DbError::Kind::Unreachable, QStringLiteral("内存不足，无法连接数据库服务器"));
    if (PQstatus(c) != CONNECTION_OK) {
        DbError e = connectError(a, c);
        // Another language's words: the server may still be there while the
        // database is missing, as a connection to its own database shows.
        if (e.kind() == DbError::Kind::Unreachable && a.database != QLatin1String("postgres")) {
            // Tries the built-in "postgres" database; when that connects, the server is up and the
            // failure is reported as the database missing or not allowed to the user.
            ServerAddress probe = a;
            probe.database = QStringLiteral("postgres");
            const QByteArray pinfo = withDefaults(probe, password).toUtf8();
            PGconn* p = PQconnectdb(pinfo.constData());
            const bool serverThere = p && PQstatus(p) == CONNECTION_OK;
            PQfinish(p);
            if (serverThere)
                e = DbError(DbError::Kind::NoDatabase,
                            QStringLiteral("数据库服务器 %1 上没有名为 %2 的数据库，或用户 %3 无权使用它")
                                .arg(a.describe(), a.database, a.user));
        }
        PQfinish(c);
        throw e;
    }
    // The server's notices ("already exists, skipping") are no news to anyone.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    // `PQserverVersion` gives major times 10000, so any server older than release 12 is refused.
    if (PQserverVersion(c) < 120000) {
        PQfinish(c);
        throw DbError(QStringLiteral("数据库服务器 %1 的版本太旧，需要 PostgreSQL 12 或更新的版本").arg(a.describe()));
    }
    // Dates travel as 'YYYY-MM-DD HH:MM:SS', numbers in their shortest exact
    // form, texts as typed (a backslash is a backslash).
    PGresult* r = PQexec(c,
                         "SET DateStyle = 'ISO, YMD'; SET standard_conforming_strings = on; "
                         "SET extra_float_digits = 1; SET TimeZone = 'UTC'; SET IntervalStyle = 'postgres'");
    // With several commands `PQexec` returns the last result or the one that failed, so one status
    // check covers all five settings.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) {
        DbError e = connectError(a, c);
        PQfinish(c);
        throw e;
    }
    return c;
}

// Does nothing while the link is whole. Otherwise it closes both connections, resets every piece
// of per-connection state and raises `generation` and `readerEpoch`, so statements and cursors of
// the old sessions see they are stale. If connecting throws, `main` stays null and the next call
// tries again.
void ensureLive(ServerLink& l)
{
    if (!l.broken && l.main)
        return;
    if (l.main)
        PQfinish(l.main);
    if (l.reader)
        PQfinish(l.reader);
    l.main = nullptr;
    l.reader = nullptr;
    ++l.generation;
    ++l.readerEpoch;
    l.prepared.clear();
    l.inTransaction = false;
    l.readerInTransaction = false;
    l.snapshot = false;
    l.readerCursors = 0;
    l.readerPending.clear();
    l.lockTimeoutSent = -1;
    l.main = connectOne(l.address, l.password);
    l.broken = false;
}

// The reading session is made lazily, after the writing one is live; failing to make it marks the
// link broken, so the next call rebuilds both.
PGconn* readerOf(ServerLink& l)
{
    ensureLive(l);
    if (!l.reader) {
        try {
            l.reader = connectOne(l.address, l.password);
        } catch (const DbError&) {
            l.broken = true;
            throw;
        }
    }
    return l.reader;
}

// An empty statement counts as success.
bool okStatus(const PGresult* r)
{
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK || s == PGRES_EMPTY_QUERY;
}

using ResultPtr = std::unique_ptr<PGresult, void (*)(PGresult*)>;

ResultPtr noResult() { return ResultPtr(nullptr, PQclear); }

// Sends a command and waits for all its results; gives back the last one, or
// the first that failed. While waiting on the writing session the wait hook
// hears how long it takes (another desk's lock), from half a second on.
ResultPtr run(ServerLink& l, PGconn* c, bool tellWaits, const std::function<int(PGconn*)>& send)
{
    if (!send(c)) {
        l.broken = true;
        qCDebug(lcEngine) << "server send failed" << PQerrorMessage(c);
        throw DbError(DbError::Kind::ConnectionLost, lostMessage(l));
    }
    ResultPtr last = noResult();
    ResultPtr failed = noResult();
    if (tellWaits)
        l.wait.clock.invalidate();
    // Reads until libpq has no more results. While the server is busy it polls the socket for up
    // to 50 ms at a time, so a waiting write hears about it about twenty times a second.
    for (;;) {
        if (PQconsumeInput(c) == 0) {
            l.broken = true;
            if (tellWaits)
                l.wait.end();
            throw DbError(DbError::Kind::ConnectionLost, lostMessage(l));
        }
        if (PQisBusy(c)) {
            pollfd p{PQsocket(c), POLLIN, 0};
            ::poll(&p, 1, 50);
            if (tellWaits)
                l.wait.keepWaiting();  // the server's lock_timeout ends the wait
            continue;
        }
        PGresult* r = PQgetResult(c);
        if (!r)
            break;
        // The first failure is kept and every later result is still read off, since libpq takes no
        // new command until all results are gone.
        if (!okStatus(r) && !failed)
            failed.reset(r);
        else
            last.reset(r);
    }
    if (tellWaits)
        l.wait.end();
    if (failed)
        throw statementError(l, c, failed.get());
    // The connection may drop after its last result was read; that is reported as lost too.
    if (PQstatus(c) == CONNECTION_BAD) {
        l.broken = true;
        throw DbError(DbError::Kind::ConnectionLost, lostMessage(l));
    }
    return last;
}

ResultPtr runText(ServerLink& l, PGconn* c, bool tellWaits, const QByteArray& sql)
{
    // `PQsendQuery` takes several statements joined by semicolons, which the cursors and
    // transactions here send in one round trip.
    return run(l, c, tellWaits, [&](PGconn* conn) { return PQsendQuery(conn, sql.constData()); });
}

// The writing session, its lock timeout following the connection's.
PGconn* writer(ServerLink& l)
{
    ensureLive(l);
    // The lock timeout is sent again whenever the wait's timeout changes; it is at least 1 ms,
    // since a PostgreSQL lock_timeout of 0 turns the timeout off.
    if (l.lockTimeoutSent != l.wait.timeoutMs) {
        runText(l, l.main, false, QStringLiteral("SET lock_timeout = %1").arg(std::max(1, l.wait.timeoutMs)).toUtf8());
        l.lockTimeoutSent = l.wait.timeoutMs;
    }
    return l.main;
}

// Runs a command on the reading session (what it still has to close first);
// a failure there ends its transaction, and with it the other lists' reads,
// which then read again.
ResultPtr readerRun(ServerLink& l, const QByteArray& command)
{
    // Pending `CLOSE` and `COMMIT` text goes in front of the command, in the same round trip; it
    // is cleared before sending, so it is not sent twice even when the command fails.
    PGconn* c = readerOf(l);
    const QByteArray sql = l.readerPending + command;
    l.readerPending.clear();
    try {
        return runText(l, c, false, sql);
    } catch (const DbError& e) {
        // A failed statement aborts the reading transaction: it is rolled back and `readerEpoch`
        // raised, so every open reader cursor turns stale and its list reads again. A lost
        // connection is left for `ensureLive`.
        if (e.kind() != DbError::Kind::ConnectionLost) {
            PQclear(PQexec(c, "ROLLBACK"));
            l.readerInTransaction = false;
            l.snapshot = false;
            l.readerCursors = 0;
            ++l.readerEpoch;
        }
        throw;
    }
}

std::optional<QByteArray> toParam(const QVariant& v)
{
    // Values the layer binds as null go to the server as SQL NULL, with no text.
    if (boundAsNull(v))
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QByteArray(v.toBool() ? "1" : "0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QByteArray("NaN");
        if (std::isinf(d))
            return QByteArray(d > 0 ? "Infinity" : "-Infinity");
        // Seventeen significant digits give back the same double when the server reads them.
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QDateTime:
        return toStoredDate(v.toDateTime()).toUtf8();
    case QMetaType::QDate:
        return toStoredDate(v.toDate()).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

FieldType typeOf(Oid oid)
{
    switch (oid) {
    case kBool:
        return FieldType::YesNo;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return FieldType::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return FieldType::Number;
    case kTimestamp:
    case kTimestampTz:
    case kDate:
        return FieldType::DateTime;
    default:
        return FieldType::Text;
    }
}

// A value of a result as the layer keeps it: numbers as numbers (a yes/no as
// 0 or 1), times as text of whole seconds as the data file keeps them.
// Numbers come as the server wrote them, read by whoever needs the value.
struct ServerCell {
    enum class Kind { Null, YesNo, IntegerDigits, RealDigits, Text, Day } kind = Kind::Null;
    const char* text = nullptr;
    int bytes = 0;
};

ServerCell cellOf(const PGresult* r, int row, int col)
{
    ServerCell c;
    if (PQgetisnull(r, row, col))
        return c;
    c.text = PQgetvalue(r, row, col);
    c.bytes = PQgetlength(r, row, col);
    switch (PQftype(r, col)) {
    case kBool:
        c.kind = ServerCell::Kind::YesNo;
        break;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        c.kind = ServerCell::Kind::IntegerDigits;
        break;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        c.kind = ServerCell::Kind::RealDigits;  // "NaN" and "Infinity" too
        break;
    case kTimestamp:
    case kTimestampTz:
        c.kind = ServerCell::Kind::Text;
        // Timestamps keep their first 19 characters, the whole-second ISO form the connection's
        // DateStyle gives, dropping fractions and zone.
        c.bytes = std::min(c.bytes, 19);  // whole seconds
        break;
    case kDate:
        c.kind = ServerCell::Kind::Day;
        break;
    default:
        c.kind = ServerCell::Kind::Text;
        break;
    }
    return c;
}

QString dayText(const ServerCell& c)
{
    // A date gets a midnight time, so it reads like a timestamp cut to whole seconds.
    return QString::fromLatin1(c.text, c.bytes) + QStringLiteral(" 00:00:00");
}

qlonglong yesNo(const ServerCell& c)
{
    // libpq's text form of a boolean is "t" or "f".
    return c.text[0] == 't' ? 1 : 0;
}

QVariant valueOf(const PGresult* r, int row, int col)
{
    const ServerCell c = cellOf(r, row, col);
    switch (c.kind) {
    case ServerCell::Kind::YesNo:
        return QVariant(yesNo(c));
    case ServerCell::Kind::IntegerDigits:
        return QVariant(RowStore::integerFromDigits(c.text, c.bytes));
    case ServerCell::Kind::RealDigits:
        return QVariant(RowStore::realFromDigits(c.text, c.bytes));
    case ServerCell::Kind::Text:
        return QVariant(QString::fromUtf8(c.text, c.bytes));
    case ServerCell::Kind::Day:
        return QVariant(dayText(c));
    case ServerCell::Kind::Null:
        break;
    }
    return QVariant();
}

void readRowOf(const PGresult* r, int row, RowStore& out)
{
    // Reads exactly `out.columns()` columns of the row, so the store must be set to the result's
    // column count first.
    for (int col = 0; col < out.columns(); ++col) {
        const ServerCell c = cellOf(r, row, col);
        switch (c.kind) {
        case ServerCell::Kind::YesNo:
            out.addInteger(yesNo(c));
            break;
        case ServerCell::Kind::IntegerDigits:
            out.addIntegerDigits(c.text, c.bytes);
            break;
        case ServerCell::Kind::RealDigits:
            out.addRealDigits(c.text, c.bytes);
            break;
        case ServerCell::Kind::Text:
            out.addText(c.text, c.bytes);
            break;
        case ServerCell::Kind::Day:
            // A day becomes a QString and is stored through `addValue` as text.
            out.addValue(dayText(c));
            break;
        case ServerCell::Kind::Null:
            out.addNull();
            break;
        }
    }
}

bool startsWithWord(const QString& sql, const char* word)
{
    const QString t = sql.trimmed();
    const QLatin1String w(word);
    // Matches the whole word only: "SELECTED" does not start with the word SELECT, since the next
    // character must not be a letter or digit.
    return t.startsWith(w, Qt::CaseInsensitive) && (t.size() == w.size() || !t[w.size()].isLetterOrNumber());
}

// A statement of the writing session: with bound values it is prepared once
// per connection and run by name; without, it is sent as it is.
class ServerStatement final : public StatementImpl {
public:
    ServerStatement(std::shared_ptr<ServerLink> link, const QString& sql) : m_link(std::move(link)), m_source(sql)
    {
        int count = 0;
        // `?` and `?N` placeholders become `$N`, and the parameter list is sized to the highest
        // number found.
        m_sql = serverPlaceholders(sql, &count).toUtf8();
        m_params.resize(size_t(count));
    }
    ~ServerStatement() override = default;

    // Only SELECT and WITH count as reading; any other statement reports its waits.
    bool reads() const { return startsWithWord(m_source, "SELECT") || startsWithWord(m_source, "WITH"); }

    // The statement runs on the first step; the row starts at -1, so the first step gives row 0.
    bool step() override
    {
        if (!m_result)
            execute();
        return ++m_row < PQntuples(m_result.get());
    }
    // Drops the result and the bound values, so the next step runs the statement again with fresh
    // values.
    void reset() override
    {
        m_result.reset();
        m_row = -1;
        for (auto& p : m_params)
            p.reset();
    }
    void bind(int index, const QVariant& value) override
    {
        // Indexes start at 1, as the placeholders do.
        if (index < 1 || index > int(m_params.size()))
            throw DbError(QStringLiteral("SQL语句没有第 %1 个参数").arg(index));
        m_params[size_t(index - 1)] = toParam(value);
    }
    int columnCount() override { return PQnfields(result()); }
    QString columnName(int i) override { return QString::fromUtf8(PQfname(result(), i)); }
    FieldType columnType(int i) override { return typeOf(PQftype(result(), i)); }
    QVariant column(int i) const override { return valueOf(m_result.get(), m_row, i); }
    void readRow(RowStore& out) const override { readRowOf(m_result.get(), m_row, out); }
    // `PQcmdTuples` gives the count for INSERT, UPDATE, DELETE and the like, and an empty text
    // otherwise, which reads as 0.
    int changes() const override
    {
        const char* n = m_result ? PQcmdTuples(m_result.get()) : "";
        return *n ? std::atoi(n) : 0;
    }

private:
    const PGresult* result()
    {
        if (!m_result)
            execute();
        return m_result.get();
    }
    void execute()
    {
        ServerLink& l = *m_link;
        PGconn* c = writer(l);
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const auto& p : m_params) {
            values.push_back(p ? p->constData() : nullptr);
            lengths.push_back(p ? int(p->size()) : 0);
        }
        const int n = int(m_params.size());
        const bool tellWaits = !reads();
        // Without parameters it still goes through `PQsendQueryParams`, which takes a single
        // statement only.
        if (n == 0) {
            m_result = run(l, c, tellWaits, [&](PGconn* conn) {
                return PQsendQueryParams(conn, m_sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            });
        } else {
            // The name is prepared before the run; if preparing fails, the statement does not run.
            const std::string& name = preparedName(l, c);
            m_result = run(l, c, tellWaits, [&](PGconn* conn) {
                return PQsendQueryPrepared(conn, name.c_str(), n, values.data(), lengths.data(), nullptr, 0);
            });
        }
        if (!m_result)
            throw DbError(QStringLiteral("数据库服务器没有返回结果"));
        m_row = -1;
    }
    // The converted SQL text is the key, so statements of the same text share one prepared
    // statement on the server. Names are "vs" plus a counter the link shares with cursor names, so
    // a name is not reused on a connection.
    const std::string& preparedName(ServerLink& l, PGconn* c)
    {
        const std::string key = m_sql.toStdString();
        if (auto it = l.prepared.find(key); it != l.prepared.end())
            return it->second;
        if (l.prepared.size() >= kMaxPrepared) {
            runText(l, c, false, "DEALLOCATE ALL");
            l.prepared.clear();
        }
        const std::string name = "vs" + std::to_string(++l.nextName);
        run(l, c, false, [&](PGconn* conn) {
            return PQsendPrepare(conn, name.c_str(), m_sql.constData(), int(m_params.size()), nullptr);
        });
        return l.prepared.emplace(key, name).first->second;
    }

    std::shared_ptr<ServerLink> m_link;
    QString m_source;
    QByteArray m_sql;
    std::vector<std::optional<QByteArray>> m_params;
    ResultPtr m_result = noResult();
    int m_row = -1;
};

// A list's rows through a cursor, a batch at a time.
class ServerCursor final : public StatementImpl {
public:
    // A cursor on the writing session lives inside its transaction and closes with it. Otherwise
    // it joins the reading session's shared read-only transaction, which `BEGIN` opens only when
    // none is open.
    ServerCursor(std::shared_ptr<ServerLink> link, const QString& sql, bool onWriter)
        : m_link(std::move(link)), m_onWriter(onWriter)
    {
        ServerLink& l = *m_link;
        m_name = "vc" + QByteArray::number(++l.nextName);
        // `DECLARE` and the first `FETCH` of 16 rows go in one round trip, and the result kept is
        // the fetch's.
        const QByteArray declare = "DECLARE " + m_name + " NO SCROLL CURSOR FOR " + sql.toUtf8() + "; FETCH "
                                   + QByteArray::number(kFirstBatch) + " FROM " + m_name;
        if (m_onWriter) {
            m_generation = l.generation;
            m_result = runText(l, writer(l), false, declare);
        } else {
            readerOf(l);
            m_generation = l.generation;
            const QByteArray begin = l.readerInTransaction ? QByteArray() : QByteArray("BEGIN READ ONLY; ");
            m_result = readerRun(l, begin + declare);
            l.readerInTransaction = true;
            ++l.readerCursors;
            m_epoch = l.readerEpoch;
        }
        m_open = true;
        // A full first batch means more rows may follow; a shorter one means the list is read out,
        // and the cursor closes at once.
        m_full = PQntuples(m_result.get()) == kFirstBatch;
        m_columns = PQnfields(m_result.get());
        for (int i = 0; i < m_columns; ++i) {
            m_names << QString::fromUtf8(PQfname(m_result.get(), i));
            m_types.push_back(typeOf(PQftype(m_result.get(), i)));
        }
        if (!m_full)
            finish();
    }
    ~ServerCursor() override { finish(); }

    bool step() override
    {
        // A stale cursor throws Aborted, so the caller reads the list again.
        if (stale())
            throw DbError(DbError::Kind::Aborted, QStringLiteral("读取被中断，需要重新读取"));
        if (++m_row < PQntuples(m_result.get()))
            return true;
        if (!m_full)
            return false;
        // The batch grows 16, 512, 2048, 8192 and then stays at 8192: below 512 it jumps to 512,
        // after that it grows fourfold up to the cap.
        m_batch = m_batch < kNextBatch ? kNextBatch : std::min(m_batch * 4, kLargestBatch);
        const QByteArray fetch = "FETCH " + QByteArray::number(m_batch) + " FROM " + m_name;
        ServerLink& l = *m_link;
        m_result = m_onWriter ? runText(l, writer(l), false, fetch) : readerRun(l, fetch);
        m_row = 0;
        // A short batch is the last, so the cursor closes; it may even be empty, and then the step
        // returns false.
        m_full = PQntuples(m_result.get()) == m_batch;
        if (!m_full)
            finish();
        return m_row < PQntuples(m_result.get());
    }
    void reset() override { finish(); }
    void bind(int, const QVariant&) override { throw DbError(QStringLiteral("列表的查询不能带参数")); }
    int columnCount() override { return m_columns; }
    QString columnName(int i) override { return m_names.value(i); }
    FieldType columnType(int i) override { return m_types.at(size_t(i)); }
    QVariant column(int i) const override { return valueOf(m_result.get(), m_row, i); }
    void readRow(RowStore& out) const override { readRowOf(m_result.get(), m_row, out); }
    int changes() const override { return 0; }
    bool boundToTransaction() const override { return m_onWriter; }

private:
    // Stale after a new connection, or for a reader cursor after its reading transaction was lost.
    bool stale() const
    {
        const ServerLink& l = *m_link;
        return l.generation != m_generation || (!m_onWriter && l.readerEpoch != m_epoch);
    }
    // Closes the cursor with the reader's next command; the last one ends the
    // reading transaction (unless a snapshot is being read).
    void finish()
    {
        if (!m_open)
            return;
        m_open = false;
        ServerLink& l = *m_link;
        // A writer cursor ends with its transaction, and a stale one is gone on the server
        // already, so neither is closed here.
        if (m_onWriter || stale())
            return;  // ends with its transaction, or is gone already
        // The close is queued for the reader's next command or `endIdleReads`, not sent now, which
        // saves a round trip.
        l.readerPending += "CLOSE " + m_name + "; ";
        if (--l.readerCursors == 0 && !l.snapshot) {
            l.readerPending += "COMMIT; ";
            l.readerInTransaction = false;
        }
    }

    std::shared_ptr<ServerLink> m_link;
    bool m_onWriter;
    QByteArray m_name;
    quint64 m_generation = 0;
    quint64 m_epoch = 0;
    ResultPtr m_result = noResult();
    int m_row = -1;
    bool m_full = false;
    bool m_open = false;
    int m_batch = kFirstBatch;
    int m_columns = 0;
    QStringList m_names;
    std::vector<FieldType> m_types;
};

}  // namespace

// Turns `?` and `?N` placeholders outside quotes into `$N` and reports the highest number. For
// example `a = ? AND b = ?` gives `$1` and `$2` with count 2. `?3 = ?` gives `$3 = $1` with count
// 3, since plain `?` counts on its own. Text in single or double quotes is copied as it is, up to
// its closing quote or the end.
QString serverPlaceholders(const QString& sql, int* count)
{
    QString out;
    out.reserve(sql.size() + 8);
    int sequence = 0;
    int highest = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            out += c;
            for (++i; i < n; ++i) {
                out += sql[i];
                if (sql[i] == c)
                    break;
            }
            continue;
        }
        if (c != QLatin1Char('?')) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && sql[j].isDigit())
            ++j;
        const int number = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : ++sequence;
        highest = std::max(highest, number);
        out += QLatin1Char('$') + QString::number(number);
        i = j - 1;
    }
    if (count)
        *count = highest;
    return out;
}

// The writing session connects at once, so an unreachable or wrong address fails here; the reading
// session waits for the first list.
ServerSession::ServerSession(const ServerAddress& address, const QString& password, WaitState& wait)
    : m_link(std::make_shared<ServerLink>(address, password, wait))
{
    m_link->main = connectOne(address, password);
}

ServerSession::~ServerSession() = default;

PGconn* ServerSession::handle() { return writer(*m_link); }

QString ServerSession::describe() const { return m_link->where(); }

// Lower-cased names of the tables in the current schema, read on the writing session.
QStringList ServerSession::tableNames()
{
    QStringList names;
    ResultPtr r = runText(*m_link, writer(*m_link), false,
                          "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()");
    for (int i = 0; i < PQntuples(r.get()); ++i)
        names << QString::fromUtf8(PQgetvalue(r.get(), i, 0)).toLower();
    return names;
}

std::unique_ptr<StatementImpl> ServerSession::prepare(const QString& sql)
{
    return std::make_unique<ServerStatement>(m_link, sql);
}

std::unique_ptr<StatementImpl> ServerSession::openList(const QString& sql, bool inTransaction)
{
    // Only SELECT opens a list; a WITH query is refused here.
    if (!startsWithWord(sql, "SELECT"))
        throw DbError(QStringLiteral("只能用查询语句打开数据集"));
    // The connection's own scratch tables live on the writing session.
    for (const QString& own : std::as_const(m_link->ownTables)) {
        static QHash<QString, QRegularExpression> patterns;
        auto it = patterns.find(own);
        if (it == patterns.end())
            it = patterns.insert(own, QRegularExpression(QStringLiteral("\\b%1\\b").arg(own),
                                                         QRegularExpression::CaseInsensitiveOption));
        if (it->match(sql).hasMatch()) {
            if (inTransaction)
                return std::make_unique<ServerCursor>(m_link, sql, true);
            auto st = std::make_unique<ServerStatement>(m_link, sql);
            return st;
        }
    }
    return std::make_unique<ServerCursor>(m_link, sql, inTransaction);
}

void ServerSession::execScript(const QString& sql)
{
    runText(*m_link, writer(*m_link), true, sql.toUtf8());
}

bool ServerSession::readsOnly(StatementImpl& st)
{
    // Anything but a ServerStatement, such as a cursor, counts as reading.
    auto* s = dynamic_cast<ServerStatement*>(&st);
    return !s || s->reads();
}

QString ServerSession::insertSql(const QString& table, const QString& key, const QStringList& columns) const
{
    // `RETURNING` makes the insert give the new key as its one row, which `runInsert` reads.
    return plainInsertSql(table, columns) + QStringLiteral(" RETURNING ") + key;
}

qint64 ServerSession::runInsert(StatementImpl& st)
{
    if (!st.step())
        throw DbError(QStringLiteral("新增的记录没有得到编号"));
    return st.column(0).toLongLong();
}

namespace {

// A value in the text form of COPY: \N for none, and the separators escaped.
void appendCopyValue(QByteArray& line, const QVariant& v)
{
    // COPY's text form: `\N` for null, and backslash, tab, newline and carriage return escaped, so
    // a value cannot split a field or a line.
    const std::optional<QByteArray> text = toParam(v);
    if (!text) {
        line += "\\N";
        return;
    }
    for (const char c : *text) {
        switch (c) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c; break;
        }
    }
}

}  // namespace

void ServerSession::insertRows(const QString& table, const QStringList& columns, const RowSource& next)
{
    ServerLink& l = *m_link;
    PGconn* c = writer(l);
    const QByteArray start = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))).toUtf8();
    // COPY starts with `PQexec`; any status but COPY_IN is reported as a failed statement.
    ResultPtr r(PQexec(c, start.constData()), PQclear);
    if (PQresultStatus(r.get()) != PGRES_COPY_IN)
        throw statementError(l, c, r.get());
    QByteArray chunk;
    std::vector<QVariant> values;
    auto send = [&] {
        if (!chunk.isEmpty() && PQputCopyData(c, chunk.constData(), int(chunk.size())) != 1) {
            l.broken = true;
            throw DbError(DbError::Kind::ConnectionLost, lostMessage(l));
        }
        chunk.clear();
    };
    try {
        while (next(values)) {
            for (size_t i = 0; i < values.size(); ++i) {
                if (i)
                    chunk += '\t';
                appendCopyValue(chunk, values[i]);
            }
            chunk += '\n';
            // Rows are sent in chunks of a little over 64 KiB rather than one call per row.
            if (chunk.size() > 1 << 16)
                send();
        }
        send();
    } catch (...) {
        PQputCopyEnd(c, "cancelled");
        while (PGresult* rest = PQgetResult(c))
            PQclear(rest);
        throw;
    }
    if (PQputCopyEnd(c, nullptr) != 1) {
        l.broken = true;
        throw DbError(DbError::Kind::ConnectionLost, lostMessage(l));
    }
    ResultPtr failed = noResult();
    // The server checks the rows after the copy ends; the first failure, such as a constraint
    // broken, is reported.
    while (PGresult* done = PQgetResult(c)) {
        if (!okStatus(done) && !failed)
            failed.reset(done);
        else
            PQclear(done);
    }
    if (failed)
        throw statementError(l, c, failed.get());
}

void ServerSession::begin()
{
    ServerLink& l = *m_link;
    PGconn* c = writer(l);
    try {
        // `BEGIN` and the advisory transaction lock go in one round trip and report their waits.
        // Every write transaction takes the same lock first, so writes from all workstations run
        // one at a time, and the lock is freed at commit or rollback. When taking it fails, for
        // example on the lock timeout, the transaction is rolled back so the session is not left
        // in an aborted one.
        runText(l, c, true,
                QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1)").arg(kWriteLock).toUtf8());
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::ConnectionLost)
            PQclear(PQexec(c, "ROLLBACK"));
        throw;
    }
    l.inTransaction = true;
}

void ServerSession::commit()
{
    ServerLink& l = *m_link;
    if (l.broken)
        throw DbError(DbError::Kind::ConnectionLost, lostMessage(l));
    // The flag is cleared before `COMMIT`, so a failing commit leaves no transaction marked open;
    // a connection lost during `COMMIT` leaves the outcome unknown, hence its own message.
    l.inTransaction = false;
    try {
        runText(l, l.main, false, "COMMIT");
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::ConnectionLost)
            throw DbError(DbError::Kind::ConnectionLost,
                          QStringLiteral("保存时与数据库服务器 %1 的连接中断了，无法确定本次操作是否已经保存，请重新打开查看。")
                              .arg(l.where()));
        throw;
    }
}

void ServerSession::rollback()
{
    ServerLink& l = *m_link;
    l.inTransaction = false;
    // On a broken link there is nothing to roll back, since the transaction ended with the
    // connection; failures of `ROLLBACK` are ignored.
    if (l.broken || !l.main)
        return;
    try {
        runText(l, l.main, false, "ROLLBACK");
    } catch (const DbError&) {
    }
}

void ServerSession::savepoint(int n)
{
    // Savepoints are named `sp` plus their number, for `release` and `rollbackTo` to name again.
    runText(*m_link, writer(*m_link), false, QStringLiteral("SAVEPOINT sp%1").arg(n).toUtf8());
}

void ServerSession::release(int n)
{
    runText(*m_link, writer(*m_link), false, QStringLiteral("RELEASE SAVEPOINT sp%1").arg(n).toUtf8());
}

void ServerSession::rollbackTo(int n)
{
    ServerLink& l = *m_link;
    if (l.broken || !l.main)
        return;
    try {
        // Goes back to the savepoint and releases it in one round trip; failures are ignored, as
        // in `rollback`.
        runText(l, l.main, false, QStringLiteral("ROLLBACK TO SAVEPOINT sp%1; RELEASE SAVEPOINT sp%1").arg(n).toUtf8());
    } catch (const DbError&) {
    }
}

QString ServerSession::resumeSql(const QString& sql, int offset) const
{
    // Wraps the query to skip the rows already read: an offset of 500 starts at the 501st row.
    return QStringLiteral("SELECT * FROM (%1) AS resumed OFFSET %2").arg(sql).arg(offset);
}

// Lower case, as `openList` compares them.
void ServerSession::noteOwnTable(const QString& table) { m_link->ownTables.insert(table.toLower()); }

void ServerSession::endIdleReads()
{
    ServerLink& l = *m_link;
    // Only an idle reading session is touched: no open cursor, no snapshot.
    if (l.broken || !l.reader || l.readerCursors > 0 || l.snapshot)
        return;
    QByteArray sql = l.readerPending;
    // Queued closes and the `COMMIT` of the reading transaction go in one round trip; a failure
    // raises `readerEpoch`, so no cursor of that transaction can be read on.
    if (l.readerInTransaction) {
        sql += "COMMIT";
        l.readerInTransaction = false;
    }
    if (sql.isEmpty())
        return;
    l.readerPending.clear();
    try {
        runText(l, l.reader, false, sql);
    } catch (const DbError&) {
        ++l.readerEpoch;
    }
}

void ServerSession::beginSnapshot()
{
    ServerLink& l = *m_link;
    readerOf(l);
    QByteArray sql;
    // An idle reading transaction is committed first; one with cursors still open cannot become
    // the snapshot, so the call is refused.
    if (l.readerInTransaction && l.readerCursors == 0) {
        sql = "COMMIT; ";
        l.readerInTransaction = false;
    }
    if (l.readerInTransaction)
        throw DbError(QStringLiteral("还有列表正在读取，无法开始一致的复制"));
    // REPEATABLE READ makes every list read until `endSnapshot` see the data as it was at the
    // transaction's first query.
    readerRun(l, sql + "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    l.readerInTransaction = true;
    l.snapshot = true;
}

void ServerSession::endSnapshot()
{
    ServerLink& l = *m_link;
    if (!l.snapshot)
        return;
    l.snapshot = false;
    // With cursors still open the commit is left to the last cursor's close, which sees `snapshot`
    // cleared; failures of the commit are ignored.
    if (l.readerCursors == 0 && l.readerInTransaction) {
        l.readerInTransaction = false;
        try {
            readerRun(l, "COMMIT");
        } catch (const DbError&) {
        }
    }
}

}  // namespace velbrisk
