/*
 * Runs the encrypted data file through the sqlite3 C API, with the key applied by sqlite3_key.
 * FileStatement wraps one sqlite3_stmt: it binds QVariants as engine values, steps, and hands back
 * row values either as QVariants or straight into a RowStore. FileSession opens or creates the
 * file, proves the key with a first read, and picks the journal mode. It also copies the file with
 * the backup API and keeps transactions as BEGIN IMMEDIATE plus savepoints named by depth. Every
 * lock wait goes through busyHandler, which drives the WaitState shared with the connection.
 * errorText and kindOf turn engine result codes into the person's message and a DbError kind.
 */
#include "core/data/FileEngine.h"

#include "core/data/DateText.h"
#include "core/data/Failure.h"
#include "core/data/JetFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>
#include <cstring>
#include <string>
#include <vector>
#include <sys/vfs.h>

namespace velbrisk {

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace {

// Only the primary code (rc & 0xff) picks the message, so an extended code such as 266
// (SQLITE_IOERR_READ) lands on the SQLITE_IOERR case. The first switch holds codes whose message
// never depends on the engine's text. Missing tables and columns are then read out of that text.
QString errorText(sqlite3* db, int rc)
{
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件已损坏，或不是用本软件密码保护的数据库");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据文件已损坏");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据文件正被其他工作站或程序占用，等待后仍无法写入，本次操作没有保存，请稍后再试");
    case SQLITE_READONLY:
        return QStringLiteral("数据文件是只读的，无法写入");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，无法写入数据文件");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据文件");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据文件时出错");
    default:
        break;
    }
    // The engine's own words are English: they go to the log, and the
    // person reads what they mean.
    const char* raw = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const QString text = QString::fromUtf8(raw ? raw : "");
    qCDebug(lcEngine) << "engine error" << rc << text;
    // The optional schema prefix is skipped: "no such table: main.rooms" names rooms.
    static const QRegularExpression table(QStringLiteral("no such table: (?:\\w+\\.)?(\\w+)"));
    static const QRegularExpression column(QStringLiteral("no such column: (\\S+)"));
    if (const auto m = table.match(text); m.hasMatch())
        return QStringLiteral("数据文件缺少数据表 %1，请恢复备份或与技术支持联系").arg(m.captured(1));
    if (const auto m = column.match(text); m.hasMatch())
        return QStringLiteral("数据文件缺少字段 %1，请恢复备份或与技术支持联系").arg(m.captured(1));
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        return QStringLiteral("写入的数据不符合数据文件的要求");
    case SQLITE_TOOBIG:
        return QStringLiteral("写入的内容太长");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_ERROR:
        if (text.contains(QLatin1String("syntax error")))
            return QStringLiteral("查询语句有误");
        break;
    default:
        break;
    }
    // The number shown is the full code, extended bits included.
    return QStringLiteral("数据文件操作出错（错误号 %1）").arg(rc);
}

// SQLITE_ABORT maps to Aborted, the kind a caller runs again.
DbError::Kind kindOf(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DbError::Kind::NotADatabase;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Kind::Locked;
    case SQLITE_ABORT:
        return DbError::Kind::Aborted;
    default:
        return DbError::Kind::Generic;
    }
}

[[noreturn]] void fail(sqlite3* db, int rc)
{
    throw DbError(kindOf(rc), errorText(db, rc));
}

