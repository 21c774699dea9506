/*
 * The main dialog for a room, with tabs for operation, consumption, bookings and room details.
 * prepare reads the room's row from Room by OpenRoomIndex. It shows the state picture, the name,
 * type and price lines and the time-slot rules, then either the running task's customer, times,
 * note and overtime or, for an idle room, defaults starting now. ComputeRoomFee turns type, price,
 * begin, end and rules into the room fee and total. The buttons hand the fields to RoomTasks and
 * close the dialog on success, while Changed records what this showing altered. Each method opens
 * and closes the shared ADOQueryTemp itself.
 */
#include "gui/rooms/RoomForm.h"

#include "core/data/Clock.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "core/rooms/Board.h"
#include "core/rooms/RoomFee.h"
#include "core/rooms/RoomTask.h"
#include "gui/bookings/BookForm.h"
#include "gui/bookings/BookTab.h"
#include "gui/bookings/CostForm.h"
#include "gui/bookings/CostTab.h"
#include "gui/bookings/OverlapAsk.h"
#include "gui/context/AppContext.h"
#include "gui/report/Report.h"
#include "gui/rooms/RoomForm2.h"
#include "gui/rooms/PayForm.h"
#include "gui/rooms/Ticket.h"
#include "gui/widgets/MomentPicker.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velbrisk {

namespace {
// Written into the note for a new task.
const QString kNotePlaceholder = QStringLiteral("（备注信息）");
// The base size. prepare grows it to whatever the content needs.
const QSize kDesignSize(640, 420);

QLineEdit* amountBox(QWidget* parent, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    // Up to 9 digits with an optional dot and up to 2 decimals. "123.45" and "12." pass;
    // "1234567890" does not.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,9}(\\.\\d{0,2})?$")), e));
    return e;
}
}  // namespace

// All four dialogs are held by reference: cost and book are handed to the tabs, and roomDetails
// and pay are kept, so each must outlive this one.
TFormRoom::TFormRoom(AppContext& ctx, TFormCost& cost, TFormBook& book, TFormRoom2& roomDetails, TFormPay& pay,
                     QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_details(roomDetails), m_pay(pay)
{
    setWindowTitle(QStringLiteral("房间经营管理"));
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildOperationTab(), QStringLiteral("经营管理"));
    m_costTab = new CostTab(ctx, this);
    m_costTab->setCostForm(&cost);
    m_tabs->addTab(m_costTab, QStringLiteral("消费管理"));
    m_bookTab = new BookTab(ctx, this);
    m_bookTab->setBookForm(&book);
    m_tabs->addTab(m_bookTab, QStringLiteral("房间预订"));
    auto* details = new QWidget(this);
    auto* dl = new QVBoxLayout(details);
    auto* editButton = new QPushButton(QStringLiteral("资料修改"), details);
    editButton->setAutoDefault(false);
    dl->addWidget(editButton, 0, Qt::AlignLeft);
    dl->addWidget(new QLabel(QStringLiteral("在这里修改房间的资料：\n"
                                            "１．房间名称：显示在房间面板上，也记在单据和预订中；\n"
                                            "２．房间类型：计时收费按小时收费，计次收费按次收费；\n"
                                            "３．价格设置：每小时或每次的价格；\n"
                                            "修改后的资料用于该房间以后的每一次计时。"),
                             details));
    dl->addStretch();
    m_tabs->addTab(details, QStringLiteral("资料修改"));
    connect(editButton, &QPushButton::clicked, this, &TFormRoom::ActionEditExecute);

    m_stateGroup = new QGroupBox(QStringLiteral("当前状态："), this);
    auto* sl = new QVBoxLayout(m_stateGroup);
    m_picture = new QLabel(m_stateGroup);
    m_picture->setFixedSize(80, 80);
    sl->addWidget(m_picture, 0, Qt::AlignHCenter);
    m_overtime = new QLabel(m_stateGroup);
    m_overtime->setAlignment(Qt::AlignHCenter);
    m_overtime->setWordWrap(true);
    m_overtime->setStyleSheet(QStringLiteral("color: #c00000"));
    m_overtime->hide();
    sl->addWidget(m_overtime);
    sl->addStretch();
    auto* quit = new QPushButton(QStringLiteral("退 出"), this);
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(m_stateGroup, 1);
    right->addWidget(quit);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(right);

    // The consumption tab reports its sum, which fills the other-cost field and updates the total.
    connect(m_costTab, &CostTab::totalChanged, this, [this](double total) {
        m_otherCost->setText(money2(total));
        updateTotal();
    });
    // A change of consumption marks the showing as changed; prepare clears the mark again.
    connect(m_costTab, &CostTab::entryAdded, this, [this] { Changed = true; });
    // A booking added or deleted here may change the room's state: shown as
    // the board will show it.
    connect(m_bookTab, &BookTab::bookingsChanged, this, [this] {
        Changed = true;
        refreshState();
    });
    resize(kDesignSize);
}

