/*
 * Reads, lists, saves and deletes the payment methods in the PayMethod table, and formats the
 * payment parts stored with a bill. loadPayMethods is the base read, and payMethodsInUse filters
 * its result by a nonzero account. payMethodNamesInUse turns any Failure into an empty list.
 * payMethodAccount resolves an account of -1 to the AccountForBill setting, and
 * payMethodAccountText looks that account up by name. savePayMethod and deletePayMethod make their
 * checks and writes inside the callback given to writeAll, so a refusal returned there becomes the
 * call's SaveResult.
 */
#include "core/rooms/PayMethods.h"

#include "core/config/Options.h"
#include "core/data/JetSql.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"

#include <QStringList>

namespace velbrisk {

namespace {

QString word(const char* w) { return QString::fromUtf8(w); }

}  // namespace

QList<PayMethod> loadPayMethods(Query& q)
{
    QList<PayMethod> out;
    QueryLease lease(q);
    lease.open(QStringLiteral("Select * From PayMethod Order By PayMethodIndex"));
    // Rows arrive ordered by PayMethodIndex, so the list keeps that order. Its first element is
    // the method that deletePayMethod refuses to remove.
    for (; !q.eof(); q.next())
        out.append({int(q.integer(QStringLiteral("PayMethodIndex"))), q.str(QStringLiteral("PayMethodName")),
                    int(q.integer(QStringLiteral("PayMethodAccount")))});
    return out;
}

QList<PayMethod> payMethodsInUse(Query& q)
{
    QList<PayMethod> out;
    for (const PayMethod& m : loadPayMethods(q))
        if (m.inUse())
            out << m;
    return out;
}

QStringList payMethodNamesInUse(Query& q)
{
    QStringList names;
    // The whole list is built by payMethodsInUse before the loop appends anything. A Failure from
    // that read therefore leaves names empty instead of propagating.
    try {
        for (const PayMethod& m : payMethodsInUse(q))
            names << m.name;
    } catch (const Failure&) {
    }
    return names;
}

int payMethodAccount(const PayMethod& m, const Options& options)
{
    // A stored account of 0 (not in use) is returned as it is. Only a negative account falls
    // through to the setting.
    if (m.account >= 0)
        return m.account;
    bool ok = false;
    // The setting is trimmed before parsing, so " 12 " gives 12. Empty or non-numeric text gives
    // 0.
    const int a = options.read(opt::AccountForBill).trimmed().toInt(&ok);
    return ok ? a : 0;
}

QString payMethodAccountText(Query& q, const PayMethod& m, const Options& options)
{
    // A method that is not in use needs no query; it shows the fixed not-in-use word.
    if (!m.inUse())
        return word(kNotInUseWord);
    QueryLease lease(q);
    lease.open(QStringLiteral("Select AccountName From Account Where AccountIndex = %1").arg(payMethodAccount(m, options)));
    // A full-width question mark stands in for an account row that no longer exists.
    const QString name = q.eof() ? QStringLiteral("？") : q.str(QStringLiteral("AccountName"));
    // For example, an account of -1 whose setting names 银行存款 gives 结帐帐户（银行存款）. The text
    // payMethodAccountText shows is what savePayMethod parses back.
    return m.account < 0 ? word(kCheckoutAccountWord) + QStringLiteral("（") + name + QStringLiteral("）") : name;
}

SaveResult savePayMethod(Query& q, int index, const QString& name, const QString& accountText)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return SaveResult::refused(QStringLiteral("支付方式名称不能为空"), QStringLiteral("Name"));
    return writeAll(
        q,
        [&] {
            int account = 0;
            // Accepts both the bare checkout word and the parenthesised form that
            // payMethodAccountText produces. A settings box showing 结帐帐户（银行存款） therefore saves
            // back as -1.
            if (accountText == word(kCheckoutAccountWord) || accountText.startsWith(word(kCheckoutAccountWord) + QStringLiteral("（"))) {
                account = -1;
            } else if (accountText != word(kNotInUseWord)) {
                QueryLease lease(q);
                // Only accounts with AccountIndex above 1 can be chosen by name. A name matching
                // no such account is refused before the name check runs.
                if (lease.open(QStringLiteral("Select AccountIndex From Account Where (AccountIndex > 1) And (AccountName = %1)")
                                   .arg(quoted(accountText)))
                        .eof())
                    return SaveResult::refused(QStringLiteral("没有找到帐户“%1”，请重新选择").arg(accountText), QStringLiteral("Account"));
                account = int(q.integer(QStringLiteral("AccountIndex")));
            }
            if (nameTaken(q, QStringLiteral("PayMethod"), QStringLiteral("PayMethodName"), n, index))
                return SaveResult::refused(QStringLiteral("该支付方式已经存在，请改名"), QStringLiteral("Name"));
            QueryLease lease(q);
            if (index > 0) {
                // An index above 0 edits that row. If another user deleted the row first, the save
                // is refused.
                if (lease.open(QStringLiteral("Select * From PayMethod Where PayMethodIndex = %1").arg(index)).eof())
                    return SaveResult::refused(QStringLiteral("该支付方式已被删除"));
                q.edit();
            } else {
                lease.open(QStringLiteral("Select * From PayMethod"));
                q.insert();
            }
            q.setValue(QStringLiteral("PayMethodName"), n);
            q.setValue(QStringLiteral("PayMethodAccount"), account);
            q.post();
            return SaveResult::done(index > 0 ? QStringLiteral("支付方式修改成功") : QStringLiteral("支付方式新增成功"));
        },
        QStringLiteral("支付方式没有保存："));
}

SaveResult deletePayMethod(Query& q, int index)
{
    return writeAll(q, [&] {
        const QList<PayMethod> all = loadPayMethods(q);
        // Only the lowest-indexed method is protected. An empty table, or an index matching no
        // row, goes on to a delete that removes nothing.
        if (!all.isEmpty() && all.first().index == index)
            return SaveResult::refused(QStringLiteral("第一种支付方式（%1）是结帐的默认方式，不能删除").arg(all.first().name));
        // BillPayment stores the method as text in BillPaymentMethod, so deleting a method leaves
        // its bills' lines unchanged.
        q.setSql(QStringLiteral("Delete * From PayMethod Where PayMethodIndex = %1").arg(index));
        q.execSql();
        return SaveResult::done();
    });
}

QString billPaymentLines(Query& q, int billIndex)
{
    QStringList out;
    QueryLease lease(q);
    // One line per stored part, in BillPaymentIndex order. A bill with no rows gives an empty
    // string.
    lease.open(QStringLiteral("Select * From BillPayment Where BillPaymentBill = %1 Order By BillPaymentIndex").arg(billIndex));
    for (; !q.eof(); q.next())
        out << QStringLiteral("%1 %2 元").arg(q.str(QStringLiteral("BillPaymentMethod")), money2(q.num(QStringLiteral("BillPaymentSum"))));
    return out.join(QLatin1Char('\n'));
}

}  // namespace velbrisk
