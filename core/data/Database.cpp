/*
 * A Connection holds one open Session, either a FileSession on a data file or a ServerSession on a
 * database server. It also holds a cache of prepared statements, the nesting depth of transactions
 * and the Queries registered with it. Every open closes first, then sets the engine kind, a fresh
 * statement cache and the path together, so fileSession() and serverSession() can cast by kind.
 * exec() translates Jet SQL for the engine, reuses a cached statement and brackets writes with
 * beforeWrite and WriteScope. begin, commit and rollback nest through numbered savepoints, and a
 * Transaction rolls back whatever it did not commit.
 */
#include "core/data/Database.h"

#include "core/data/FileEngine.h"
#include "core/data/JetSql.h"
#include "core/data/MoneyTotals.h"
#include "core/data/Query.h"
#include "core/data/Schema.h"
#include "core/data/ServerEngine.h"

#include <QFile>
#include <QFileInfo>

namespace velbrisk {

Q_LOGGING_CATEGORY(lcEngine, "velbrisk.engine", QtWarningMsg)

// ---------------------------------------------------------------- Statement

Statement::~Statement() { release(); }

// The engine statement is reset before it goes back to the cache, so its next user starts clean.
// When the cache is gone or no longer live because the connection closed or reopened, the
// statement is simply destroyed.
void Statement::release()
{
    if (!m_impl)
        return;
    StatementCache* cache = m_cache.get();
    if (cache && cache->live) {
        m_impl->reset();  // also lets go of any read it held
        cache->keep(std::move(m_key), std::move(m_impl));
    }
    m_impl.reset();
}

std::unique_ptr<StatementImpl> StatementCache::take(const std::string& text)
{
    // Taking an entry removes it from both the list and the index, so one cached statement is
    // never handed to two users; nullptr means the caller prepares a new one.
    const auto it = m_index.find(text);
    if (it == m_index.end())
        return nullptr;
    std::unique_ptr<StatementImpl> st = std::move(it->second->second);
    m_recent.erase(it->second);
    m_index.erase(it);
    return st;
}

void StatementCache::keep(std::string text, std::unique_ptr<StatementImpl> st)
{
    if (m_index.contains(text))
        return;  // the same text was in use twice at once: one is enough
    // The front of m_recent is the statement kept most recently and the back the oldest. The
    // oldest goes first when the idle limit is reached, so the cache never holds more than
    // kMaxIdle statements.
    if (m_index.size() >= kMaxIdle) {
        m_index.erase(m_recent.back().first);
        m_recent.pop_back();
    }
    m_recent.emplace_front(std::move(text), std::move(st));
    m_index.emplace(m_recent.front().first, m_recent.begin());
}

void StatementCache::clear()
{
    m_index.clear();
    m_recent.clear();
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // The statement held before is first handed back to its cache.
        release();
        m_impl = std::move(other.m_impl);
        m_cache = std::move(other.m_cache);
        m_key = std::move(other.m_key);
    }
    return *this;
}

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;

Connection::~Connection() { close(); }

namespace {

// A file or folder the person has marked read-only (no write permission bit
// at all), or one this process may not write.
bool readOnlyEntry(const QFileInfo& fi)
{
    // The mode bits, not the current user's access: the administrator may write
    // anything, yet a file marked read-only is meant to stay as it is.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !fi.isWritable() || !(fi.permissions() & anyWrite);
}

FileSession::Journal fileJournal(Connection::Journal j)
{
    switch (j) {
    case Connection::Journal::WriteAhead:
        return FileSession::Journal::WriteAhead;
    case Connection::Journal::Rollback:
        return FileSession::Journal::Rollback;
    default:
        // Any other choice maps to FileSession's Auto journal.
        return FileSession::Journal::Auto;
    }
}

}  // namespace

bool Connection::onNetworkFileSystem(const QString& path) { return FileSession::onNetworkFileSystem(path); }

Session& Connection::session() const
{
    // Every engine operation goes through here, so using a closed connection throws DbError
    // instead of touching a null session.
    if (!m_session)
        throw DbError(QStringLiteral("数据库尚未打开"));
    return *m_session;
}

FileSession* Connection::fileSession() const
{
    return m_kind == EngineKind::File ? static_cast<FileSession*>(m_session.get()) : nullptr;
}

ServerSession* Connection::serverSession() const
{
    return m_kind == EngineKind::Server ? static_cast<ServerSession*>(m_session.get()) : nullptr;
}

sqlite3* Connection::fileHandle() const
{
    FileSession* f = fileSession();
    return f ? f->handle() : nullptr;
}