QWidget* TFormRoom::buildOperationTab()
{
    auto* page = new QWidget(this);
    auto* group = new QGroupBox(QStringLiteral("房间经营管理"), page);
    auto* outer = new QVBoxLayout(page);
    outer->addWidget(group);
    // Rows keep together when a per-use room hides its time rows.
    outer->addStretch();
    auto* g = new QGridLayout(group);
    int row = 0;
    // Puts a label in column 0 of the current row without moving to the next row. The caller moves
    // on once the row's field is added.
    auto caption = [&](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), group);
        g->addWidget(l, row, 0);
        return l;
    };
    caption("房间名称：");
    m_name = new QLabel(group);
    m_name->setWordWrap(true);  // a long name wraps instead of widening the window for good
    g->addWidget(m_name, row++, 1, 1, 3);
    caption("类型：");
    m_type = new QLabel(group);
    g->addWidget(m_type, row++, 1, 1, 3);
    caption("单价：");
    m_price = new QLabel(group);
    g->addWidget(m_price, row++, 1, 1, 3);
    caption("当前房主：");
    m_customer = new QLineEdit(group);
    g->addWidget(m_customer, row++, 1, 1, 3);

    // The captions are kept so that setTimeControlsVisible can hide them.
    m_beginCaption = caption("开始时间：");
    m_begin = new MomentPicker(group);
    m_plus = new QPushButton(QStringLiteral("+"), group);
    m_plus->setFixedWidth(28);
    m_plus->setAutoDefault(false);
    g->addWidget(m_begin, row, 1, 1, 2);
    g->addWidget(m_plus, row++, 3);
    m_endCaption = caption("预算结束：");
    m_end = new MomentPicker(group);
    m_length = new QLabel(group);
    g->addWidget(m_end, row, 1, 1, 2);
    g->addWidget(m_length, row++, 3);
    // While prepare is loading, the time changes are ignored and one ComputeRoomFee follows at its
    // end.
    for (MomentPicker* m : {m_begin, m_end})
        connect(m, &MomentPicker::changed, this, [this] {
            if (!m_loading)
                ComputeRoomFee();
        });

    auto moneyRow = [&](const char* text, QLineEdit* edit) {
        caption(text);
        g->addWidget(edit, row, 1, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("元"), group), row++, 3);
    };
    // The room fee can be typed over; other cost and total are read-only.
    m_roomFee = amountBox(group, false);
    m_otherCost = amountBox(group, true);
    m_total = amountBox(group, true);
    moneyRow("房租收费：", m_roomFee);
    // The hours by their prices, when the room has time-slot prices.
    m_feeLines = new QLabel(group);
    m_feeLines->setStyleSheet(QStringLiteral("color: #555555"));
    m_feeLines->hide();
    g->addWidget(m_feeLines, row++, 1, 1, 3);
    moneyRow("其他消费：", m_otherCost);
    moneyRow("金额合计：", m_total);
    m_otherCost->installEventFilter(this);
    // textEdited fires only on typing, so a typed fee updates the total and stands until the times
    // change.
    connect(m_roomFee, &QLineEdit::textEdited, this, [this] { updateTotal(); });

    m_note = new QPlainTextEdit(group);
    m_note->setFixedHeight(44);
    g->addWidget(m_note, row++, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    m_beginButton = new QPushButton(QStringLiteral("开始计时"), group);
    m_billButton = new QPushButton(QStringLiteral("埋单结帐"), group);
    m_cancelButton = new QPushButton(QStringLiteral("取消任务"), group);
    for (QPushButton* b : {m_beginButton, m_billButton, m_cancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, row++, 0, 1, 4);
    connect(m_beginButton, &QPushButton::clicked, this, &TFormRoom::ActionBeginExecute);
    connect(m_billButton, &QPushButton::clicked, this, &TFormRoom::ActionBillExecute);
    connect(m_cancelButton, &QPushButton::clicked, this, &TFormRoom::ActionCancelExecute);

    // The length menu opens beside the plus button on a left or right click.
    m_timeMenu = makeLengthMenu(this, [this](int seconds) { AdjustLength(seconds); });
    connect(m_plus, &QPushButton::clicked, this, [this] { m_timeMenu->popup(m_plus->mapToGlobal(QPoint(35, 0))); });
    m_plus->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_plus, &QPushButton::customContextMenuRequested, this,
            [this] { m_timeMenu->popup(m_plus->mapToGlobal(QPoint(35, 0))); });
    return page;
}

