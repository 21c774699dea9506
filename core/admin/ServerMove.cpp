/*
 * Moves a venue's data between a local data file and a database server, in either direction. Both
 * directions open the source, give the target the schema, empty the tables to be copied, copy each
 * table with its values converted to the column types, rebuild the money totals and set the
 * target's key counters from the source's. The result is then compared with the source, table by
 * table and account by account. An import runs inside one server transaction, and a mismatch
 * returns before commit. An export writes to a ".part" file that is checked and renamed over the
 * target only when everything agrees.
 */
#include "core/admin/ServerMove.h"

#include "core/admin/Maintenance.h"
#include "core/data/Audit.h"
#include "core/data/Database.h"
#include "core/data/DateText.h"
#include "core/data/JetFunctions.h"
#include "core/data/JetSql.h"
#include "core/data/MoneyTotals.h"
#include "core/data/Schema.h"
#include "core/data/ServerEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cmath>
#include <cstdio>

namespace velbrisk {

namespace {

// The key comes first and the columns follow in declared order; copyTable relies on this, reading
// the key at index 0 and `t.columns[i]` at index i + 1.
QStringList columnsOf(const TableDef& t)
{
    QStringList cols{QString::fromLatin1(t.key)};
    for (const ColumnDef& c : t.columns)
        cols << QString::fromLatin1(c.name);
    return cols;
}

// A stored value as its column wants it: the data file keeps whatever was
// written, the server only values of the column's type.
QVariant normalised(const QVariant& raw, ColumnType type, const QString& table, qint64 key, const char* column)
{
    // A missing or null value becomes SQL NULL whatever the column type.
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    auto refuse = [&] {
        return DbError(QStringLiteral("数据表 %1 中编号为 %2 的记录的字段 %3 的值“%4”无法复制")
                           .arg(table)
                           .arg(key)
                           .arg(QLatin1String(column), raw.toString()));
    };
    const bool text = raw.typeId() == QMetaType::QString;
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::YesNo: {
        // A non-text double is rounded to a whole number by jetRound; any other non-text value
        // passes through unchanged.
        if (!text)
            return raw.typeId() == QMetaType::Double ? QVariant(qlonglong(jetRound(raw.toDouble(), 0))) : raw;
        const QString s = raw.toString().trimmed();
        // Blank text is taken as NULL rather than refused.
        if (s.isEmpty())
            return QVariant();
        // Only the word "true" in any case is recognised; any other word, "false" included, fails
        // the number parse below and throws.
        if (type == ColumnType::YesNo && s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return qlonglong(1);
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        if (!ok)
            throw refuse();
        return n;
    }
    case ColumnType::Number: {
        if (!text)
            return QVariant(raw.toDouble());
        const QString s = raw.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw refuse();
        return d;
    }
    case ColumnType::DateTime: {
        // Non-text values are read through toString as well.
        const QString s = raw.toString();
        if (s.trimmed().isEmpty())
            return QVariant();
        const auto dt = fromStoredDate(s);
        if (!dt)
            throw refuse();
        // A parsed date is written back through toStoredDate, so both stores hold dates in the
        // same text form.
        return toStoredDate(*dt);
    }
    case ColumnType::Text:
        return raw.toString();
    }
    // Reached only when `type` holds a value outside the listed cases.
    return raw;
}

// Copies one table's rows, keys and all, from one store into another.
qint64 copyTable(Connection& from, Connection& to, const TableDef& t)
{
    const QStringList cols = columnsOf(t);
    const QString table = QString::fromLatin1(t.name);
    // Rows are read in key order, so they are inserted in that order.
    Statement rows = from.openList(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                       .arg(cols.join(QStringLiteral(", ")), table, QLatin1String(t.key)));
    qint64 copied = 0;
    // insertRows keeps calling the lambda, and returning false ends the insert. The `values`
    // buffer is resized on each call because its size is not assumed to carry over between calls.
    to.insertRows(table, cols, [&](std::vector<QVariant>& values) {
        if (!rows.step())
            return false;
        values.resize(size_t(cols.size()));
        const qint64 key = rows.column(0).toLongLong();
        values[0] = key;
        for (int i = 0; i < int(t.columns.size()); ++i)
            values[size_t(i + 1)] = normalised(rows.column(i + 1), t.columns[i].type, table, key, t.columns[i].name);
        ++copied;
        return true;
    });
    return copied;
}

qint64 countRows(Connection& c, const TableDef& t)
{
    // The result of step is not checked, since COUNT(*) always yields exactly one row.
    Statement st = c.prepareEngine(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t.name)));
    st.step();
    return st.column(0).toLongLong();
}

