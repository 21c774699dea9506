/*
 * Provides the window for correcting a stored bill. prepare loads the bill into the fields, fills
 * a note with its kept fee lines and payments, and reloads the consumption list. The list's
 * reloaded signal then recomputes "other" and the total. Entries are created and edited through
 * the shared TFormCost window, with AlsoWrite set to storeTotals only while it runs, so each entry
 * and the bill totals are written together; deleting an entry passes the same callback.
 * ActionYesExecute saves the fields through saveBill and passes the result to EditDialog::finish,
 * and Changed tells editBill's caller whether anything was saved.
 */
#include "gui/bills/BillForm.h"

#include "core/bills/Bills.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "gui/bookings/CostForm.h"
#include "gui/context/AppContext.h"
#include "gui/report/Report.h"
#include "core/rooms/PayMethods.h"
#include "core/rooms/PriceRules.h"
#include "gui/rooms/Ticket.h"
#include "gui/widgets/Buttons.h"
#include "gui/widgets/DataGrid.h"
#include "gui/widgets/ListPanel.h"
#include "gui/widgets/MomentPicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velbrisk {

TFormBill::TFormBill(AppContext& ctx, TFormCost& cost, QWidget* parent)
    : EditDialog(ctx.prompt(), parent), m_ctx(ctx), m_cost(cost), m_costQuery(ctx.dm.ADOConnection1), m_serial(new QLineEdit(this)),
      m_room(new QLineEdit(this)), m_type(new QComboBox(this)), m_user(new QLineEdit(this)), m_price(new QLineEdit(this)),
      m_begin(new MomentPicker(this)), m_end(new MomentPicker(this)), m_roomCost(new QLineEdit(this)),
      m_otherCost(new QLineEdit(this)), m_total(new QLineEdit(this)), m_remark(new QPlainTextEdit(this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // left through 确定 or 取消
    setWindowTitle(QStringLiteral("帐单修改"));
    ListPanel::Setup setup;
    setup.keyField = QStringLiteral("CostIndex");
    setup.deleteQuestion = QStringLiteral("确实要删除该记录吗？");
    // The list reads m_costQuery, which runs on ADOConnection1, and identifies rows by CostIndex,
    // the key passed to edit and remove.
    m_costs = new ListPanel(ctx.prompt(), m_costQuery, setup, this);

    auto* g = new QGridLayout(this);
    int row = 0;
    // row is captured by reference, so each call adds one grid row and moves on; after the ten
    // field lines it is 10.
    auto line = [&](const char* caption, QWidget* w, const char* unit = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        g->addWidget(w, row, 1);
        if (unit)
            g->addWidget(new QLabel(QString::fromUtf8(unit), this), row, 2);
        ++row;
    };
    m_type->addItems({words::byHour(), words::perUse()});
    m_otherCost->setReadOnly(true);
    line("帐单编号：", m_serial);
    line("房间名称：", m_room);
    line("房间类型：", m_type);
    line("房主名称：", m_user);
    line("房租单价：", m_price, "元/小时");
    line("开始时间：", m_begin);
    line("结束时间：", m_end);
    line("房租金额：", m_roomCost, "元");
    line("其他消费：", m_otherCost, "元");
    line("金额合计：", m_total, "元");
    g->addWidget(new QLabel(QStringLiteral("备注信息："), this), row, 0, Qt::AlignTop);
    m_remark->setFixedHeight(50);
    g->addWidget(m_remark, row++, 1, 1, 2);
    // What the bill keeps of its checkout: the hours by their prices and the
    // ways it was paid (a correction leaves them as they were).
    m_kept = new QLabel(this);
    m_kept->setWordWrap(true);
    m_kept->setStyleSheet(QStringLiteral("color: #555555"));
    g->addWidget(m_kept, row++, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("消费项目："), this), 0, 3);
    // With the remark at row 10 and the kept note at row 11, row is 12 here. The list therefore
    // fills column 3 from row 1 for 11 rows, beside everything below its caption.
    g->addWidget(m_costs, 1, 3, row - 1, 1);
    m_costs->grid()->setColumns({{QStringLiteral("CostIndex"), QStringLiteral("记录编号"), 60},
                                 {QStringLiteral("CostReason"), QStringLiteral("消费项目"), 90},
                                 {QStringLiteral("CostMoney"), QStringLiteral("消费金额"), 70, true, QStringLiteral("0.00")},
                                 {QStringLiteral("CostRemark"), QStringLiteral("备注信息"), 110}});
    auto* buttons = buttonRow([this] { ActionYesExecute(); });
    buttons->insertWidget(0, makeButton(this, QStringLiteral("小票打印"), [this] { PrintTicketClick(); }));
    g->addLayout(buttons, row, 0, 1, 4);

    const std::pair<const char*, QWidget*> fields[] = {{"Price", m_price}, {"RoomCost", m_roomCost},
                                                      {"OtherCost", m_otherCost}, {"Total", m_total}};
    for (const auto& [name, w] : fields)
        setField(QString::fromLatin1(name), w);

    m_costs->load = [this] {
        // EditIndex is read when load runs, not when the lambda is made, so the list always shows
        // the entries of the bill currently being edited.
        OpenQuery(m_costQuery, QStringLiteral("Select * From Cost Where CostBill = ") + QString::number(EditIndex),
                  words::dbOpenFailed());
    };
    // An entry's change and the bill's totals are written together, in one
    // transaction: the totals follow the entries in the data file too.
    auto storeTotals = [this] {
        // It uses ADOQueryTemp2, a different query from the ADOQueryTemp handed to deleteBillEntry
        // together with this callback.
        Query& q = m_ctx.dm.ADOQueryTemp2;
        const double other = billConsumption(q, EditIndex);
        // The total is the room fee field plus the stored consumption, rounded through
        // FormatRounded; for example, a fee of 30 and entries summing to 12.5 store 12.5 and 42.5.
        storeBillTotals(q, EditIndex, other, TextToAmount(FormatRounded(roomFee() + other)));
    };
    // The cost window is shared, so its mode, key, room name and bill are set before each exec.
    // AlsoWrite is cleared afterwards so later uses of that window do not write this bill's
    // totals. The lambda returns true only when the entry window was accepted.
    auto entryWindow = [this, storeTotals](EditMode mode, int key) {
        m_cost.Mode = mode;
        m_cost.EditIndex = key;
        m_cost.NewRoomName = m_room->text();
        m_cost.NewCostBill = EditIndex;
        m_cost.AlsoWrite = storeTotals;
        const bool saved = m_cost.exec() == QDialog::Accepted;
        m_cost.AlsoWrite = nullptr;
        return saved;
    };
    m_costs->create = [entryWindow] { return entryWindow(EditMode::New, 0); };
    m_costs->edit = [entryWindow](int key) { return entryWindow(EditMode::Edit, key); };
    m_costs->remove = [this, storeTotals](int key) {
        return deleteBillEntry(m_ctx.dm.ADOQueryTemp, key, storeTotals);
    };
    // The shown totals follow the entries each time the list is read again.
    connect(m_costs, &ListPanel::reloaded, this, &TFormBill::showTotals);
    connect(m_costs, &ListPanel::changed, this, [this] { Changed = true; });
}