bool TFormRoom::eventFilter(QObject* watched, QEvent* event)
{
    // A click on "其他消费：" opens the consumption tab.
    if (watched == m_otherCost && event->type() == QEvent::MouseButtonPress)
        m_tabs->setCurrentWidget(m_costTab);
    return QDialog::eventFilter(watched, event);
}

int TFormRoom::exec()
{
    prepare();
    return QDialog::exec();
}

QDateTime TFormRoom::begin() const { return m_begin->value(); }
QDateTime TFormRoom::end() const { return m_end->value(); }

void TFormRoom::setBegin(const QDateTime& dt)
{
    m_begin->setValue(dt);
}

void TFormRoom::setEnd(const QDateTime& dt)
{
    m_end->setValue(dt);
}

QString TFormRoom::stateCaption() const { return m_stateGroup->title(); }

// Visibility is checked relative to the state group, so the caption can be read even while the
// dialog is hidden.
QString TFormRoom::overtimeCaption() const { return m_overtime->isVisibleTo(m_stateGroup) ? m_overtime->text() : QString(); }

void TFormRoom::showOvertime(const QString& text)
{
    m_overtime->setText(text);
    // Empty text hides the label.
    m_overtime->setVisible(!text.isEmpty());
}

void TFormRoom::showState(const QString& state)
{
    m_stateGroup->setTitle(QStringLiteral("当前状态：") + state);
    // A new state clears any overtime shown; prepare then sets it again if needed.
    showOvertime(QString());
    m_pictureFile = statePicture80(state);
    m_picture->setPixmap(QPixmap(m_ctx.g.resourcePath(m_pictureFile)));
}

void TFormRoom::refreshState()
{
    Query& q = m_ctx.dm.ADOQueryTemp;
    // Only the state is read. If the query fails or the row is missing, the state shown stays
    // unchanged, and the query is closed in every case.
    if (OpenQuery(q, QStringLiteral("Select RoomState From Room Where RoomIndex = ") + QString::number(OpenRoomIndex),
                  words::dbOpenFailed())
        && !q.eof())
        showState(q.str(QStringLiteral("RoomState")));
    q.close();
}

// ADOQueryTemp must already be on the room's row. The rules are read through ADOQueryTemp2,
// leaving that row in place.
void TFormRoom::loadRoomLines()
{
    Query& q = m_ctx.dm.ADOQueryTemp;
    m_name->setText(q.str(QStringLiteral("RoomName")));
    m_type->setText(q.str(QStringLiteral("RoomType")));
    m_price->setText(priceLine(q.num(QStringLiteral("RoomPrice")), q.str(QStringLiteral("RoomType"))));
    // Cleared first, so a failed load never keeps a previous room's rules.
    m_rules.clear();
    try {
        m_rules = loadPriceRules(m_ctx.dm.ADOQueryTemp2, OpenRoomIndex);
    } catch (const Failure& e) {
        // With no rules, every hour is charged at the room's price.
        m_ctx.prompt().inform(QStringLiteral("读取时段价格失败，本次按房间单价计费：") + e.message());
    }
}

