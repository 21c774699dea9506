/*
 * Checks the room fee rules by table: hourly rooms pay for every begun hour, whether the end lies
 * before or after the begin, and per-use rooms pay a flat price whatever the length. The same file
 * checks price-line and clock text, and half-second rounding. With time-slot rules, hourlyFee
 * charges each hour at the rule that covers its start and merges neighbouring hours of one price
 * into a breakdown line. daysText, describe and covers check how a rule names its days and where
 * its window ends. Each table row's name field becomes the test name.
 */
#include "core/rooms/PriceRules.h"
#include "core/rooms/RoomFee.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace velbrisk;

namespace {

// Each case ends at kBegin plus its seconds, so only the length and its sign vary.
const QDateTime kBegin(QDate(2026, 3, 1), QTime(10, 0, 0));

struct FeeCase {
    const char* name;
    const char* type;
    double price;
    qint64 seconds;  // planned length
    const char* length;
    double fee;
};

class Fees : public ::testing::TestWithParam<FeeCase> {};

// The fee is the begun hours of the absolute length times the price: 3601 s makes 2 hours, or 40,
// and 0 s makes 0.
TEST_P(Fees, ChargeEveryBegunHour)
{
    const FeeCase& c = GetParam();
    const RoomFee f = computeRoomFee(QString::fromUtf8(c.type), c.price, kBegin, kBegin.addSecs(c.seconds));
    EXPECT_EQ(f.length.toStdString(), c.length);
    EXPECT_DOUBLE_EQ(f.fee, c.fee);
}

INSTANTIATE_TEST_SUITE_P(
    RoomFee, Fees,
    ::testing::Values(FeeCase{"one_hour", "计时收费", 20, 3600, "1:00:00", 20},
                      FeeCase{"one_second_over", "计时收费", 20, 3601, "1:00:01", 40},
                      FeeCase{"one_second_short", "计时收费", 20, 3599, "0:59:59", 20},
                      FeeCase{"zero_length", "计时收费", 20, 0, "0:00:00", 0},
                      FeeCase{"one_second", "计时收费", 20, 1, "0:00:01", 20},
                      FeeCase{"negative_counts_its_size", "计时收费", 20, -1800, "- 0:30:00", 20},
                      FeeCase{"long_negative", "计时收费", 20, -(2 * 3600 + 5 * 60 + 9), "- 2:05:09", 60},
                      FeeCase{"quarter_hour", "计时收费", 30, 900, "0:15:00", 30},
                      FeeCase{"a_day", "计时收费", 12.5, 24 * 3600, "24:00:00", 300},
                      FeeCase{"per_use_any_length", "计次收费", 15, 7 * 3600 + 5, "（计次收费）", 15},
                      FeeCase{"per_use_zero", "计次收费", 15, 0, "（计次收费）", 15}),
    [](const auto& info) { return std::string(info.param.name); });

// clockText drops the sign, so −750 reads 00:12:30, and its hours pass 24 unwrapped; an empty
// price line parses as 0.
TEST(RoomFee, LinesAndClocks)
{
    EXPECT_EQ(priceLine(20, QStringLiteral("计时收费")), QStringLiteral("20 元/小时"));
    EXPECT_EQ(priceLine(12.5, QStringLiteral("计次收费")), QStringLiteral("12.5 元/次"));
    EXPECT_DOUBLE_EQ(priceOfLine(QStringLiteral("12.5 元/小时")), 12.5);
    EXPECT_DOUBLE_EQ(priceOfLine(QStringLiteral("")), 0);
    EXPECT_EQ(clockText(90), QStringLiteral("00:01:30"));
    EXPECT_EQ(clockText(-750), QStringLiteral("00:12:30"));
    EXPECT_EQ(clockText(100 * 3600), QStringLiteral("100:00:00"));
    // Half a second rounds away from zero.
    EXPECT_EQ(roundedSeconds(kBegin, kBegin.addMSecs(1500)), 2);
    // Rounding is symmetric about zero: −1.5 s gives −2, and 1.499 s gives 1.
    EXPECT_EQ(roundedSeconds(kBegin, kBegin.addMSecs(-1500)), -2);
    EXPECT_EQ(roundedSeconds(kBegin, kBegin.addMSecs(1499)), 1);
}

// ---- time-slot prices

// A room at 40 an hour: evenings 60, late nights 80 to midnight, weekend
// mornings 50, weekday early mornings 30 to half past seven.
QList<PriceRule> venueRules()
{
    // Fills only days, begin, end and price; every other field keeps its default.
    auto rule = [](const char* days, QTime b, QTime e, double price) {
        PriceRule r;
        r.days = QString::fromLatin1(days);
        r.begin = b;
        r.end = e;
        r.price = price;
        return r;
    };
    // An end of 00:00 means the midnight that closes the same day: the second rule reads
    // 22:00-24:00.
    return {rule("1234567", QTime(18, 0), QTime(22, 0), 60), rule("1234567", QTime(22, 0), QTime(0, 0), 80),
            rule("67", QTime(9, 0), QTime(12, 0), 50), rule("12345", QTime(6, 0), QTime(7, 30), 30)};
}

// The 12th and 13th are the weekend and the 14th a Monday, the days the weekend and weekday rules
// test.
QDateTime at(int day, int h, int m) { return QDateTime(QDate(2026, 12, day), QTime(h, m)); }  // the 11th is a Friday

// Breakdown lines are compared as one text, with each newline replaced by the separator.
struct TimedCase {
    const char* name;
    QDateTime begin, end;
    bool withRules;
    double fee;
    const char* lines;  // "；" between lines
};

class TimedFees : public ::testing::TestWithParam<TimedCase> {};

// Hours are counted from the begin, not the clock, and each is priced by the rule covering its
// start, else at 40.
TEST_P(TimedFees, ChargeEachHourAtTheRuleOfItsStart)
{
    const TimedCase& c = GetParam();
    const TimedFee f = hourlyFee(c.withRules ? venueRules() : QList<PriceRule>{}, 40, c.begin, c.end);
    EXPECT_DOUBLE_EQ(f.fee, c.fee);
    EXPECT_EQ(f.breakdown().replace(QLatin1Char('\n'), QStringLiteral("；")).toStdString(), c.lines);
    if (!c.withRules) {
        EXPECT_DOUBLE_EQ(f.fee, computeRoomFee(QStringLiteral("计时收费"), 40, c.begin, c.end).fee) << "as without rules";
    }
}

// Across midnight, 21:00 at 60, then 22:00 and 23:00 at 80 and the begun 00:00 and 01:00 hours at
// 40, make 300. Sunday 23:00 at 80, six Monday hours at 40, and 06:00 and 07:00 at 30 (07:00 is
// still before 07:30) make 380. A breakdown appears only when more than one price is used.
INSTANTIATE_TEST_SUITE_P(
    RoomFee, TimedFees,
    ::testing::Values(
        TimedCase{"no_rules_is_the_fee_it_always_was", at(11, 10, 0), at(11, 13, 0).addSecs(1), false, 160, ""},
        TimedCase{"rules_that_price_no_hour_change_nothing", at(11, 10, 0), at(11, 13, 0), true, 120, ""},
        TimedCase{"into_the_evening", at(11, 17, 0), at(11, 21, 0), true, 220,
                  "17:00-18:00 1小时×40元；18:00-21:00 3小时×60元"},
        TimedCase{"across_midnight", at(11, 21, 0), at(12, 1, 30), true, 300,
                  "21:00-22:00 1小时×60元；22:00-00:00 2小时×80元；00:00-02:00 2小时×40元"},
        TimedCase{"into_a_weekday_and_a_rule_ending_mid_hour", at(13, 23, 0), at(14, 7, 30), true, 380,
                  "23:00-00:00 1小时×80元；00:00-06:00 6小时×40元；06:00-08:00 2小时×30元"},
        TimedCase{"hours_from_the_begin_not_the_clock", at(12, 9, 30), at(12, 12, 30), true, 150, "09:30-12:30 3小时×50元"},
        TimedCase{"the_weekend_rule_not_on_a_friday", at(11, 9, 30), at(11, 12, 30), true, 120, ""},
        TimedCase{"an_end_before_the_begin_counts_its_size", at(11, 21, 0), at(11, 19, 0), true, 120,
                  "19:00-21:00 2小时×60元"},
        TimedCase{"zero_length", at(11, 19, 0), at(11, 19, 0), true, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoomFee, RulesAndTheirDays)
{
    // All seven days read as one word, a run like 12345 as a range, and other sets as a list.
    EXPECT_EQ(daysText(QStringLiteral("1234567")), QStringLiteral("每天"));
    EXPECT_EQ(daysText(QStringLiteral("12345")), QStringLiteral("周一至周五"));
    EXPECT_EQ(daysText(QStringLiteral("67")), QStringLiteral("周六、周日"));
    EXPECT_EQ(daysText(QStringLiteral("1357")), QStringLiteral("周一、周三、周五、周日"));
    EXPECT_EQ(venueRules()[1].describe(), QStringLiteral("每天 22:00-24:00"));
    EXPECT_TRUE(venueRules()[1].covers(at(11, 23, 59)));
    // A window's end is exclusive: the rule to midnight stops at 23:59, and the 07:30 rule stops
    // at 07:29.
    EXPECT_FALSE(venueRules()[1].covers(at(12, 0, 0))) << "to midnight, not past it";
    EXPECT_TRUE(venueRules()[3].covers(at(11, 7, 29)));
    EXPECT_FALSE(venueRules()[3].covers(at(11, 7, 30)));
}

}  // namespace
