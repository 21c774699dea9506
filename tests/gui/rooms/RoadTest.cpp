// One timing task from the first click to the printed ticket, through the
// real windows on the offscreen platform.
#include "core/config/Options.h"
#include "core/data/ShareDM.h"
#include "core/rooms/RoomTask.h"
#include "gui/admin/PayMethodList.h"
#include "gui/admin/SettingForm.h"
#include "gui/app/Application.h"
#include "gui/app/MainForm.h"
#include "gui/bookings/BookForm.h"
#include "gui/bookings/BookTab.h"
#include "gui/bookings/CostForm.h"
#include "gui/bookings/CostTab.h"
#include "gui/report/Report.h"
#include "gui/rooms/PayForm.h"
#include "gui/rooms/PriceRuleForm.h"
#include "gui/rooms/RoomForm.h"
#include "gui/rooms/RoomForm2.h"
#include "gui/rooms/RoomTile.h"
#include "gui/widgets/DataGrid.h"
#include "tests/support/FixedClock.h"
#include "tests/support/Gui.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QSpinBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QApplication>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Each test uses the engine test base's window and data fixtures; the pinned clock makes every
// time-dependent caption, fee and serial repeatable.
class Road : public test::EngineProgramTest {
protected:
    // The venue's day, whatever the machine's date.
    test::FixedClock clock{QDateTime(QDate(2026, 3, 15), QTime(9, 30, 0))};

    // Adds a room through the room-information window in New mode, checks the new-record title and
    // the success message, and refreshes the board so later checks on tiles and counts see the new
    // room.
    void addRoom(const QString& name, const QString& type, const QString& price)
    {
        TFormRoom2& f = app->form<TFormRoom2>();
        // Mode is set before prepare; the title check then confirms the window was set up as a new
        // record rather than an edit.
        f.Mode = EditMode::New;
        f.prepare();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("房间信息（新增）"));
        f.nameEdit()->setText(name);
        f.typeCombo()->setCurrentText(type);
        f.priceEdit()->setText(price);
        test::click(&f, QStringLiteral("确定"));
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("记录新增成功"));
        app->formMain().RefreshBoard();
    }
};

