// The Jet SQL that windows compose, run on real data through the translator.
#include "core/data/JetSql.h"
#include "core/data/Query.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// A small venue: three rooms, two bookings, five money records; one on each
// engine, made at the first test that asks for it.
class JetData {
protected:
    // Returns the venue for the engine, building and seeding it on the first call only. `venue` is
    // a reference to the static slot for that engine, so assigning the new venue through it fills
    // the slot and later calls return early. Every test in this file shares the two venues, so a
    // test that changes data must leave the rows the cases read as it found them.
    static TestVenue* venueOn(EngineKind engine)
    {
        TestVenue*& venue = engine == EngineKind::Server ? server : file;
        if (venue)
            return venue;
        // The rows below go into the new venue before any case runs. Their insert order gives the
        // rooms RoomIndex 2, 3 and 4 (A1, b2, O'Brien), which the cases address by number.
        venue = new TestVenue(engine);
        const char* rows[] = {
            "Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomBeginTime) "
            "Values ('A1', '计时收费', 20, '空闲', #2026-1-4 9:30:00#)",
            "Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomBeginTime) "
            "Values ('b2', '计次收费', 15, '占用', #2026-1-5 8:00:00#)",
            "Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomBeginTime) "
            "Values ('O''Brien', '计时收费', 30, '超时', #2026-1-5 0:00:00#)",
            "Insert Into Book (BookRoom, BookBeginTime, BookEndTime) Values ('A1', #2026-1-6 10:00#, #2026-1-6 12:00#)",
            "Insert Into Book (BookRoom, BookBeginTime, BookEndTime) Values ('A1', #2026-1-7 10:00#, #2026-1-7 12:00#)",
            "Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneySum, MoneySerial) "
            "Values ('财务收入', 2, #2026-1-4#, 10.125, 'SR26010401')",
            "Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneySum, MoneySerial) "
            "Values ('财务支出', 2, #2026-1-5#, -5, 'ZC26010501')",
            "Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneySum, MoneySerial) "
            "Values ('财务收入', 3, #2026-1-5#, 2.5, 'SR26010501')",
            "Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneySum, MoneySerial) "
            "Values ('财务收入', 3, #2026-1-6#, 100, 'SR26010601')",
            "Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneySum) "
            "Values ('财务收入', 1, #2026-1-5#, 7)",
            "Update PrintTable Set PrintEnable = True Where PrintIndex <= 2",
        };
        // Each seed statement goes through exec, so the seed is itself written in Jet. The last
        // money row has no MoneySerial, which gives the empty value the sort cases expect first
        // when ascending and last when descending.
        for (const char* r : rows)
            venue->exec(QString::fromUtf8(r));
        return venue;
    }

    // Every row of the query, columns joined by ',' and rows by '|'.
    static QString rows(TestVenue* venue, const QString& jet)
    {
        Query q(venue->db());
        q.setSql(jet);
        q.open();
        QStringList out;
        // The loop starts from first() and stops at eof(), so an empty result gives "".
        for (q.first(); !q.eof(); q.next()) {
            QStringList cols;
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << q.textAt(q.recNo(), i);
            out << cols.join(QLatin1Char(','));
        }
        return out.join(QLatin1Char('|'));
    }

    // One venue per engine, null until venueOn is first called for it.
    static TestVenue* file;
    static TestVenue* server;
};
TestVenue* JetData::file = nullptr;
TestVenue* JetData::server = nullptr;

// Each case runs on both engines and must give the same rows, Jet's.
struct JetOnEngines : public JetData, public test::EngineTest {
    TestVenue* venue = nullptr;
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The venue is fetched only when the base SetUp neither skipped nor failed, so a skipped
        // engine is never built.
        if (!IsSkipped() && !HasFailure())
            venue = venueOn(engine());
    }
    QString rows(const QString& jet) { return JetData::rows(venue, jet); }
};

// One table case: `name` becomes part of the test name, `jet` is UTF-8 statement text, and
// `expected` is the joined text that rows() produces.
struct JetCase {
    const char* name;
    const char* jet;
    const char* expected;
};

class JetCases : public JetData, public ::testing::TestWithParam<std::tuple<EngineKind, JetCase>> {
protected:
    // The engine is the first element of the parameter, so the guard runs before the case body
    // asks for that engine's venue.
    void SetUp() override { VELBRISK_NEED_ENGINE(std::get<0>(GetParam())); }
};

TEST_P(JetCases, GivesTheJetResult)
{
    const auto& [engine, c] = GetParam();
    // The statement is streamed into the failure message so a failing row of kCases shows its Jet
    // text.
    EXPECT_EQ(rows(venueOn(engine), QString::fromUtf8(c.jet)).toStdString(), c.expected) << c.jet;
}

