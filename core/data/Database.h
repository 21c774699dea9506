#pragma once
// Our thin layer over the data engines: the encrypted data file (SQLCipher
// through the sqlite3 C API, the default) or a database server shared by
// several computers (PostgreSQL through libpq). One Connection per data
// store; Query objects run Jet SQL on it, translated for its engine.
#include "core/data/Engine.h"
#include "core/data/Failure.h"
#include "core/data/ServerAddress.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace velbrisk {

// The engine's own error texts, for whoever looks into a failure; off unless
// asked for (QT_LOGGING_RULES="velbrisk.engine.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

class Reporter;  // data/Platform.h
class Query;     // data/Query.h
class FileSession;
class ServerSession;

// Compiled statements of a connection that are not in use, by their text:
// preparing costs more than running most of our statements (an insert into
// a table with triggers compiles them too). When it is full, the statement
// unused longest goes, so that statements written once (a key in the text)
// do not crowd out the ones every write uses.
class StatementCache {
public:
    static constexpr size_t kMaxIdle = 200;
    bool live = true;  // false once the connection closed

    // The idle statement of this text, taken out of the cache; null if none.
    std::unique_ptr<StatementImpl> take(const std::string& text);
    // Keeps a statement for the next use of its text (one per text).
    void keep(std::string text, std::unique_ptr<StatementImpl> st);
    void clear();
    size_t size() const { return m_index.size(); }

private:
    using Entry = std::pair<std::string, std::unique_ptr<StatementImpl>>;
    std::list<Entry> m_recent;  // the last kept first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

// A compiled statement; let go when it goes out of scope, or kept for the
// next use of the same text when the connection prepared it.
class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept = default;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return m_impl != nullptr; }
    // One step: true for a row, false when done. Throws on failure.
    bool step() { return m_impl->step(); }
    void reset() { m_impl->reset(); }
    void bind(int index, const QVariant& value) { m_impl->bind(index, value); }  // 1-based
    int columnCount() { return m_impl->columnCount(); }
    QString columnName(int i) { return m_impl->columnName(i); }
    FieldType columnType(int i) { return m_impl->columnType(i); }
    QVariant column(int i) const { return m_impl->column(i); }  // raw value
    void readRow(RowStore& out) const { m_impl->readRow(out); }  // the raw values, into the store
    int changes() const { return m_impl->changes(); }
    bool boundToTransaction() const { return m_impl && m_impl->boundToTransaction(); }

private:
    friend class Connection;
    void release();
    std::unique_ptr<StatementImpl> m_impl;
    std::shared_ptr<StatementCache> m_cache;
    std::string m_key;
};

class Connection {
public:
    static constexpr const char* kPassword = "DrunoMel";

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // How the engine keeps its log of a write in progress.
    enum class Journal {
        Auto,      // write-ahead log, unless the file lies on a network file system
        WriteAhead,
        Rollback,  // a journal file beside the data: what a shared network folder needs
    };

    // Opens an existing data file keyed with the password. Throws DbError with
    // a clear message for a missing, damaged, foreign, locked, read-only or
    // wrongly keyed file; the connection then stays closed and the file
    // unchanged. `checkTables` also refuses a valid file that lacks one of our
    // tables.
    void open(const QString& path, const QString& password = QString::fromLatin1(kPassword),
              bool checkTables = true, bool readOnly = false, Journal journal = Journal::Auto);
    // Creates a new, empty encrypted data file (for the template tool and tests).
    void create(const QString& path, const QString& password = QString::fromLatin1(kPassword));
    // Connects to a database server. Throws DbError: Unreachable, Password,
    // NoDatabase (with a message naming the server), Foreign for a database
    // holding other tables than ours, Empty for a database without any table
    // (the connection then stays open, so that createSchema can make ours);
    // `checkTables` false takes any database.
    void openServer(const ServerAddress& address, const QString& password = QString(), bool checkTables = true);
    void close();
    bool isOpen() const { return m_session != nullptr; }
    EngineKind engine() const { return m_kind; }
    // The data file's path, or the server's address in words.
    QString path() const { return m_path; }
    // The server's address (empty for a data file).
    ServerAddress serverAddress() const { return m_server; }
    // The engine's journal mode in force ("wal", "delete"...); empty on a server.
    QString journalMode();

    // True when `path` lies on a network file system (NFS, SMB/CIFS...).
    static bool onNetworkFileSystem(const QString& path);

    // ---- several workstations on one data store
    // A write that meets another workstation's lock waits up to this long
    // (milliseconds) before it fails with a clear message.
    static constexpr int kBusyTimeoutMs = 5000;
    void setBusyTimeout(int ms) { m_wait.timeoutMs = ms; }
    int busyTimeout() const { return m_wait.timeoutMs; }
    // Called while a write waits for another workstation: with the time
    // waited so far (from half a second on), and with -1 when the wait is
    // over. The program shows its progress window meanwhile.
    using WaitHook = std::function<void(qint64 waitedMs)>;
    void setWaitHook(WaitHook hook) { m_wait.hook = std::move(hook); }
    bool waiting() const { return m_wait.shown; }
    // Ends a wait the hook was told of (each write calls it when done).
    void endWait() { m_wait.end(); }