void TFormRoom::prepare(const QDateTime& now)
{
    Changed = false;
    // Keeps the time pickers' change handler from recomputing the fee while the fields are filled.
    m_loading = true;
    Query& q = m_ctx.dm.ADOQueryTemp;
    if (OpenQuery(q, QStringLiteral("Select * From Room Where RoomIndex = ") + QString::number(OpenRoomIndex),
                  words::dbOpenFailed())
        && !q.eof()) {
        const QString state = q.str(QStringLiteral("RoomState"));
        m_roomState = state;
        showState(state);
        loadRoomLines();
        // A running task turns the first button into an adjustment and shows the bill and cancel
        // buttons.
        const bool running = words::taskRunning(state);
        m_beginButton->setText(running ? QStringLiteral("调整计时") : QStringLiteral("开始计时"));
        m_billButton->setVisible(running);
        m_cancelButton->setVisible(running);
        if (running) {
            m_customer->setText(q.str(QStringLiteral("RoomUser")));
            setBegin(q.dateTime(QStringLiteral("RoomBeginTime")));
            setEnd(q.dateTime(QStringLiteral("RoomEndTime")));
            m_note->setPlainText(q.str(QStringLiteral("RoomNote")));
            // How long it has run over, where the venue charges overtime.
            if (state == words::roomOvertime() && m_ctx.options().overtimeCharge() != Options::Overtime::NotCharged)
                showOvertime(QStringLiteral("已超时%1").arg(overtimeText(std::max<qint64>(0, end().secsTo(now)))));
        } else {
            // Milliseconds are dropped: 14:05:07.431 becomes 14:05:07, and the end is one hour
            // later.
            const QDateTime start(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
            m_customer->clear();
            setBegin(start);
            setEnd(start.addSecs(3600));
            m_otherCost->setText(QStringLiteral("0.00"));
            m_note->setPlainText(kNotePlaceholder);
        }
    }
    // Closed even when the query failed or returned no row.
    q.close();
    m_loading = false;
    m_tabs->setCurrentIndex(0);
    m_customer->setFocus();
    // Run once after loading, when the time pickers are settled.
    ComputeRoomFee();
    // The tabs work on the room by its displayed name.
    m_bookTab->load(m_name->text(), OpenRoomIndex);
    m_costTab->load(m_name->text());
    // Each room at each showing gets the size it needs, not one a room
    // before it needed.
    resize(kDesignSize.expandedTo(minimumSizeHint()));
}

void TFormRoom::setTimeControlsVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_beginCaption, m_endCaption, m_begin, m_end, m_plus, m_length})
        w->setVisible(visible);
}

void TFormRoom::ComputeRoomFee()
{
    // The price is parsed back from the price line. computeRoomFee decides whether the room is
    // charged by the hour and what length text to show.
    const RoomFee fee = computeRoomFee(m_type->text(), priceOfLine(m_price->text()), begin(), end());
    setTimeControlsVisible(fee.byHour);
    m_length->setText(fee.length);
    // By the hour, each hour at the price of its time slot (the room's own
    // where none is set: the fee it always was).
    m_fee = fee.byHour ? hourlyFee(m_rules, priceOfLine(m_price->text()), begin(), end()) : TimedFee{fee.fee, {}};
    m_roomFee->setText(money2(m_fee.fee));
    m_feeLines->setText(m_fee.breakdown());
    m_feeLines->setVisible(!m_fee.lines.isEmpty());
    updateTotal();
}

void TFormRoom::updateTotal()
{
    // An amount that does not parse counts as 0 instead of blocking the total.
    auto amount = [](const QLineEdit* e) { return IsValidAmountText(e->text()) ? TextToAmount(e->text()) : 0.0; };
    m_total->setText(money2(amount(m_roomFee) + amount(m_otherCost)));
}

void TFormRoom::AdjustLength(int seconds)
{
    m_end->setTime(m_begin->time().addSecs(seconds));
    // The fee is recomputed at once for the new length.
    ComputeRoomFee();
}

void TFormRoom::ActionBeginExecute()
{
    RoomTasks tasks(m_ctx.dm, m_ctx.options());
    TaskTimes t;
    t.customer = m_customer->text();
    t.begin = begin();
    t.end = end();
    t.otherCost = IsValidAmountText(m_otherCost->text()) ? TextToAmount(m_otherCost->text()) : 0;
    t.note = m_note->toPlainText();
    // Taken from the caption set by prepare: an idle room shows the start caption.
    t.seen = m_beginButton->text() == QStringLiteral("开始计时") ? TaskTimes::Seen::Idle : TaskTimes::Seen::Running;
    OverlapCheck overlap;
    overlap.room = m_name->text();
    overlap.begin = t.begin;
    overlap.end = t.end;
    overlap.withTask = false;  // this very task
    overlap.customer = t.customer;
    overlap.action = m_beginButton->text();
    // If the user declines after an overlap with a booking, nothing is saved.
    if (!overlapAccepted(m_ctx, overlap))
        return;
    // The dialog closes only when the task was saved.
    if (done(tasks.startOrAdjust(OpenRoomIndex, t)))
        accept();
}

bool TFormRoom::done(const SaveResult& r)
{
    // A failure with no message is silent.
    if (!r.saved && !r.message.isEmpty())
        m_ctx.prompt().inform(r.message);
    return r.saved;
}

void TFormRoom::ActionCancelExecute()
{
    if (!m_ctx.prompt().ask(QStringLiteral("取消任务，将不产生任何帐单记录，您确定要取消当前任务吗？"),
                            QStringLiteral("取消确认")))
        return;
    RoomTasks tasks(m_ctx.dm, m_ctx.options());
    if (done(tasks.cancel(OpenRoomIndex)))
        accept();
}