// The declared type is null for a computed column, which gives Unknown. DATETIME and YESNO are
// checked first, then any INT wins, as in the engine's own affinity rule: "BIGINT" is Integer,
// "DOUBLE" is Number, "VARCHAR(50)" is Text.
FieldType typeFromDecl(const char* decl)
{
    if (!decl)
        return FieldType::Unknown;
    const QString t = QString::fromLatin1(decl).toUpper();
    if (t.startsWith(QLatin1String("DATETIME")))
        return FieldType::DateTime;
    if (t.startsWith(QLatin1String("YESNO")))
        return FieldType::YesNo;
    if (t.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")))
        return FieldType::Number;
    return FieldType::Text;
}

class FileStatement final : public StatementImpl {
public:
    FileStatement(sqlite3* db, const QString& sql) : m_db(db)
    {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
        // The message is read from the connection before finalizing, and a partly made statement
        // is finalized before the throw.
        if (rc != SQLITE_OK) {
            const QString err = errorText(db, rc);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DbError(kindOf(rc), err);
        }
        // The engine reports success with no statement for a text that is empty or only a comment.
        if (!m_stmt)
            throw DbError(QStringLiteral("SQL语句为空"));
    }
    ~FileStatement() override { sqlite3_finalize(m_stmt); }

    sqlite3_stmt* handle() const { return m_stmt; }

    bool step() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE) {
            // sqlite3_changes counts the connection's last write, so a read-only statement reports
            // 0 rather than that stale count.
            m_changes = sqlite3_stmt_readonly(m_stmt) ? 0 : sqlite3_changes(m_db);
            return false;
        }
        const QString err = errorText(m_db, rc);
        // Resetting after a failure lets the statement run again and lets go of what the failed
        // step held.
        sqlite3_reset(m_stmt);
        throw DbError(kindOf(rc), err);
    }
    void reset() override
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    void bind(int index, const QVariant& value) override
    {
        int rc = SQLITE_OK;
        // Invalid dates go to NULL too, never to a blank text. Every integer type is bound as 64
        // bits and a bool as 0 or 1. Dates are bound in the stored text form so comparisons and
        // sorting work on text.
        if (boundAsNull(value)) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::ULong:
                rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
                break;
            case QMetaType::QDateTime:
                rc = bindText(index, toStoredDate(value.toDateTime()));
                break;
            case QMetaType::QDate:
                rc = bindText(index, toStoredDate(value.toDate()));
                break;
            default:
                rc = bindText(index, value.toString());
                break;
            }
        }
        if (rc != SQLITE_OK)
            fail(m_db, rc);
    }
    int columnCount() override { return sqlite3_column_count(m_stmt); }
    QString columnName(int i) override { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }
    FieldType columnType(int i) override { return typeFromDecl(sqlite3_column_decltype(m_stmt, i)); }
    QVariant column(int i) const override
    {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, i));
        case SQLITE_TEXT: {
            // A text the same as the column's last one (a day, a room, a
            // kind, down a list) shares that one's string instead of
            // decoding it again.
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
            const int bytes = sqlite3_column_bytes(m_stmt, i);
            if (i >= int(m_lastText.size()))
                m_lastText.resize(i + 1);
            LastText& last = m_lastText[i];
            // The null check keeps a first empty text from matching the default entry, whose byte
            // string is also empty, which would hand back a null QString.
            if (!last.text.isNull() && last.bytes.size() == size_t(bytes) && std::memcmp(last.bytes.data(), text, bytes) == 0)
                return QVariant(last.text);
            last.bytes.assign(text, bytes);
            last.text = QString::fromUtf8(text, bytes);
            return QVariant(last.text);
        }
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)),
                                       sqlite3_column_bytes(m_stmt, i)));
        default:
            return QVariant();
        }
    }
    void readRow(RowStore& out) const override
    {
        // Writes the values straight into the store, without QVariant or the text cache. It reads
        // exactly out.columns() columns of the current row.
        for (int i = 0; i < out.columns(); ++i)
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_INTEGER:
                out.addInteger(sqlite3_column_int64(m_stmt, i));
                break;
            case SQLITE_FLOAT:
                out.addReal(sqlite3_column_double(m_stmt, i));
                break;
            case SQLITE_TEXT:
                out.addText(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
                break;
            case SQLITE_BLOB:
                out.addBlob(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
                break;
            default:
                out.addNull();
                break;
            }
    }
    int changes() const override { return m_changes; }

private:
    int bindText(int index, const QString& text)
    {
        const QByteArray t = text.toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, as the QByteArray is gone once this
        // returns.
        return sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_changes = 0;
    struct LastText {
        std::string bytes;
        QString text;
    };
    mutable std::vector<LastText> m_lastText;  // per column
};

// The key must be set before anything touches the file. A key that does not fit shows up only at
// the first read.
void applyKey(sqlite3* db, const QString& password)
{
    const QByteArray key = password.toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
}

}  // namespace