    // Lists read their rows lazily, holding a read open. Before this
    // connection writes outside a transaction, or closes, those reads are let
    // go (parked) where the engine needs it: each list takes up where it was
    // at its next fetch. So an open list never blocks a write, not even after
    // another workstation wrote meanwhile.
    void parkReaders();
    // Every list lets go of its read, whatever the engine (before the tables
    // are replaced, or a snapshot is read).
    void parkAllReaders();

    // Copies this open data file page by page into `target` (an empty file
    // made with create()), while others may go on writing: the copy is never
    // torn. Throws DbError.
    void copyInto(Connection& target);

    // Runs engine SQL directly (schema work and benchmarks only).
    void execEngine(const QString& engineSql);
    // Runs Jet SQL without a result set; returns the rows affected.
    int exec(const QString& jetSql);
    // The engine's form of a Jet statement; throws DbError for Jet it refuses.
    QString translate(const QString& jetSql) const;
    // Prepared engine statement, cached by text.
    Statement prepareEngine(const QString& engineSql);
    // A list's rows, read lazily (see Session::openList).
    Statement openList(const QString& engineSql);
    // Inserts one row and gives back its new key.
    qint64 insertRow(const QString& table, const QString& key, const QStringList& columns,
                     const std::vector<QVariant>& values);
    // Writes many rows of one table at once, each with every column given
    // (keys too); `next` fills the next row and returns false after the last.
    void insertRows(const QString& table, const QStringList& columns, const Session::RowSource& next);
    // A list read let go comes back from this row on.
    QString resumeSql(const QString& engineSql, int offset) const;
    void clearStatementCache();

    // Where the routines of the whole program report a failure (message box
    // in the program, a recorder in tests). May be null: then nothing shows.
    void setReporter(Reporter* reporter) { m_reporter = reporter; }
    Reporter* reporter() const { return m_reporter; }

    // Transactions nest: the outermost one holds the other workstations'
    // writes off until it ends, inner ones are savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Lists let go of their reads between fetches, as a reader there holds
    // every other workstation's writes up (a data file in rollback-journal
    // mode).
    bool rollbackJournal() const;

    // Kept by the running totals of the money records (data/MoneyTotals.h):
    // whether they can be read, and when they were last tried.
    struct TotalsState {
        bool ready = false;
        QElapsedTimer lastTry;
    };
    TotalsState& moneyTotals() { return m_moneyTotals; }

    // Test seam: called before every data write the layer sends (not for
    // transaction control); may throw DbError to simulate a failing disk.
    using WriteHook = std::function<void(const QString& engineSql)>;
    void setWriteHook(WriteHook hook) { m_writeHook = std::move(hook); }
    void beforeWrite(const QString& engineSql) const
    {
        if (m_writeHook)
            m_writeHook(engineSql);
    }

    // The engines' own handles, for the benchmark's bare-engine side and the
    // engine-specific maintenance (null on the other engine).
    FileSession* fileSession() const;
    ServerSession* serverSession() const;
    sqlite3* fileHandle() const;

    // Tables of this connection's own, shadowing the shared ones of that
    // name (the scratch tables of the statement and the daily summary).
    void noteOwnTable(const QString& table);

    // Who works on this connection, for the record of changes: the user
    // logged in and the workstation's name.
    void setActor(const QString& user, const QString& station)
    {
        m_actorUser = user;
        m_actorStation = station;
    }
    QString actorUser() const { return m_actorUser; }
    QString actorStation() const { return m_actorStation; }

private:
    friend class Query;
    Session& session() const;
    void checkServerTables();
    std::unique_ptr<Session> m_session;
    EngineKind m_kind = EngineKind::File;
    std::shared_ptr<std::vector<Query*>> m_queries = std::make_shared<std::vector<Query*>>();
    std::shared_ptr<StatementCache> m_statements = std::make_shared<StatementCache>();
    WaitState m_wait;
    QString m_path;
    ServerAddress m_server;
    Reporter* m_reporter = nullptr;
    int m_depth = 0;
    TotalsState m_moneyTotals;
    WriteHook m_writeHook;
    QString m_actorUser;
    QString m_actorStation;
};

// Around one write of the connection: lets go of the lists' reads first
// (outside a transaction) and, when done, ends any wait the program showed.
class WriteScope {
public:
    explicit WriteScope(Connection& c) : m_c(c)
    {
        if (m_c.transactionDepth() == 0)
            m_c.parkReaders();
    }
    ~WriteScope() { m_c.endWait(); }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    Connection& m_c;
};

// All or nothing: commits when commit() is called, otherwise rolls back when
// it leaves scope (also through an exception).
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_c;
    bool m_done = false;
};

}  // namespace velbrisk