void Connection::open(const QString& path, const QString& password, bool checkTables, bool readOnly, Journal journal)
{
    // Any earlier store is closed before the checks, so a refused open leaves the connection
    // closed.
    close();
    const QFileInfo fi(path);
    if (!fi.isFile())
        throw DbError(DbError::Kind::Missing, QStringLiteral("数据文件不存在：%1").arg(path));
    if (!readOnly) {
        // Refused before the engine touches anything: a read-only file would
        // otherwise open for reading only and fail at the first checkout.
        if (readOnlyEntry(fi))
            throw DbError(DbError::Kind::ReadOnly,
                          QStringLiteral("数据文件是只读的，程序无法在其中保存结帐等记录：%1\n请取消该文件的只读属性后再启动")
                              .arg(path));
        if (readOnlyEntry(QFileInfo(fi.absolutePath())))
            throw DbError(DbError::Kind::ReadOnly,
                          QStringLiteral("数据文件所在的文件夹是只读的，程序无法在其中保存记录：%1\n请取消该文件夹的只读属性后再启动")
                              .arg(fi.absolutePath()));
    }
    auto file = std::make_unique<FileSession>(path, password, readOnly, m_wait);
    FileSession* f = file.get();
    m_session = std::move(file);
    m_kind = EngineKind::File;
    m_statements = std::make_shared<StatementCache>();
    m_path = path;
    m_server = ServerAddress();
    if (checkTables) {
        // Still nothing written: a foreign file is refused as it was found.
        const QString missing = missingTable(*this);
        if (!missing.isEmpty()) {
            close();
            throw DbError(DbError::Kind::Foreign,
                          QStringLiteral("数据库打开失败：该文件不是本软件的数据库（缺少数据表 %1）\n%2")
                              .arg(missing, path));
        }
    }
    if (!readOnly) {
        // The journal mode is set and the schema upgraded only for a writable open, and only after
        // the table check has passed. A failed upgrade or totals step leaves the open standing.
        f->setJournal(fileJournal(journal), path);
        if (checkTables) {
            try {
                upgradeSchema(*this);
            } catch (const DbError&) {
                // Busy with another workstation: the later tables and the
                // indexes come at a later start.
            }
            try {
                ensureMoneyTotals(*this);
            } catch (const DbError&) {
                // Likewise the running totals of the money records.
            }
        }
    }
}

void Connection::create(const QString& path, const QString& password)
{
    close();
    m_session = FileSession::create(path, password, m_wait);
    m_kind = EngineKind::File;
    m_statements = std::make_shared<StatementCache>();
    m_path = path;
    m_server = ServerAddress();
}

void Connection::openServer(const ServerAddress& address, const QString& password, bool checkTables)
{
    close();
    m_session = std::make_unique<ServerSession>(address, password, m_wait);
    m_kind = EngineKind::Server;
    m_statements = std::make_shared<StatementCache>();
    m_server = address;
    // m_path holds the server's description in place of a file path.
    m_path = address.describe();
    if (checkTables)
        checkServerTables();
}

void Connection::checkServerTables()
{
    // Table names are compared in lower case. No table at all means an empty database. None of the
    // schema's tables, among other tables, means a foreign one. When only some are missing, they
    // are listed joined with "、".
    const QStringList present = serverSession()->tableNames();
    if (present.isEmpty())
        throw DbError(DbError::Kind::Empty,
                      QStringLiteral("数据库服务器 %1 上的数据库 %2 是空的，还没有本软件的数据表")
                          .arg(m_server.describe(), m_server.database));
    QStringList missing;
    for (const TableDef& t : schemaTables())
        if (!present.contains(QString::fromLatin1(t.name).toLower()))
            missing << QString::fromLatin1(t.name);
    if (missing.size() == schemaTables().size()) {
        const QString where = m_server.describe();
        close();
        throw DbError(DbError::Kind::Foreign,
                      QStringLiteral("数据库服务器 %1 上的数据库不是本软件的数据库（其中有其他的数据表），请另选一个空的数据库")
                          .arg(where));
    }
    if (!missing.isEmpty()) {
        const QString where = m_server.describe();
        close();
        throw DbError(DbError::Kind::Foreign,
                      QStringLiteral("数据库服务器 %1 上的数据库缺少数据表 %2，请恢复备份或与技术支持联系")
                          .arg(where, missing.join(QStringLiteral("、"))));
    }
    try {
        upgradeSchema(*this);
    } catch (const DbError& e) {
        // Unlike a file open, an upgrade error other than a lock is passed on.
        if (e.kind() != DbError::Kind::Locked)
            throw;
        // Busy with another desk: the upgrade comes at a later start.
    }
    try {
        ensureMoneyTotals(*this);
    } catch (const DbError&) {
    }
}

QString Connection::journalMode()
{
    FileSession* f = fileSession();
    return f ? f->journalMode() : QString();
}

bool Connection::rollbackJournal() const { return m_session && m_session->readersBlockWriters(); }

void Connection::close()
{
    // The lists let go of their reads, so the store is really closed.
    for (Query* q : *m_queries)
        q->park();
    // Cached statements are destroyed and the old cache is marked not live, so Statements still
    // held release their engine statement instead of filling the new cache.
    clearStatementCache();
    m_statements->live = false;  // statements still out are let go when done
    m_statements = std::make_shared<StatementCache>();
    m_session.reset();
    m_kind = EngineKind::File;
    m_depth = 0;
    m_moneyTotals = {};
    m_path.clear();
    m_server = ServerAddress();
}

void Connection::copyInto(Connection& target)
{
    FileSession* from = fileSession();
    FileSession* to = target.fileSession();
    // Copying works only between two file sessions.
    if (!from || !to)
        throw DbError(QStringLiteral("数据库尚未打开"));
    from->copyInto(*to);
}

