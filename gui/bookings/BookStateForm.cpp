/*
 * Shows, for a chosen date, which rooms are booked in each hour of that day and on each day of its
 * month, as two grids with the room names in column 0. prepare reloads the room names and sizes
 * the name column. Mark fills the mark cells from calendarMarks for the date. The date edit and
 * the previous/next-day buttons change the date, and dateChanged runs Mark again.
 */
#include "gui/bookings/BookStateForm.h"

#include "core/bookings/Booking.h"
#include "core/data/Clock.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "gui/context/AppContext.h"
#include "gui/widgets/Buttons.h"
#include "gui/widgets/MomentPicker.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velbrisk {

namespace {

const QString kStar = QStringLiteral("★");
const QColor kOverlapColour(255, 170, 120);
// What the grids have of the window's first width, a scroll bar's room kept.
constexpr int kCalendarWidth = 710;

// Each grid has marks+1 columns. Column 0 holds the room name and the rest are labelled from
// firstLabel, so the day grid reads 0 to 23 and the month grid 1 to 31.
QTableWidget* makeGrid(QWidget* parent, int marks, int firstLabel, int width)
{
    auto* g = new QTableWidget(0, marks + 1, parent);
    QStringList headers{QString()};
    for (int i = 0; i < marks; ++i)
        headers << QString::number(firstLabel + i);
    g->setHorizontalHeaderLabels(headers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The cells are narrower than a header's usual least width: without
    // this the hours and days would not fit the window.
    g->horizontalHeader()->setMinimumSectionSize(std::min(width, 12));
    g->setColumnWidth(0, 110);
    for (int c = 1; c <= marks; ++c)
        g->setColumnWidth(c, width);
    return g;
}

}  // namespace

TFormBookState::TFormBookState(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_date(new QDateEdit(Clock::today(), this)),
      m_day(makeGrid(this, 24, 0, 24)), m_month(makeGrid(this, 31, 1, 18))
{
    setWindowTitle(QStringLiteral("房间预订状况"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("当前日期："), this));
    setUpDatePicker(m_date);
    bar->addWidget(m_date);
    bar->addWidget(makeButton(this, QStringLiteral("上一天"), [this] { m_date->setDate(m_date->date().addDays(-1)); }));
    bar->addWidget(makeButton(this, QStringLiteral("下一天"), [this] { m_date->setDate(m_date->date().addDays(1)); }));
    bar->addStretch();
    bar->addWidget(makeButton(this, QStringLiteral("退出"), [this] { reject(); }));
    layout->addLayout(bar);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(m_day, QStringLiteral("按时间显示"));
    tabs->addTab(m_month, QStringLiteral("按日期显示"));
    layout->addWidget(tabs, 1);
    connect(m_date, &QDateEdit::dateChanged, this, &TFormBookState::Mark);
    resize(760, 480);
}

int TFormBookState::exec()
{
    prepare();
    return QDialog::exec();
}

void TFormBookState::prepare()
{
    QStringList rooms;
    Query& q = m_ctx.dm.ADOQueryTemp;
    // Only rooms with RoomIndex above 1 are listed.
    if (OpenQuery(q, QStringLiteral("Select * From Room Where RoomIndex > 1"), words::dbOpenFailed()))
        for (; !q.eof(); q.next())
            rooms << q.str(QStringLiteral("RoomName"));
    q.close();
    const QFontMetrics fm(m_day->font());
    int widest = 0;
    for (const QString& room : rooms)
        widest = std::max(widest, fm.horizontalAdvance(room) + 12);
    for (QTableWidget* g : {m_day, m_month}) {
        g->setRowCount(int(rooms.size()));
        for (int r = 0; r < rooms.size(); ++r) {
            auto* item = new QTableWidgetItem(rooms[r]);
            item->setToolTip(rooms[r]);  // a long name is cut in its column
            g->setItem(r, 0, item);
        }
        // The room names as wide as they need, in the room the marks leave.
        int marks = 0;
        for (int c = 1; c < g->columnCount(); ++c)
            marks += g->columnWidth(c);
        // The name column fits the widest name plus 12 pixels of padding. It is never under 110
        // and never wider than the room the mark columns leave in kCalendarWidth. Example: the day
        // grid's marks take 24 × 24 = 576, leaving 134, so the column is 110 to 134. The month
        // grid leaves 710 − 558 = 152.
        g->setColumnWidth(0, std::clamp(widest, 110, std::max(110, kCalendarWidth - marks)));
    }
    Mark();
}

void TFormBookState::Mark()
{
    const QDate day = m_date->date();
    CalendarMarks marks;
    // On failure the marks stay empty, so every cell is blank after the message.
    try {
        marks = calendarMarks(m_ctx.dm.ADOQueryTemp, day);
    } catch (const Failure&) {
        m_ctx.prompt().inform(words::dbOpenFailed());
    }
    // Overlapping bookings show in their own colour when the venue asks about them.
    const bool overlaps = m_ctx.options().warnOverlaps();
    // The member pointers pick the hours or days fields. offset maps a column to the position
    // passed to marked: day column c is hour c − 1, month column c is day c. Columns past usable
    // turn grey; in a 30-day month that is column 31.
    auto fill = [&](QTableWidget* g, quint32 RoomMarks::*booked, quint32 RoomMarks::*overlapping, int offset, int usable) {
        for (int r = 0; r < g->rowCount(); ++r) {
            const auto found = marks.find(g->item(r, 0)->text());
            // A room with no entry in the marks gets an empty RoomMarks, so its row shows no
            // stars.
            const RoomMarks room = found == marks.end() ? RoomMarks() : found->second;
            const quint32 cells = room.*booked;
            // With the overlap warning off, twice is 0, so no cell gets the overlap colour or
            // tooltip.
            const quint32 twice = overlaps ? room.*overlapping : 0;
            for (int c = 1; c < g->columnCount(); ++c) {
                // Every cell is replaced by a new item on each call, so marks from an earlier date
                // never remain.
                auto* item = new QTableWidgetItem(marked(cells, c - offset) ? kStar : QString());
                item->setTextAlignment(Qt::AlignCenter);
                // Days past the month's own end are no days: grey, never marked.
                item->setBackground(c > usable ? QColor(Qt::lightGray) : marked(twice, c - offset) ? kOverlapColour : QColor(Qt::white));
                if (marked(twice, c - offset))
                    item->setToolTip(QStringLiteral("预订重叠"));
                g->setItem(r, c, item);
            }
        }
    };
    fill(m_day, &RoomMarks::hours, &RoomMarks::overlapHours, 1, 24);
    fill(m_month, &RoomMarks::days, &RoomMarks::overlapDays, 0, day.daysInMonth());
}

}  // namespace velbrisk
