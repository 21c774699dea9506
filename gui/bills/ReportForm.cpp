/*
 * A two-tab report window: a live room list and a bill list, each a Query bound to its own
 * DataGrid, with side buttons that open the other windows held in ReportWindows. The room query is
 * built in RefreshRooms from RoomCondition (set by the room search), the state combo and the sort
 * combo. The bill query is built in RefreshBills from BillCondition (set by the bill search or the
 * month default) plus billOrder. exec runs prepare each time, so both lists are re-read whenever
 * the window opens. Activating a row opens the room or bill window and re-reads the list when that
 * window reports a change.
 */
#include "gui/bills/ReportForm.h"

#include "core/rooms/PayMethods.h"

#include "core/bills/Bills.h"
#include "core/data/Clock.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "gui/bills/BillCakeForm.h"
#include "gui/bills/BillForm.h"
#include "gui/bills/BillReportForm.h"
#include "gui/bills/BillSearchForm.h"
#include "gui/bills/RoomCakeForm.h"
#include "gui/bookings/BookStateForm.h"
#include "gui/context/AppContext.h"
#include "gui/report/ListPrint.h"
#include "gui/report/Report.h"
#include "gui/rooms/RoomForm.h"
#include "gui/rooms/RoomSearchForm.h"
#include "gui/widgets/Buttons.h"
#include "gui/widgets/DataGrid.h"
#include "gui/widgets/GridExport.h"
#include "gui/widgets/ProgressForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velbrisk {

