/*
 * Wraps a Connection statement as a result set that fetches rows lazily. open translates the Jet
 * text, records each column's name, engine name and type, and reads one row; ensureRow, fetchMore
 * and fetchAll read further rows into m_rows. The read can be parked (its statement released) and
 * resumed later from the number of rows already held; settle does this after each batch under a
 * rollback journal. A single-table "Select *" query gets a table and key column, which enables
 * edit, insert, post and deleteRecord; these write through bound statements and then update the
 * cached rows. Counts and sums come from the cached rows once all are read, and otherwise from
 * aggregate statements over the engine SQL.
 */
#include "core/data/Query.h"

#include "core/data/DateText.h"
#include "core/data/JetFunctions.h"
#include "core/data/JetSql.h"
#include "core/data/Schema.h"

#include <QRegularExpression>

namespace velbrisk {

namespace {

// Formats with 15 significant digits and trailing zeros dropped, so 0.1 + 0.2 shows as 0.3 and not
// as 0.30000000000000004, while 12.5 stays 12.5.
QString numberText(double d)
{
    return QString::number(d, 'g', 15);
}

}  // namespace

// Shares ownership of the connection's query list, so the destructor's erase still has a list to
// work on.
Query::Query(Connection& c) : m_c(c), m_registry(c.m_queries)
{
    m_registry->push_back(this);
}

Query::~Query()
{
    // Removes every entry equal to this query.
    std::erase(*m_registry, this);
}

void Query::park()
{
    // Only a live statement is parked; a query that has read its last row stays finished, because
    // more() would otherwise report rows remaining.
    if (!m_stmt.valid())
        return;
    m_stmt = Statement();
    m_parked = true;
}

void Query::parkIfInTransaction()
{
    // Only reads tied to the transaction just ended are released; other reads keep their
    // statements.
    if (m_stmt.boundToTransaction())
        park();
}

// With a rollback journal an open read holds every other workstation's
// writes up: the query lets go of it after each batch of rows.
void Query::settle()
{
    if (m_c.rollbackJournal())
        park();
}

void Query::close()
{
    // Resets every cache, including the totals text from setTotalsSql, so that text must be set
    // again after each open, which also calls close.
    m_stmt = Statement();
    m_parked = false;
    m_state = State::Inactive;
    m_names.clear();
    m_engineNames.clear();
    m_types.clear();
    m_index.clear();
    m_rows.setColumns(0);
    m_appended.clear();
    m_cur = 0;
    m_count.reset();
    m_totals.clear();
    m_totalsJet.clear();
    m_table.clear();
    m_keyCol = -1;
    m_buffer.clear();
    m_dirty.clear();
    m_onAppended = false;
}

void Query::setSql(const QString& jetSql)
{
    // Closing first keeps rows, names and buffers from the old text apart from the new one.
    close();
    m_jet = jetSql;
}

namespace {

// A server folds the names it is not given in quotes to lower case; the
// fields keep the spelling of the Jet text, or of our tables.
QString spelledAsWritten(const QString& name, const QString& jet)
{
    // A name with any upper-case letter came back as it was written and is kept.
    if (name != name.toLower())
        return name;
    if (const QString known = canonicalColumnName(name); !known.isEmpty())
        return known;
    // Otherwise the first identifier in the Jet text that equals the name, ignoring case, supplies
    // the spelling: "billno" in "select BillNo from Bill" becomes "BillNo".
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (auto it = word.globalMatch(jet); it.hasNext();) {
        const QString w = it.next().captured();
        if (w.compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return name;
}

}  // namespace

void Query::open()
{
    close();
    if (!m_c.isOpen())
        throw DbError(QStringLiteral("数据库尚未打开"));
    m_engineSql = m_c.translate(m_jet);
    // Inside a write on a server, a whole-table query is set up from the schema and no statement
    // runs.
    if (m_c.engine() == EngineKind::Server && m_c.transactionDepth() > 0 && openWholeTableLazily())
        return;
    Statement st = m_c.openList(m_engineSql);
    const bool server = m_c.engine() == EngineKind::Server;
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i) {
        const QString raw = st.columnName(i);
        m_engineNames.push_back(raw);
        // Only server names are respelled; the other engine's names are used as they come.
        m_names.push_back(server ? spelledAsWritten(raw, m_jet) : raw);
        m_types.push_back(st.columnType(i));
        // A name that comes twice finds its first field, as Fields("name") does.
        if (!m_index.contains(m_names.back().toLower()))
            m_index.insert(m_names.back().toLower(), i);
    }
    // Fixes the row store's width before any row is read into it.
    m_rows.setColumns(n);
    m_stmt = std::move(st);
    m_state = State::Browse;

    // A plain "Select * From T [Where ...] [Order By ...]" can change its rows.
    static const QRegularExpression single(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_]\w*)\s*(?:(?:where|order)\b.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Matches "Select * From Bill Where ..." but not a column list or a join, because only Where
    // or Order may follow the table name.
    const QRegularExpressionMatch m = single.match(m_jet);
    if (m.hasMatch()) {
        const QString key = keyColumnOf(m.captured(1));
        const int keyCol = key.isEmpty() ? -1 : fieldIndex(key);
        // The query becomes editable only when the table's key column is among the returned
        // fields.
        if (keyCol >= 0) {
            m_table = QString::fromLatin1(findTable(m.captured(1))->name);
            m_keyCol = keyCol;
        }
    }
    // Reading the first row shows at once whether the statement runs; it costs
    // one row, not the table.
    fetchOne();
    settle();
}

bool Query::openWholeTableLazily()
{
    // A whole table of ours ("Select * From Bill") opened inside a write,
    // most often to insert a row: its fields are known, and its rows are
    // read from the server only when asked for. (A list outside a write
    // reads its first row at once, so that a failure shows where it opens.)
    static const QRegularExpression whole(QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_]\w*)\s*;?\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = whole.match(m_jet);
    // An unknown table or any other text returns false, and open then runs the statement normally.
    const TableDef* t = m.hasMatch() ? findTable(m.captured(1)) : nullptr;
    if (!t)
        return false;
    auto add = [&](const char* name, FieldType type) {
        m_names.push_back(QString::fromLatin1(name));
        // Engine names are the lower-case forms of the schema names.
        m_engineNames.push_back(QString::fromLatin1(name).toLower());
        m_types.push_back(type);
        m_index.insert(m_names.back().toLower(), int(m_names.size()) - 1);
    };
    // The key is added first and the columns follow in schema order, which is why m_keyCol is 0.
    add(t->key, FieldType::Integer);
    for (const ColumnDef& c : t->columns)
        add(c.name, fieldTypeOf(c.type));
    m_rows.setColumns(int(m_names.size()));
    m_table = QString::fromLatin1(t->name);
    m_keyCol = 0;
    m_state = State::Browse;
    // Parked with no rows held, so the first fetch resumes at row 0, which runs the full
    // statement.
    m_parked = true;  // the first fetch reads from the first row
    return true;
}

int Query::execSql()
{
    // Discards any open rows; returns the connection's count of affected rows.
    close();
    return m_c.exec(m_jet);
}

bool Query::fetchOne()
{
    if (!m_stmt.valid()) {
        // The scan is finished and nothing is parked: there are no more rows.
        if (!m_parked)
            return false;
        m_parked = false;
        resumeAtRow();
    }
    bool row = false;
    try {
        row = m_stmt.step();
    } catch (const DbError& e) {
        // A rollback elsewhere on the connection (or a connection made again)
        // aborts pending reads: run the statement again from where we were.
        if (e.kind() != DbError::Kind::Aborted)
            throw;
        // Retries once from the current row count; a second failure propagates.
        resumeAtRow();
        row = m_stmt.step();
    }
    if (!row) {
        m_stmt = Statement();
        // At the end of the scan, rows inserted while it ran go after the scanned rows. If the
        // cursor was on the newest insert, it moves to that row, which is the last one.
        for (const auto& r : m_appended)
            m_rows.appendRow(r);
        m_appended.clear();
        if (m_onAppended) {
            m_onAppended = false;
            m_cur = m_rows.rowCount() - 1;
        }
        return false;
    }
    // Appends the row read to m_rows, so rowCount() - 1 is the row just read.
    m_stmt.readRow(m_rows);
    // A row this query inserted may turn up in the rest of the scan: keep it
    // there, once.
    if (m_keyCol >= 0 && !m_appended.empty()) {
        // When a pending insert's key equals the key of the scanned row, the pending copy is
        // dropped so the row appears once. If that copy was the current row, the cursor moves to
        // the scanned copy.
        const qlonglong key = m_rows.value(m_rows.rowCount() - 1, m_keyCol).toLongLong();
        for (auto it = m_appended.begin(); it != m_appended.end(); ++it)
            if ((*it)[m_keyCol].toLongLong() == key) {
                const bool wasCurrent = m_onAppended && it + 1 == m_appended.end();
                m_appended.erase(it);
                if (wasCurrent) {
                    m_onAppended = false;
                    m_cur = m_rows.rowCount() - 1;
                }
                break;
            }
    }
    return true;
}

void Query::resumeAtRow()
{
    // Skips the rows already held: with 300 rows cached, the statement restarts at the 301st.
    m_stmt = m_c.openList(m_c.resumeSql(m_engineSql, m_rows.rowCount()));
}

void Query::fetchMore(int n)
{
    m_rows.reserveRows(n);
    for (int i = 0; i < n && fetchOne(); ++i) {
    }
    settle();
}

void Query::fetchAll()
{
    while (fetchOne()) {
    }
}

void Query::ensureRow(int row)
{
    if (m_rows.rowCount() > row)
        return;
    // A resumed read fetches a batch ahead before it lets go again.
    const int target = m_c.rollbackJournal() ? std::max(row, m_rows.rowCount() + 255) : row;
    m_rows.reserveRows(target + 1 - m_rows.rowCount());
    while (m_rows.rowCount() <= target && fetchOne()) {
    }
    settle();
}

void Query::requireBrowse(const char* what) const
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("数据集没有打开，不能%1").arg(QString::fromUtf8(what)));
}