// One timed room goes from free, through a one-hour start at 20 per hour and a 6-unit drink, into
// overtime on the board's tick, then is settled for 26 and printed.
TEST_P(Road, StartConsumeOvertimeSettleAndPrint)
{
    TFormMain& board = app->formMain();
    addRoom(QStringLiteral("羽毛球1号"), QStringLiteral("计时收费"), QStringLiteral("20"));
    ASSERT_TRUE(board.tile(0)->isVisibleTo(&board));
    EXPECT_EQ(board.tile(0)->nameLabel()->text(), QStringLiteral("羽毛球1号"));
    EXPECT_EQ(board.tile(0)->timeLabel()->text(), QStringLiteral("空闲"));
    // Count label 0 is the free count; the tests also read 2 as occupied, 3 as overtime and 4 as
    // the total.
    EXPECT_EQ(board.countLabel(0)->text(), QStringLiteral("空闲：1"));

    // Start timing from 10:00 to 11:00 today.
    TFormRoom& room = app->form<TFormRoom>();
    // The room index comes from the board's slot rather than a literal, although the queries below
    // address the same room as RoomIndex 2.
    room.OpenRoomIndex = board.tileSlots()[0].roomIndex;
    const QDate today = Clock::today();
    // Preparing with an explicit start of 10:00 gives the default one-hour plan, so the length
    // reads 1:00:00 and the fee is 1 h × 20 = 20.00.
    room.prepare(QDateTime(today, QTime(10, 0, 0)));
    EXPECT_EQ(room.stateCaption(), QStringLiteral("当前状态：空闲"));
    EXPECT_EQ(room.beginButton()->text(), QStringLiteral("开始计时"));
    EXPECT_TRUE(room.billButton()->isHidden());
    EXPECT_EQ(room.priceLabel()->text(), QStringLiteral("20 元/小时"));
    EXPECT_EQ(room.lengthLabel()->text(), QStringLiteral("1:00:00"));
    EXPECT_EQ(room.roomFeeEdit()->text(), QStringLiteral("20.00"));
    room.customerEdit()->setText(QStringLiteral("张三"));
    // Clicking by the button's current text follows whatever caption the room's state gives it.
    test::click(&room, room.beginButton()->text());
    EXPECT_EQ(room.result(), QDialog::Accepted);
    board.RefreshBoard();
    EXPECT_EQ(board.countLabel(2)->text(), QStringLiteral("占用：1"));

    // A drink on the consumption tab.
    TFormCost& cost = app->form<TFormCost>();
    // CostBill 0 marks a consumption line not yet on any bill; checkout later moves it onto the
    // new bill.
    cost.Mode = EditMode::New;
    cost.NewRoomName = QStringLiteral("羽毛球1号");
    cost.NewCostBill = 0;
    cost.prepare();
    cost.itemCombo()->setCurrentText(QStringLiteral("运动饮料"));
    // Choosing a catalogue item fills the amount with its price.
    EXPECT_EQ(cost.amountEdit()->text(), QStringLiteral("6")) << "the catalogue price";
    test::click(&cost, QStringLiteral("确定"));
    EXPECT_EQ(cost.result(), QDialog::Accepted);

    // The countdown passes the planned end: overtime, a ring.
    board.Tick(QDateTime(today, QTime(10, 59, 0)));
    EXPECT_EQ(board.tile(0)->timeLabel()->text(), QStringLiteral("00:01:00"));
    EXPECT_EQ(board.countLabel(3)->text(), QStringLiteral("超时：0"));
    // Five seconds past the end the tile switches to a "+" elapsed display and the ring picture,
    // one sound plays, and the room's stored state becomes 超时, which moves it from the occupied
    // count to the overtime count.
    board.Tick(QDateTime(today, QTime(11, 0, 5)));
    EXPECT_EQ(board.tile(0)->timeLabel()->text(), QStringLiteral("+ 00:00:05"));
    EXPECT_EQ(board.countLabel(2)->text(), QStringLiteral("占用：0")) << "the counts follow the countdown's write";
    EXPECT_EQ(board.countLabel(3)->text(), QStringLiteral("超时：1"));
    EXPECT_EQ(board.tile(0)->pictureFile(), QStringLiteral("Res/Ring64.jpg"));
    EXPECT_EQ(sound.played.size(), 1);
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("超时"));

    // Settle it.
    room.prepare(QDateTime(today, QTime(11, 0, 10)));
    EXPECT_EQ(room.stateCaption(), QStringLiteral("当前状态：超时"));
    EXPECT_EQ(room.beginButton()->text(), QStringLiteral("调整计时"));
    EXPECT_FALSE(room.billButton()->isHidden());
    EXPECT_EQ(room.otherCostEdit()->text(), QStringLiteral("6.00"));
    EXPECT_EQ(room.totalEdit()->text(), QStringLiteral("26.00"));
    // The consumption grid's footers give the row count and the sum of CostMoney.
    DataGrid* costs = room.costTab()->grid();
    EXPECT_EQ(costs->footerText(QStringLiteral("CostIndex")), QStringLiteral("共1条"));
    EXPECT_EQ(costs->footerText(QStringLiteral("CostMoney")), QStringLiteral("6.00"));
    EXPECT_EQ(costs->footerColor(QStringLiteral("CostMoney")), QColor(Qt::blue));
    // The answer is queued before the click so the checkout confirmation, titled 操作确认, receives
    // yes.
    prompt.setNextAnswer(true);
    test::click(&room, QStringLiteral("埋单结帐"));
    EXPECT_EQ(room.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.titles.last(), QStringLiteral("操作确认"));

    // The serial is the day as yyMMdd followed by 001 for the day's first bill; for 2026-03-15
    // that is 260315001.
    const QString serial = today.toString(QStringLiteral("yyMMdd")) + QStringLiteral("001");
    EXPECT_EQ(v.row(QStringLiteral("Select BillSerial, BillRoomName, BillRoomUser, BillRoomCost, BillOtherCost, BillTotalCost From Bill Where BillIndex = 2")),
              serial + QStringLiteral("/羽毛球1号/张三/20/6/26"));
    // The money entry is found through the remark that names the bill's serial, and holds account
    // 2 and the sum 26.
    EXPECT_EQ(v.row(QStringLiteral("Select MoneyAccount, MoneySum From MoneyTable Where MoneyRemark = '对应单据：") + serial + QStringLiteral("'")),
              QStringLiteral("2/26"));
    // The drink's line has moved from bill 0 onto bill 2.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost Where CostBill = 2")), QStringLiteral("1"));
    board.RefreshBoard();
    EXPECT_EQ(board.tile(0)->timeLabel()->text(), QStringLiteral("空闲"));
    EXPECT_EQ(board.countLabel(0)->text(), QStringLiteral("空闲：1"));

    // The ticket, read back from the PDF it printed.
    ASSERT_EQ(printed.files.size(), 1);
    // Every key value of the ticket, including the start and planned end times, must appear in the
    // text read back from the printed PDF.
    const QString text = pdfText(printed.files[0]);
    for (const QString& s : QStringList{serial, QStringLiteral("羽毛球1号"), QStringLiteral("张三"), QStringLiteral("运动饮料"),
                             QStringLiteral("6.00"), QStringLiteral("20.00"), QStringLiteral("26.00"),
                             today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"),
                             today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 11:00:00")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();

    // After checkout the room's consumption list is empty.
    room.prepare(QDateTime(today, QTime(12, 0, 0)));
    EXPECT_EQ(room.otherCostEdit()->text(), QStringLiteral("0.00"));
}

// A per-use room at 30 is renamed from the room window while it is occupied; open consumption, new
// drinks and a new booking all use the new name, and checkout bills 30 + 12 = 42.
TEST_P(Road, ARenameFromTheRoomWindowCarriesIntoItsTabsAndCheckout)
{
    addRoom(QStringLiteral("网球1号"), QStringLiteral("计次收费"), QStringLiteral("30"));
    TFormRoom& room = app->form<TFormRoom>();
    room.OpenRoomIndex = 2;
    room.prepare();
    room.customerEdit()->setText(QStringLiteral("李四"));
    test::click(&room, QStringLiteral("开始计时"));
    // Preparing again after the start shows the occupied state with its consumption and booking
    // tabs.
    room.prepare();
    // The handler for the next cost dialog is registered before NewRecord opens it, so the dialog
    // is filled and confirmed inside the modal call.
    auto addDrink = [&] {
        test::onNextDialog<TFormCost>([](TFormCost* c) {
            c->itemCombo()->setCurrentText(QStringLiteral("运动饮料"));
            test::click(c, QStringLiteral("确定"));
        });
        room.costTab()->NewRecord();
    };
    addDrink();
    EXPECT_EQ(room.otherCostEdit()->text(), QStringLiteral("6.00"));

    // "资料修改": the room gets a new name.
    test::onNextDialog<TFormRoom2>([](TFormRoom2* f) {
        f->nameEdit()->setText(QStringLiteral("网球中心场"));
        test::click(f, QStringLiteral("确定"));
    });
    test::click(&room, QStringLiteral("资料修改"));
    EXPECT_EQ(room.nameLabel()->text(), QStringLiteral("网球中心场"));
    // The drink still counting after the rename shows the open Cost row was moved to the new name;
    // the next query finds both drinks under it.
    EXPECT_EQ(room.otherCostEdit()->text(), QStringLiteral("6.00")) << "the open entry follows the room";

    addDrink();
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost Where CostRoom = '网球中心场' And CostBill = 0")),
              QStringLiteral("2"));
    EXPECT_EQ(room.otherCostEdit()->text(), QStringLiteral("12.00"));
    EXPECT_EQ(room.costTab()->grid()->footerText(QStringLiteral("CostIndex")), QStringLiteral("共2条"));

    // The booking dialog opened from the room's tab must arrive prefilled with the new name; it
    // books tomorrow from 9:00 to 10:00.
    test::onNextDialog<TFormBook>([](TFormBook* b) {
        EXPECT_EQ(b->roomEdit()->text(), QStringLiteral("网球中心场"));
        b->setBegin(QDateTime(Clock::today().addDays(1), QTime(9, 0)));
        b->setEnd(QDateTime(Clock::today().addDays(1), QTime(10, 0)));
        test::click(b, QStringLiteral("确定"));
    });
    room.bookTab()->NewRecord();
    EXPECT_EQ(v.scalar(QStringLiteral("Select BookRoom From Book Where BookIndex > 1")), QStringLiteral("网球中心场"));

    prompt.setNextAnswer(true);
    test::click(&room, QStringLiteral("埋单结帐"));
    // Other cost 12 is the two drinks at 6, and the total adds the per-use fee of 30.
    EXPECT_EQ(v.row(QStringLiteral("Select BillRoomName, BillOtherCost, BillTotalCost From Bill Where BillIndex = 2")),
              QStringLiteral("网球中心场/12/42"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost Where CostBill = 2")), QStringLiteral("2"));
    // After checkout no consumption line is left open on bill 0.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost Where CostBill = 0")), QStringLiteral("0"));
}

// A timed room with a very long name and a per-use room are shown in turn through exec; the long
// name must wrap instead of widening the window past 800, and the second window must return to its
// own size rather than keep the first one's.
TEST_P(Road, TheRoomWindowFitsEachRoomAtEachShowing)
{
    addRoom(QStringLiteral("羽毛球馆东区靠窗一号场地含灯光与空调设施可供团体包场使用的大型场地（北门入口）"),
            QStringLiteral("计时收费"), QStringLiteral("20"));
    addRoom(QStringLiteral("乒乓1号"), QStringLiteral("计次收费"), QStringLiteral("10"));
    TFormRoom& room = app->form<TFormRoom>();
    QSize longName, perUse;
    int rowGap = 0;
    for (int index : {2, 3}) {
        room.OpenRoomIndex = index;
        test::onNextDialog<TFormRoom>([&](TFormRoom* w) {
            // Events are processed before the size is read so that the layout has settled.
            QApplication::processEvents();
            (index == 2 ? longName : perUse) = w->size();
            if (index == 3)
                rowGap = w->roomFeeEdit()->geometry().top() - w->customerEdit()->geometry().bottom();
            w->reject();
        });
        // exec runs the modal loop; the registered handler ends it with reject.
        room.exec();
    }
    EXPECT_LE(longName.width(), 800) << "a long name wraps";
    EXPECT_EQ(perUse, QSize(640, 420)) << "the next room does not keep what the long name needed";
    EXPECT_LT(rowGap, 24) << "the per-use room's rows stay together where its time rows are hidden";
}

// A task started through RoomTasks, with no window involved, must still change the board's
// occupied count without a RefreshBoard call.
TEST_P(Road, TheBoardFollowsARuleWithoutBeingAsked)
{
    addRoom(QStringLiteral("壁球馆"), QStringLiteral("计次收费"), QStringLiteral("30"));
    TFormMain& board = app->formMain();
    EXPECT_EQ(board.countLabel(2)->text(), QStringLiteral("占用：0"));
    RoomTasks tasks(app->dataModule(), app->context().options());
    const QDateTime now = Clock::now();
    // The task is a customer with a one-hour plan from now, and it must report saved.
    ASSERT_TRUE(tasks.startOrAdjust(2, {QStringLiteral("顾客"), now, now.addSecs(3600)}).saved);
    EXPECT_EQ(board.countLabel(2)->text(), QStringLiteral("占用：1")) << "no RefreshBoard called";
}

// With ticket printing turned off in the options, a per-use room at 15 is settled; a No to the
// confirmation writes no bill, a Yes writes one, and no PDF is produced.
TEST_P(Road, NoTicketWhenTheSettingSaysSo)
{
    addRoom(QStringLiteral("台球A"), QStringLiteral("计次收费"), QStringLiteral("15"));
    Options(app->globals().IniFileName, v.dir()).write(opt::TicketPrint, QStringLiteral("结帐时不打印小票"));
    TFormRoom& room = app->form<TFormRoom>();
    room.OpenRoomIndex = 2;
    room.prepare();
    EXPECT_EQ(room.roomFeeEdit()->text(), QStringLiteral("15.00"));
    // The per-use room's length label keeps the 计次收费 text but stays hidden.
    EXPECT_EQ(room.lengthLabel()->text(), QStringLiteral("（计次收费）"));
    EXPECT_TRUE(room.lengthLabel()->isHidden());
    test::click(&room, room.beginButton()->text());
    room.prepare();
    prompt.setNextAnswer(false);
    test::click(&room, QStringLiteral("埋单结帐"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Bill Where BillIndex > 1")), QStringLiteral("0")) << "No writes nothing";
    prompt.setNextAnswer(true);
    test::click(&room, QStringLiteral("埋单结帐"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select BillRoomCost From Bill Where BillIndex > 1")), QStringLiteral("15"));
    EXPECT_TRUE(printed.files.isEmpty());
}

// The planned length near midnight: starting at 23:30 on 2026-03-01, the default hour ends at
// 00:30 the next day.
TEST_P(Road, TimeMenuSetsThePlannedLength)
{
    addRoom(QStringLiteral("篮球场"), QStringLiteral("计时收费"), QStringLiteral("20"));
    TFormRoom& room = app->form<TFormRoom>();
    room.OpenRoomIndex = 2;
    room.prepare(QDateTime(QDate(2026, 3, 1), QTime(23, 30, 0)));
    EXPECT_EQ(room.end(), QDateTime(QDate(2026, 3, 2), QTime(0, 30, 0))) << "the hour crosses midnight";
    EXPECT_EQ(room.roomFeeEdit()->text(), QStringLiteral("20.00"));
    // The +1:00:00 action sets the length from the start, so it leaves the end at 00:30 on 03-02
    // rather than adding another hour.
    room.timeMenu()->actions()[3]->trigger();  // "+ 1:00:00"
    EXPECT_EQ(room.end(), QDateTime(QDate(2026, 3, 2), QTime(0, 30, 0)));
    // With the end moved before the start, the action sets the end to 00:30 but keeps the date
    // 03-01, so the length is 00:30 − 23:30 = −23:00:00 and starting is refused.
    room.setEnd(QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0)));
    room.timeMenu()->actions()[3]->trigger();
    EXPECT_EQ(room.lengthLabel()->text(), QStringLiteral("- 23:00:00")) << "the end date is not moved";
    test::click(&room, room.beginButton()->text());
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("结束时间 不得小于 开始时间"));
    // After +5:00:00 the end is set to 04:30 on 03-02: 5 h × 20 = 100.00.
    room.timeMenu()->actions()[7]->trigger();  // "+ 5:00:00"
    room.setEnd(QDateTime(QDate(2026, 3, 2), QTime(4, 30, 0)));
    EXPECT_EQ(room.lengthLabel()->text(), QStringLiteral("5:00:00"));
    EXPECT_EQ(room.roomFeeEdit()->text(), QStringLiteral("100.00"));
    // The fee box can be typed over; the total follows.
    room.roomFeeEdit()->setText(QStringLiteral("80"));
    // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to reach the
    // handler that recomputes the total.
    emit room.roomFeeEdit()->textEdited(QStringLiteral("80"));
    EXPECT_EQ(room.totalEdit()->text(), QStringLiteral("80.00"));
}

// A started task cancelled with a yes to 取消确认 returns the room to 空闲 and writes no bill.
TEST_P(Road, CancelKeepsNoBill)
{
    addRoom(QStringLiteral("乒乓球桌"), QStringLiteral("计时收费"), QStringLiteral("10"));
    TFormRoom& room = app->form<TFormRoom>();
    room.OpenRoomIndex = 2;
    room.prepare();
    test::click(&room, room.beginButton()->text());
    room.prepare();
    prompt.setNextAnswer(true);
    test::click(&room, QStringLiteral("取消任务"));
    EXPECT_EQ(prompt.titles.last(), QStringLiteral("取消确认"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("空闲"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Bill Where BillIndex > 1")), QStringLiteral("0"));
}

// The amount must be a non-negative number: each bad input is refused with the same message and
// writes nothing, while a new item saved with 保存 enters the catalogue and an amount of 0 is
// accepted.
TEST_P(Road, ConsumptionAmountsAreChecked)
{
    addRoom(QStringLiteral("羽毛球2号"), QStringLiteral("计时收费"), QStringLiteral("20"));
    TFormCost& cost = app->form<TFormCost>();
    cost.Mode = EditMode::New;
    cost.NewRoomName = QStringLiteral("羽毛球2号");
    cost.prepare();
    EXPECT_EQ(cost.itemCombo()->currentText(), QStringLiteral("矿泉水"));
    EXPECT_EQ(cost.amountEdit()->text(), QStringLiteral("3"));
    // The inputs cover a negative sign, trailing letters, an empty box and two decimal points.
    for (const char* bad : {"-3", "3a", "", "1.2.3"}) {
        cost.amountEdit()->setText(QString::fromUtf8(bad));
        test::click(&cost, QStringLiteral("确定"));
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("消费金额格式有误，请重新输入")) << bad;
    }
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost")), QStringLiteral("0"));
    // A new item with its price goes into the catalogue.
    cost.itemCombo()->setEditText(QStringLiteral("护腕"));
    cost.amountEdit()->setText(QStringLiteral("8.5"));
    test::click(&cost, QStringLiteral("保存"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("项目保存成功"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select CostReasonPrice From CostReason Where CostReasonName = '护腕'")), QStringLiteral("8.5"));
    cost.amountEdit()->setText(QStringLiteral("0"));
    test::click(&cost, QStringLiteral("确定"));
    // The saved line has item 护腕, amount 0 and bill 0, still open.
    EXPECT_EQ(v.row(QStringLiteral("Select CostReason, CostMoney, CostBill From Cost")), QStringLiteral("护腕/0/0"));
}

}  // namespace

namespace {

// Twenty rooms inserted directly: the small layout shows 18 per page, so a second page holds rooms
// 19 and 20; the large layout shows up to 36, so all 20 fit and there is no next page.
TEST_P(Road, LargeLayoutShowsThirtySixTilesSmallEighteen)
{
    for (int i = 1; i <= 20; ++i)
        v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomState) Values ('场地%1', '计时收费', '空闲')").arg(i));
    TFormMain& board = app->formMain();
    board.RefreshBoard();
    EXPECT_TRUE(board.tile(17)->isVisibleTo(&board));
    EXPECT_FALSE(board.tile(18)->isVisibleTo(&board));
    EXPECT_TRUE(board.nextButton()->isEnabled());
    board.NextPage();
    EXPECT_EQ(board.tile(0)->nameLabel()->text(), QStringLiteral("场地19"));
    // Only two rooms remain on the second page, so tile 2 is hidden.
    EXPECT_FALSE(board.tile(2)->isVisibleTo(&board));
    EXPECT_TRUE(board.priorButton()->isEnabled());
    board.PriorPage();
    board.ArrangeTiles(true);
    EXPECT_TRUE(board.tile(19)->isVisibleTo(&board));
    EXPECT_FALSE(board.tile(20)->isVisibleTo(&board));
    EXPECT_FALSE(board.nextButton()->isEnabled());
    // Tile 4 at (16, 88) is the first tile of the second row when there are four columns.
    EXPECT_EQ(board.tile(4)->pos(), QPoint(16, 88)) << "four columns";
    // No room is overtime, so the filter shows the placeholder and no tiles, while the total count
    // still covers all 20.
    board.filterCombo()->setCurrentText(QStringLiteral("超时房间"));
    EXPECT_FALSE(board.placeholder()->isHidden());
    EXPECT_FALSE(board.tile(0)->isVisibleTo(&board));
    EXPECT_EQ(board.countLabel(4)->text(), QStringLiteral("合计：20"));
}

TEST_P(Road, ResizingPicksTheLayoutAndKeepsTheLargeBoardsSize)
{
    TFormMain& board = app->formMain();
    board.show();
    board.resize(1300, 900);
    // Events are processed so the resize is handled before the size and tile positions are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(board.size(), QSize(1028, 745));
    EXPECT_EQ(board.tile(4)->pos(), QPoint(16, 88)) << "four columns";
    board.resize(827, 535);
    QCoreApplication::processEvents();
    EXPECT_EQ(board.size(), QSize(827, 535));
    EXPECT_NE(board.tile(4)->pos(), QPoint(16, 88)) << "back to three columns";
    board.hide();
}

// Evening prices set in the room's information window price a task through
// the room window, the bill keeps its lines and the ticket prints them; a
// second way to pay set up in the settings makes checkout ask, and a split
// total goes into two accounts.
TEST_P(Road, TimeSlotPricesAndTwoWaysToPayFromTheWindows)
{
    // A 40-per-hour room gets a daily 18:00–22:00 rule at 60, set in the price rule dialog opened
    // from the room details window.
    addRoom(QStringLiteral("羽毛球1号"), QStringLiteral("计时收费"), QStringLiteral("40"));
    TFormRoom2& details = app->form<TFormRoom2>();
    details.Mode = EditMode::Edit;
    details.EditIndex = 2;
    details.prepare();
    ASSERT_FALSE(details.pricesButton()->isHidden());
    // The handler is registered before the 时段价格 click opens the dialog modally.
    test::onNextDialog<TFormPriceRule>([&](TFormPriceRule* rules) {
        EXPECT_EQ(rules->windowTitle(), QStringLiteral("时段价格（羽毛球1号）"));
        EXPECT_EQ(rules->list()->rowCount(), 0);
        rules->beginEdit()->setTime(QTime(18, 0));
        rules->endEdit()->setTime(QTime(22, 0));
        rules->priceEdit()->setText(QStringLiteral("60"));
        test::click(rules, QStringLiteral("新增"));
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("时段价格新增成功"));
        ASSERT_EQ(rules->list()->rowCount(), 1);
        EXPECT_EQ(rules->list()->item(0, 1)->text(), QStringLiteral("18:00-22:00"));
        // A weekend rule over the evening is refused, with nothing saved.
        for (int d = 1; d <= 5; ++d)
            rules->dayBox(d)->setChecked(false);
        rules->beginEdit()->setTime(QTime(21, 0));
        rules->endEdit()->setTime(QTime(23, 0));
        test::click(rules, QStringLiteral("新增"));
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("该时段与已有的时段价格“每天 18:00-22:00”重叠，请重新设置"));
        EXPECT_EQ(rules->list()->rowCount(), 1);
        test::click(rules, QStringLiteral("关闭"));
    });
    test::click(&details, QStringLiteral("时段价格"));
    details.reject();
    // The rule is kept although the details window was rejected, so the rule dialog stores it on
    // its own.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From RoomPriceRule Where RuleRoom = 2")), QStringLiteral("1"));

    // 17:00 to 21:00: an hour at 40, three at 60.
    TFormRoom& room = app->form<TFormRoom>();
    room.OpenRoomIndex = 2;
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(17, 0, 0)));
    room.prepare(Clock::now());
    // 17:00 to 21:00 prices 1 h × 40 + 3 h × 60 = 220, split into one fee line per slot.
    room.AdjustLength(4 * 3600);
    EXPECT_EQ(room.roomFeeEdit()->text(), QStringLiteral("220.00"));
    EXPECT_EQ(room.feeLinesLabel()->text(), QStringLiteral("17:00-18:00 1小时×40元\n18:00-21:00 3小时×60元"));
    EXPECT_TRUE(room.feeLinesLabel()->isVisibleTo(&room));
    room.customerEdit()->setText(QStringLiteral("张三"));
    test::click(&room, QStringLiteral("开始计时"));

    // One way to pay in use: checkout asks nothing more and books as always.
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(20, 50, 0)));
    room.prepare(Clock::now());
    EXPECT_EQ(room.roomFeeEdit()->text(), QStringLiteral("220.00"));
    prompt.setNextAnswer(true);
    // With one way to pay in use no dialog opens at checkout; a single 现金 money row of 220 goes to
    // account 2, no BillPayment rows are written, and both fee lines are stored on bill 2.
    EXPECT_EQ(test::windowsOpenedBy<QDialog>([&] { test::click(&room, QStringLiteral("埋单结帐")); }), 0);
    EXPECT_EQ(v.row(QStringLiteral("Select Count(*), Max(MoneyType), Max(MoneyAccount), Max(MoneySum) From MoneyTable")),
              QStringLiteral("1/现金/2/220"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From BillPayment")), QStringLiteral("0"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From BillFeeLine Where FeeLineBill = 2")), QStringLiteral("2"));
    ASSERT_EQ(printed.files.size(), 1);
    EXPECT_TRUE(pdfText(printed.files[0]).contains(QStringLiteral("18:00-21:00 3小时×60元"))) << pdfText(printed.files[0]).toStdString();

    // 微信支付 into an account of its own, set in the settings window.
    v.exec(QStringLiteral("Insert Into Account (AccountName, AccountBase, AccountType, AccountPower) Values ('微信收款', 0, 2, '')"));
    TFormSetting& settings = app->form<TFormSetting>();
    settings.prepare();
    PayMethodList* methods = settings.payMethods();
    ASSERT_EQ(methods->list()->rowCount(), 4);
    EXPECT_EQ(methods->list()->item(0, 1)->text(), QStringLiteral("结帐帐户（银行存款）"));
    EXPECT_EQ(methods->list()->item(1, 1)->text(), QStringLiteral("不使用"));
    // Selecting row 1 loads the unused 微信支付 method into the edit fields before its account is
    // changed.
    methods->list()->setCurrentCell(1, 0);
    EXPECT_EQ(methods->nameEdit()->text(), QStringLiteral("微信支付"));
    methods->accountCombo()->setCurrentText(QStringLiteral("微信收款"));
    test::click(methods, QStringLiteral("修改"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("支付方式修改成功"));
    EXPECT_EQ(methods->list()->item(1, 1)->text(), QStringLiteral("微信收款"));

    // Now checkout asks, and a total split between two ways lands in two accounts.
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(21, 0, 0)));
    room.prepare(Clock::now());
    // 21:00 to 22:00 lies wholly in the 60 slot, so the total is 60.00.
    room.AdjustLength(3600);
    test::click(&room, QStringLiteral("开始计时"));
    room.prepare(Clock::now());
    EXPECT_EQ(room.totalEdit()->text(), QStringLiteral("60.00"));
    prompt.setNextAnswer(true);
    test::onNextDialog<TFormPay>([&](TFormPay* pay) {
        EXPECT_EQ(pay->methodCombo()->count(), 2);
        EXPECT_EQ(pay->methodCombo()->currentText(), QStringLiteral("现金"));
        // QTest::mouseClick toggles the split box as a user click would.
        QTest::mouseClick(pay->splitBox(), Qt::LeftButton);
        pay->firstAmountEdit()->setText(QStringLiteral("25"));
        // The remainder is 60 − 25 = 35.00, and it goes to the second way to pay.
        EXPECT_EQ(pay->restLabel()->text(), QStringLiteral("35.00 元"));
        EXPECT_EQ(pay->secondMethodCombo()->currentText(), QStringLiteral("微信支付"));
        test::click(pay, QStringLiteral("确定"));
    });
    test::click(&room, QStringLiteral("埋单结帐"));
    EXPECT_EQ(room.result(), QDialog::Accepted);
    // The last money row is the 35 paid through 微信支付 into account 4, and a separate 现金 row holds
    // 25.
    EXPECT_EQ(v.row(QStringLiteral("Select MoneyType, MoneyAccount, MoneySum From MoneyTable Where MoneyIndex = (Select Max(MoneyIndex) From MoneyTable)")),
              QStringLiteral("微信支付/4/35"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From MoneyTable Where MoneyType = '现金' And MoneySum = 25")), QStringLiteral("1"));
    ASSERT_EQ(printed.files.size(), 2);
    const QString ticket = pdfText(printed.files[1]);
    EXPECT_TRUE(ticket.contains(QStringLiteral("微信支付 35.00 元")) && ticket.contains(QStringLiteral("现金 25.00 元")))
        << ticket.toStdString();

    // Cancelling the question of the way to pay settles nothing.
    room.prepare(Clock::now());
    test::click(&room, QStringLiteral("开始计时"));
    room.prepare(Clock::now());
    prompt.setNextAnswer(true);
    test::onNextDialog<TFormPay>([](TFormPay* pay) { test::click(pay, QStringLiteral("取消")); });
    test::click(&room, QStringLiteral("埋单结帐"));
    // The cancelled pay dialog leaves two bills and the room still 占用.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Bill Where BillIndex > 1")), QStringLiteral("2"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("占用"));

    // The booking window tells what a booked evening would cost.
    TFormBook& book = app->form<TFormBook>();
    book.Mode = EditMode::New;
    book.NewRoomName = QStringLiteral("羽毛球1号");
    book.NewRoomIndex = 2;
    // A booked 17:30 to 19:30 gives 1 h × 40 + 1 h × 60 = 100.00, listed per slot in the price
    // text.
    book.prepare(QDateTime(QDate(2026, 3, 16), QTime(17, 30, 0)));
    book.AdjustLength(2 * 3600);
    EXPECT_EQ(book.priceEdit()->text(), QStringLiteral("100.00 元（17:30-18:30 1小时×40元，18:30-19:30 1小时×60元）"));
}

VELBRISK_ON_BOTH_ENGINES(Road);

}  // namespace