// Both queries run on ctx.dm.ADOConnection1. All widgets are children of the dialog, so Qt deletes
// them with it.
TFormReport::TFormReport(AppContext& ctx, const ReportWindows& windows, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_windows(windows), m_rooms(ctx.dm.ADOConnection1), m_bills(ctx.dm.ADOConnection1),
      m_roomGrid(new DataGrid(this)), m_billGrid(new DataGrid(this)), m_state(new QComboBox(this)),
      m_roomSort(new QComboBox(this)), m_billSort(new QComboBox(this)), m_direction(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("经营报表"));
    auto* tabs = new QTabWidget(this);
    // Each tab is a row: a side column, returned for group boxes, and to its right the grid, which
    // takes the spare width through stretch factor 1.
    auto page = [&](const char* caption, DataGrid* grid) {
        auto* w = new QWidget(tabs);
        auto* row = new QHBoxLayout(w);
        auto* side = new QVBoxLayout;
        row->addLayout(side);
        row->addWidget(grid, 1);
        tabs->addTab(w, QString::fromUtf8(caption));
        return side;
    };
    auto group = [&](QVBoxLayout* side, const char* caption) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), this);
        side->addWidget(box);
        return new QVBoxLayout(box);
    };
    auto button = [&](QVBoxLayout* l, const char* text, const std::function<void()>& run) {
        l->addWidget(makeButton(this, QString::fromUtf8(text), run));
    };

    // "实时监控"
    QVBoxLayout* live = page("实时监控", m_roomGrid);
    QVBoxLayout* range = group(live, "数据范围");
    // An accepted room search replaces RoomCondition whole. A cancelled one keeps the previous
    // filter and does not re-query.
    button(range, "房间查询", [this] {
        if (m_windows.roomSearch.exec() == QDialog::Accepted) {
            RoomCondition = m_windows.roomSearch.Condition;
            RefreshRooms();
        }
    });
    // The item order must match states[] in RefreshRooms. Index 0 adds no state filter.
    m_state->addItems({QStringLiteral("显示所有房间"), QStringLiteral("显示空闲房间"), QStringLiteral("显示预订房间"),
                       QStringLiteral("显示占用房间"), QStringLiteral("显示超时房间")});
    // The item order must match orders[] in RefreshRooms.
    m_roomSort->addItems({QStringLiteral("按照编号排序"), QStringLiteral("按照名称排序"), QStringLiteral("按照状态排序"),
                          QStringLiteral("按照类型排序")});
    range->addWidget(m_state);
    range->addWidget(m_roomSort);
    QVBoxLayout* roomOps = group(live, "报表处理");
    button(roomOps, "预订状况", [this] {
        m_windows.calendar.exec();
    });
    button(roomOps, "报表分析", [this] {
        m_windows.roomChart.exec();
    });
    button(roomOps, "导出Excel", [this] {
        ExportGridToExcel(*m_roomGrid, m_ctx.g.AppDir, m_ctx.platform, m_ctx.progress);
    });
    button(roomOps, "报表打印", [this] { print(m_rooms, QStringLiteral("Frf/RoomList.frf")); });
    live->addStretch();

    // "帐单管理"
    QVBoxLayout* billSide = page("帐单管理", m_billGrid);
    QVBoxLayout* billRange = group(billSide, "数据范围");
    button(billRange, "帐单查询", [this] {
        // Methods is refilled before every search, so the window offers the payment methods in use
        // at the time it opens.
        m_windows.billSearch.Methods = payMethodNamesInUse(m_ctx.dm.ADOQueryTemp);
        if (m_windows.billSearch.exec() == QDialog::Accepted) {
            BillCondition = m_windows.billSearch.Condition;
            // m_searched stops prepare from putting back the month default the next time the
            // window opens.
            m_searched = true;
            RefreshBills();
        }
    });
    // The item order must match the case numbers in billOrder.
    m_billSort->addItems({QStringLiteral("按记录排序"), QStringLiteral("按编号排序"), QStringLiteral("按房名排序"),
                          QStringLiteral("按时间排序"), QStringLiteral("按金额排序")});
    m_direction->addItems({QStringLiteral("按升序排列"), QStringLiteral("按降序排列")});
    billRange->addWidget(m_billSort);
    billRange->addWidget(m_direction);
    QVBoxLayout* billOps = group(billSide, "报表处理");
    button(billOps, "经营状况", [this] {
        m_windows.status.exec();
        // The bills are re-read only when the status window reports a change.
        if (m_windows.status.Changed)
            RefreshBills();
    });
    button(billOps, "报表分析", [this] {
        // The chart gets the current condition on each press, so it always analyses the bills now
        // listed.
        m_windows.billChart.BillCondition = BillCondition;
        m_windows.billChart.exec();
    });
    button(billOps, "导出Excel", [this] {
        ExportGridToExcel(*m_billGrid, m_ctx.g.AppDir, m_ctx.platform, m_ctx.progress);
    });
    button(billOps, "报表打印", [this] { print(m_bills, QStringLiteral("Frf/BillReport.frf")); });
    billSide->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(makeButton(this, QStringLiteral("退出窗口"), [this] { reject(); }));
    layout->addLayout(bottom);

    // The keys are column names of m_rooms. RoomBeginTimeStr and RoomEndTimeStr are the aliases
    // made by the SELECT in RefreshRooms.
    m_roomGrid->setColumns({{QStringLiteral("RoomIndex"), QStringLiteral("房间编号"), 70},
                            {QStringLiteral("RoomName"), QStringLiteral("房间名称"), 90},
                            {QStringLiteral("RoomBeginTimeStr"), QStringLiteral("开始时间"), 125},
                            {QStringLiteral("RoomEndTimeStr"), QStringLiteral("结束时间"), 125},
                            {QStringLiteral("RoomType"), QStringLiteral("房间类型"), 70},
                            {QStringLiteral("RoomState"), QStringLiteral("状态"), 50}});
    m_billGrid->setColumns({{QStringLiteral("BillIndex"), QStringLiteral("记录号"), 60},
                            {QStringLiteral("BillSerial"), QStringLiteral("帐单编号"), 70},
                            {QStringLiteral("BillRoomName"), QStringLiteral("房间名称"), 90},
                            {QStringLiteral("BillBeginTime"), QStringLiteral("开始时间"), 125},
                            {QStringLiteral("BillEndTime"), QStringLiteral("结束时间"), 125},
                            {QStringLiteral("BillTotalCost"), QStringLiteral("总金额"), 60, true, QStringLiteral("0.00")}});
    m_roomGrid->setQuery(&m_rooms);
    m_billGrid->setQuery(&m_bills);
    // These connections are made after the combos are filled. Filling an empty combo changes its
    // current index, and connecting first would run the queries during construction.
    for (QComboBox* c : {m_state, m_roomSort})
        connect(c, &QComboBox::currentIndexChanged, this, &TFormReport::RefreshRooms);
    for (QComboBox* c : {m_billSort, m_direction})
        connect(c, &QComboBox::currentIndexChanged, this, &TFormReport::RefreshBills);
    connect(m_roomGrid, &DataGrid::rowActivated, this, [this] { openRoom(); });
    connect(m_billGrid, &DataGrid::rowActivated, this, [this] { openBill(); });
    // This month's bills at first, every hour of its last day included.
    BillCondition = quickBillCondition(BillSpan::Month, Clock::today());
    resize(900, 560);
}

int TFormReport::exec()
{
    // prepare comes before QDialog::exec, so the grids are filled before the window shows.
    prepare();
    return QDialog::exec();
}

void TFormReport::prepare()
{
    // Changed covers one opening only. openRoom sets it when a room was altered.
    Changed = false;
    // Until a search chose otherwise: the month of the day the window opens.
    if (!m_searched)
        BillCondition = quickBillCondition(BillSpan::Month, Clock::today());
    RefreshRooms();
    RefreshBills();
}