// Expected values follow from the seed rows. Account 2 sums to 10.125 + (-5) = 5.125, which rounds
// half to even to 5.12; account 3 sums to 2.5 + 100 = 102.5 and sorts first under Desc. Four money
// rows fall between 1-4 and 1-5 (one plus three). For O'Brien, 'B' is at position 3, and starts of
// 4 and 9 (past its 7 characters) give 0. A1's price 20 Mod 7 gives 6.
const JetCase kCases[] = {
    {"reserved_row_hidden", "Select RoomName From Room Where (RoomIndex > 1) Order By RoomIndex", "A1|b2|O'Brien"},
    {"instr_as_boolean_ignores_case", "Select RoomName From Room Where InStr(RoomName,'B') Order By RoomIndex", "b2|O'Brien"},
    {"instr_under_not", "Select RoomName From Room Where (RoomIndex > 1) And Not InStr(RoomName,'b')", "A1"},
    {"instr_position_one_based", "Select InStr(RoomName,'1') From Room Where RoomIndex = 2", "2"},
    {"instr_absent_is_zero", "Select InStr(RoomName,'z') From Room Where RoomIndex = 2", "0"},
    {"instr_chinese", "Select InStr(RoomType,'次') From Room Where RoomIndex = 3", "2"},
    {"date_literal_equals_stored_day", "Select Count(*) From MoneyTable Where MoneyCreateTime = #2026-1-5#", "3"},
    {"date_literal_slashes", "Select Count(*) From MoneyTable Where MoneyCreateTime = #2026/01/05#", "3"},
    {"date_literal_month_first", "Select Count(*) From MoneyTable Where MoneyCreateTime = #1/5/2026#", "3"},
    {"date_literal_with_time", "Select RoomName From Room Where RoomBeginTime Between #2026-1-5 0:00:01# And #2026-1-5 23:59:59#", "b2"},
    {"between_is_inclusive", "Select Count(*) From MoneyTable Where MoneyCreateTime Between #2026-1-4# And #2026-1-5#", "4"},
    {"date_before_literal", "Select Count(*) From MoneyTable Where MoneyCreateTime < #2026-1-5#", "1"},
    {"iif", "Select IIF(MoneySum > 0, 'in', 'out') From MoneyTable Order By MoneyIndex", "in|out|in|in|in"},
    {"iif_null_sum", "Select IIF(Sum(MoneySum) is null,0,Sum(MoneySum)) As S From MoneyTable Where MoneyAccount = 99", "0"},
    {"iif_nested_in_sum", "Select Sum(IIF(MoneySum>0,1,0)) As N, Sum(IIF(MoneySum<0,-MoneySum,0)) As P From MoneyTable", "4,5"},
    {"iif_keeps_dates", "Select IIF((RoomState <> '占用') And (RoomState <> '超时'),'-- -- --',RoomBeginTime) As S From Room Where RoomIndex > 1 Order By RoomIndex",
     "-- -- --|2026-01-05 08:00:00|2026-01-05 00:00:00"},
    {"round_half_even_down", "Select Round(2.5) From Room Where RoomIndex = 2", "2"},
    {"round_half_even_up", "Select Round(3.5) From Room Where RoomIndex = 2", "4"},
    {"round_negative_half", "Select Round(-2.5) From Room Where RoomIndex = 2", "-2"},
    {"round_exact_binary_tie", "Select Round(0.125, 2) From Room Where RoomIndex = 2", "0.12"},
    // Ties are judged on the decimal amount as written, not its binary image.
    {"round_decimal_tie_up_to_even", "Select Round(2.675, 2) From Room Where RoomIndex = 2", "2.68"},
    {"round_decimal_tie_down_to_even", "Select Round(2.665, 2) From Room Where RoomIndex = 2", "2.66"},
    {"round_decimal_tie_to_zero", "Select Round(1.005, 2) From Room Where RoomIndex = 2", "1"},
    {"round_above_tie", "Select Round(1.0051, 2) From Room Where RoomIndex = 2", "1.01"},
    {"round_carries", "Select Round(9.995, 2) From Room Where RoomIndex = 2", "10"},
    {"round_of_sum", "Select Round(Sum(MoneySum),2) As T From MoneyTable Where MoneyAccount = 2", "5.12"},
    {"round_of_empty_sum_is_null", "Select Round(Sum(MoneySum),2) As T From MoneyTable Where MoneyAccount = 99", ""},
    {"abs_and_star", "Select ABS(MoneySum) As MSum,MoneyKind From MoneyTable Where MoneySerial = 'ZC26010501'", "5,财务支出"},
    {"true_false", "Select Count(*) From PrintTable Where PrintEnable = True", "2"},
    {"false_literal", "Select Count(*) From PrintTable Where PrintEnable = False", "198"},
    {"in_list", "Select RoomName From Room Where RoomIndex In (2,4) Order By RoomIndex", "A1|O'Brien"},
    {"subselect_in_from", "Select RoomName, Total From (Select RoomName, RoomPrice*2 As Total From Room Where RoomIndex > 1) Where Total > 35 Order By Total", "A1,40|O'Brien,60"},
    {"left_join_on", "Select RoomName, Count(BookIndex) As N From Room Left Join Book on RoomName = BookRoom Where RoomIndex > 1 Group By RoomName Order By RoomName", "A1,2|b2,0|O'Brien,0"},
    {"comma_join_group_order_by_sum_desc", "Select AccountName, Round(Sum(MoneySum),2) As T From Account,MoneyTable Where (AccountIndex = MoneyAccount) And (AccountIndex > 1) Group By AccountName Order By Sum(MoneySum) Desc", "现金,102.5|银行存款,5.12"},
    {"quote_doubled_in_text", "Select RoomName From Room Where RoomName = 'O''Brien'", "O'Brien"},
    {"double_quoted_text", "Select RoomName From Room Where RoomName = \"A1\"", "A1"},
    {"text_equality_ignores_case", "Select RoomName From Room Where RoomName = 'a1'", "A1"},
    {"group_by_date", "Select MoneyCreateTime, Count(MoneyIndex) As N From MoneyTable Group By MoneyCreateTime Order By MoneyCreateTime", "2026-01-04,1|2026-01-05,3|2026-01-06,1"},
    {"year_month_day", "Select Year(RoomBeginTime), Month(RoomBeginTime), Day(RoomBeginTime) From Room Where RoomIndex = 3", "2026,1,5"},
    {"hour_minute_second", "Select Hour(RoomBeginTime), Minute(RoomBeginTime), Second(RoomBeginTime) From Room Where RoomIndex = 2", "9,30,0"},
    {"like_ignores_case", "Select RoomName From Room Where RoomName Like 'a%' Order By RoomIndex", "A1"},
    {"like_one_character", "Select RoomName From Room Where RoomName Like '_2' Order By RoomIndex", "b2"},
    {"like_backslash_is_a_character", "Select Count(*) From Room Where 'x\\yz' Like 'x\\_z' And RoomIndex = 2", "1"},
    {"is_null", "Select Count(*) From Room Where RoomEndTime Is Null And RoomIndex > 1", "3"},
    {"is_not_null", "Select RoomName From Room Where RoomBeginTime Is Not Null And RoomIndex > 1 Order By RoomIndex", "A1|b2|O'Brien"},
    {"empty_values_sort_first", "Select MoneySerial From MoneyTable Order By MoneySerial", "|SR26010401|SR26010501|SR26010601|ZC26010501"},
    {"empty_values_sort_last_descending", "Select MoneySerial From MoneyTable Order By MoneySerial Desc", "ZC26010501|SR26010601|SR26010501|SR26010401|"},
    {"string_functions", "Select Len(RoomName), Left(RoomName, 1), Right(RoomName, 3), Mid(RoomName, 2, 2), UCase(RoomName), LCase(RoomName) From Room Where RoomIndex = 4",
     "7,O,ien,'B,O'BRIEN,o'brien"},
    {"trim_functions", "Select Trim('  a  '), LTrim('  a'), RTrim('a  ') From Room Where RoomIndex = 2", "a,a,a"},
    {"instr_from_a_start", "Select InStr(2, RoomName, 'B'), InStr(4, RoomName, 'B'), InStr(9, RoomName, 'B') From Room Where RoomIndex = 4", "3,0,0"},
    {"mod", "Select RoomPrice Mod 7 From Room Where RoomIndex = 2", "6"},
    {"abs_of_negative", "Select Abs(MoneySum) From MoneyTable Where MoneySerial = 'ZC26010501'", "5"},
    {"count_distinct_rooms", "Select Count(*) From (Select Distinct BookRoom From Book Where BookIndex > 1)", "1"},
};

