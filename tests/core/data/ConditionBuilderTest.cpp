// The search windows' condition fragments, character for character as the
// searches write them, with typed texts quoted.
#include "core/data/ConditionBuilder.h"
#include "core/data/Query.h"
#include "tests/support/TestData.h"

#include <functional>
#include <gtest/gtest.h>

using namespace velbrisk;

namespace {

// A fixed March 2026 range, so every date fragment below has a known text.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

struct Case {
    const char* name;
    std::function<void(ConditionBuilder&)> build;
    const char* expected;
};

// Each fragment starts with " And " so it can be appended to an existing Where clause; empty input
// yields an empty string rather than a dangling And.
const Case kCases[] = {
    {"bill number", [](ConditionBuilder& c) { c.contains(QStringLiteral("BillSerial"), QStringLiteral("2603")); },
     " And (InStr(BillSerial,'2603'))"},
    {"a quote is doubled", [](ConditionBuilder& c) { c.contains(QStringLiteral("BillRoomUser"), QStringLiteral("O'Brien")); },
     " And (InStr(BillRoomUser,'O''Brien'))"},
    {"an empty text adds nothing", [](ConditionBuilder& c) { c.contains(QStringLiteral("BillRemark"), QString()); }, ""},
    {"bill span", [](ConditionBuilder& c) { c.dateSpan(QStringLiteral("BillBeginTime"), kFrom, kTo); },
     " And (BillBeginTime Between #2026-03-01# And #2026-03-31#)"},
    {"whole days", [](ConditionBuilder& c) { c.days(QStringLiteral("BillBeginTime"), kFrom, kTo); },
     " And (BillBeginTime >= #2026-03-01# And BillBeginTime < #2026-04-01#)"},
    {"room type", [](ConditionBuilder& c) { c.equals(QStringLiteral("BillRoomType"), QStringLiteral("计时收费")); },
     " And (BillRoomType = '计时收费')"},
    {"amount bounds as typed",
     [](ConditionBuilder& c) { c.above(QStringLiteral("ABS(MoneySum)"), QStringLiteral("-5")).below(QStringLiteral("ABS(MoneySum)"), QStringLiteral("100.5")); },
     " And (ABS(MoneySum) > -5) And (ABS(MoneySum) < 100.5)"},
    {"an amount that is no number stays a text",
     [](ConditionBuilder& c) { c.above(QStringLiteral("ABS(MoneySum)"), QStringLiteral("1) Or (1=1")); },
     " And (ABS(MoneySum) > '1) Or (1=1')"},
    {"accounts", [](ConditionBuilder& c) { c.in(QStringLiteral("AccountName"), {QStringLiteral("现金"), QStringLiteral("Li's 卡")}); },
     " And AccountName In ('现金','Li''s 卡')"},
    {"no accounts chosen", [](ConditionBuilder& c) { c.in(QStringLiteral("AccountName"), {}); }, ""},
    {"transfers left out", [](ConditionBuilder& c) { c.lacks(QStringLiteral("MoneyReason"), QStringLiteral("平调")); },
     " And (Not InStr(MoneyReason,'平调'))"},
    {"expense vouchers", [](ConditionBuilder& c) { c.fixed(QStringLiteral(" And (MoneySum < 0)")); }, " And (MoneySum < 0)"},
    {"the money search's example, in order",
     [](ConditionBuilder& c) {
         // Every call returns the builder, and fragments come out in the order they are added.
         c.dateSpan(QStringLiteral("MoneyCreateTime"), kFrom, kTo)
             .fixed(QStringLiteral(" And (MoneySum < 0)"))
             .lacks(QStringLiteral("MoneyReason"), QStringLiteral("平调"));
     },
     " And (MoneyCreateTime Between #2026-03-01# And #2026-03-31#) And (MoneySum < 0) And (Not InStr(MoneyReason,'平调'))"},
    {"room search", [](ConditionBuilder& c) { c.contains(QStringLiteral("RoomName"), QStringLiteral("羽")).contains(QStringLiteral("RoomUser"), QStringLiteral("张")); },
     " And (InStr(RoomName,'羽')) And (InStr(RoomUser,'张'))"},
};

TEST(ConditionBuilder, WritesTheSearchFragments)
{
    for (const Case& c : kCases) {
        // A new builder for each case, so no fragment carries over into the next case.
        ConditionBuilder b;
        c.build(b);
        EXPECT_EQ(b.text(), QString::fromUtf8(c.expected)) << c.name;
    }
}

class ConditionsRun : public test::EngineTest {};

TEST_P(ConditionsRun, AndFindWhatWasTyped)
{
    test::TestVenue v(engine());
    // Key 1 is the reserved row; the bills added here get keys above it, and the search below must
    // find only O'Brien.
    v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillRoomUser, BillBeginTime) Values ('1', 'O''Brien', #2026-03-31#)"));
    v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillRoomUser, BillBeginTime) Values ('2', 'Brien', #2026-03-31 15:00:00#)"));
    const QString where = ConditionBuilder()
                              .contains(QStringLiteral("BillRoomUser"), QStringLiteral("o'b"))
                              .dateSpan(QStringLiteral("BillBeginTime"), kFrom, kTo)
                              .text();
    // The lower-case "o'b" still finds O'Brien, so InStr matches regardless of case on both
    // engines, and "Brien" alone does not contain the quote.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Bill Where (BillIndex > 1)") + where), QStringLiteral("1"));
    // The typed quotes are doubled, so the whole text becomes one literal that no bill contains,
    // and the count is 0.
    const QString injected = ConditionBuilder().contains(QStringLiteral("BillRoomUser"), QStringLiteral("') Or ('1'='1")).text();
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Bill Where (BillIndex > 1)") + injected), QStringLiteral("0"));
}

VELBRISK_ON_BOTH_ENGINES(ConditionsRun);

}  // namespace
