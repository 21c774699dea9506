/*
 * Reads and writes a room's consumption entries in the Cost table and the priced items of the
 * CostReason catalogue, all through one caller-supplied Query. Lookups run inside attempt() with
 * the open-failure message, and writes run inside writeAll(); each returns the SaveResult its
 * lambda builds. Entries with CostBill 0 are a room's open consumption. Changes to entries whose
 * CostBill is above 1 also leave an audit entry. A catalogue item is found by its name, which
 * saveCatalogueItem keeps unique.
 */
#include "core/bookings/Consumption.h"

#include "core/data/Audit.h"
#include "core/data/JetSql.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/data/Words.h"

#include <optional>

namespace velbrisk {

// The SQL for the room's open entries, those with CostBill 0; quoted() supplies the name as a
// literal.
QString openConsumptionSql(const QString& roomName)
{
    return QStringLiteral("Select * From Cost Where (CostBill = 0) And (CostRoom = ") + quoted(roomName)
           + QStringLiteral(")");
}

// *total is zeroed before the attempt, so a refused attempt still leaves 0, and a result with no
// row also gives 0.
SaveResult openConsumptionTotal(Query& q, const QString& roomName, double* total)
{
    *total = 0;
    return attempt(
        q,
        [&] {
            q.setSql(QStringLiteral("Select Sum(CostMoney) As TotalCost From Cost Where (CostBill = 0) And (CostRoom = ")
                     + quoted(roomName) + QStringLiteral(")"));
            q.open();
            *total = q.eof() ? 0 : q.num(QStringLiteral("TotalCost"));
            return SaveResult::done();
        },
        words::dbOpenFailed());
}

// The amount text is checked for format before size. Either refusal, like a failed write at the
// end, names the "Amount" field.
SaveResult saveCostEntry(Query& q, const CostEntryInput& in)
{
    if (!IsValidAmountText(in.amountText))
        return SaveResult::refused(QStringLiteral("消费金额格式有误，请重新输入"), QStringLiteral("Amount"));
    if (amountTooLarge(in.amountText))
        return SaveResult::refused(words::amountTooLarge(), QStringLiteral("Amount"));
    const double amount = TextToAmount(in.amountText);
    const SaveResult r = writeAll(q, [&] {
        // A stored bill's entries changed are a correction of the bill.
        std::optional<AuditRows> audit;
        // The snapshot is taken before the row is opened for editing, so record() can compare old
        // and new values. Its condition leaves out entries whose CostBill is 0 or 1.
        if (!in.isNew)
            audit.emplace(q.connection(), QStringLiteral("Cost"), QStringLiteral("CostIndex"),
                          QStringLiteral("(CostIndex = %1) And (CostBill > 1)").arg(in.editIndex));
        if (in.isNew) {
            q.setSql(QStringLiteral("Select * From Cost"));
            q.open();
            q.insert();
            q.setValue(QStringLiteral("CostBill"), in.costBill);
        } else {
            q.setSql(QStringLiteral("Select * From Cost Where CostIndex = ") + QString::number(in.editIndex));
            q.open();
            if (q.eof())
                return SaveResult::done();  // gone meanwhile: nothing to change
            q.edit();
        }
        q.setValue(QStringLiteral("CostRoom"), in.room);
        q.setValue(QStringLiteral("CostReason"), in.reason);
        q.setValue(QStringLiteral("CostMoney"), amount);
        q.setValue(QStringLiteral("CostRemark"), in.remark);
        q.post();
        q.close();
        // An edit records only the changed fields. A new entry on a stored bill (costBill above 1)
        // records every field written, with the amount in up to 15 significant digits, so 12.5
        // reads "12.5".
        if (audit)
            audit->record(audit::billEntryChanged());
        else if (in.costBill > 1)
            writeAuditEntry(q.connection(), audit::billEntryChanged(), QStringLiteral("Cost"), QString(), QString(),
                            QStringLiteral("CostBill=%1\nCostRoom=%2\nCostReason=%3\nCostMoney=%4\nCostRemark=%5")
                                .arg(in.costBill)
                                .arg(in.room, in.reason, QString::number(amount, 'g', 15), in.remark));
        // The caller's extra write runs inside the same writeAll lambda, after the entry is
        // posted.
        if (in.alsoWrite)
            in.alsoWrite();
        return SaveResult::done();
    }, QStringLiteral("数据库打开失败："));
    // A failed write keeps its message but is tied to the Amount field.
    return r.saved ? r : SaveResult::refused(r.message, QStringLiteral("Amount"));
}

// Inserts the item by name, or updates its price when the name already exists. A too large amount
// is refused, but text that is not a valid amount is stored as price 0.
SaveResult storeCatalogueItem(Query& q, const QString& item, const QString& amountText)
{
    if (item.isEmpty())
        return SaveResult::refused(QStringLiteral("项目名称不能为空"));
    if (amountTooLarge(amountText))
        return SaveResult::refused(words::amountTooLarge());
    const double price = IsValidAmountText(amountText) ? TextToAmount(amountText) : 0;
    return writeAll(q, [&] {
        q.setSql(QStringLiteral("Select * From CostReason Where CostReasonName = ") + quoted(item));
        q.open();
        if (q.eof()) {
            q.insert();
            q.setValue(QStringLiteral("CostReasonName"), item);
        } else {
            q.edit();
        }
        q.setValue(QStringLiteral("CostReasonPrice"), price);
        q.post();
        return SaveResult::done(QStringLiteral("项目保存成功"));
    }, QStringLiteral("数据库打开失败："));
}

// An empty name is answered as not found without touching the data; *price is written only when
// the item is found.
SaveResult cataloguePrice(Query& q, const QString& item, double* price, bool* found)
{
    *found = false;
    if (item.isEmpty())
        return SaveResult::done();
    return attempt(
        q,
        [&] {
            q.setSql(QStringLiteral("Select * From CostReason Where CostReasonName = ") + quoted(item));
            q.open();
            *found = !q.eof();
            if (*found)
                *price = q.num(QStringLiteral("CostReasonPrice"));
            return SaveResult::done();
        },
        words::dbOpenFailed());
}

}  // namespace velbrisk

