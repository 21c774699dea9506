#pragma once
// A database server shared by several computers: PostgreSQL through libpq.
//
// Each connection keeps two sessions with the server: one for writes,
// transactions and the connection's own scratch tables, and one where the
// lists read their rows through cursors, a batch at a time. A list read
// never holds another desk's write up, nor is it held up by one; a list
// opened inside a write transaction reads on the writing session, so that it
// sees what the transaction wrote. A transaction holds the other desks'
// transactions off until it ends (one lock per database, as the data file
// does), so numbers and room states are read and written by one desk at a
// time. A lost connection fails the action in progress (the server rolls it
// back) and is made again at the next one.
#include "core/data/Engine.h"
#include "core/data/ServerAddress.h"

#include <QString>
#include <memory>

typedef struct pg_conn PGconn;

namespace velbrisk {

struct ServerLink;

class ServerSession final : public Session {
public:
    // Connects; throws DbError (Unreachable, Password, NoDatabase, Generic)
    // with a message that names the server.
    ServerSession(const ServerAddress& address, const QString& password, WaitState& wait);
    ~ServerSession() override;

    // The writing session's handle (maintenance and the benchmark).
    PGconn* handle();
    QString describe() const;
    // Names of the tables of the connection's schema (lower case).
    QStringList tableNames();

    EngineKind kind() const override { return EngineKind::Server; }
    std::unique_ptr<StatementImpl> prepare(const QString& sql) override;
    std::unique_ptr<StatementImpl> openList(const QString& sql, bool inTransaction) override;
    void execScript(const QString& sql) override;
    bool readsOnly(StatementImpl& st) override;
    QString insertSql(const QString& table, const QString& key, const QStringList& columns) const override;
    qint64 runInsert(StatementImpl& st) override;
    void insertRows(const QString& table, const QStringList& columns, const RowSource& next) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void savepoint(int n) override;
    void release(int n) override;
    void rollbackTo(int n) override;
    bool readersBlockWriters() const override { return false; }
    bool listsShareWrites() const override { return false; }
    QString resumeSql(const QString& sql, int offset) const override;
    void noteOwnTable(const QString& table) override;
    void endIdleReads() override;

    // A read-only transaction of one snapshot on the reading session, for a
    // copy of the whole database that no concurrent write can tear
    // (statements prepared meanwhile read in it).
    void beginSnapshot();
    void endSnapshot();

private:
    std::shared_ptr<ServerLink> m_link;
};

// Converts the layer's "?" and "?N" marks into the server's "$N" (outside
// quoted texts); `count` gets the number of values the statement takes.
QString serverPlaceholders(const QString& sql, int* count = nullptr);

}  // namespace velbrisk
