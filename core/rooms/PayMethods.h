#pragma once
// Ways to pay at checkout: each method takes its part of a bill's total into
// a finance account of its own. A new venue has "现金" into the checkout
// account of the settings ("AccountForBill") and three more methods not in
// use; while no other method has an account, checkout asks nothing and
// books its takings as it always did.
#include "core/data/SaveResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velbrisk {

class Options;
class Query;

struct PayMethod {
    int index = 0;
    QString name;
    // The account of its takings: -1 the checkout account of the settings,
    // 0 not in use.
    int account = 0;
    bool inUse() const { return account != 0; }
};

// What a method's account box offers besides the accounts themselves.
inline constexpr const char* kCheckoutAccountWord = "结帐帐户";
inline constexpr const char* kNotInUseWord = "不使用";

// Every method, in the order they were made. Throws DbError.
QList<PayMethod> loadPayMethods(Query& q);
// Those with an account. Throws DbError.
QList<PayMethod> payMethodsInUse(Query& q);
// The names of those in use, the first one first; empty when they cannot
// be read (a search then offers no choice of method).
QStringList payMethodNamesInUse(Query& q);
// The account a method's takings go to (AccountForBill for -1).
int payMethodAccount(const PayMethod& m, const Options& options);
// The name of that account, as the settings window shows it
// ("结帐帐户（银行存款）", "不使用", "微信收款").
QString payMethodAccountText(Query& q, const PayMethod& m, const Options& options);

// "确定" of the method list: a name (unique among the methods) and an
// account chosen by name, kCheckoutAccountWord or kNotInUseWord. A new
// method when `index` is 0.
SaveResult savePayMethod(Query& q, int index, const QString& name, const QString& accountText);
// A method's bills keep its name; the first method ("现金") stays.
SaveResult deletePayMethod(Query& q, int index);

// One part of a bill's payment.
struct PaymentPart {
    QString method;
    double amount = 0;
};

// The payments kept with a bill: "微信支付 30.00 元", one a line; empty for
// a bill paid as the first version paid (nothing kept). Throws DbError.
QString billPaymentLines(Query& q, int billIndex);

}  // namespace velbrisk