void TFormRoom::ActionBillExecute()
{
    const QDateTime now = Clock::now();
    // Overtime charged, when the venue chose so: to the moment of checkout.
    QDateTime actualEnd;
    const QDateTime plannedEnd = end();
    const Options options = m_ctx.options();
    const Options::Overtime charge = options.overtimeCharge();
    // Only overtime beyond the venue's grace minutes counts as chargeable.
    const qint64 over = chargeableOvertime(plannedEnd, now, options.overtimeGraceMinutes());
    // Overtime is charged only for a by-hour room whose state is overtime. With Charged it is
    // charged silently; with Ask, the user decides.
    if (m_type->text() == words::byHour() && over > 0 && m_roomState == words::roomOvertime()
        && (charge == Options::Overtime::Charged
            || (charge == Options::Overtime::Ask
                && m_ctx.prompt().ask(QStringLiteral("该房间已超时%1，是否按实际时长计费？").arg(overtimeText(over)),
                                      QStringLiteral("操作确认"))))) {
        // The end moves to now without milliseconds, so the fee and total shown before confirming
        // already include the overtime.
        actualEnd = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        setEnd(actualEnd);
        ComputeRoomFee();
    }
    // If the user backs out, the planned end and its fee are restored.
    auto backToPlan = [&] {
        if (actualEnd.isValid()) {  // back to the task as planned
            setEnd(plannedEnd);
            ComputeRoomFee();
        }
    };
    if (!m_ctx.prompt().ask(QStringLiteral("您确定要埋单结帐吗？"), QStringLiteral("操作确认"))) {
        backToPlan();
        return;
    }
    RoomTasks tasks(m_ctx.dm, m_ctx.options());
    CheckoutInput in;
    in.roomIndex = OpenRoomIndex;
    // Stays invalid when no overtime is charged.
    in.actualEnd = actualEnd;
    in.roomFeeText = m_roomFee->text();
    in.otherCostText = m_otherCost->text();
    in.totalText = m_total->text();
    in.now = now;
    // The fee's lines go with the bill as long as the fee is the one computed.
    if (m_roomFee->text() == money2(m_fee.fee))
        in.feeLines = m_fee.lines;
    // How it is paid, where the venue has more than one way in use.
    QList<PayMethod> methods;
    try {
        // If reading fails, methods stays empty and no payment dialog appears.
        methods = payMethodsInUse(m_ctx.dm.ADOQueryTemp);
    } catch (const Failure&) {
        // The checkout says what is wrong with the data.
    }
    // With one method or none, payments stay empty.
    if (methods.size() > 1) {
        // A total that does not parse is paid as 0.
        m_pay.Total = IsValidAmountText(m_total->text()) ? TextToAmount(m_total->text()) : 0;
        m_pay.Methods = methods;
        if (m_pay.exec() != QDialog::Accepted) {
            backToPlan();
            return;
        }
        in.payments = m_pay.Payments;
    }
    CheckoutResult r;
    if (!done(tasks.checkout(in, &r)))
        return;
    // The ticket shows the bill as stored; nothing is held open meanwhile.
    if (m_ctx.options().ticketAtCheckout() && m_ctx.reports)
        showTicket(m_ctx.dm.ADOConnection1, r.billIndex, m_ctx.g.resourcePath(QStringLiteral("Frf/Ticket.frf")),
                   *m_ctx.reports);
    accept();
}

void TFormRoom::ActionEditExecute()
{
    // Opens the details dialog to edit this room.
    m_details.Mode = EditMode::Edit;
    m_details.EditIndex = OpenRoomIndex;
    if (m_details.exec() != QDialog::Accepted)
        return;
    // Any accepted edit counts as a change.
    Changed = true;
    // A deleted room has nothing left to manage, so this dialog closes.
    if (m_details.Deleted) {
        accept();
        return;
    }
    Query& q = m_ctx.dm.ADOQueryTemp;
    // Only the name, type, price and rules are read again; the state and task fields stay as they
    // were.
    if (OpenQuery(q, QStringLiteral("Select * From Room Where RoomIndex = ") + QString::number(OpenRoomIndex),
                  words::dbOpenFailed())
        && !q.eof())
        loadRoomLines();
    q.close();
    ComputeRoomFee();
    // The tabs work on the room's name as it is now.
    m_bookTab->load(m_name->text(), OpenRoomIndex);
    m_costTab->load(m_name->text());
}

}  // namespace velbrisk