// Every account's balance, to the fen: its opening amount and its records.
QHash<qint64, double> balances(Connection& c)
{
    QHash<qint64, double> out;
    // sumOrZero fits the sum to the engine and yields 0 for an account with no records. For
    // example, a base of 100.00 and records totalling -35.50 give 64.50.
    Statement st = c.prepareEngine(QStringLiteral("SELECT a.AccountIndex, a.AccountBase, (SELECT %1 FROM MoneyTable m "
                                                  "WHERE m.MoneyAccount = a.AccountIndex) FROM Account a")
                                       .arg(sumOrZero(c.engine(), QStringLiteral("m.MoneySum"))));
    while (st.step())
        out.insert(st.column(0).toLongLong(), jetRound(st.column(1).toDouble() + st.column(2).toDouble(), 2));
    return out;
}

// The tables a copy takes from its source: the twelve, and the later ones
// the source has (the others keep the target's starting rows).
QList<const TableDef*> copiedTables(Connection& source)
{
    QList<const TableDef*> out;
    // The first entries of allTables(), as many as schemaTables() holds, are always taken; later
    // ones only when the source has a table of that name.
    for (const TableDef& t : allTables())
        if (out.size() < schemaTables().size() || hasTable(source, QLatin1String(t.name)))
            out << &t;
    return out;
}

// Compares what two stores hold; empty when they agree, else what differs.
QString differences(Connection& a, Connection& b, const QList<const TableDef*>& tables, qint64* rows, int* accounts)
{
    QStringList diff;
    *rows = 0;
    // The reported row total counts the first store's rows only.
    for (const TableDef* tp : tables) {
        const TableDef& t = *tp;
        const qint64 na = countRows(a, t), nb = countRows(b, t);
        if (na != nb)
            diff << QStringLiteral("数据表 %1：%2 条与 %3 条").arg(QLatin1String(t.name)).arg(na).arg(nb);
        *rows += na;
    }
    const QHash<qint64, double> ba = balances(a), bb = balances(b);
    // Only accounts of `a` are checked, so an account present only in `b` adds no line. Balances
    // within 0.001 count as equal.
    for (auto it = ba.begin(); it != ba.end(); ++it)
        if (!bb.contains(it.key()) || std::abs(bb.value(it.key()) - it.value()) > 0.001)
            diff << QStringLiteral("帐户 %1 的余额：%2 与 %3")
                        .arg(it.key())
                        .arg(it.value(), 0, 'f', 2)
                        .arg(bb.value(it.key()), 0, 'f', 2);
    *accounts = int(ba.size()) - 1;  // the reserved account 1 aside
    return diff.join(QLatin1Char('\n'));
}

// Runs before the copy so that starting rows in the target cannot clash with copied keys. Tables
// left out of the list keep their rows.
void deleteAllRows(Connection& c, const QList<const TableDef*>& tables)
{
    for (const TableDef* t : tables)
        c.execEngine(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t->name)));
}

// The lists of this connection let go of their reads first, so that nothing
// of its own holds the tables while they are replaced.
void releaseReads(Connection& c)
{
    c.parkAllReaders();
}

QString copiedMessage(int tables, qint64 rows, int accounts)
{
    return QStringLiteral("共复制 %1 个数据表的 %2 条记录，两边各数据表的记录数和 %3 个帐户的余额都一致。")
        .arg(tables)
        .arg(rows)
        .arg(accounts);
}

}  // namespace

bool holdsRecords(Connection& server)
{
    // Without a server session the table list is empty but the checks below still run. A session
    // whose database has no tables holds nothing.
    const QStringList present = server.serverSession() ? server.serverSession()->tableNames() : QStringList();
    if (server.serverSession() && present.isEmpty())
        return false;
    // Each check skips the rows a new database starts with: index 1, the first three accounts and
    // the one preset Power name.
    const char* const checks[] = {
        "SELECT COUNT(*) FROM Room WHERE RoomIndex > 1",       "SELECT COUNT(*) FROM Bill WHERE BillIndex > 1",
        "SELECT COUNT(*) FROM Book WHERE BookIndex > 1",       "SELECT COUNT(*) FROM GetPay WHERE GetPayIndex > 1",
        "SELECT COUNT(*) FROM Cost",                           "SELECT COUNT(*) FROM MoneyTable",
        "SELECT COUNT(*) FROM Power WHERE PowerName <> '经营主管'", "SELECT COUNT(*) FROM Account WHERE AccountIndex > 3",
    };
    for (const char* sql : checks) {
        Statement st = server.prepareEngine(QString::fromUtf8(sql));
        st.step();
        if (st.column(0).toLongLong() > 0)
            return true;
    }
    return false;
}

