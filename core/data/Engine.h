#pragma once
// What the data layer asks of a data engine: a session that compiles and runs
// statements, reads lists lazily and keeps transactions. Two engines answer:
// the encrypted data file (FileEngine) and a database server (ServerEngine).
// Only the data layer sees this; rules and windows speak Jet SQL to a
// Connection and never learn which engine is behind it.
#include "core/data/RowStore.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace velbrisk {

enum class EngineKind {
    File,    // the encrypted data file beside the program (the default)
    Server,  // a database server shared by several computers
};

enum class FieldType { Integer, Number, Text, DateTime, YesNo, Unknown };

// A value bound as null: none at all, or a date or a time that is no date
// (never stored as a text of blanks and zeros).
inline bool boundAsNull(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QDate)
        return !v.toDate().isValid();
    if (v.typeId() == QMetaType::QDateTime)
        return !v.toDateTime().isValid();
    return false;
}

// One compiled statement of a session.
class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    // Runs the statement at the first call; true for a row, false when done.
    // Throws DbError.
    virtual bool step() = 0;
    // Ready to run again: bindings cleared, any read let go.
    virtual void reset() = 0;
    virtual void bind(int index, const QVariant& value) = 0;  // 1-based
    virtual int columnCount() = 0;
    virtual QString columnName(int i) = 0;
    virtual FieldType columnType(int i) = 0;
    // The raw value of the current row: qlonglong, double, QString or null.
    virtual QVariant column(int i) const = 0;
    // Puts the current row's raw values at the end of the store, one cell
    // per column of the store.
    virtual void readRow(RowStore& out) const
    {
        for (int i = 0; i < out.columns(); ++i)
            out.addValue(column(i));
    }
    // Rows the last run inserted, changed or deleted.
    virtual int changes() const = 0;
    // A list read that lives inside the write transaction in progress and
    // ends with it.
    virtual bool boundToTransaction() const { return false; }
};

// How long a write waits for another workstation, and who is told meanwhile;
// kept by the connection, used by its session.
struct WaitState {
    int timeoutMs = 5000;
    std::function<void(qint64 waitedMs)> hook;
    QElapsedTimer clock;
    bool shown = false;

    // Called while waiting: false once the time is up. Tells the hook from
    // half a second on.
    bool keepWaiting()
    {
        if (!clock.isValid())
            clock.start();
        const qint64 waited = clock.elapsed();
        if (waited >= timeoutMs)
            return false;
        if (waited >= 500 && hook) {
            shown = true;
            hook(waited);
        }
        return true;
    }
    void end()
    {
        clock.invalidate();
        if (!shown)
            return;
        shown = false;
        if (hook)
            hook(-1);
    }
};

// One open session on a data store.
class Session {
public:
    virtual ~Session() = default;
    virtual EngineKind kind() const = 0;
    // A statement of the engine's dialect ("?" or "?N" marks a bound value).
    virtual std::unique_ptr<StatementImpl> prepare(const QString& sql) = 0;
    // A list's rows, read as they are asked for; `inTransaction` when the
    // connection is inside a write transaction, whose uncommitted rows the
    // list must see. Refuses a statement that is not a query.
    virtual std::unique_ptr<StatementImpl> openList(const QString& sql, bool inTransaction) = 0;
    // Runs one or more statements without results (schema work).
    virtual void execScript(const QString& sql) = 0;
    // Whether a statement of the engine's dialect only reads.
    virtual bool readsOnly(StatementImpl& st) = 0;
    // The statement that inserts one row with these columns bound ("?"
    // each), kept by the connection for the next row of the same columns
    // (a table with triggers costs their compiling at every prepare).
    virtual QString insertSql(const QString& table, const QString& key, const QStringList& columns) const = 0;
    // Runs that statement, its values bound, and gives back the row's new key.
    virtual qint64 runInsert(StatementImpl& st) = 0;
    // Writes many rows at once, each with every column given (keys too);
    // `next` fills the next row's values and returns false after the last.
    using RowSource = std::function<bool(std::vector<QVariant>& values)>;
    virtual void insertRows(const QString& table, const QStringList& columns, const RowSource& next) = 0;
    // The outermost transaction: it holds the other workstations' writes off
    // until it ends (waiting for theirs first, as WaitState allows).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;  // never throws
    // Inner transactions.
    virtual void savepoint(int n) = 0;
    virtual void release(int n) = 0;
    virtual void rollbackTo(int n) = 0;  // never throws
    // Lists let go of their reads between fetches (a reader would hold the
    // other workstations' writes up).
    virtual bool readersBlockWriters() const = 0;
    // Whether the lists' reads must be let go before this session writes
    // outside a transaction (they share the session with the writes).
    virtual bool listsShareWrites() const { return true; }
    // A list read let go comes back from this row on.
    virtual QString resumeSql(const QString& sql, int offset) const = 0;
    // Ends whatever the lists' reads still hold once they all let go (a
    // read transaction kept open for the next list).
    virtual void endIdleReads() {}
    // Tables of the session's own (temporary tables shadowing shared ones).
    virtual void noteOwnTable(const QString& table) { (void)table; }

protected:
    // "INSERT INTO table (columns) VALUES (?, ...)", DEFAULT VALUES without columns.
    static QString plainInsertSql(const QString& table, const QStringList& columns)
    {
        if (columns.isEmpty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
};

}  // namespace velbrisk
