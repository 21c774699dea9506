// Closing a shift and reading the record of changes through the main
// window's buttons.
#include "core/config/Options.h"
#include "core/data/Query.h"
#include "core/data/ShareDM.h"
#include "core/finance/Vouchers.h"
#include "gui/admin/AuditLogForm.h"
#include "gui/admin/HandoverForm.h"
#include "gui/widgets/DataGrid.h"
#include "gui/widgets/QueryModel.h"
#include "tests/support/FixedClock.h"
#include "tests/support/Gui.h"
#include "tests/support/ProgramTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace velbrisk;

namespace {

// Fixture with three bills and a fixed clock; the handover is expected to count only the bills at
// 15:00 and 16:00, not the one at 13:00.
class Shift : public test::EngineProgramTest {
protected:
    test::FixedClock clock{QDateTime(QDate(2026, 3, 15), QTime(14, 0))};

    void SetUp() override
    {
        test::EngineProgramTest::SetUp();
        // Stops when the base setup skipped or failed, so no rows are inserted into a venue that
        // is not ready.
        if (IsSkipped() || HasFailure())
            return;
        // A bill of the shift paid whole (in cash), one split, one of the shift before.
        v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillCreateTime, BillRoomCost, BillOtherCost, BillTotalCost) "
                              "Values ('260315001', #2026-3-15 13:00:00#, 30, 0, 30)"));
        v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillCreateTime, BillRoomCost, BillOtherCost, BillTotalCost) "
                              "Values ('260315002', #2026-3-15 15:00:00#, 40, 12.5, 52.5)"));
        v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillCreateTime, BillRoomCost, BillOtherCost, BillTotalCost) "
                              "Values ('260315003', #2026-3-15 16:00:00#, 60, 0, 60)"));
        // The split bill's index is needed to attach its two payments: 20 in cash and 40 by 微信支付,
        // which make its total of 60.
        const QString split = v.scalar(QStringLiteral("Select BillIndex From Bill Where BillSerial = '260315003'"));
        v.exec(QStringLiteral("Insert Into BillPayment (BillPaymentBill, BillPaymentMethod, BillPaymentSum) Values (%1, '现金', 20)").arg(split));
        v.exec(QStringLiteral("Insert Into BillPayment (BillPaymentBill, BillPaymentMethod, BillPaymentSum) Values (%1, '微信支付', 40)").arg(split));
        // Moving the clock to 18:00 makes the handover period end after all three bills.
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(18, 0)));
    }
};

// Worked example: bill 260315002 has no payment rows and counts as cash, 52.50, plus the cash part
// of the split bill, 20.00, gives 72.50 in cash; a count of 70 then gives a difference of -2.50.
TEST_P(Shift, TheCashierClosesTheShiftCountsTheDrawerAndGetsTheSlip)
{
    TFormMain& main = app->formMain();
    // clickOpens returns how many handover windows the click opened; the checks run while the
    // window is shown.
    const int opened = test::clickOpens<TFormHandover>(main.handoverButton(), [](TFormHandover* d) {
        const QString figures = d->figures()->toPlainText();
        EXPECT_TRUE(figures.contains(QStringLiteral("帐单数：2"))) << figures.toStdString();
        EXPECT_TRUE(figures.contains(QStringLiteral("帐单号：260315002 至 260315003")));
        EXPECT_TRUE(figures.contains(QStringLiteral("收款 现金：72.50")));
        EXPECT_TRUE(figures.contains(QStringLiteral("收款 微信支付：40.00")));
        EXPECT_TRUE(figures.contains(QStringLiteral("应有现金：72.50")));
        // A count that is no amount is refused and keeps the window open.
        QTest::keyClicks(d->countedEdit(), QStringLiteral("7o"));
        test::click(d, QStringLiteral("交班"));
        EXPECT_TRUE(d->isVisible());
        d->countedEdit()->clear();
        QTest::keyClicks(d->countedEdit(), QStringLiteral("70"));
        // The difference label is updated from the count as it is typed.
        EXPECT_EQ(d->differenceLabel()->text(), QStringLiteral("-2.50 元（应有现金 72.50 元）"));
        test::click(d, QStringLiteral("交班"));
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(opened, 1);
    // The refusal is the only message, so a successful handover shows none.
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("金额格式有误，请重新输入")});
    // The handover row is joined with slashes: user, bill count, expected cash, counted cash and
    // difference.
    EXPECT_EQ(v.row(QStringLiteral("Select HandoverUser, HandoverBills, HandoverCash, HandoverCounted, HandoverDifference From Handover")),
              QStringLiteral("经营主管/2/72.5/70/-2.5"));
    ASSERT_EQ(printed.files.size(), 1);
    // The one printed slip is read back as text.
    const QString slip = pdfText(printed.files[0]);
    EXPECT_TRUE(slip.contains(QStringLiteral("交班单")));
    EXPECT_TRUE(slip.contains(QStringLiteral("清点现金：70.00")));
    EXPECT_TRUE(slip.contains(QStringLiteral("差额：-2.50")));

    // The next shift starts where this one ended: nothing in it yet.
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(19, 0)));
    // The next period begins at the last handover's 18:00 and ends at the clock's 19:00.
    test::clickOpens<TFormHandover>(main.handoverButton(), [](TFormHandover* d) {
        EXPECT_TRUE(d->figures()->toPlainText().contains(QStringLiteral("时间：2026-03-15 18:00:00 至 2026-03-15 19:00:00")));
        EXPECT_TRUE(d->figures()->toPlainText().contains(QStringLiteral("帐单数：0")));
    });
}

