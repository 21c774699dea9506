/*
 * Checks the shared helper routines: whether text is an amount and what it converts to, the
 * twelve-digit limit, the shortest four-decimal text, zero padding, the digit capitals, the
 * connection string and its parsing, and amounts written in capital words. It also checks the
 * combo and query helpers that show their failures through the venue's prompt. Pure routines run
 * as parameterized tables of input and expected output. The data routines run in RoutinesOnData,
 * whose tests are instantiated through VELBRISK_ON_BOTH_ENGINES. Each of those tests opens its own
 * TestVenue, whose prompt collects the messages the helpers show.
 */
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace velbrisk;

namespace {

// One row of the amount table: isAmount is what IsAmountText must answer, and value is what
// TextToAmount must return; a NaN value also requires IsValidAmountText to reject the text.
struct AmountCase {
    const char* text;
    bool isAmount;
    double value;  // NaN: TextToAmount throws
};

class AmountTexts : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountTexts, AreCheckedAndConverted)
{
    const AmountCase& c = GetParam();
    const QString t = QString::fromUtf8(c.text);
    // IsAmountText is checked on every row, apart from conversion: the table has it accept texts
    // of ASCII digits and points only, rejecting a sign, a comma, a space, letters and full-width
    // digits, so "1.2.3" and "." pass it yet fail to convert.
    EXPECT_EQ(IsAmountText(t), c.isAmount);
    // Rows that are not amounts still go through the else branch: TextToAmount must return 0 for
    // them rather than throw.
    if (std::isnan(c.value)) {
        EXPECT_THROW(TextToAmount(t), AmountError);
        EXPECT_FALSE(IsValidAmountText(t));
    } else {
        EXPECT_DOUBLE_EQ(TextToAmount(t), c.value);
    }
}

// Leading zeros and a missing integer part are allowed, so "007" gives 7 and ".5" gives 0.5.
INSTANTIATE_TEST_SUITE_P(Routines, AmountTexts,
                         ::testing::Values(AmountCase{"", false, 0}, AmountCase{"12.50", true, 12.5},
                                           AmountCase{"-3", false, 0}, AmountCase{"1,000", false, 0},
                                           AmountCase{" 5", false, 0}, AmountCase{"abc", false, 0},
                                           AmountCase{"7", true, 7}, AmountCase{"007", true, 7},
                                           AmountCase{"１２", false, 0}, AmountCase{".5", true, 0.5},
                                           AmountCase{"1.2.3", true, NAN}, AmountCase{".", true, NAN}));