void Connection::execEngine(const QString& engineSql)
{
    Session& s = session();
    // Engine SQL runs as given, without translation; beforeWrite sees it before the write scope
    // opens.
    beforeWrite(engineSql);
    WriteScope scope(*this);
    s.execScript(engineSql);
}

QString Connection::translate(const QString& jetSql) const
{
    try {
        return translateJet(jetSql, m_kind);
    } catch (const JetSyntaxError& e) {
        throw DbError(DbError::Kind::Syntax, e.message());
    }
}

int Connection::exec(const QString& jetSql)
{
    session();
    const QString engineSql = translate(jetSql);
    Statement st = prepareEngine(engineSql);
    // A statement that only reads skips beforeWrite and the write scope. Both paths step to the
    // end and return changes().
    if (m_session->readsOnly(*st.m_impl)) {
        while (st.step()) {
        }
        return st.changes();
    }
    beforeWrite(engineSql);
    WriteScope scope(*this);
    while (st.step()) {
    }
    return st.changes();
}

Statement Connection::prepareEngine(const QString& engineSql)
{
    Session& s = session();
    // The cache key is the engine text as a std::string. The statement keeps the cache and the
    // key, so release() can hand it back.
    std::string key = engineSql.toStdString();
    Statement st;
    st.m_impl = m_statements->take(key);
    if (!st.m_impl)
        st.m_impl = s.prepare(engineSql);
    st.m_cache = m_statements;
    st.m_key = std::move(key);
    return st;
}

Statement Connection::openList(const QString& engineSql)
{
    Statement st;
    // Lists are not cached, and the session is told whether a transaction is open.
    st.m_impl = session().openList(engineSql, m_depth > 0);
    return st;
}

qint64 Connection::insertRow(const QString& table, const QString& key, const QStringList& columns,
                             const std::vector<QVariant>& values)
{
    Statement st = prepareEngine(session().insertSql(table, key, columns));
    // Placeholders are numbered from 1 in the order of the values, which must follow the order of
    // the columns.
    int b = 1;
    for (const QVariant& v : values)
        st.bind(b++, v);
    return m_session->runInsert(*st.m_impl);
}

void Connection::insertRows(const QString& table, const QStringList& columns, const Session::RowSource& next)
{
    Session& s = session();
    // beforeWrite gets a summary INSERT naming the table and columns, not the statement the
    // session runs.
    beforeWrite(QStringLiteral("INSERT INTO %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
    WriteScope scope(*this);
    s.insertRows(table, columns, next);
}

QString Connection::resumeSql(const QString& engineSql, int offset) const
{
    return session().resumeSql(engineSql, offset);
}

void Connection::clearStatementCache() { m_statements->clear(); }

void Connection::noteOwnTable(const QString& table) { session().noteOwnTable(table); }

void Connection::begin()
{
    Session& s = session();
    // For example, the first begin at depth 0 starts the transaction and makes depth 1. A nested
    // begin sets savepoint(1) and makes depth 2. The next commit releases savepoint 1, and the
    // last one commits.
    if (m_depth == 0) {
        // The transaction reads afresh: no list's old read stands in its way.
        parkReaders();
        s.begin();
    } else {
        s.savepoint(m_depth);
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    try {
        if (m_depth == 0)
            session().commit();
        else
            session().release(m_depth);
    } catch (const DbError& e) {
        // After a failed commit the depth is restored, so a following rollback undoes the same
        // level; on a lost connection it stays lowered.
        if (e.kind() != DbError::Kind::ConnectionLost)
            ++m_depth;
        throw;
    }
    // After the outermost commit, queries that read inside the transaction are parked.
    if (m_depth == 0)
        for (Query* q : *m_queries)
            q->parkIfInTransaction();
}

void Connection::rollback()
{
    // Extra rollbacks, or a rollback without a session, do nothing.
    if (m_depth <= 0 || !m_session)
        return;
    --m_depth;
    // Rolling back must not be stopped by the write hook of a test.
    if (m_depth == 0) {
        m_session->rollback();
        for (Query* q : *m_queries)
            q->parkIfInTransaction();
    } else {
        m_session->rollbackTo(m_depth);
    }
}

void Connection::parkReaders()
{
    // Queries are parked only where lists share writes with the transaction; without a session,
    // every query is parked.
    if (m_session && !m_session->listsShareWrites())
        return;
    for (Query* q : *m_queries)
        q->park();
}

void Connection::parkAllReaders()
{
    for (Query* q : *m_queries)
        q->park();
    // Beyond parking, the session also drops the reads it kept idle.
    if (m_session)
        m_session->endIdleReads();
}

Transaction::Transaction(Connection& c) : m_c(c) { m_c.begin(); }

// A Transaction not marked done by commit() rolls back when destroyed. commit() sets the mark only
// after Connection::commit has returned.
Transaction::~Transaction()
{
    if (!m_done)
        m_c.rollback();
}

void Transaction::commit()
{
    m_c.commit();
    m_done = true;
}

}  // namespace velbrisk