bool Query::isEmpty()
{
    requireBrowse("读取");
    ensureRow(0);
    // Counts as empty only with no fetched rows, no pending inserts and no cursor on an insert.
    return m_rows.empty() && m_appended.empty() && !m_onAppended;
}

bool Query::eof()
{
    requireBrowse("读取");
    // The row being inserted lazily is a real current row, not the end.
    if (m_onAppended)
        return false;
    ensureRow(m_cur);
    // m_cur equal to rowCount is the position past the last row.
    return m_cur >= m_rows.rowCount();
}

void Query::first() { moveTo(0); }

void Query::next()
{
    // The pending insert counts as the last row, so next reads the rest, which moves the inserts
    // into m_rows, and then goes past the end.
    if (m_onAppended) {
        // The newly inserted row is the last one.
        fetchAll();
        m_cur = m_rows.rowCount();
        return;
    }
    ensureRow(m_cur + 1);
    // m_cur advances at most to rowCount, the position past the end.
    if (m_cur < m_rows.rowCount())
        ++m_cur;
}

void Query::prior()
{
    m_onAppended = false;
    if (m_cur > 0)
        --m_cur;
}

void Query::last()
{
    fetchAll();
    m_onAppended = false;
    // An empty result leaves the cursor at 0.
    m_cur = std::max(0, m_rows.rowCount() - 1);
}

