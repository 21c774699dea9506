#pragma once
// The encrypted data file: SQLCipher through the sqlite3 C API.
#include "core/data/Engine.h"

#include <QString>

struct sqlite3;

namespace velbrisk {

class FileSession final : public Session {
public:
    enum class Journal {
        Auto,  // write-ahead log, unless the file lies on a network file system
        WriteAhead,
        Rollback,  // a journal file beside the data: what a shared network folder needs
    };

    // Opens an existing keyed data file (the checks of Connection::open);
    // throws DbError.
    FileSession(const QString& path, const QString& password, bool readOnly, WaitState& wait);
    // Creates a new, empty keyed data file; throws DbError.
    static std::unique_ptr<FileSession> create(const QString& path, const QString& password, WaitState& wait);
    ~FileSession() override;

    // Chooses the journal once the tables are known to be ours.
    void setJournal(Journal journal, const QString& path);
    QString journalMode();
    sqlite3* handle() const { return m_db; }
    // Copies this file page by page into `target` while others go on
    // writing; the copy is never torn.
    void copyInto(FileSession& target);
    // True when `path` lies on a network file system (NFS, SMB/CIFS...).
    static bool onNetworkFileSystem(const QString& path);

    EngineKind kind() const override { return EngineKind::File; }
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
    bool readersBlockWriters() const override { return m_rollback; }
    QString resumeSql(const QString& sql, int offset) const override;

private:
    FileSession(sqlite3* db, WaitState& wait);
    void control(const char* sql);
    static int busyHandler(void* self, int count);
    sqlite3* m_db = nullptr;
    WaitState& m_wait;
    bool m_rollback = false;
};

}  // namespace velbrisk