// Every case is crossed with both engines. The test name is the case name plus "_" and the engine
// name, so each pair gets a distinct name.
INSTANTIATE_TEST_SUITE_P(Jet, JetCases,
                         ::testing::Combine(::testing::Values(EngineKind::File, EngineKind::Server), ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "_" + test::engineName(std::get<0>(info.param));
                         });

// The added row is removed again, keeping Book as the cases see it; count_distinct_rooms counts
// rows with BookIndex above 1 and would change if it stayed. exec returns 1 here for the single
// deleted row.
TEST_P(JetOnEngines, DeleteStarRemovesTheRows)
{
    venue->exec(QStringLiteral("Insert Into Book (BookRoom) Values ('gone')"));
    EXPECT_EQ(venue->exec(QStringLiteral("Delete * From Book Where BookRoom = 'gone'")), 1);
    EXPECT_EQ(rows(QStringLiteral("Select Count(*) From Book Where BookRoom = 'gone'")), QStringLiteral("0"));
}

TEST_P(JetOnEngines, TextInsideQuotesIsNeverTouched)
{
    // The text holds Jet tokens (dates, IIF, Delete, brackets, wildcards, a quote, newlines) that
    // the translator acts on outside quotes; the read-back must equal it character for character.
    const QString text = QStringLiteral("IIF(True) #1/2/3# Delete * From InStr(x,'y') [a] & Top ? -- ; C:\\场馆\\ 50% _x_ $1 ?1\n第二行\r\n\t'");
    // Only RoomRemark of room 2 changes, a column no table case reads.
    venue->exec(QStringLiteral("Update Room Set RoomRemark = ") + quoted(text) + QStringLiteral(" Where RoomIndex = 2"));
    EXPECT_EQ(rows(QStringLiteral("Select RoomRemark From Room Where RoomIndex = 2")), text);
}

