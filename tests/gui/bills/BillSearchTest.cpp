// The bill search: its conditions cover whole days, and its window gives
// them through its buttons.
#include "core/bills/Bills.h"
#include "gui/bills/BillSearchForm.h"
#include "tests/support/Gui.h"
#include "tests/support/TestData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace velbrisk;

namespace {

// A fixed today of 15 March 2026 keeps the day, month and year spans independent of the clock.
const QDate kToday(2026, 3, 15);

class Spans : public ::testing::Test {
protected:
    test::TestVenue v;
    void SetUp() override
    {
        // Each stamp sits just inside or just outside a span: A and C are the midnights that open
        // and close today, D is 15:00 on March's last day, E opens April, F is February's last
        // second, and G and H straddle the year's end.
        const char* bills[][2] = {{"A", "2026-03-15 00:00:00"}, {"B", "2026-03-15 15:00:00"}, {"C", "2026-03-16 00:00:00"},
                                  {"D", "2026-03-31 15:00:00"}, {"E", "2026-04-01 00:00:00"}, {"F", "2026-02-28 23:59:59"},
                                  {"G", "2026-12-31 23:00:00"}, {"H", "2027-01-01 00:00:00"}};
        for (const auto& b : bills)
            v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillBeginTime) Values ('%1', #%2#)")
                       .arg(QLatin1String(b[0]), QLatin1String(b[1])));
    }
    // found appends the condition after a fixed Where clause, so a condition must start with "
    // And" or be empty. It returns the serials in order, run together, e.g. "AB".
    QString found(const QString& condition)
    {
        Query q(v.db());
        q.setSql(QStringLiteral("Select BillSerial From Bill Where (BillIndex > 1)") + condition + QStringLiteral(" Order By BillSerial"));
        q.open();
        QString s;
        for (; !q.eof(); q.next())
            s += q.str(QStringLiteral("BillSerial"));
        return s;
    }
};

