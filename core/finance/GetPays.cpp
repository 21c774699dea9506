/*
 * Reads, saves and lists receivable and payable records in the GetPay table, with their vouchers
 * in MoneyTable pointing back through MoneyGetPay. Index 1 and below is a reserved row: reading it
 * gives zeros, updating or rolling it back is refused, and lists leave it out. Writes run inside
 * writeAll and reads inside attempt on the caller's query, with AuditRows built before a change
 * and recorded after it. The list side turns a filter into a condition, then into SQL, columns and
 * a report template for one of three views: per record, per customer or per date.
 */
#include "core/finance/GetPays.h"

#include "core/data/Audit.h"
#include "core/data/ConditionBuilder.h"
#include "core/data/JetSql.h"
#include "core/data/Platform.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/data/Words.h"
#include "core/finance/Vouchers.h"

#include <optional>

namespace velbrisk {

SaveResult getPayFigures(Query& q, int index, GetPayFigures* out)
{
    *out = {};
    // *out was cleared first, so the reserved index, a missing row or a failed read all leave
    // zeros.
    if (index <= 1)
        return SaveResult::done();
    return attempt(
        q,
        [&] {
            q.setSql(QStringLiteral("Select * From GetPay Where GetPayIndex = ") + QString::number(index));
            q.open();
            // A missing row still reports success, with zeros.
            if (!q.eof())
                *out = {q.num(QStringLiteral("GetPaySum")), q.num(QStringLiteral("GetPaySum2")), q.num(QStringLiteral("GetPaySum3"))};
            return SaveResult::done();
        },
        words::dbOpenFailed());
}

// Example: index 5 gives "Select * From MoneyTable Where MoneyGetPay = 5 Order By MoneyIndex";
// index 1 gets " And (MoneyIndex < 0)" inserted before the ordering.
QString linkedVouchersSql(int index)
{
    // The reserved row stands for a record not saved yet: it has no vouchers.
    return QStringLiteral("Select * From MoneyTable Where MoneyGetPay = ") + QString::number(index)
           + (index <= 1 ? QStringLiteral(" And (MoneyIndex < 0)") : QString()) + QStringLiteral(" Order By MoneyIndex");
}

namespace {

void writeFields(Query& q, const GetPayInput& in, double settled)
{
    // The settled part comes from the caller and the open part is the rest: amount 500 and settled
    // 120 store GetPaySum3 = 380.
    const double amount = TextToAmount(in.amountText);
    q.setValue(QStringLiteral("GetPayTime"), in.time);
    q.setValue(QStringLiteral("GetPayUser"), in.customer);
    q.setValue(QStringLiteral("GetPaySum"), amount);
    q.setValue(QStringLiteral("GetPaySum2"), settled);
    q.setValue(QStringLiteral("GetPaySum3"), amount - settled);
    q.setValue(QStringLiteral("GetPayReason"), in.reason);
    q.setValue(QStringLiteral("GetPayRemark"), in.remark);
    q.setValue(QStringLiteral("GetPayMan"), in.man);
}

}  // namespace

SaveResult insertGetPay(Query& q, const QString& kind, const GetPayInput& in, double settled, int* newIndex)
{
    // An empty problem text means the amount is acceptable; a bad amount is refused before
    // anything is read or written.
    const QString amount = amountProblem(in.amountText);
    if (!amount.isEmpty())
        return SaveResult::refused(amount, QStringLiteral("Amount"));
    return writeAll(q, [&] {
        q.setSql(QStringLiteral("Select * From GetPay"));
        q.open();
        q.insert();
        writeFields(q, in, settled);
        q.setValue(QStringLiteral("GetPayKind"), kind);
        q.setValue(QStringLiteral("GetPayPower"), QString());
        q.post();
        *newIndex = int(q.integer(QStringLiteral("GetPayIndex")));
        q.close();
        return SaveResult::done(QStringLiteral("记录新增成功"));
    });
}

SaveResult updateGetPay(Query& q, int index, const GetPayInput& in, double settled, bool isNew)
{
    const QString amount = amountProblem(in.amountText);
    if (!amount.isEmpty())
        return SaveResult::refused(amount, QStringLiteral("Amount"));
    return writeAll(q, [&] {
        // A new record's first save is no change of a kept one.
        std::optional<AuditRows> audit;
        if (!isNew)
            audit.emplace(q.connection(), QStringLiteral("GetPay"), QStringLiteral("GetPayIndex"),
                          QStringLiteral("GetPayIndex = %1").arg(index));
        q.setSql(QStringLiteral("Select * From GetPay Where GetPayIndex = ") + QString::number(index));
        q.open();
        // The reserved row is refused here even when it exists.
        if (q.eof() || index <= 1)
            return SaveResult::refused(QStringLiteral("找不到要修改的记录"));
        q.edit();
        writeFields(q, in, settled);
        q.post();
        q.close();
        if (audit)
            audit->record(audit::getPayChanged());
        return SaveResult::done(isNew ? QStringLiteral("记录新增成功") : QStringLiteral("记录修改成功"));
    });
}

SaveResult rollBackGetPay(Query& q, int index, bool* vouchersDeleted)
{
    *vouchersDeleted = false;
    // The reserved row is refused with an empty message.
    if (index <= 1)
        return SaveResult::refused(QString());
    const QString key = QString::number(index);
    bool deleted = false;
    const SaveResult r = writeAll(q, [&] {
        q.setSql(QStringLiteral("Select * From GetPay Where GetPayIndex = ") + key);
        q.open();
        // Existence is checked with its own query before any audit is built.
        const bool found = !q.eof();
        q.close();
        if (!found)
            return SaveResult::refused(QString());
        AuditRows records(q.connection(), QStringLiteral("MoneyTable"), QStringLiteral("MoneyIndex"),
                          QStringLiteral("MoneyGetPay = ") + key);
        AuditRows getPay(q.connection(), QStringLiteral("GetPay"), QStringLiteral("GetPayIndex"),
                         QStringLiteral("GetPayIndex = ") + key);
        q.setSql(QStringLiteral("Delete * From MoneyTable Where MoneyGetPay = ") + key);
        // Only whether this delete removed any voucher is kept; *vouchersDeleted becomes true only
        // if the whole write also succeeded.
        deleted = q.execSql() > 0;
        q.setSql(QStringLiteral("Delete * From GetPay Where GetPayIndex = ") + key);
        q.execSql();
        getPay.record(audit::getPayDeleted());
        records.record(audit::voucherDeleted());
        return SaveResult::done();
    });
    *vouchersDeleted = r.saved && deleted;
    return r;
}

SaveResult linkedMoneyCount(Query& q, int index, int* count)
{
    return attempt(
        q,
        [&] {
            // The count is aliased so that it can be read by name; the reserved index is not
            // filtered here.
            q.setSql(QStringLiteral("Select Count(*) As LinkedCount From MoneyTable Where MoneyGetPay = ") + QString::number(index));
            q.open();
            *count = int(q.integer(QStringLiteral("LinkedCount")));
            return SaveResult::done();
        },
        words::dbOpenFailed());
}

// Unlike rollBackGetPay, there is no existence or reserved-index check, and vouchers are deleted
// only when withMoney is set; otherwise they are left in place.
SaveResult deleteGetPay(Query& q, int index, bool withMoney)
{
    const QString key = QString::number(index);
    return writeAll(q, [&] {
        AuditRows getPay(q.connection(), QStringLiteral("GetPay"), QStringLiteral("GetPayIndex"),
                         QStringLiteral("GetPayIndex = ") + key);
        std::optional<AuditRows> records;
        if (withMoney) {
            // The voucher audit is built before the voucher delete, so it still finds the rows.
            records.emplace(q.connection(), QStringLiteral("MoneyTable"), QStringLiteral("MoneyIndex"),
                            QStringLiteral("MoneyGetPay = ") + key);
            q.setSql(QStringLiteral("Delete * From MoneyTable Where MoneyGetPay = ") + key);
            q.execSql();
        }
        q.setSql(QStringLiteral("Delete * From GetPay Where GetPayIndex = ") + key);
        q.execSql();
        getPay.record(audit::getPayDeleted());
        if (records)
            records->record(audit::voucherDeleted());
        return SaveResult::done();
    });
}

QString getPayCondition(const GetPayFilter& f)
{
    ConditionBuilder b;
    b.contains(QStringLiteral("GetPayUser"), f.customer);
    // The date span is added only when f.span is set; every other filter part goes through
    // contains.
    if (f.span)
        b.dateSpan(QStringLiteral("GetPayTime"), f.from, f.to);
    b.contains(QStringLiteral("GetPayReason"), f.reason);
    b.contains(QStringLiteral("GetPayMan"), f.man);
    b.contains(QStringLiteral("GetPayRemark"), f.remark);
    return b.text();
}

// The condition is appended right after the kind test. Example for the Customers view: "Select
// GetPayUser,Round(Sum(GetPaySum),2) As GetPaySum,…,Count(GetPayIndex) As GetPayNum From GetPay
// Where (GetPayIndex > 1) And (GetPayKind = 'kind') Group By GetPayUser", with sums rounded to two
// decimals.
QString getPayListSql(const QString& kind, const QString& condition, GetPayView view)
{
    const QString where = QStringLiteral(" From GetPay Where (GetPayIndex > 1) And (GetPayKind = ") + quoted(kind)
                          + QStringLiteral(")") + condition;
    const QString sums = QStringLiteral(",Round(Sum(GetPaySum),2) As GetPaySum,Round(Sum(GetPaySum2),2) As GetPaySum2,"
                                        "Round(Sum(GetPaySum3),2) As GetPaySum3,Count(GetPayIndex) As GetPayNum");
    switch (view) {
    case GetPayView::Customers:
        return QStringLiteral("Select GetPayUser") + sums + where + QStringLiteral(" Group By GetPayUser");
    case GetPayView::Dates:
        return QStringLiteral("Select GetPayTime") + sums + where + QStringLiteral(" Group By GetPayTime Order By GetPayTime");
    case GetPayView::Records:
        // Records, and any other value, fall through to the plain row list, sorted by time and
        // then by key so that equal dates keep a fixed order.
        break;
    }
    return QStringLiteral("Select *") + where + QStringLiteral(" Order By GetPayTime, GetPayIndex");
}

QList<GetPayColumn> getPayColumns(const QString& kind, GetPayView view)
{
    // Any kind other than receivable gets the payable wording.
    const QString k = kind == words::receivable() ? QStringLiteral("收") : QStringLiteral("付");
    // Wide enough for a whole date in the program's font.
    const GetPayColumn time{QStringLiteral("GetPayTime"), QStringLiteral("应") + k + QStringLiteral("日期"), 90};
    const GetPayColumn user{QStringLiteral("GetPayUser"), QStringLiteral("应") + k + QStringLiteral("客户"), 120};
    const GetPayColumn sum{QStringLiteral("GetPaySum"), QStringLiteral("应") + k + QStringLiteral("金额"), 60};
    const GetPayColumn settled{QStringLiteral("GetPaySum2"), QStringLiteral("已") + k + QStringLiteral("金额"), 60};
    const GetPayColumn open{QStringLiteral("GetPaySum3"), QStringLiteral("尚欠金额"), 65};
    const GetPayColumn num{QStringLiteral("GetPayNum"), QStringLiteral("记录数目"), 65};
    switch (view) {
    case GetPayView::Customers:
        // The grouped views widen their key column to 130 and add the count column, which matches
        // the GetPayNum alias in getPayListSql.
        return {{user.field, user.title, 130}, sum, settled, open, num};
    case GetPayView::Dates:
        return {{time.field, time.title, 130}, sum, settled, open, num};
    case GetPayView::Records:
        break;
    }
    return {time, user, sum, settled, open, {QStringLiteral("GetPayRemark"), QStringLiteral("备注信息"), 200}};
}

QString getPayTemplate(const QString& kind, GetPayView view)
{
    const QString base = kind == words::receivable() ? QStringLiteral("Frf/GetList") : QStringLiteral("Frf/PayList");
    // Example: receivable with Dates gives "Frf/GetList3.frf"; payable with Records gives
    // "Frf/PayList.frf".
    const QString n = view == GetPayView::Customers ? QStringLiteral("2") : view == GetPayView::Dates ? QStringLiteral("3") : QString();
    return base + n + QStringLiteral(".frf");
}

}  // namespace velbrisk