void Query::moveBy(int n)
{
    moveTo(std::max(0, m_cur + n));
}

void Query::moveTo(int row)
{
    requireBrowse("移动");
    m_onAppended = false;
    ensureRow(row);
    // Clamps to 0..rowCount; a row past the end leaves the cursor past the end.
    m_cur = std::min(std::max(0, row), m_rows.rowCount());
}

int Query::recordCount()
{
    requireBrowse("计数");
    // With every row read, the cache gives the exact count.
    if (!more())
        return m_rows.rowCount();
    if (!m_count) {
        // The statement's count is kept until close. Rows inserted since then are added from
        // m_appended, and deleteRecord lowers the kept count.
        Statement st = m_c.prepareEngine(QStringLiteral("SELECT COUNT(*) FROM (%1) AS counted").arg(m_engineSql));
        st.step();
        m_count = int(st.column(0).toLongLong());
    }
    return *m_count + int(m_appended.size());
}

double Query::sum(const QString& field)
{
    requireBrowse("合计");
    // An unknown field throws before any row is read.
    const int f = checkedField(field);
    double total = 0;
    if (!more()) {
        for (int row = 0; row < m_rows.rowCount(); ++row)
            total += m_rows.value(row, f).toDouble();
        return total;
    }
    // A sum from prepareTotals is reused until a post or delete clears m_totals.
    if (m_totals.contains(f)) {
        total = m_totals.value(f);
    } else {
        Statement st = m_c.prepareEngine(QStringLiteral("SELECT %1 FROM (%2) AS summed")
                                             .arg(sumOrZero(m_c.engine(), quotedName(m_engineNames[f])), m_engineSql));
        st.step();
        total = st.column(0).toDouble();
    }
    for (const auto& row : m_appended)
        total += row[f].toDouble();
    return total;
}

