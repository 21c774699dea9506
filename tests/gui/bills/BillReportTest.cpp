// The business status report: by record and by room, its range, its export
// and print, the bill window from a double-click.
#include "gui/app/Application.h"
#include "gui/app/MainForm.h"
#include "gui/bills/BillForm.h"
#include "gui/bills/BillReportForm.h"
#include "gui/bills/BillSearchForm.h"
#include "gui/report/Report.h"
#include "gui/widgets/DataGrid.h"
#include "tests/support/Gui.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestData.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

class StatusReport : public test::ProgramTest {
protected:
    void SetUp() override
    {
        test::ProgramTest::SetUp();
        // lastDay is the current month's final date, e.g. a today of 2026-03-15 gives 31 days and
        // "2026-03-31"; B1 falls at 15:00 on it, so a month span that ended at that day's midnight
        // would drop B1.
        const QDate today = QDate::currentDate();
        const QString lastDay = QDate(today.year(), today.month(), today.daysInMonth()).toString(QStringLiteral("yyyy-MM-dd"));
        v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomState) Values ('羽毛球1号', '计时收费', '空闲')"));
        // 空场 gets no bill, so the by-room view must still list it with zero sums, while the month
        // filter must leave it out.
        v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomState) Values ('空场', '计次收费', '空闲')"));
        // The costs sit on a rounding tie: B1's total 20.005 plus B2's total 12.004 is 32.009,
        // which the record footer must show as 32.01.
        v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillRoomName, BillBeginTime, BillRoomCost, BillOtherCost, BillTotalCost) "
                              "Values ('B1', '羽毛球1号', #%1 15:00:00#, 20.005, 0, 20.005)").arg(lastDay));
        v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillRoomName, BillBeginTime, BillRoomCost, BillOtherCost, BillTotalCost) "
                              "Values ('B2', '羽毛球1号', #2020-01-01 10:00:00#, 10.004, 2, 12.004)"));
    }
    // The form instance is owned by the application and reused, so each test configures it before
    // calling exec.
    TFormBillReport& report() { return app->form<TFormBillReport>(); }
};

TEST_F(StatusReport, ByRecordAndByRoomWithTheirFooters)
{
    TFormBillReport& r = report();
    test::onNextDialog<TFormBillReport>([&](TFormBillReport* w) {
        EXPECT_FALSE(w->billGrid()->isHidden());
        EXPECT_TRUE(w->roomGrid()->isHidden());
        EXPECT_EQ(w->billGrid()->model()->rowCount(), 2) << "every bill at first";
        EXPECT_EQ(w->billGrid()->footerText(QStringLiteral("BillBeginTime")), QStringLiteral("2 记录"));
        EXPECT_EQ(w->billGrid()->footerText(QStringLiteral("BillTotalCost")), QStringLiteral("32.01"));
        w->byRoomButton()->click();
        EXPECT_TRUE(w->billGrid()->isHidden());
        EXPECT_EQ(w->roomGrid()->model()->rowCount(), 2) << "a room without bills is listed";
        // Column 3 sums BillRoomCost per room: 20.005 + 10.004 = 30.009, shown as 30.01.
        EXPECT_EQ(w->roomGrid()->model()->cellText(0, 3), QStringLiteral("30.01")) << "20.005 + 10.004, rounded";
        // Row 1 is the room without bills, and its column 5 is an empty sum shown as 0.00.
        EXPECT_EQ(w->roomGrid()->model()->cellText(1, 5), QStringLiteral("0.00"));
        // This month: the bill at 15:00 on the month's last day is in; the empty room is not.
        test::click(w, QStringLiteral("当月记录"));
        EXPECT_EQ(w->roomGrid()->model()->rowCount(), 1);
        // Only B1's room cost of 20.005 remains in this month, so this sum sits exactly on the
        // tie, unlike the 30.009 above.
        EXPECT_EQ(w->roomGrid()->model()->cellText(0, 3), QStringLiteral("20.00")) << "Jet rounds a tie to even";
        test::click(w, QStringLiteral("导出Excel"));
        test::click(w, QStringLiteral("打印报表"));
        test::click(w, QStringLiteral("退出"));
    });
    r.exec();
    // The opener records each path handed to it, and the single entry here is the Excel export.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened[0].endsWith(QStringLiteral(".xlsx")));
    ASSERT_EQ(printed.reports.size(), 1);
    // The print button is pressed while the room view is showing, so the printed report carries
    // the by-room title.
    EXPECT_TRUE(printed.reports[0].texts().contains(QStringLiteral("经营状况报表（按房间）"))) << "the room view prints its own";
}

TEST_F(StatusReport, ACustomSearchAndADoubleClickToTheBill)
{
    TFormBillReport& r = report();
    // The record view is chosen before exec, so the custom search narrows the bill grid rather
    // than the room grid.
    r.byRecordButton()->setChecked(true);
    test::onNextDialog<TFormBillReport>([&](TFormBillReport* w) {
        test::onNextDialog<TFormBillSearch>([](TFormBillSearch* s) {
            s->edit(QStringLiteral("Serial"))->setText(QStringLiteral("B2"));
            test::click(s, QStringLiteral("确定"));
        });
        test::click(w, QStringLiteral("自定查询"));
        EXPECT_EQ(w->billGrid()->model()->rowCount(), 1);
        // Double-clicking row 0 opens that bill's window and runs the lambda in it, and the call
        // is expected to report one window shown.
        EXPECT_EQ(test::doubleClickRow<TFormBill>(w->billGrid()->view(), 0,
                                                  [](TFormBill* b) {
                                                      b->field(QStringLiteral("Total"))->setText(QStringLiteral("99"));
                                                      test::click(b, QStringLiteral("确定"));
                                                  }),
                  1);
        // After the bill window saves a total of 99, the report queries again, so the footer shows
        // the new sum.
        EXPECT_EQ(w->billGrid()->footerText(QStringLiteral("BillTotalCost")), QStringLiteral("99.00")) << "reloaded";
        test::click(w, QStringLiteral("退出"));
    });
    r.exec();
    EXPECT_TRUE(r.Changed);
    // The condition from the search window is kept on the form, so the next exec starts from the
    // same filter.
    EXPECT_EQ(r.BillCondition, QStringLiteral(" And (InStr(BillSerial,'B2'))")) << "kept for the next showing";
}

}  // namespace
