#pragma once
// "交班": closing a cashier's shift. The figures from the shift's begin (the
// last handover at this workstation, else the login) to now: the bills and
// their fees, consumption by item, takings by way of paying, the vouchers
// entered, and what the record of changes holds for the shift; the cash
// counted in the drawer against the cash taken. Each closed shift is kept.
#include "core/data/SaveResult.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace velbrisk {

class Query;

struct ShiftFigures {
    QString user;
    QString station;
    QDateTime begin;
    QDateTime end;
    int bills = 0;
    QString firstBill;
    QString lastBill;
    double roomCost = 0;
    double otherCost = 0;
    double total = 0;
    QList<QPair<QString, double>> consumption;  // by item
    QList<QPair<QString, double>> takings;      // by way of paying, the first way first
    double voucherIncome = 0;
    double voucherExpense = 0;
    int cancelled = 0;        // tasks cancelled after running or serving
    int corrected = 0;        // bills and their entries corrected
    int vouchersChanged = 0;  // vouchers, transfers changed or deleted
    qint64 lastMoney = 0;     // the highest money record's key at the end
    // The cash the drawer should hold: the takings of the first way of
    // paying ("现金").
    double cash = 0;

    // Consumption and takings, one a line ("消费：饮料 12.00", "收款：现金 80.00").
    QString detail() const;
    // Consumption and takings from what detail() wrote.
    void setDetail(const QString& text);
};

// Where this workstation's shift begins: the end of its last handover, else
// the login. Throws DbError.
QDateTime shiftBegin(Query& q, const QString& station, const QDateTime& login);

// The figures of a shift: what happened after `begin`, up to `end` itself.
// Vouchers carry their day only: those counted are the money records added
// since the workstation's last handover, or for its first shift those after
// `firstMoney` (the highest record's key at the login). Throws DbError.
ShiftFigures shiftFigures(Query& q, const QString& user, const QString& station, const QDateTime& begin,
                          const QDateTime& end, qint64 firstMoney = 0);

// The highest money record's key (at a login). Throws DbError.
qint64 lastMoneyKey(Query& q);

// The cash counted less the cash the drawer should hold, to the fen.
double cashDifference(const ShiftFigures& f, double counted);

// Keeps the closed shift with the cash counted (an amount as typed; empty
// for none counted). The difference (counted less cash) goes to `difference`.
SaveResult saveHandover(Query& q, const ShiftFigures& f, const QString& countedText, double* difference = nullptr,
                        int* newIndex = nullptr);

// The handover slip: title, span, figures, counted cash and difference, one
// a line.
QStringList handoverLines(const ShiftFigures& f, double counted, double difference, bool countedGiven);
// The slip of the kept shift at `q`'s current row (a query on Handover), as
// it was printed at the handover.
QStringList keptHandoverLines(Query& q);

}  // namespace velbrisk