QLineEdit* TFormBill::field(const QString& name) const
{
    // Only line edits can be looked up; the type combo and the time pickers have their own
    // accessors, and an unknown name gives nullptr.
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"Serial", m_serial}, {"RoomName", m_room}, {"User", m_user}, {"Price", m_price},
        {"RoomCost", m_roomCost}, {"OtherCost", m_otherCost}, {"Total", m_total}};
    for (const auto& [n, w] : fields)
        if (name == QLatin1String(n))
            return w;
    return nullptr;
}

void TFormBill::prepare()
{
    // Changed is reset on each showing, so editBill reports only what happened during this one.
    Changed = false;
    BillFields f;
    const SaveResult r = loadBill(m_ctx.dm.ADOQueryTemp, EditIndex, &f);
    // A message is shown even when loading succeeded. The fields are filled only on success;
    // otherwise they keep whatever they showed before.
    if (!r.message.isEmpty())
        m_ctx.prompt().inform(r.message);
    if (r.saved) {
        m_serial->setText(f.serial);
        m_room->setText(f.roomName);
        m_type->setCurrentText(f.roomType);
        m_user->setText(f.roomUser);
        m_price->setText(f.priceText);
        m_begin->setValue(f.begin);
        m_end->setValue(f.end);
        m_roomCost->setText(f.roomCostText);
        m_otherCost->setText(f.otherCostText);
        m_total->setText(f.totalText);
        m_remark->setPlainText(f.remark);
    }
    QStringList kept;
    try {
        // Multi-line results are joined with "；" so each kind fits on one line of the note; the
        // label is hidden when neither kind exists.
        if (const QString lines = billFeeLines(m_ctx.dm.ADOQueryTemp, EditIndex); !lines.isEmpty())
            kept << QStringLiteral("计费明细：") + QString(lines).replace(QLatin1Char('\n'), QStringLiteral("；"));
        if (const QString paid = billPaymentLines(m_ctx.dm.ADOQueryTemp, EditIndex); !paid.isEmpty())
            kept << QStringLiteral("支付方式：") + QString(paid).replace(QLatin1Char('\n'), QStringLiteral("；"));
    } catch (const Failure&) {
        // A data file without those tables keeps nothing of the kind.
    }
    m_kept->setText(kept.join(QLatin1Char('\n')));
    m_kept->setVisible(!kept.isEmpty());
    // Reloading the list emits reloaded, which recomputes the shown totals from the stored
    // entries.
    Recalculate();
    m_serial->setFocus();
}

