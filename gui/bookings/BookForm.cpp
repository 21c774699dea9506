/*
 * A dialog for creating or editing one booking. prepare fills it either from NewRoomName and the
 * given time, as a one-hour span, or from the Book row at EditIndex. Any change to either picker
 * runs UpdateLength, which refreshes the length and the priced cost. The "+" menu sets the end
 * from the begin plus a chosen number of seconds. ActionYesExecute builds a BookingInput, asks
 * about overlaps, and saves only if the answer allows it.
 */
#include "gui/bookings/BookForm.h"

#include "core/bookings/Booking.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "gui/bookings/OverlapAsk.h"
#include "gui/context/AppContext.h"
#include "gui/widgets/Buttons.h"
#include "gui/widgets/MomentPicker.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace velbrisk {

// "1:00:00" matches the one-hour span prepare gives a new booking.
TFormBook::TFormBook(AppContext& ctx, QWidget* parent)
    : EditDialog(ctx.prompt(), parent), m_ctx(ctx), m_room(new QLineEdit(this)), m_begin(new MomentPicker(this)),
      m_end(new MomentPicker(this)),
      m_length(new QLineEdit(QStringLiteral("1:00:00"), this)), m_price(new QLineEdit(this)), m_remark(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("房间预订"));
    auto* g = new QGridLayout(this);
    m_room->setReadOnly(true);
    m_length->setReadOnly(true);
    m_price->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("房间名称："), this), 0, 0);
    g->addWidget(m_room, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("开始时间："), this), 1, 0);
    g->addWidget(m_begin, 1, 1, 1, 2);
    auto* plus = makeButton(this, QStringLiteral("+"));
    plus->setFixedWidth(28);
    g->addWidget(plus, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("结束时间："), this), 2, 0);
    g->addWidget(m_end, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("时间长度："), this), 3, 0);
    g->addWidget(m_length, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("预计费用："), this), 4, 0);
    g->addWidget(m_price, 4, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备注信息："), this), 5, 0, Qt::AlignTop);
    m_remark->setFixedHeight(60);
    g->addWidget(m_remark, 5, 1, 1, 3);
    g->addLayout(buttonRow([this] { ActionYesExecute(); }), 6, 0, 1, 4);
    for (MomentPicker* m : {m_begin, m_end})
        connect(m, &MomentPicker::changed, this, &TFormBook::UpdateLength);
    m_menu = makeLengthMenu(this, [this](int s) { AdjustLength(s); });
    // The menu pops up at a point 35 pixels right of the button's top-left corner, beside it.
    connect(plus, &QPushButton::clicked, this, [this, plus] { m_menu->popup(plus->mapToGlobal(QPoint(35, 0))); });
    // The window is fixed at its size hint, grown to at least 420 by 270.
    setFixedSize(sizeHint().expandedTo(QSize(420, 270)));
}

QDateTime TFormBook::begin() const { return m_begin->value(); }
QDateTime TFormBook::end() const { return m_end->value(); }

void TFormBook::setBegin(const QDateTime& dt)
{
    m_begin->setValue(dt);
}

void TFormBook::setEnd(const QDateTime& dt)
{
    m_end->setValue(dt);
}

void TFormBook::prepare(const QDateTime& now)
{
    if (isNew()) {
        // Rebuilding the time from hour, minute and second drops the milliseconds of now.
        const QTime t(now.time().hour(), now.time().minute(), now.time().second());
        m_room->setText(NewRoomName);
        setBegin(QDateTime(now.date(), t));
        const QTime e = t.addSecs(3600);
        // QTime::addSecs wraps past midnight, so a wrapped end is earlier than the begin. The date
        // then moves one day on. Example: a begin of 23:30 gives an end of 00:30 the next day.
        setEnd(QDateTime(t > e ? now.date().addDays(1) : now.date(), e));
        m_remark->clear();
    } else {
        Query& q = m_ctx.dm.ADOQueryTemp;
        // If the row cannot be read, the fields keep their earlier contents. The shared temporary
        // query is closed either way.
        if (OpenQuery(q, QStringLiteral("Select * From Book Where BookIndex = ") + QString::number(EditIndex),
                      words::dbOpenFailed())
            && !q.eof()) {
            m_room->setText(q.str(QStringLiteral("BookRoom")));
            setBegin(q.dateTime(QStringLiteral("BookBeginTime")));
            setEnd(q.dateTime(QStringLiteral("BookEndTime")));
            m_remark->setPlainText(q.str(QStringLiteral("BookRemark")));
        }
        q.close();
    }
    m_end->timeEdit()->setFocus();
    UpdateLength();
}

void TFormBook::UpdateLength()
{
    m_length->setText(bookingLength(begin(), end()));
    QString price;
    // A price lookup that throws Failure shows a message in the field instead of leaving the
    // dialog.
    try {
        price = bookingPrice(m_ctx.dm.ADOQueryTemp2, m_room->text(), begin(), end());
    } catch (const Failure&) {
        price = QStringLiteral("（无法读取房间的价格）");
    }
    m_price->setText(price);
    // Setting the cursor to 0 keeps the start of a long price text visible.
    m_price->setCursorPosition(0);
}

void TFormBook::AdjustLength(int seconds)
{
    // The new end time is the begin's time plus the seconds, using QTime::addSecs.
    m_end->setTime(m_begin->time().addSecs(seconds));
    UpdateLength();
}

void TFormBook::ActionYesExecute()
{
    BookingInput in;
    in.isNew = isNew();
    in.editIndex = EditIndex;
    // Only a new booking carries a room index. An edit passes 0.
    in.roomIndex = in.isNew ? NewRoomIndex : 0;
    in.room = m_room->text();
    in.begin = begin();
    in.end = end();
    in.remark = m_remark->toPlainText();
    OverlapCheck overlap;
    overlap.room = in.room;
    overlap.begin = in.begin;
    overlap.end = in.end;
    // When editing, the booking itself is excluded so that it does not overlap with itself. A new
    // booking excludes 0.
    overlap.exceptBooking = in.isNew ? 0 : in.editIndex;
    // If the overlap is not accepted, the dialog stays open without saving.
    if (!overlapAccepted(m_ctx, overlap))
        return;
    finish(saveBooking(m_ctx.dm, in));
}

}  // namespace velbrisk