namespace velbrisk {

// editIndex 0 adds an item; any other value edits the item with that CostReasonIndex. A new name
// is checked against every item. An edit checks the name only when it changes, and passes
// editIndex so the item does not clash with itself.
SaveResult saveCatalogueItem(Query& q, int editIndex, const QString& name, const QString& priceText)
{
    if (name.isEmpty())
        return SaveResult::refused(QStringLiteral("项目名称不能为空"), QStringLiteral("Name"));
    if (amountTooLarge(priceText))
        return SaveResult::refused(words::amountTooLarge(), QStringLiteral("Price"));
    const double price = IsValidAmountText(priceText) ? TextToAmount(priceText) : 0;
    const QString taken = QStringLiteral("该项目名称已经存在，请重新操作");
    return writeAll(q, [&] {
        if (editIndex == 0) {
            if (nameTaken(q, QStringLiteral("CostReason"), QStringLiteral("CostReasonName"), name))
                return SaveResult::refused(taken, QStringLiteral("Name"));
            q.setSql(QStringLiteral("Select * From CostReason"));
            q.open();
            q.insert();
            q.setValue(QStringLiteral("CostReasonName"), name);
            q.setValue(QStringLiteral("CostReasonPrice"), price);
            q.post();
            return SaveResult::done(QStringLiteral("项目　") + name + QStringLiteral("　新增成功"));
        }
        const QString byIndex = QStringLiteral("Select * From CostReason Where CostReasonIndex = ") + QString::number(editIndex);
        q.setSql(byIndex);
        q.open();
        // The item vanished meanwhile, so the save is refused with an empty message.
        if (q.eof())
            return SaveResult::refused(QString());
        if (q.str(QStringLiteral("CostReasonName")) != name) {
            if (nameTaken(q, QStringLiteral("CostReason"), QStringLiteral("CostReasonName"), name, editIndex))
                return SaveResult::refused(taken, QStringLiteral("Name"));
            // nameTaken ran its own SQL on the same query, so the item's row is opened again
            // before editing.
            q.setSql(byIndex);
            q.open();
        }
        q.edit();
        q.setValue(QStringLiteral("CostReasonName"), name);
        q.setValue(QStringLiteral("CostReasonPrice"), price);
        q.post();
        return SaveResult::done(QStringLiteral("项目修改成功"));
    }, QStringLiteral("数据库打开失败："));
}

}  // namespace velbrisk