// The 15-digit text whose first twelve digits are zeros passes, while the 13-digit 1000000000000
// fails, so the raw count of characters before the point is not what decides; digits after the
// point never count, and empty text is not too large.
TEST(Routines, AmountsBeyondTwelveDigitsBeforeThePointAreTooLarge)
{
    const struct {
        const char* text;
        bool tooLarge;
    } cases[] = {
        {"999999999999.99", false}, {"000000000000123.5", false}, {"1000000000000", true},
        {"6222021234567890123", true}, {"1234567890123456789012345678901234567890", true}, {".123456789012345", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(amountTooLarge(QString::fromLatin1(c.text)), c.tooLarge) << c.text;
}

struct RoundedCase {
    double x;
    const char* text;
};

class Rounded : public ::testing::TestWithParam<RoundedCase> {};

// FormatRounded rounds to four decimals and drops trailing zeros and a bare point: 2.50004 gives
// 2.5, 3.14159 gives 3.1416, and 0.1 + 0.2 shows as 0.3 despite its binary error.
TEST_P(Rounded, IsShortestFourDecimalText)
{
    EXPECT_EQ(FormatRounded(GetParam().x).toStdString(), GetParam().text);
}

// A tiny negative rounds to plain 0 with no minus sign, and 12345678.9 must keep its decimal
// instead of turning to exponent form.
INSTANTIATE_TEST_SUITE_P(Routines, Rounded,
                         ::testing::Values(RoundedCase{0.00001, "0"}, RoundedCase{100, "100"},
                                           RoundedCase{2.50004, "2.5"}, RoundedCase{20, "20"},
                                           RoundedCase{12.5, "12.5"}, RoundedCase{3.14159, "3.1416"},
                                           RoundedCase{0.1 + 0.2, "0.3"}, RoundedCase{-0.00001, "0"},
                                           RoundedCase{-7.25, "-7.25"},
                                           RoundedCase{12345678.9, "12345678.9"}));

TEST(Routines, ZeroPaddedAndCapitals)
{
    EXPECT_EQ(FormatZeroPadded(7, 2), QStringLiteral("07"));
    EXPECT_EQ(FormatZeroPadded(7, 6), QStringLiteral("000007"));
    // FormatZeroPadded pads on the left up to the width but never cuts: 1234 at width 3 stays four
    // digits.
    EXPECT_EQ(FormatZeroPadded(1234, 3), QStringLiteral("1234"));
    EXPECT_EQ(DigitToCapital(QStringLiteral("0")), QStringLiteral("零"));
    EXPECT_EQ(DigitToCapital(QStringLiteral("9")), QStringLiteral("玖"));
    // A text that is not a single digit does not fail: it still maps to a character, here the same
    // one used as the tens unit in the Capitals cases.
    EXPECT_EQ(DigitToCapital(QStringLiteral("x")), QStringLiteral("拾"));
    // The path and the password are placed into fixed key=value pairs separated by semicolons.
    EXPECT_EQ(BuildConnectionString(QStringLiteral("/v/Velbrisk.mdb"), QStringLiteral("DrunoMel")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/v/Velbrisk.mdb;"
                             "Persist Security Info=False;Jet OLEDB:Database Password=DrunoMel"));
    QString path, key;
    // ParseConnectionString must undo BuildConnectionString, returning true and filling both the
    // path and the key.
    ASSERT_TRUE(ParseConnectionString(BuildConnectionString(QStringLiteral("/v/a.mdb"), QStringLiteral("k")), &path, &key));
    EXPECT_EQ(path, QStringLiteral("/v/a.mdb"));
    EXPECT_EQ(key, QStringLiteral("k"));
}

struct CapitalCase {
    const char* digits;
    const char* words;  // '_' stands for the ideographic space
};

class Capitals : public ::testing::TestWithParam<CapitalCase> {};

// AmountToCapitals reads its text as a count of fen: the last digit is fen, the one before it
// jiao, then yuan, so "5" gives only the fen word and "123450" is 1234.50. Every digit is written
// with its unit, zeros included, and each unit is followed by the ideographic space.
TEST_P(Capitals, WriteEveryDigitWithItsUnit)
{
    QString expected = QString::fromUtf8(GetParam().words);
    expected.replace(QLatin1Char('_'), QChar(0x3000));
    // The comparison is exact, so the space after the last unit must be there too.
    EXPECT_EQ(AmountToCapitals(QString::fromUtf8(GetParam().digits)), expected);
}

// The 万 and 亿 units appear only at their own positions, and the 仟佰拾 cycle repeats between them, as
// the twelve-digit case shows.
INSTANTIATE_TEST_SUITE_P(Routines, Capitals,
                         ::testing::Values(CapitalCase{"000", "零元_零角_零分_"}, CapitalCase{"5", "伍分_"},
                                           CapitalCase{"123450", "壹仟_贰佰_叁拾_肆元_伍角_零分_"},
                                           CapitalCase{"10000", "壹佰_零拾_零元_零角_零分_"},
                                           CapitalCase{"100000005", "壹佰_零拾_零万_零仟_零佰_零拾_零元_零角_伍分_"},
                                           // Past 佰万 the units go on, so no digit is lost.
                                           CapitalCase{"1234567890", "壹仟_贰佰_叁拾_肆万_伍仟_陆佰_柒拾_捌元_玖角_零分_"},
                                           CapitalCase{"100000000000", "壹拾_零亿_零仟_零佰_零拾_零万_零仟_零佰_零拾_零元_零角_零分_"}));

struct WordsCase {
    double amount;
    const char* words;
};

class VoucherWords : public ::testing::TestWithParam<WordsCase> {};

// AmountInWords takes a double in yuan, rounds it to whole fen and writes it in the same form as
// AmountToCapitals, leaving out zero units above the highest digit: 0.5 starts at 零元 and 12.3 at
// 壹拾.
TEST_P(VoucherWords, RoundToFenFirst)
{
    QString expected = QString::fromUtf8(GetParam().words);
    expected.replace(QLatin1Char('_'), QChar(0x3000));
    EXPECT_EQ(AmountInWords(GetParam().amount), expected);
}

// A negative amount gets 负 in front, and 0.004 rounds to no fen at all yet still shows the three
// zero units.
INSTANTIATE_TEST_SUITE_P(Routines, VoucherWords,
                         ::testing::Values(WordsCase{1234.5, "壹仟_贰佰_叁拾_肆元_伍角_零分_"},
                                           WordsCase{100, "壹佰_零拾_零元_零角_零分_"},
                                           WordsCase{12.3, "壹拾_贰元_叁角_零分_"},
                                           WordsCase{0.5, "零元_伍角_零分_"},
                                           WordsCase{0.125, "零元_壹角_贰分_"},  // half a fen goes to even
                                           WordsCase{0.004, "零元_零角_零分_"},
                                           WordsCase{-30.05, "负叁拾_零元_零角_伍分_"},
                                           WordsCase{12345678.9, "壹仟_贰佰_叁拾_肆万_伍仟_陆佰_柒拾_捌元_玖角_零分_"}));

// Keeps a ComboList's items and selection in plain public members, so the test can read them after
// LoadCombo and SelectComboItem; clearing resets the selection to -1, meaning none.
class FakeCombo : public ComboList {
public:
    void clearItems() override { items.clear(), current = -1; }
    void addItem(const QString& t) override { items << t; }
    int itemCount() const override { return int(items.size()); }
    QString itemText(int i) const override { return items.at(i); }
    int currentItem() const override { return current; }
    void setCurrentItem(int i) override { current = i; }
    QStringList items;
    int current = -1;
};

class RoutinesOnData : public test::EngineTest {};

// LoadCombo with true puts an extra first entry (所有) ahead of the rows' ParameterValue texts and
// selects entry 0; the three rows come from the template's ParameterType 2 parameters.
TEST_P(RoutinesOnData, LoadComboAndSelect)
{
    test::TestVenue v(engine());
    Query q(v.db());
    FakeCombo combo;
    ASSERT_TRUE(LoadCombo(combo, q, QStringLiteral("Select * From Parameter Where ParameterType = 2"), true,
                          QStringLiteral("ParameterValue")));
    EXPECT_EQ(combo.items, (QStringList{QStringLiteral("所有"), QStringLiteral("现金"), QStringLiteral("转帐"),
                                        QStringLiteral("支票")}));
    EXPECT_EQ(combo.current, 0);
    // SelectComboItem finds an entry by its text and sets the current index to it.
    SelectComboItem(combo, QStringLiteral("支票"));
    EXPECT_EQ(combo.current, 3);
    SelectComboItem(combo, QStringLiteral("不存在"));
    EXPECT_EQ(combo.current, 3) << "an absent text leaves the selection";
    // A duplicate of an existing entry is appended at index 4 to show which of two equal texts is
    // chosen.
    combo.items << QStringLiteral("现金");
    SelectComboItem(combo, QStringLiteral("现金"));
    EXPECT_EQ(combo.current, 4) << "the last equal entry wins";

    // A failing query returns false, still leaves the combo cleared down to the extra first entry,
    // and shows a fixed failure text through the prompt.
    EXPECT_FALSE(LoadCombo(combo, q, QStringLiteral("Select * From Nowhere"), true, QStringLiteral("X")));
    EXPECT_EQ(combo.items, QStringList{QStringLiteral("所有")});
    EXPECT_EQ(v.prompt.messages.last(), QStringLiteral("LoadCombo失败"));
}

// OpenQuery shows whatever message the caller passes and leaves the query closed on failure;
// ExecSql shows its own fixed message and returns the number of rows changed, 0 on failure.
TEST_P(RoutinesOnData, OpenQueryAndExecSqlReportTheCallersMessage)
{
    test::TestVenue v(engine());
    Query q(v.db());
    EXPECT_FALSE(OpenQuery(q, QStringLiteral("Select * From Nowhere"), QStringLiteral("刷新房间时出错")));
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(v.prompt.messages.last(), QStringLiteral("刷新房间时出错"));
    EXPECT_EQ(ExecSql(q, QStringLiteral("Update Nowhere Set X = 1")), 0);
    EXPECT_EQ(v.prompt.messages.last(), QStringLiteral("SQL命令执行出错"));
    // The template holds room 1, so this update changes exactly one row.
    EXPECT_EQ(ExecSql(q, QStringLiteral("Update Room Set RoomState = '空闲' Where RoomIndex = 1")), 1);
    // The same Query is still usable for a successful open after both failures.
    EXPECT_TRUE(OpenQuery(q, QStringLiteral("Select * From Room"), QStringLiteral("x")));
}

// Instantiates the RoutinesOnData tests through the project's engine macro; each test gets its
// database engine from engine().
VELBRISK_ON_BOTH_ENGINES(RoutinesOnData);

}  // namespace