TEST_P(JetOnEngines, TypedTextCannotBreakOutOfItsQuotes)
{
    // Each string is stored, matched by equality and used as an InStr needle. Cost rows pile up
    // over the loop, and the count of one holds because no earlier string contains a later one.
    for (const QString& evil : {QStringLiteral("'; Delete * From Bill --"), QStringLiteral("\\'; Delete * From Bill --"),
                                QStringLiteral("%' Or '1'='1"), QStringLiteral("a\\"), QStringLiteral("$$; Delete From Bill; $$"),
                                QStringLiteral("行一\n'); Delete * From Bill; --")}) {
        venue->exec(QStringLiteral("Insert Into Cost (CostRoom, CostBill) Values (") + quoted(evil) + QStringLiteral(", 0)"));
        EXPECT_EQ(rows(QStringLiteral("Select CostRoom From Cost Where CostRoom = ") + quoted(evil)), evil);
        EXPECT_EQ(rows(QStringLiteral("Select Count(*) From Cost Where InStr(CostRoom, ") + quoted(evil) + QStringLiteral(")")),
                  QStringLiteral("1"));
        // Bill must still hold its one row after every string, so none of the embedded Delete
        // statements ran.
        EXPECT_EQ(rows(QStringLiteral("Select Count(*) From Bill")), QStringLiteral("1"));
    }
}

VELBRISK_ON_BOTH_ENGINES(JetOnEngines);

// A statement translateJet must refuse; `name` becomes the test name.
struct BadJet {
    const char* name;
    const char* jet;
};

class RefusedJet : public ::testing::TestWithParam<BadJet> {};

TEST_P(RefusedJet, IsAClearErrorNotOtherSql)
{
    // translateJet is called without a database, so a refused statement is checked on both engines
    // without anything reaching storage.
    for (const EngineKind engine : {EngineKind::File, EngineKind::Server})
        EXPECT_THROW(translateJet(QString::fromUtf8(GetParam().jet), engine), JetSyntaxError) << GetParam().jet;
}

// Each statement is either malformed or uses a Jet form absent from the accepted set, such as Top,
// Format, ?, Into, --, & or an empty statement.
const BadJet kBad[] = {
    {"unknown_function", "Select Format(RoomName) From Room"},
    {"top", "Select Top 5 * From Room"},
    {"two_statements", "Select * From Room; Delete * From Room"},
    {"impossible_date", "Select * From Bill Where BillCreateTime = #2026-13-45#"},
    {"unclosed_date", "Select * From Bill Where BillCreateTime = #2026-1-5"},
    {"unclosed_quote", "Select * From Room Where RoomName = 'abc"},
    {"unbalanced", "Select * From Room Where (RoomIndex > 1"},
    {"parameter", "Select * From Room Where RoomIndex = ?"},
    {"select_into", "Select * Into Other From Room"},
    {"wrong_arguments", "Select IIF(RoomIndex > 1, 1) From Room"},
    {"comment", "Select * From Room -- where"},
    {"concatenation_operator", "Select RoomName & RoomPrice From Room"},
    {"empty", "   "},
};

INSTANTIATE_TEST_SUITE_P(Jet, RefusedJet, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// The statement keeps its written text: only "Delete *" becomes DELETE, the bracketed name becomes
// double-quoted, and the trailing semicolon is dropped.
TEST(JetTranslate, KeepsStatementShape)
{
    EXPECT_EQ(translateJet(QStringLiteral("Delete * From Book Where BookIndex > 1")),
              QStringLiteral("DELETE From Book Where BookIndex > 1"));
    EXPECT_EQ(translateJet(QStringLiteral("Select * From [Room] Where RoomState = '空闲';")),
              QStringLiteral("Select * From \"Room\" Where RoomState = '空闲'"));
}

}  // namespace