// Used for a handle that create() just opened and keyed; there is no verifying read, as the new
// file is empty.
FileSession::FileSession(sqlite3* db, WaitState& wait) : m_db(db), m_wait(wait)
{
    sqlite3_busy_handler(m_db, &FileSession::busyHandler, this);
    registerJetFunctions(m_db);
}

FileSession::FileSession(const QString& path, const QString& password, bool readOnly, WaitState& wait)
    : m_wait(wait)
{
    sqlite3* db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    // A connection is used by one thread only (the program has no other):
    // the engine need not lock it around every call.
    int rc = sqlite3_open_v2(p.constData(), &db,
                             (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open may still leave a handle, which has to be closed.
    if (rc != SQLITE_OK) {
        const QString err = errorText(db, rc);
        sqlite3_close(db);
        throw DbError(kindOf(rc), QStringLiteral("数据库打开失败：%1\n%2").arg(err, path));
    }
    applyKey(db, password);
    sqlite3_busy_handler(db, &FileSession::busyHandler, this);
    // The first read tells whether the key fits and the file is sound; it
    // writes nothing, whatever the file holds.
    char* msg = nullptr;
    // Counting the schema rows forces the first page to be decrypted and read, which fails for a
    // wrong key or a damaged file.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &msg);
    sqlite3_free(msg);
    // That read may have waited on a lock through busyHandler, so any wait shown ends here.
    m_wait.end();
    if (rc != SQLITE_OK) {
        const QString err = errorText(db, rc);
        sqlite3_close(db);
        throw DbError(kindOf(rc), QStringLiteral("数据库打开失败：%1\n%2").arg(err, path));
    }
    m_db = db;
    registerJetFunctions(m_db);
    // Reports group hundreds of thousands of records: a page cache of 16 MB
    // keeps them from decrypting the same pages over and over.
    sqlite3_exec(db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
}

std::unique_ptr<FileSession> FileSession::create(const QString& path, const QString& password, WaitState& wait)
{
    // An existing file is never opened for creation, so nothing is overwritten or re-keyed.
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("文件已经存在，不能覆盖：%1").arg(path));
    sqlite3* db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString err = errorText(db, rc);
        sqlite3_close(db);
        throw DbError(QStringLiteral("无法建立数据文件：%1\n%2").arg(err, path));
    }
    applyKey(db, password);
    return std::unique_ptr<FileSession>(new FileSession(db, wait));
}

FileSession::~FileSession()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

bool FileSession::onNetworkFileSystem(const QString& path)
{
    struct statfs st {};
    // The directory is asked, not the file, so a path whose file does not exist yet still gets an
    // answer. A failing statfs counts as local.
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    if (statfs(dir.constData(), &st) != 0)
        return false;
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x564CUL:      // NCP
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x01021997UL:  // 9P
    case 0x65735546UL:  // FUSE (sshfs and the like)
        return true;
    default:
        return false;
    }
}