TEST_P(Shift, TheLogShowsWhoDeletedAVoucherAndFiltersByKind)
{
    v.exec(QStringLiteral("Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyUser, MoneyRecordTime, MoneyCreateTime, MoneyIn, "
                          "MoneyOut, MoneySum, MoneySerial) Values ('财务收入', 2, '东方公司', #2026-3-15#, #2026-3-15#, 300, 0, 300, 'SR01')"));
    const int money = v.scalar(QStringLiteral("Select Max(MoneyIndex) From MoneyTable")).toInt();
    // Deleting the voucher writes an audit row under the current user, with the deleted fields in
    // its detail column.
    ASSERT_TRUE(deleteVoucher(app->context().dm.ADOQueryTemp, money).saved);
    v.exec(QStringLiteral("Insert Into AuditLog (AuditTime, AuditUser, AuditStation, AuditKind, AuditTable, AuditKey) "
                          "Values (#2026-3-15 17:00:00#, '小李', '前台2', '登录失败', 'Power', '')"));
    TFormMain& main = app->formMain();
    ASSERT_FALSE(main.auditButton()->isHidden());
    // Two rows at first: the deleted voucher and the hand-inserted failed login.
    test::clickOpens<TFormAuditLog>(main.auditButton(), [](TFormAuditLog* d) {
        EXPECT_EQ(d->grid()->model()->rowCount(), 2);
        d->kindCombo()->setCurrentText(QStringLiteral("删除凭证"));
        test::click(d, QStringLiteral("查询"));
        ASSERT_EQ(d->grid()->model()->rowCount(), 1);
        // Column 1 holds the user and column 6 the detail.
        const QModelIndex user = d->grid()->model()->index(0, 1);
        EXPECT_EQ(user.data().toString(), QStringLiteral("经营主管"));
        EXPECT_TRUE(d->grid()->model()->index(0, 6).data().toString().contains(QStringLiteral("MoneyUser=东方公司")));
        // With the kind combo back on its first entry, the text filter alone narrows the two rows
        // to the voucher whose detail contains 东方.
        d->kindCombo()->setCurrentIndex(0);
        d->textEdit()->setText(QStringLiteral("东方"));  // typed through the input method
        test::click(d, QStringLiteral("查询"));
        EXPECT_EQ(d->grid()->model()->rowCount(), 1);
    });
}

TEST_P(Shift, ReLoginOffersTheHandoverFirst)
{
    // Manual mode, so re-login opens a login window instead of only explaining the mode.
    Options(v.iniFile(), v.dir()).write(opt::LoginMode, QStringLiteral("手动登录"));
    for (const bool handOver : {true, false}) {
        SCOPED_TRACE(handOver ? "handing over" : "not handing over");
        prompt.setNextAnswer(handOver);
        QStringList shown;
        // Answering yes opens two windows, the handover and then the login; answering no opens
        // only the login. Either way the callback records one class name.
        const int opened = test::windowsOpenedBy<QDialog>(
            [this] { test::click(&app->formMain(), QStringLiteral("重新登录")); },
            [&shown](QDialog* d) { shown << QString::fromLatin1(d->metaObject()->className()); });
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("重新登录前是否先交班？"));
        EXPECT_EQ(opened, handOver ? 2 : 1) << "the handover, then the login";
        EXPECT_EQ(shown, QStringList{handOver ? QStringLiteral("velbrisk::TFormHandover") : QStringLiteral("velbrisk::TFormLogin")});
    }
}

// The TEST_P cases above run only as instantiated by this macro.
VELBRISK_ON_BOTH_ENGINES(Shift);

}  // namespace