void Query::prepareTotals(const QStringList& fields)
{
    requireBrowse("合计");
    // With every row in hand, recordCount and sum compute from the cache, so no statement is
    // needed.
    if (!more())
        return;  // every row in hand: counts and sums need no statement
    if (!m_totalsJet.isEmpty()) {
        Statement st = m_c.prepareEngine(translateJet(m_totalsJet, m_c.engine()));
        st.step();
        // Result columns are found by lower-case name. A field with no column of the same name
        // gets no total here, so sum then runs its own statement.
        QHash<QString, int> named;
        for (int i = 0; i < st.columnCount(); ++i)
            named.insert(st.columnName(i).toLower(), i);
        m_count = int(st.column(named.value(QStringLiteral("recordcount"))).toLongLong());
        for (const QString& field : fields)
            if (const int f = fieldIndex(field); f >= 0 && named.contains(field.toLower()))
                m_totals.insert(f, st.column(named.value(field.toLower())).toDouble());
        return;
    }
    QList<int> columns;
    // Example: fields Amount, x and Tax, where x is unknown, give "SELECT COUNT(*), sum of amount,
    // sum of tax"; columns then maps result columns 1 and 2 to the fields.
    QString sql = QStringLiteral("SELECT COUNT(*)");
    for (const QString& field : fields) {
        const int f = fieldIndex(field);
        if (f < 0)
            continue;
        columns << f;
        sql += QStringLiteral(", ") + sumOrZero(m_c.engine(), quotedName(m_engineNames[f]));
    }
    Statement st = m_c.prepareEngine(sql + QStringLiteral(" FROM (%1) AS summed").arg(m_engineSql));
    st.step();
    m_count = int(st.column(0).toLongLong());
    for (int i = 0; i < columns.size(); ++i)
        m_totals.insert(columns[i], st.column(i + 1).toDouble());
}

int Query::fieldIndex(const QString& name) const
{
    // Lookups ignore case; a duplicated name maps to its first column.
    return m_index.value(name.toLower(), -1);
}

int Query::checkedField(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(QStringLiteral("数据集中没有字段 %1").arg(field));
    return i;
}

QVariant Query::current(int col)
{
    requireBrowse("读取");
    // While editing or inserting, reads see the buffer, including values not yet posted.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[col];
    if (m_onAppended)
        return m_appended.back()[col];
    ensureRow(m_cur);
    // Reading past the last row throws instead of returning null.
    if (m_cur >= m_rows.rowCount())
        throw DbError(QStringLiteral("数据集中没有当前记录"));
    return m_rows.value(m_cur, col);
}

std::vector<QVariant> Query::currentValues()
{
    std::vector<QVariant> values;
    values.reserve(m_names.size());
    for (int col = 0; col < int(m_names.size()); ++col)
        values.push_back(current(col));
    return values;
}

QVariant Query::value(const QString& field)
{
    const int i = checkedField(field);
    const QVariant raw = current(i);
    // Null stays an invalid QVariant for every field type.
    if (raw.isNull())
        return QVariant();
    switch (m_types[i]) {
    case FieldType::DateTime: {
        if (raw.typeId() == QMetaType::QDateTime)
            return raw;
        // Stored date text becomes a QDateTime; text that does not parse is returned as it is.
        const auto dt = fromStoredDate(raw.toString());
        return dt ? QVariant(*dt) : raw;
    }
    case FieldType::YesNo:
        return QVariant(raw.toLongLong() != 0);
    default:
        return raw;
    }
}