SaveResult importDataFile(Connection& server, const QString& file, bool replace, const QString& replacedCopy)
{
    if (!server.serverSession())
        return SaveResult::refused(QStringLiteral("没有连接数据库服务器"));
    if (const SaveResult bad = checkDataFile(file); !bad.saved)
        return SaveResult::refused(QStringLiteral("所选文件不是本软件的数据文件，没有导入：\n") + bad.message);
    try {
        Connection source;
        source.open(file, QString::fromLatin1(Connection::kPassword), true, true);
        const bool empty = server.serverSession()->tableNames().isEmpty();
        // Records already on a complete schema are overwritten only when `replace` is set.
        if (!empty && missingTable(server) == QString() && holdsRecords(server) && !replace)
            return SaveResult::refused(
                QStringLiteral("数据库服务器 %1 上的数据库已经有营业记录，没有导入。\n请导入到一个新建的空数据库中。")
                    .arg(server.serverAddress().describe()));
        // Tables that exist while some schema table is missing mean a foreign database.
        if (!empty && !missingTable(server).isEmpty())
            return SaveResult::refused(QStringLiteral("数据库服务器 %1 上的数据库不是本软件的数据库，没有导入")
                                           .arg(server.serverAddress().describe()));
        // The connection's own reads are let go before the transaction touches the tables.
        releaseReads(server);
        qint64 rows = 0;
        int accounts = 0;
        const QList<const TableDef*> tables = copiedTables(source);
        {
            // A refusal below returns before commit, which is how a failed comparison leaves the
            // server as it was.
            Transaction tx(server);
            if (empty)
                createSchema(server);
            else
                upgradeSchema(server);
            deleteAllRows(server, tables);
            // The MoneyTable triggers are dropped so that the copied money rows do not fire them;
            // the totals are rebuilt once afterwards.
            for (const char* trigger : {"trMoneyInsert", "trMoneyDelete", "trMoneyUpdate"})
                server.execEngine(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON MoneyTable").arg(QLatin1String(trigger)));
            for (const TableDef* t : tables)
                copyTable(source, server, *t);
            rebuildMoneyTotals(server);
            followKeys(server, keyCounters(source));
            // The comparison runs inside the transaction, so it reads the copied rows before
            // commit.
            const QString diff = differences(source, server, tables, &rows, &accounts);
            if (!diff.isEmpty())
                return SaveResult::refused(QStringLiteral("导入后核对不一致，已全部撤销，数据库没有改变：\n") + diff);
            if (replace)
                writeAuditEntry(server, audit::dataRestored(), QString(), QString(),
                                replacedCopy.isEmpty() ? QString() : QStringLiteral("File=") + replacedCopy,
                                QStringLiteral("File=") + file);
            tx.commit();
        }
        // The connection's cached money totals are cleared after commit, since they no longer
        // match the new rows.
        server.moneyTotals() = {};
        return SaveResult::done(QStringLiteral("数据文件已导入数据库服务器 %1。\n").arg(server.serverAddress().describe())
                                + copiedMessage(int(tables.size()), rows, accounts));
    } catch (const Failure& e) {
        return SaveResult::refused(QStringLiteral("导入没有完成，数据库没有改变：") + e.message());
    }
}

SaveResult exportToDataFile(Connection& server, const QString& target)
{
    ServerSession* s = server.serverSession();
    if (!s)
        return SaveResult::refused(QStringLiteral("没有连接数据库服务器"));
    // A ".part" file left over from an earlier run is removed first.
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    QString error;
    qint64 rows = 0;
    int accounts = 0;
    int copied = 0;
    try {
        releaseReads(server);
        // The snapshot gives all tables one consistent read. The SnapshotEnd destructor ends it on
        // every exit from the try block, including a throw.
        s->beginSnapshot();
        struct SnapshotEnd {
            ServerSession* s;
            ~SnapshotEnd() { s->endSnapshot(); }
        } end{s};
        Connection copy;
        copy.create(temp);
        // createSchema may put starting rows in the new file; deleteAllRows clears them from the
        // tables that will be copied.
        createSchema(copy);
        const QList<const TableDef*> tables = copiedTables(server);
        copied = int(tables.size());
        {
            Transaction tx(copy);
            deleteAllRows(copy, tables);
            for (const TableDef* t : tables)
                copyTable(server, copy, *t);
            rebuildMoneyTotals(copy);
            followKeys(copy, keyCounters(server));
            tx.commit();
        }
        // This comparison runs after commit, so a mismatch cannot undo the copy; the file is
        // removed at the failure step instead.
        const QString diff = differences(server, copy, tables, &rows, &accounts);
        if (!diff.isEmpty())
            error = QStringLiteral("导出后核对不一致：\n") + diff;
    } catch (const Failure& e) {
        error = e.message();
    }
    // Reopens the finished file and runs the engine's quick check on it before it may replace the
    // target.
    if (error.isEmpty())
        error = checkDataFile(temp).message;
    // rename replaces an existing target in one step, so a failed export never leaves a
    // half-written target.
    if (error.isEmpty() && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        error = QStringLiteral("无法写入文件：%1").arg(target);
    if (!error.isEmpty()) {
        QFile::remove(temp);
        return SaveResult::refused(QStringLiteral("导出没有完成：") + error);
    }
    // The engine's side files are removed only after a successful rename; on failure only the temp
    // file itself is removed.
    for (const char* side : {"-wal", "-shm", "-journal"})
        QFile::remove(temp + QLatin1String(side));
    return SaveResult::done(QStringLiteral("数据库服务器的数据已导出到数据文件 %1。\n").arg(target) + copiedMessage(copied, rows, accounts));
}

}  // namespace velbrisk