// Every span is checked against the same eight bills, so each expected string shows exactly which
// edges are inside.
TEST_F(Spans, CoverWholeDays)
{
    const struct {
        const char* name;
        QString condition;
        const char* expected;
    } cases[] = {
        {"today", quickBillCondition(BillSpan::Today, kToday), "AB"},
        {"this month, with 15:00 on its last day", quickBillCondition(BillSpan::Month, kToday), "ABCD"},
        {"this year, with 23:00 on its last day", quickBillCondition(BillSpan::Year, kToday), "ABCDEFG"},
        {"all", quickBillCondition(BillSpan::All, kToday), "ABCDEFGH"},
        {"a picked span", billSearchCondition({QString(), true, QDate(2026, 3, 16), QDate(2026, 3, 31)}), "CD"},
        {"a span of one day", billSearchCondition({QString(), true, QDate(2026, 2, 28), QDate(2026, 2, 28)}), "F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.condition), QString::fromLatin1(c.expected)) << c.name << ": " << c.condition.toStdString();
}

// Three payment parts are written, and the expectations show that a bill with no parts is matched
// only by the default method.
TEST_F(Spans, ByWayOfPayingBillsWithoutPartsCountAsTheDefaultWay)
{
    // A kept no parts (paid before ways of paying were set up), B by WeChat, C split over cash and WeChat.
    const char* parts[][3] = {{"B", "微信支付", "30"}, {"C", "现金", "10"}, {"C", "微信支付", "20"}};
    for (const auto& p : parts)
        v.exec(QStringLiteral("Insert Into BillPayment (BillPaymentBill, BillPaymentMethod, BillPaymentSum)"
                              " Select BillIndex, '%2', %3 From Bill Where BillSerial = '%1'")
                   .arg(QLatin1String(p[0]), QString::fromUtf8(p[1]), QLatin1String(p[2])));
    const struct {
        const char* method;
        const char* expected;
    } cases[] = {{"现金", "ACDEFGH"}, {"微信支付", "BC"}, {"支付宝", ""}, {"", "ABCDEFGH"}};
    for (const auto& c : cases) {
        BillSearch s;
        s.method = QString::fromUtf8(c.method);
        s.defaultMethod = QStringLiteral("现金");
        EXPECT_EQ(found(billSearchCondition(s)), QString::fromLatin1(c.expected)) << c.method;
    }
}

// The fields run in this order: serial, span on, from, to, room name, user, room type word and
// remark.
TEST(BillSearch, CombinedFragmentsComeInTheirOrder)
{
    BillSearch s{QStringLiteral("2603"), true, QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("O'Brien"),
                 QStringLiteral("张"), QStringLiteral("计时房间"), QStringLiteral("会员")};
    // Each filled field adds one " And (...)" fragment in field order. O'Brien's quote is doubled,
    // 计时房间 becomes BillRoomType = '计时收费', and a 31 March end becomes < #2026-04-01#.
    EXPECT_EQ(billSearchCondition(s),
              QStringLiteral(" And (InStr(BillSerial,'2603')) And (BillBeginTime >= #2026-03-01# And BillBeginTime < #2026-04-01#)"
                             " And (InStr(BillRoomName,'O''Brien')) And (InStr(BillRoomUser,'张')) And (BillRoomType = '计时收费')"
                             " And (InStr(BillRemark,'会员'))"));
    // An empty search gives an empty string, so appending it leaves a query unchanged.
    EXPECT_EQ(billSearchCondition({}), QString());
    EXPECT_EQ(billSearchCondition({QString(), false, {}, {}, QString(), QString(), QStringLiteral("计次房间")}),
              QStringLiteral(" And (BillRoomType = '计次收费')"));
}

TEST(BillSearch, TheWindowGivesItsConditionThroughItsButtons)
{
    TFormBillSearch w;
    // today is injectable, so the quick month button below yields March 2026.
    w.today = [] { return kToday; };
    test::onNextDialog<TFormBillSearch>([](TFormBillSearch* d) {
        d->edit(QStringLiteral("RoomName"))->setText(QStringLiteral("O'Brien"));
        test::click(d, QStringLiteral("确定"));
    });
    EXPECT_EQ(w.exec(), QDialog::Accepted);
    EXPECT_EQ(w.Condition, QStringLiteral(" And (InStr(BillRoomName,'O''Brien'))"));

    test::onNextDialog<TFormBillSearch>([](TFormBillSearch* d) {
        EXPECT_TRUE(d->edit(QStringLiteral("RoomName"))->text().isEmpty()) << "each showing starts empty";
        EXPECT_FALSE(d->fromEdit()->isEnabled());
        // The click lands 6 pixels in, on the check box's indicator, and ticking it enables the
        // date edits.
        QTest::mouseClick(d->spanBox(), Qt::LeftButton, {}, QPoint(6, d->spanBox()->height() / 2));  // on its box
        EXPECT_TRUE(d->fromEdit()->isEnabled());
        d->fromEdit()->setDate(QDate(2026, 2, 1));
        d->toEdit()->setDate(QDate(2026, 2, 28));
        test::click(d, QStringLiteral("取消"));
    });
    EXPECT_EQ(w.exec(), QDialog::Rejected);
    // Cancel leaves Condition as the last accepted search, not the dates typed and dropped in this
    // showing.
    EXPECT_EQ(w.Condition, QStringLiteral(" And (InStr(BillRoomName,'O''Brien'))")) << "kept when cancelled";

    test::onNextDialog<TFormBillSearch>([](TFormBillSearch* d) {
        EXPECT_EQ(d->fromEdit()->date(), QDate(2026, 2, 1)) << "the dates stay between showings";
        EXPECT_FALSE(d->spanBox()->isChecked()) << "the box does not";
        // The quick month button accepts at once, building its span from the injected today.
        test::click(d, QStringLiteral("当月记录"));
    });
    EXPECT_EQ(w.exec(), QDialog::Accepted);
    EXPECT_EQ(w.Condition, QStringLiteral(" And (BillBeginTime >= #2026-03-01# And BillBeginTime < #2026-04-01#)"));
    // 所有记录 yields an empty condition, so the caller applies no filter.
    test::onNextDialog<TFormBillSearch>([](TFormBillSearch* d) { test::click(d, QStringLiteral("所有记录")); });
    w.exec();
    EXPECT_EQ(w.Condition, QString());
}

TEST(BillSearch, AWayOfPayingIsOfferedOnlyWhenThereAreSeveral)
{
    TFormBillSearch w;
    w.today = [] { return kToday; };
    // With a single method the combo stays hidden, and OK adds no method condition.
    w.Methods = {QStringLiteral("现金")};
    test::onNextDialog<TFormBillSearch>([](TFormBillSearch* d) {
        EXPECT_FALSE(d->methodCombo()->isVisible());
        test::click(d, QStringLiteral("确定"));
    });
    w.exec();
    EXPECT_EQ(w.Condition, QString());

    w.Methods = {QStringLiteral("现金"), QStringLiteral("微信支付")};
    test::onNextDialog<TFormBillSearch>([](TFormBillSearch* d) {
        ASSERT_TRUE(d->methodCombo()->isVisible());
        d->methodCombo()->setCurrentIndex(d->methodCombo()->findText(QStringLiteral("微信支付")));
        test::click(d, QStringLiteral("确定"));
    });
    w.exec();
    // The chosen method becomes a subquery on BillPayment rather than a column test on Bill.
    EXPECT_EQ(w.Condition,
              QStringLiteral(" And (BillIndex In (Select BillPaymentBill From BillPayment Where BillPaymentMethod = '微信支付'))"));
}

}  // namespace