QString Query::displayText(const QVariant& raw, FieldType type)
{
    if (!raw.isValid() || raw.isNull())
        return QString();
    switch (type) {
    case FieldType::DateTime: {
        if (raw.typeId() == QMetaType::QDateTime)
            return dateDisplayText(raw.toDateTime());
        // A valid text in the stored form is its own display text (the day
        // alone at midnight): no point in time made and written out again.
        const QString text = raw.toString();
        QDate day;
        QTime time;
        if (readStoredDate(text, &day, &time))
            return time == QTime(0, 0) ? text.left(10) : text;
        const auto dt = fromStoredDate(text);
        return dt ? dateDisplayText(*dt) : text;
    }
    case FieldType::YesNo:
        return raw.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    // Doubles use 15 significant digits, which avoids binary tails in the display.
    if (raw.typeId() == QMetaType::Double)
        return numberText(raw.toDouble());
    return raw.toString();
}

QString Query::str(const QString& field)
{
    const int i = checkedField(field);
    return displayText(current(i), m_types[i]);
}

double Query::num(const QString& field)
{
    const QVariant v = current(checkedField(field));
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Null or non-numeric text reads as 0, not as an error.
    return ok ? d : 0;
}

qint64 Query::integer(const QString& field)
{
    const QVariant v = current(checkedField(field));
    if (v.isNull())
        return 0;
    // Doubles are rounded with jetRound to whole numbers, not truncated.
    if (v.typeId() == QMetaType::Double)
        return qint64(jetRound(v.toDouble(), 0));
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : 0;
}

QDateTime Query::dateTime(const QString& field)
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.isNull())
        return {};
    const auto dt = fromStoredDate(v.toString());
    return dt ? *dt : QDateTime();
}

bool Query::boolean(const QString& field)
{
    const QVariant v = current(checkedField(field));
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // "TRUE" in any case, or text of a nonzero integer, is true; "yes" is false.
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toLongLong() != 0;
    }
    return v.toLongLong() != 0;
}

bool Query::isNull(const QString& field)
{
    return current(checkedField(field)).isNull();
}

// ---------------------------------------------------------------- editing

void Query::edit()
{
    requireBrowse("修改");
    if (!editable())
        throw DbError(QStringLiteral("该数据集不能修改"));
    // A second edit or insert call keeps the current buffer and dirty flags.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // The buffer starts as a copy of the current row, and no field is marked changed yet.
    m_buffer = currentValues();
    m_dirty.assign(m_names.size(), false);
    m_state = State::Edit;
}

void Query::insert()
{
    requireBrowse("新增");
    if (!editable())
        throw DbError(QStringLiteral("该数据集不能新增记录"));
    // All fields start null; any edit in progress is dropped.
    m_buffer.assign(m_names.size(), QVariant());
    m_dirty.assign(m_names.size(), false);
    m_state = State::Insert;
}

QVariant Query::toStored(int col, const QVariant& v) const
{
    if (boundAsNull(v))
        return QVariant();
    switch (m_types[col]) {
    case FieldType::DateTime:
        if (v.typeId() == QMetaType::QDateTime)
            return toStoredDate(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return toStoredDate(v.toDate());
        // An empty date text is stored as null. Text that parseLooseDate cannot read throws with
        // the field name.
        if (v.toString().isEmpty())
            return QVariant();
        if (const auto dt = parseLooseDate(v.toString()))
            return toStoredDate(*dt);
        throw DbError(QStringLiteral("字段 %1 的日期格式有误：%2").arg(m_names[col], v.toString()));
    case FieldType::YesNo:
        if (v.typeId() == QMetaType::QString)
            return qlonglong(v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                             || v.toString().toLongLong() != 0);
        return qlonglong(v.toBool() ? 1 : 0);
    case FieldType::Integer: {
        bool ok = false;
        // Doubles are rounded. Other values must convert exactly: "12" gives 12, and "abc" throws.
        const qlonglong n = v.typeId() == QMetaType::Double ? qlonglong(jetRound(v.toDouble(), 0))
                                                             : v.toLongLong(&ok);
        if (v.typeId() != QMetaType::Double && !ok)
            throw DbError(QStringLiteral("字段 %1 需要整数：%2").arg(m_names[col], v.toString()));
        return n;
    }
    case FieldType::Number: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("字段 %1 需要数字：%2").arg(m_names[col], v.toString()));
        return d;
    }
    default:
        // Other types are stored as text.
        return v.toString();
    }
}

void Query::setValue(const QString& field, const QVariant& value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("数据集不在编辑状态"));
    const int i = checkedField(field);
    // The key is assigned by the database and cannot be set.
    if (i == m_keyCol)
        throw DbError(QStringLiteral("编号字段 %1 由数据库自动生成").arg(field));
    // Converting here makes a bad value fail at setValue rather than at post.
    m_buffer[i] = toStored(i, value);
    m_dirty[i] = true;
}

