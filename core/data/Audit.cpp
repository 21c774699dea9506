/*
 * Writes the change record to the AuditLog table. AuditRows snapshots the rows its where clause
 * picks when it is built. record(), called after the change, reads those rows again, matches them
 * by key and adds one entry per changed or vanished row, through an EntryWriter opened at the
 * first entry. Every entry carries the time and the user and workstation the connection gives.
 */
#include "core/data/Audit.h"

#include "core/data/Clock.h"
#include "core/data/Database.h"
#include "core/data/Query.h"

#include <optional>

namespace velbrisk {

QStringList audit::kinds()
{
    return {billCorrected(),  billEntryChanged(), billEntryDeleted(), voucherChanged(), voucherDeleted(),
            transferDeleted(), accountChanged(),  accountDeleted(),   getPayChanged(),  getPayDeleted(),
            taskCancelled(),  dataRestored(),     dataCleared(),      userChanged(),    loginFailed()};
}

namespace {

// A password's hash is nobody's business: only that it changed shows.
bool secret(const QString& field) { return field.compare(QLatin1String("PowerKey"), Qt::CaseInsensitive) == 0; }

// Each field becomes one "name=value" line, with newlines in values shown as \n so a value cannot
// break the layout. A non-empty PowerKey shows as stars; an empty one stays empty.
QString lines(const QList<QPair<QString, QString>>& fields)
{
    QStringList out;
    for (const auto& [name, value] : fields)
        out << name + QLatin1Char('=')
                   + (secret(name) && !value.isEmpty() ? QStringLiteral("******")
                                                       : QString(value).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    return out.join(QLatin1Char('\n'));
}

// Adds entries to the record through one query opened on it.
class EntryWriter {
public:
    // The AuditLog query is opened once, so several add() calls share it; the destructor closes
    // it.
    explicit EntryWriter(Connection& c) : m_c(c), m_q(c)
    {
        m_q.setSql(QStringLiteral("Select * From AuditLog"));
        m_q.open();
    }
    ~EntryWriter() { m_q.close(); }

    void add(const QString& user, const QString& kind, const QString& table, const QString& key, const QString& before,
             const QString& after)
    {
        m_q.insert();
        m_q.setValue(QStringLiteral("AuditTime"), Clock::now());
        m_q.setValue(QStringLiteral("AuditUser"), user);
        m_q.setValue(QStringLiteral("AuditStation"), m_c.actorStation());
        m_q.setValue(QStringLiteral("AuditKind"), kind);
        m_q.setValue(QStringLiteral("AuditTable"), table);
        m_q.setValue(QStringLiteral("AuditKey"), key);
        m_q.setValue(QStringLiteral("AuditOld"), before);
        m_q.setValue(QStringLiteral("AuditNew"), after);
        m_q.post();
    }

private:
    Connection& m_c;
    Query m_q;
};

}  // namespace

AuditRows::AuditRows(Connection& c, const QString& table, const QString& keyColumn, const QString& where)
    : m_c(c), m_table(table), m_key(keyColumn), m_where(where)
{
    m_before = read();
}

QList<QPair<QString, AuditRows::Row>> AuditRows::read() const
{
    QList<QPair<QString, Row>> rows;
    Query q(m_c);
    // Rows come in key order. The key column is left out of each row, so only the other fields are
    // compared. m_where goes into the SQL as given.
    q.setSql(QStringLiteral("Select * From %1 Where %2 Order By %3").arg(m_table, m_where, m_key));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Row row;
        for (int i = 0; i < q.fieldCount(); ++i)
            if (q.fieldName(i).compare(m_key, Qt::CaseInsensitive) != 0)
                row << qMakePair(q.fieldName(i), q.str(q.fieldName(i)));
        rows << qMakePair(q.str(m_key), row);
    }
    q.close();
    return rows;
}

int AuditRows::record(const QString& kind)
{
    const QList<QPair<QString, Row>> after = read();
    std::optional<EntryWriter> log;  // opened at the first entry
    int written = 0;
    for (const auto& [key, before] : m_before) {
        const Row* now = nullptr;
        // Rows are matched by key text, and a row found only in the later read gets no entry.
        for (const auto& a : after)
            if (a.first == key)
                now = &a.second;
        Row old, changed;
        if (!now) {
            old = before;
        } else {
            // Fields are compared by position, which lines up because both reads select every
            // column of the same table. For example, CostMoney 10 then 12 writes AuditOld
            // "CostMoney=10" and AuditNew "CostMoney=12".
            for (int i = 0; i < before.size() && i < now->size(); ++i)
                if (before[i].second != (*now)[i].second) {
                    old << before[i];
                    changed << (*now)[i];
                }
            // A row with no changed field writes nothing.
            if (old.isEmpty())
                continue;
        }
        // No AuditLog query is opened when nothing changed.
        if (!log)
            log.emplace(m_c);
        log->add(m_c.actorUser(), kind, m_table, key, lines(old), lines(changed));
        ++written;
    }
    return written;
}

void writeAuditEntry(Connection& c, const QString& kind, const QString& table, const QString& key, const QString& before,
                     const QString& after)
{
    EntryWriter(c).add(c.actorUser(), kind, table, key, before, after);
}

void recordFailedLogin(Connection& c, const QString& name)
{
    // The name tried, not the connection's user, is stored as AuditUser.
    EntryWriter(c).add(name, audit::loginFailed(), QStringLiteral("Power"), QString(), QString(), QString());
}

}  // namespace velbrisk
