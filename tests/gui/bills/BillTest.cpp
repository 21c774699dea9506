// The bill window: a stored bill corrected through its buttons.
#include "core/data/Database.h"
#include "core/data/ShareDM.h"
#include "gui/app/Application.h"
#include "gui/app/MainForm.h"
#include "gui/bills/BillForm.h"
#include "gui/bookings/CostForm.h"
#include "gui/report/Report.h"
#include "gui/widgets/DataGrid.h"
#include "gui/widgets/ListPanel.h"
#include "gui/widgets/MomentPicker.h"
#include "tests/support/Gui.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestData.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

class Bills : public test::EngineProgramTest {
protected:
    void SetUp() override
    {
        test::EngineProgramTest::SetUp();
        if (this->IsSkipped() || this->HasFailure())
            return;
        // A bill whose stored consumption (9) no longer matches its entry (3).
        v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillRoomName, BillRoomType, BillRoomUser, BillRoomPrice, "
                              "BillBeginTime, BillEndTime, BillRoomCost, BillOtherCost, BillTotalCost, BillRemark) Values "
                              "('261210001', '羽毛球1号', '包场', '张三', 20, #2026-12-10 09:00:00#, #2026-12-10 10:00:00#, "
                              "20, 9, 29, '')"));
        // The entry links to bill 2 through CostBill, the same index that bill() edits. Its 3
        // disagrees with the stored BillOtherCost of 9.
        v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('羽毛球1号', '矿泉水', 3, 2)"));
    }
    TFormBill& bill()
    {
        // The form is shared across exec calls, so Mode and EditIndex are set again on every
        // fetch.
        TFormBill& b = app->form<TFormBill>();
        b.Mode = EditMode::Edit;
        b.EditIndex = 2;
        return b;
    }
    QString stored(const char* fields)
    {
        // v.row joins the selected fields with '/', as in "9/29/包场".
        return v.row(QStringLiteral("Select %1 From Bill Where BillIndex = 2").arg(QLatin1String(fields)));
    }
};

TEST_P(Bills, ShowsTheEntriesSumAndCancelWritesNothing)
{
    test::onNextDialog<TFormBill>([](TFormBill* b) {
        EXPECT_EQ(b->field(QStringLiteral("OtherCost"))->text(), QStringLiteral("3"));
        // The window recomputes from the entries: other cost 3, and a total of room cost 20 + 3 =
        // 23, not the stored 29.
        EXPECT_EQ(b->field(QStringLiteral("Total"))->text(), QStringLiteral("23"));
        // The stored type 包场 matches neither combo entry, and the combo falls to 计次收费.
        EXPECT_EQ(b->typeCombo()->currentText(), QStringLiteral("计次收费")) << "a word of neither type";
        EXPECT_EQ(b->consumption()->grid()->model()->rowCount(), 1);
        test::click(b, QStringLiteral("取消"));
    });
    EXPECT_EQ(bill().exec(), QDialog::Rejected);
    // Cancel writes nothing back, so the stale 9 and 29 and the original type remain.
    EXPECT_EQ(stored("BillOtherCost, BillTotalCost, BillRoomType"), QStringLiteral("9/29/包场"));
    EXPECT_FALSE(bill().Changed);
}

TEST_P(Bills, AnEntryAddedIsStoredInTheBillAtOnce)
{
    test::onNextDialog<TFormBill>([&](TFormBill* b) {
        test::onNextDialog<TFormCost>([](TFormCost* c) {
            EXPECT_EQ(c->roomEdit()->text(), QStringLiteral("羽毛球1号"));
            c->itemCombo()->setEditText(QStringLiteral("毛巾"));
            c->amountEdit()->setText(QStringLiteral("5.5"));
            test::click(c, QStringLiteral("确定"));
        });
        test::click(b, QStringLiteral("新增"));
        // Adding 5.5 gives other cost 3 + 5.5 = 8.5 and a total of 20 + 8.5 = 28.5, and both are
        // written at once, which is why cancelling afterwards keeps them.
        EXPECT_EQ(b->field(QStringLiteral("OtherCost"))->text(), QStringLiteral("8.5"));
        EXPECT_EQ(b->field(QStringLiteral("Total"))->text(), QStringLiteral("28.5"));
        test::click(b, QStringLiteral("取消"));
    });
    bill().exec();
    EXPECT_TRUE(bill().Changed);
    EXPECT_EQ(stored("BillOtherCost, BillTotalCost"), QStringLiteral("8.5/28.5")) << "kept though cancelled";
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost Where CostBill = 2")), QStringLiteral("2"));

    // Deleting the entry asks, then stores the totals again.
    test::onNextDialog<TFormBill>([&](TFormBill* b) {
        // Row 1 is the entry added in the first exec. Deleting it brings the totals back to 3 and
        // 23.
        b->consumption()->grid()->setCurrentRow(1);
        prompt.setNextAnswer(true);
        test::click(b, QStringLiteral("删除"));
        EXPECT_EQ(prompt.titles.last(), QStringLiteral("删除警告"));
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("确实要删除该记录吗？"));
        test::click(b, QStringLiteral("取消"));
    });
    bill().exec();
    EXPECT_EQ(stored("BillOtherCost, BillTotalCost"), QStringLiteral("3/23"));
}