void TFormBill::Recalculate() { m_costs->reload(); }

double TFormBill::roomFee() const
{
    // Empty or invalid text counts as 0, so the total then equals the other consumption.
    return IsValidAmountText(m_roomCost->text()) ? TextToAmount(m_roomCost->text()) : 0;
}

void TFormBill::showTotals()
{
    try {
        m_otherCost->setText(FormatRounded(billConsumption(m_ctx.dm.ADOQueryTemp, EditIndex)));
    } catch (const Failure&) {
        m_ctx.prompt().inform(words::dbOpenFailed());
    }
    m_total->setText(FormatRounded(roomFee() + TextToAmount(m_otherCost->text())));
}

void TFormBill::ActionYesExecute()
{
    const BillFields f{m_serial->text(),  m_room->text(),     m_type->currentText(),  m_user->text(),
                       m_price->text(),   m_begin->value(),   m_end->value(),         m_roomCost->text(),
                       m_otherCost->text(), m_total->text(), m_remark->toPlainText()};
    SaveResult r;
    try {
        r = saveBill(m_ctx.dm.ADOQueryTemp, EditIndex, f);
    } catch (const Failure& e) {
        // A thrown Failure becomes a refused result, so finish handles both ways of failing in the
        // same form.
        r = SaveResult::refused(e.message());
    }
    if (r.saved)
        Changed = true;
    finish(r);
}

void TFormBill::PrintTicketClick()
{
    // Nothing is printed when the context has no report engine.
    if (m_ctx.reports)
        showTicket(m_ctx.dm.ADOConnection1, EditIndex, m_ctx.g.resourcePath(QStringLiteral("Frf/Ticket.frf")), *m_ctx.reports);
}

bool editBill(TFormBill& window, int billIndex)
{
    // Mode and EditIndex must be set before exec, because prepare reads EditIndex. The return
    // value includes changes to entries that were saved even if the bill window was cancelled.
    window.Mode = EditMode::Edit;
    window.EditIndex = billIndex;
    window.exec();
    return window.Changed;
}

}  // namespace velbrisk