// Overtime at checkout, as "超时计费" and its grace say: billed to the
// planned end (the setting off, within the grace, or the question answered
// No) or to the moment of checkout, every begun hour of the actual length.
TEST_P(Road, OvertimeIsChargedToTheCheckoutWhenTheVenueChoseSo)
{
    // Tickets are turned off so the repeated checkouts produce no PDFs.
    addRoom(QStringLiteral("羽毛球1号"), QStringLiteral("计时收费"), QStringLiteral("20"));
    const Options o(app->globals().IniFileName, v.dir());
    o.write(opt::TicketPrint, QStringLiteral("结帐时不打印小票"));
    const struct {
        const char* name;
        // The overtime question is asked only in the 询问 cases, answered yes (1) or no (0).
        const char* charge;  // nullptr: no setting
        int grace;
        int answer;  // to "是否按实际时长计费？": -1 not asked
        const char* end;
        const char* fee;
    } cases[] = {
        {"no setting: the planned end", nullptr, 0, -1, "2026-03-15 10:30:00", "20"},
        {"不计费", "不计费", 0, -1, "2026-03-15 10:30:00", "20"},
        {"charged: 9:30 to 11:40, three begun hours", "按实际时长计费", 0, -1, "2026-03-15 11:40:00", "60"},
        {"70 minutes over, within 90 of grace", "按实际时长计费", 90, -1, "2026-03-15 10:30:00", "20"},
        {"asked, Yes", "询问", 0, 1, "2026-03-15 11:40:00", "60"},
        {"asked, No", "询问", 0, 0, "2026-03-15 10:30:00", "20"},
    };
    TFormRoom& room = app->form<TFormRoom>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.charge) {
            TFormSetting& s = app->form<TFormSetting>();
            s.prepare();
            s.combo("超时计费")->setCurrentText(QString::fromUtf8(c.charge));
            s.graceBox()->setValue(c.grace);
            // The confirm button is looked for in the grace box's parent widget.
            test::click(qobject_cast<QWidget*>(s.graceBox()->parent()), QStringLiteral("确定"));
            EXPECT_EQ(o.read(opt::OvertimeCharge), QString::fromUtf8(c.charge));
        }
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 30, 0)));
        room.OpenRoomIndex = 2;
        room.prepare(Clock::now());
        test::click(&room, QStringLiteral("开始计时"));
        // The state is forced to 超时 in the stored row, so the overtime path applies without
        // ticking the board.
        v.exec(QStringLiteral("Update Room Set RoomState = '超时' Where RoomIndex = 2"));
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(11, 40, 0)));
        room.prepare(Clock::now());
        EXPECT_EQ(room.stateCaption(), QStringLiteral("当前状态：超时"));
        // The overtime caption, 1 h 10 min here, appears only under a charging setting other than
        // 不计费.
        EXPECT_EQ(room.overtimeCaption(), c.charge && QString::fromUtf8(c.charge) != QStringLiteral("不计费")
                                              ? QStringLiteral("已超时1小时10分")
                                              : QString());
        // The overtime answer is queued before the confirmation answer because answers are used in
        // the order the questions come.
        const int asked = prompt.messages.size();
        if (c.answer >= 0)
            prompt.setNextAnswer(c.answer == 1);
        prompt.setNextAnswer(true);  // 您确定要埋单结帐吗？
        test::click(&room, QStringLiteral("埋单结帐"));
        // Asking the overtime question adds a second message after the confirmation message.
        ASSERT_EQ(prompt.messages.size(), asked + (c.answer >= 0 ? 2 : 1)) << prompt.messages.join(QLatin1Char('\n')).toStdString();
        if (c.answer >= 0) {
            EXPECT_EQ(prompt.messages[asked], QStringLiteral("该房间已超时1小时10分，是否按实际时长计费？"));
        }
        EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Bill Where BillIndex > 1 And BillRoomCost = %1").arg(QString::fromUtf8(c.fee))),
                  QStringLiteral("1"));
        const QString bill = v.row(QStringLiteral("Select BillEndTime, BillRoomCost, BillTotalCost From Bill Where BillIndex = "
                                                  "(Select Max(BillIndex) From Bill)"));
        // With no other cost, the room cost and the total are both the case's fee.
        EXPECT_EQ(bill, QString::fromUtf8(c.end) + QLatin1Char('/') + QString::fromUtf8(c.fee) + QLatin1Char('/') + QString::fromUtf8(c.fee));
        EXPECT_EQ(v.scalar(QStringLiteral("Select MoneySum From MoneyTable Where MoneyIndex = (Select Max(MoneyIndex) From MoneyTable)")),
                  QString::fromUtf8(c.fee));
        // Rows above index 1 are removed so each case again checks a single new bill and money
        // row.
        v.exec(QStringLiteral("Delete From MoneyTable Where MoneyIndex > 1"));
        v.exec(QStringLiteral("Delete From Bill Where BillIndex > 1"));
    }
}