void TFormReport::RefreshRooms()
{
    // The entries follow the m_state items. Index 0 is null, meaning no filter. For index 2 the
    // fragment is " And (RoomState = '预订')".
    static const char* const states[] = {nullptr, "空闲", "预订", "占用", "超时"};
    static const char* const orders[] = {" Order By RoomIndex", " Order By RoomName", " Order By RoomState, RoomIndex",
                                         " Order By RoomType, RoomIndex"};
    // currentIndex is -1 when nothing is selected. max clamps it to 0 so the arrays are never read
    // at -1.
    const int s = std::max(0, m_state->currentIndex());
    const QString state = states[s] ? QStringLiteral(" And (RoomState = '%1')").arg(QString::fromUtf8(states[s])) : QString();
    // The statement is the base SELECT, then RoomCondition, then the state fragment, then ORDER
    // BY. Rows with RoomIndex 0 and 1 never appear. Rooms that are neither occupied nor overtime
    // show '-- -- --' instead of times.
    OpenQuery(m_rooms,
              QStringLiteral("Select RoomIndex,RoomName,RoomType,RoomState,"
                             "IIF((RoomState <> '占用') And (RoomState <> '超时'),'-- -- --',RoomBeginTime) As RoomBeginTimeStr,"
                             "IIF((RoomState <> '占用') And (RoomState <> '超时'),'-- -- --',RoomEndTime) As RoomEndTimeStr "
                             "From Room Where (RoomIndex > 1)")
                  + RoomCondition + state + QString::fromLatin1(orders[std::max(0, m_roomSort->currentIndex())]),
              words::dbOpenFailed());
    m_roomGrid->reload();
    // The footer is cleared first, so a failed or empty query leaves no stale count.
    m_roomGrid->clearFooter();
    if (m_rooms.isOpen() && !m_rooms.isEmpty())
        m_roomGrid->setFooterText(QStringLiteral("RoomIndex"), QString::number(m_rooms.recordCount()) + QStringLiteral(" 记录"));
}

QString TFormReport::billOrder() const
{
    // Index 1 sorts descending and anything else ascending. The name and amount sorts break ties
    // by BillIndex ascending. Example: sort 4 with descending gives " Order By BillTotalCost Desc,
    // BillIndex".
    const QString dir = m_direction->currentIndex() == 1 ? QStringLiteral(" Desc") : QStringLiteral(" Asc");
    switch (m_billSort->currentIndex()) {
    case 1:
        return QStringLiteral(" Order By BillSerial") + dir;
    case 2:
        return QStringLiteral(" Order By BillRoomName") + dir + QStringLiteral(", BillIndex");
    case 3:
        return QStringLiteral(" Order By BillBeginTime") + dir;
    case 4:
        return QStringLiteral(" Order By BillTotalCost") + dir + QStringLiteral(", BillIndex");
    default:
        return QStringLiteral(" Order By BillIndex") + dir;
    }
}

void TFormReport::RefreshBills()
{
    // As with rooms, rows with BillIndex 0 and 1 are never listed, and BillCondition is added
    // before the ORDER BY.
    OpenQuery(m_bills, QStringLiteral("Select * From Bill Where (BillIndex > 1)") + BillCondition + billOrder(),
              words::dbOpenFailed());
    m_billGrid->reload();
    m_billGrid->clearFooter();
    // The record count and the total-cost sum are shown only for an open, non-empty result.
    if (m_bills.isOpen() && !m_bills.isEmpty()) {
        m_billGrid->setFooterText(QStringLiteral("BillIndex"), QString::number(m_bills.recordCount()) + QStringLiteral(" 记录"));
        m_billGrid->setFooterSum(QStringLiteral("BillTotalCost"));
    }
}

// The window title becomes the printed report's title.
void TFormReport::print(Query& q, const QString& templateFile) { printList(m_ctx, q, templateFile, windowTitle()); }

void TFormReport::openRoom()
{
    TFormRoom& room = m_windows.room;
    // The query is first moved to the grid's current row. If there is no such row, or its
    // RoomIndex is null, nothing opens.
    if (!m_roomGrid->moveQueryToCurrent() || m_rooms.isNull(QStringLiteral("RoomIndex")))
        return;
    room.OpenRoomIndex = int(m_rooms.integer(QStringLiteral("RoomIndex")));
    const int result = room.exec();
    // A cancelled room window still counts when it reports Changed. This window's Changed is
    // raised too, so its caller can tell.
    if (result == QDialog::Accepted || room.Changed) {
        Changed = true;
        RefreshRooms();
    }
}

void TFormReport::openBill()
{
    // The bill list is re-read only when editBill returns true.
    if (m_billGrid->moveQueryToCurrent() && !m_bills.isNull(QStringLiteral("BillIndex"))
        && editBill(m_windows.bill, int(m_bills.integer(QStringLiteral("BillIndex")))))
        RefreshBills();
}

}  // namespace velbrisk