void FileSession::setJournal(Journal journal, const QString& path)
{
    // On one machine the write-ahead log lets readers and writers work side
    // by side; it needs memory shared between the workstations, so a file in
    // a network folder keeps a rollback journal instead.
    const bool rollback = journal == Journal::Rollback || (journal == Journal::Auto && onNetworkFileSystem(path));
    sqlite3_exec(m_db, rollback ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // Setting the mode may itself have waited for a lock.
    m_wait.end();
    // What the file really runs in (another workstation may keep it in its mode).
    m_rollback = journalMode() != QLatin1String("wal");
}

QString FileSession::journalMode()
{
    FileStatement st(m_db, QStringLiteral("PRAGMA journal_mode"));
    return st.step() ? st.column(0).toString().toLower() : QString();
}

int FileSession::busyHandler(void* self, int count)
{
    auto* s = static_cast<FileSession*>(self);
    // Count 0 starts a new wait, so the clock restarts and one write's wait never carries into the
    // next.
    if (count == 0)
        s->m_wait.clock.invalidate();
    if (!s->m_wait.keepWaiting())
        return 0;  // give up: the write fails with its message, nothing written
    // It polls every 5 ms for the first 100 ms, then every 25 ms. With the default 5000 ms timeout
    // the hook is told from 500 ms on and it gives up at 5000 ms.
    sqlite3_sleep(s->m_wait.clock.elapsed() < 100 ? 5 : 25);
    return 1;
}

void FileSession::copyInto(FileSession& target)
{
    // The copy goes from this connection's main database into the target's.
    sqlite3_backup* b = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    if (!b)
        fail(target.m_db, sqlite3_errcode(target.m_db));
    int rc;
    do {
        // It copies 256 pages per step and lets go of the source between steps, so others can
        // write in between. A busy or locked step sleeps 20 ms and is tried again.
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Finished before rc is checked, so the backup handle is freed on failure too.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw DbError(kindOf(rc), errorText(target.m_db, rc));
    // The copy is one self-contained file: no log beside it.
    sqlite3_exec(target.m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
}

std::unique_ptr<StatementImpl> FileSession::prepare(const QString& sql)
{
    return std::make_unique<FileStatement>(m_db, sql);
}

// inTransaction is not needed here: a list on the same handle sees the connection's uncommitted
// rows. Statements that write are refused.
std::unique_ptr<StatementImpl> FileSession::openList(const QString& sql, bool)
{
    auto st = std::make_unique<FileStatement>(m_db, sql);
    if (!sqlite3_stmt_readonly(st->handle()))
        throw DbError(QStringLiteral("只能用查询语句打开数据集"));
    return st;
}

void FileSession::execScript(const QString& sql)
{
    char* msg = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        // The engine's own message is preferred when it gives one; otherwise the text comes from
        // errorText.
        const QString err = msg ? QString::fromUtf8(msg) : errorText(m_db, rc);
        sqlite3_free(msg);
        throw DbError(kindOf(rc), err);
    }
}

bool FileSession::readsOnly(StatementImpl& st)
{
    return sqlite3_stmt_readonly(static_cast<FileStatement&>(st).handle()) != 0;
}

QString FileSession::insertSql(const QString& table, const QString&, const QStringList& columns) const
{
    return plainInsertSql(table, columns);
}

qint64 FileSession::runInsert(StatementImpl& st)
{
    st.step();
    // The rowid of this connection's last insert. Rows that triggers insert do not change it once
    // the statement is done.
    return sqlite3_last_insert_rowid(m_db);
}

void FileSession::insertRows(const QString& table, const QStringList& columns, const RowSource& next)
{
    // One statement serves every row. reset() clears the bindings before the next row binds its
    // own. This opens no transaction of its own.
    FileStatement st(m_db, plainInsertSql(table, columns));
    std::vector<QVariant> values;
    while (next(values)) {
        for (size_t i = 0; i < values.size(); ++i)
            st.bind(int(i) + 1, values[i]);
        st.step();
        st.reset();
    }
}

QString FileSession::resumeSql(const QString& sql, int offset) const
{
    // LIMIT -1 means no limit. Offset 120 skips the first 120 rows, which resumes correctly only
    // when the inner query returns its rows in the same order each time.
    return QStringLiteral("SELECT * FROM (%1) LIMIT -1 OFFSET %2").arg(sql).arg(offset);
}

void FileSession::control(const char* sql)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &msg);
    // The wait ends before the result is checked, so the hook hears -1 even when the command
    // fails.
    m_wait.end();
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
}

// IMMEDIATE takes the write lock now, so any wait for another workstation happens at begin rather
// than at a write halfway through the transaction.
void FileSession::begin() { control("BEGIN IMMEDIATE"); }
void FileSession::commit() { control("COMMIT"); }
// Errors are ignored, as the interface promises rollback never throws.
void FileSession::rollback() { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); }

// Savepoints are named by nesting depth: n=2 gives sp2.
void FileSession::savepoint(int n) { control(QStringLiteral("SAVEPOINT sp%1").arg(n).toUtf8().constData()); }
void FileSession::release(int n) { control(QStringLiteral("RELEASE sp%1").arg(n).toUtf8().constData()); }

void FileSession::rollbackTo(int n)
{
    // ROLLBACK TO leaves the savepoint open, so it is released as well and the engine's nesting
    // matches the connection's depth.
    const QByteArray sql = QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(n).toUtf8();
    sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
}

}  // namespace velbrisk