TEST_P(Bills, AnEntryAndTheBillsTotalsAreWrittenTogetherOrNotAtAll)
{
    Connection& c = app->dataModule().ADOConnection1;
    // Every UPDATE on Bill throws. The entry insert and delete each travel with such an update, so
    // neither may take effect alone.
    c.setWriteHook([](const QString& sql) {
        if (sql.startsWith(QStringLiteral("UPDATE Bill")))
            throw DbError(QStringLiteral("磁盘写入失败"));
    });
    test::onNextDialog<TFormBill>([&](TFormBill* b) {
        test::onNextDialog<TFormCost>([](TFormCost* cost) {
            cost->amountEdit()->setText(QStringLiteral("5.5"));
            test::click(cost, QStringLiteral("确定"));
            // A failed write keeps the entry window open, so the test has to cancel it itself.
            EXPECT_TRUE(cost->isVisible()) << "the entry window stays open";
            test::click(cost, QStringLiteral("取消"));
        });
        test::click(b, QStringLiteral("新增"));
        b->consumption()->grid()->setCurrentRow(0);
        prompt.setNextAnswer(true);
        test::click(b, QStringLiteral("删除"));
        test::click(b, QStringLiteral("取消"));
    });
    bill().exec();
    // The hook is removed before the checks below, which query through the same database.
    c.setWriteHook({});
    EXPECT_TRUE(prompt.messages.contains(QStringLiteral("数据库打开失败：磁盘写入失败")));
    EXPECT_TRUE(prompt.messages.last().startsWith(QStringLiteral("删除失败，没有改变任何记录")));
    // The count stays 1 and the totals stay 9 and 29, so neither the add nor the delete touched
    // either table.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost Where CostBill = 2")), QStringLiteral("1")) << "no entry added, none deleted";
    EXPECT_EQ(stored("BillOtherCost, BillTotalCost"), QStringLiteral("9/29"));
}

TEST_P(Bills, SavingChecksTheAmountsThenWritesEveryField)
{
    test::onNextDialog<TFormBill>([&](TFormBill* b) {
        // 2O holds a letter O rather than zero, and 1.2.3 below is made only of digits and dots.
        // Both are refused with focus returned to the field.
        b->field(QStringLiteral("RoomCost"))->setText(QStringLiteral("2O"));
        test::click(b, QStringLiteral("确定"));
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("金额格式有误，请重新输入"));
        EXPECT_EQ(b->focusWidget(), b->field(QStringLiteral("RoomCost")));
        EXPECT_TRUE(b->isVisible());
        b->field(QStringLiteral("RoomCost"))->setText(QStringLiteral("1.2.3"));
        test::click(b, QStringLiteral("确定"));
        EXPECT_EQ(b->focusWidget(), b->field(QStringLiteral("RoomCost"))) << "digits and dots that are no amount";
        b->field(QStringLiteral("RoomCost"))->setText(QStringLiteral("25"));
        b->field(QStringLiteral("Total"))->setText(QStringLiteral("30"));  // typed, not fee + consumption
        b->field(QStringLiteral("User"))->setText(QStringLiteral("O'Brien"));
        b->endPicker()->setValue(QDateTime(QDate(2026, 12, 10), QTime(11, 30, 15)));
        test::click(b, QStringLiteral("确定"));
    });
    EXPECT_EQ(bill().exec(), QDialog::Accepted);
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("帐单修改成功"));
    EXPECT_TRUE(bill().Changed);
    // The saved row keeps the typed total of 30, writes other cost as 3 from the entries, takes
    // the type from the combo and stores the end time to the second.
    EXPECT_EQ(stored("BillRoomUser, BillRoomCost, BillOtherCost, BillTotalCost, BillRoomType, BillEndTime"),
              QStringLiteral("O'Brien/25/3/30/计次收费/2026-12-10 11:30:15"));
}

TEST_P(Bills, TheTicketPrintsAgain)
{
    test::onNextDialog<TFormBill>([](TFormBill* b) {
        test::click(b, QStringLiteral("小票打印"));
        test::click(b, QStringLiteral("取消"));
    });
    bill().exec();
    ASSERT_EQ(printed.reports.size(), 1);
    const QStringList texts = printed.reports[0].texts();
    // The ticket is built from the stored bill and its entries, so it carries both the serial and
    // the entry's item.
    EXPECT_TRUE(texts.contains(QStringLiteral("单据编号：261210001")));
    EXPECT_TRUE(texts.contains(QStringLiteral("矿泉水")));
}

// Each TEST_P in this fixture is instantiated once per engine.
VELBRISK_ON_BOTH_ENGINES(Bills);

}  // namespace