void Query::cancel()
{
    // Also clears the buffer in Browse, which deleteRecord relies on.
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_buffer.clear();
    m_dirty.clear();
}

void Query::post()
{
    m_totals.clear();  // the sums change with the row
    if (m_state == State::Edit) {
        QStringList sets;
        std::vector<QVariant> values;
        for (int i = 0; i < int(m_names.size()); ++i)
            if (m_dirty[i]) {
                sets << m_engineNames[i] + QStringLiteral(" = ?");
                values.push_back(m_buffer[i]);
            }
        if (!sets.isEmpty()) {
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                    .arg(m_table, sets.join(QStringLiteral(", ")), m_engineNames[m_keyCol]);
            // beforeWrite is called before the write scope opens, so the connection can release
            // open reads first.
            m_c.beforeWrite(sql);
            WriteScope scope(m_c);
            Statement st = m_c.prepareEngine(sql);
            int b = 1;
            for (const QVariant& v : values)
                st.bind(b++, v);
            // The key is bound last, after the SET values, to match the WHERE placeholder.
            st.bind(b, m_buffer[m_keyCol]);
            st.step();
        }
        // Updates the cached row, or the pending insert the cursor is on, so later reads need no
        // refetch.
        if (m_onAppended)
            m_appended.back() = m_buffer;
        else
            m_rows.setRow(m_cur, m_buffer);
        m_state = State::Browse;
        m_buffer.clear();
        return;
    }
    if (m_state == State::Insert) {
        QStringList cols;
        std::vector<QVariant> values;
        for (int i = 0; i < int(m_names.size()); ++i)
            if (m_dirty[i]) {
                cols << m_engineNames[i];
                values.push_back(m_buffer[i]);
            }
        m_c.beforeWrite(QStringLiteral("INSERT INTO %1 (%2)").arg(m_table, cols.join(QStringLiteral(", "))));
        WriteScope scope(m_c);
        // Only changed columns are inserted; the new key from insertRow fills the key column of
        // the buffer.
        m_buffer[m_keyCol] = qlonglong(m_c.insertRow(m_table, m_engineNames[m_keyCol], cols, values));
        // While rows remain unread, the new row waits in m_appended as the current row; otherwise
        // it is appended to the cache and becomes current.
        if (more()) {
            m_appended.push_back(std::move(m_buffer));
            m_onAppended = true;
        } else {
            m_rows.appendRow(m_buffer);
            m_cur = m_rows.rowCount() - 1;
            m_onAppended = false;
        }
        m_state = State::Browse;
        m_buffer.clear();
        return;
    }
    // post outside Edit or Insert throws.
    throw DbError(QStringLiteral("数据集不在编辑状态"));
}

void Query::deleteRecord()
{
    requireBrowse("删除");
    if (!editable())
        throw DbError(QStringLiteral("该数据集不能删除记录"));
    // Dropping any pending edit makes current() read the stored row and not the buffer.
    cancel();
    // With the cursor past the end, this throws before anything is deleted.
    const QVariant key = current(m_keyCol);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_engineNames[m_keyCol]);
    m_c.beforeWrite(sql);
    WriteScope scope(m_c);
    Statement st = m_c.prepareEngine(sql);
    st.bind(1, key);
    st.step();
    if (m_onAppended) {
        m_appended.pop_back();
        m_onAppended = false;
        m_cur = m_rows.rowCount();
    } else {
        m_rows.removeRow(m_cur);
        // Keeps a count taken without fetching in step with the removed row.
        if (m_count)
            --*m_count;
    }
    m_totals.clear();
}

// ---------------------------------------------------------------- grids

QVariant Query::valueAt(int row, int col)
{
    ensureRow(row);
    // Out-of-range cells give null; pending inserts are not reached by row number.
    if (row < 0 || row >= m_rows.rowCount() || col < 0 || col >= int(m_names.size()))
        return QVariant();
    return m_rows.value(row, col);
}

QString Query::textAt(int row, int col)
{
    const QVariant v = valueAt(row, col);
    // A column out of range is formatted as an unknown type.
    return displayText(v, col >= 0 && col < int(m_types.size()) ? m_types[col] : FieldType::Unknown);
}

double Query::numberAt(int row, int col)
{
    const QVariant v = valueAt(row, col);
    bool ok = false;
    // Null or non-numeric values read as 0.
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

}  // namespace velbrisk
