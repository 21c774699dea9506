/*
 * Builds the printable receipt for one bill. It loads a report template, reads the Bill row, and
 * collects the bill's fee lines and payment lines where the store has those tables. It then maps
 * variable names to text and gives the template the bill's Cost rows, ordered by CostIndex, as
 * detail data. prepareTicket returns false on failure and writes a message into error when one is
 * given; showTicket ignores the message and presents the receipt only on success.
 */
#include "gui/rooms/Ticket.h"

#include "core/data/DateText.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/rooms/PayMethods.h"
#include "core/rooms/PriceRules.h"
#include "core/rooms/RoomFee.h"
#include "gui/report/Report.h"

namespace velbrisk {

bool prepareTicket(Connection& c, int billIndex, const QString& templatePath, PreparedReport* out, QString* error)
{
    const auto tmpl = ReportTemplate::load(templatePath, error);
    // A template that fails to load returns before any database work, leaving error as load set
    // it.
    if (!tmpl)
        return false;
    try {
        Query bill(c);
        bill.setSql(QStringLiteral("Select * From Bill Where BillIndex = ") + QString::number(billIndex));
        bill.open();
        if (bill.eof()) {
            if (error)
                *error = QStringLiteral("找不到单据");
            return false;
        }
        auto when = [&](const char* field) {
            const QDateTime dt = bill.dateTime(QString::fromLatin1(field));
            // A null or invalid date becomes an empty string instead of a date-like text.
            return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
        };
        // A bill of a later version keeps its fee lines and payments; a
        // store without their tables has none.
        auto kept = [&](const auto& read) {
            // Each extra read gets its own Query, so the bill query stays open and positioned for
            // the field reads below.
            Query other(c);
            try {
                return read(other, billIndex);
            } catch (const Failure&) {
                // Only Failure is caught here, so a missing table just leaves that section empty
                // and the receipt still prints.
                return QString();
            }
        };
        const QString feeLines = kept(billFeeLines);
        const QString payLines = kept(billPaymentLines);
        const QHash<QString, QString> vars = {
            {QStringLiteral("FeeLines"), feeLines},
            {QStringLiteral("PayLines"), payLines.isEmpty() ? QString() : QStringLiteral("支付方式：\n") + payLines},
            {QStringLiteral("VenueName"), QStringLiteral("澄岳体育场馆")},
            {QStringLiteral("BillSerial"), bill.str(QStringLiteral("BillSerial"))},
            {QStringLiteral("RoomName"), bill.str(QStringLiteral("BillRoomName"))},
            {QStringLiteral("RoomUser"), bill.str(QStringLiteral("BillRoomUser"))},
            {QStringLiteral("RoomType"), bill.str(QStringLiteral("BillRoomType"))},
            {QStringLiteral("RoomPrice"), priceLine(bill.num(QStringLiteral("BillRoomPrice")), bill.str(QStringLiteral("BillRoomType")))},
            {QStringLiteral("BeginTime"), when("BillBeginTime")},
            {QStringLiteral("EndTime"), when("BillEndTime")},
            {QStringLiteral("CreateTime"), when("BillCreateTime")},
            {QStringLiteral("RoomCost"), money2(bill.num(QStringLiteral("BillRoomCost")))},
            {QStringLiteral("OtherCost"), money2(bill.num(QStringLiteral("BillOtherCost")))},
            {QStringLiteral("TotalCost"), money2(bill.num(QStringLiteral("BillTotalCost")))},
            {QStringLiteral("Remark"), bill.str(QStringLiteral("BillRemark"))},
        };
        // costs is local to this block and stays open until prepareReport has returned.
        Query costs(c);
        costs.setSql(QStringLiteral("Select * From Cost Where CostBill = ") + QString::number(billIndex)
                     + QStringLiteral(" Order By CostIndex"));
        costs.open();
        *out = prepareReport(*tmpl, &costs, [&](const QString& name) -> std::optional<QString> {
            // Names not found in vars come back as nullopt, and prepareReport decides how to treat
            // them.
            if (auto it = vars.find(name); it != vars.end())
                return it.value();
            return std::nullopt;
        });
        return true;
    } catch (const Failure& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void showTicket(Connection& c, int billIndex, const QString& templatePath, ReportPresenter& presenter)
{
    PreparedReport ticket;
    QString error;
    // On failure the message in error is dropped and nothing is shown.
    if (prepareTicket(c, billIndex, templatePath, &ticket, &error))
        presenter.present(ticket, QStringLiteral("小票"));
}

}  // namespace velbrisk
