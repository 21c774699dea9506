// The row patterns of the windows: open a row, edit, post; open a table,
// insert, post, read the key back; walk lazily.
#include "core/data/JetSql.h"
#include "core/data/Query.h"
#include "core/data/RowStore.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// The row tests build on the template's rows, and the expected keys below rely on them: a reserved
// Bill row 1, one Room row, and a PrintTable row 1.
class QueryRows : public test::EngineTest {};

TEST_P(QueryRows, InsertIntoWholeTableGivesTheNewKey)
{
    TestVenue v(engine());
    Query q(v.db());
    // The query covers a single whole table, so it is editable. After post, the row is read back,
    // and the generated BillIndex can be read straight away.
    q.setSql(QStringLiteral("Select * From Bill"));
    q.open();
    q.insert();
    q.setValue(QStringLiteral("BillSerial"), QStringLiteral("260105001"));
    q.setValue(QStringLiteral("BillCreateTime"), QDateTime(QDate(2026, 1, 5), QTime(14, 3, 9, 500)));
    q.setValue(QStringLiteral("BillTotalCost"), 12.5);
    q.post();
    EXPECT_EQ(q.integer(QStringLiteral("BillIndex")), 2) << "the reserved row 1 comes first";
    EXPECT_EQ(q.str(QStringLiteral("BillSerial")), QStringLiteral("260105001"));
    // Stored in the one text form, milliseconds dropped.
    EXPECT_EQ(v.scalar(QStringLiteral("Select BillCreateTime From Bill Where BillIndex = 2")),
              QStringLiteral("2026-01-05 14:03:09"));
    // The stored text must also match a #...# date literal, so it compares as a date and not
    // merely as text.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Bill Where BillCreateTime = #2026-1-5 14:03:09#")),
              QStringLiteral("1"));
}

TEST_P(QueryRows, EditAndPostChangesOnlyThatRow)
{
    TestVenue v(engine());
    v.exec(QStringLiteral("Insert Into Room (RoomName, RoomState) Values ('A', '空闲')"));
    v.exec(QStringLiteral("Insert Into Room (RoomName, RoomState) Values ('B', '空闲')"));
    Query q(v.db());
    // The template has one room, so the two inserts get keys 2 and 3. This query edits the second
    // of them, and room 2 is checked afterwards to be untouched.
    q.setSql(QStringLiteral("Select * From Room Where RoomIndex = 3"));
    q.open();
    ASSERT_FALSE(q.eof());
    q.edit();
    q.setValue(QStringLiteral("RoomState"), QStringLiteral("超时"));
    // setValue accepts a date as loose text, and dateTime reads it back as a QDateTime.
    q.setValue(QStringLiteral("RoomEndTime"), QStringLiteral("2026-1-5 9:00"));
    q.post();
    EXPECT_EQ(q.str(QStringLiteral("RoomState")), QStringLiteral("超时"));
    EXPECT_EQ(q.dateTime(QStringLiteral("RoomEndTime")), QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 3")), QStringLiteral("超时"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("空闲"));
}

// Three cost rows are inserted with money 0, 1 and 2; next() moves to the second one, and deleting
// it makes the third current, so the count drops to 2.
TEST_P(QueryRows, DeleteRecordRemovesTheCurrentRow)
{
    TestVenue v(engine());
    for (int i = 0; i < 3; ++i)
        v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostMoney, CostBill) Values ('A', %1, 0)").arg(i));
    Query q(v.db());
    q.setSql(QStringLiteral("Select * From Cost Where CostRoom = 'A' Order By CostIndex"));
    q.open();
    q.next();
    q.deleteRecord();
    EXPECT_EQ(q.num(QStringLiteral("CostMoney")), 2) << "the next row becomes current";
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost")), QStringLiteral("2"));
}

TEST_P(QueryRows, ValuesKeepTheirKinds)
{
    TestVenue v(engine());
    Query q(v.db());
    q.setSql(QStringLiteral("Select * From PrintTable Where PrintIndex = 1"));
    q.open();
    q.edit();
    // A boolean written through setValue must match a True literal in SQL and read back as a bool.
    q.setValue(QStringLiteral("PrintEnable"), true);
    q.setValue(QStringLiteral("PrintValue1"), QStringLiteral("上日结余：12 元"));
    q.post();
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From PrintTable Where PrintEnable = True")), QStringLiteral("1"));
    EXPECT_TRUE(q.boolean(QStringLiteral("PrintEnable")));

    // Unwritten amounts read as 0 and unwritten texts as empty.
    v.exec(QStringLiteral("Insert Into MoneyTable (MoneyKind, MoneyAccount) Values ('财务收入', 2)"));
    // A computed column placed before * must not hide the table's named fields: both MSum and the
    // MoneyTable columns must be found by name.
    q.setSql(QStringLiteral("Select ABS(MoneySum) As MSum,* From MoneyTable"));
    q.open();
    EXPECT_EQ(q.num(QStringLiteral("MoneyIn")), 0);
    EXPECT_EQ(q.str(QStringLiteral("MoneySerial")), QString());
    EXPECT_TRUE(q.hasField(QStringLiteral("MSum")));
    EXPECT_TRUE(q.hasField(QStringLiteral("MoneyRemark")));
}

// Each refusal is a DbError rather than a silent no-op: reading a closed query, inserting into a
// two-table join, an unparsable date, an unknown field, writing the key RoomIndex, and opening a
// missing table.
TEST_P(QueryRows, RefusesWhatItCannotDoWithAClearError)
{
    TestVenue v(engine());
    Query q(v.db());
    EXPECT_THROW(q.str(QStringLiteral("RoomName")), DbError) << "reading a closed query";
    q.setSql(QStringLiteral("Select * From Account,MoneyTable Where AccountIndex = MoneyAccount"));
    q.open();
    EXPECT_FALSE(q.editable());
    EXPECT_THROW(q.insert(), DbError);
    q.setSql(QStringLiteral("Select * From Room Where RoomIndex = 1"));
    q.open();
    q.edit();
    EXPECT_THROW(q.setValue(QStringLiteral("RoomBeginTime"), QStringLiteral("not a date")), DbError);
    EXPECT_THROW(q.setValue(QStringLiteral("NoSuchField"), 1), DbError);
    EXPECT_THROW(q.setValue(QStringLiteral("RoomIndex"), 5), DbError);
    q.setSql(QStringLiteral("Select * From NoSuchTable"));
    EXPECT_THROW(q.open(), DbError);
}

TEST_P(QueryRows, FetchesLazilyAndCountsWithoutFetching)
{
    TestVenue v(engine());
    {
        // The 1000 inserts are committed together before the query opens.
        Transaction tx(v.db());
        for (int i = 0; i < 1000; ++i)
            v.exec(QStringLiteral("Insert Into Parameter (ParameterType, ParameterValue) Values (9, 'w%1')").arg(i));
        tx.commit();
    }
    Query q(v.db());
    q.setSql(QStringLiteral("Select * From Parameter Where ParameterType = 9 Order By ParameterIndex"));
    q.open();
    EXPECT_EQ(q.fetchedCount(), 1) << "opening reads one row";
    EXPECT_EQ(q.recordCount(), 1000);
    EXPECT_EQ(q.fetchedCount(), 1) << "counting reads none";
    // Row 499 is counted from 0, and reading it fetches every row up to it and none past it: 500
    // rows in all.
    EXPECT_EQ(q.textAt(499, q.fieldIndex(QStringLiteral("ParameterValue"))), QStringLiteral("w499"));
    EXPECT_EQ(q.fetchedCount(), 500);

    // A row inserted while the rest is unread shows at the end.
    q.insert();
    q.setValue(QStringLiteral("ParameterType"), 9);
    q.setValue(QStringLiteral("ParameterValue"), QStringLiteral("new"));
    q.post();
    EXPECT_EQ(q.str(QStringLiteral("ParameterValue")), QStringLiteral("new"));
    // The count includes the new row. Walking from first() reads the 500 rows still unread and
    // meets the new row last, 1001 rows in all.
    EXPECT_EQ(q.recordCount(), 1001);
    int n = 0;
    QString last;
    for (q.first(); !q.eof(); q.next(), ++n)
        last = q.str(QStringLiteral("ParameterValue"));
    EXPECT_EQ(n, 1001);
    EXPECT_EQ(last, QStringLiteral("new"));
}

// The list is opened but read only one row deep, and then a transaction on the same connection is
// dropped without commit; the unread rows must still all arrive.
TEST_P(QueryRows, ALazyListSurvivesARollbackOnTheConnection)
{
    TestVenue v(engine());
    for (int i = 0; i < 50; ++i)
        v.exec(QStringLiteral("Insert Into Parameter (ParameterType, ParameterValue) Values (9, 'w%1')").arg(i));
    Query list(v.db());
    list.setSql(QStringLiteral("Select * From Parameter Where ParameterType = 9 Order By ParameterIndex"));
    list.open();
    {
        // The Transaction leaves its scope without commit(), so its update is undone.
        Transaction tx(v.db());
        v.exec(QStringLiteral("Update Room Set RoomName = 'x' Where RoomIndex = 1"));
    }  // rolled back
    int n = 0;
    for (list.first(); !list.eof(); list.next())
        ++n;
    EXPECT_EQ(n, 50);
}

// Rows read in full keep every value as stored, and stay so around a row
// changed or deleted among them.
TEST_P(QueryRows, ReadRowsKeepEachValueAroundAnEditAndADelete)
{
    TestVenue v(engine());
    // The cases hit edge values: a null remark, an empty remark, a long mixed text, quotes of both
    // kinds, a negative cent, a large sum, the largest 32-bit account and a negative account.
    struct Case {
        const char* remark;  // null: left unwritten
        double sum;
        qint64 account;
    };
    const Case cases[] = {
        {nullptr, -0.01, 2},
        {"", 0, 2},
        {"对应单据：2601050001 王先生", 12345678.99, 2147483647},
        {"a'b\"c", -98765.43, -7},
        {"末行", 0.5, 3},
    };
    // The remark column and its value are added only when the remark is not null. Single quotes
    // are doubled for SQL, and the sum is written with two decimals.
    for (const Case& c : cases)
        v.exec(QStringLiteral("Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneySum, MoneyCreateTime%1) Values ('财务收入', %2, %3, #2026-1-5 9:30#%4)")
                   .arg(c.remark ? QStringLiteral(", MoneyRemark") : QString())
                   .arg(c.account)
                   .arg(c.sum, 0, 'f', 2)
                   .arg(c.remark ? QStringLiteral(", '%1'").arg(QString::fromUtf8(c.remark).replace(QLatin1Char('\''), QStringLiteral("''"))) : QString()));
    Query q(v.db());
    q.setSql(QStringLiteral("Select * From MoneyTable Order By MoneyIndex"));
    q.open();
    // fetchAll reads the remaining rows, so that all five are held before the edit and the delete.
    q.fetchAll();
    ASSERT_EQ(q.fetchedCount(), 5);
    const int remark = q.fieldIndex(QStringLiteral("MoneyRemark"));
    const int account = q.fieldIndex(QStringLiteral("MoneyAccount"));
    auto expectRow = [&](int row, const Case& c) {
        SCOPED_TRACE(row);
        // A remark never written must read as a null value, yet as empty text.
        EXPECT_EQ(q.valueAt(row, remark).isNull(), c.remark == nullptr);
        EXPECT_EQ(q.textAt(row, remark), QString::fromUtf8(c.remark ? c.remark : ""));
        EXPECT_DOUBLE_EQ(q.numberAt(row, q.fieldIndex(QStringLiteral("MoneySum"))), c.sum);
        EXPECT_EQ(q.valueAt(row, account).toLongLong(), c.account);
        EXPECT_EQ(q.textAt(row, q.fieldIndex(QStringLiteral("MoneyCreateTime"))), QStringLiteral("2026-01-05 09:30:00"));
    };
    for (int row = 0; row < 5; ++row)
        expectRow(row, cases[row]);
    // q.sum must equal the five MoneySum values added together.
    EXPECT_DOUBLE_EQ(q.sum(QStringLiteral("MoneySum")), -0.01 + 12345678.99 - 98765.43 + 0.5);

    // A longer text in the second row, then the fourth row deleted.
    q.moveTo(1);
    q.edit();
    q.setValue(QStringLiteral("MoneyRemark"), QStringLiteral("改过的摘要，比原来的长得多"));
    q.post();
    q.moveTo(3);
    q.deleteRecord();
    // After the fourth row (index 3) is deleted, four rows are held, and the former fifth row now
    // sits at index 3, so it is checked against cases[4].
    ASSERT_EQ(q.fetchedCount(), 4);
    EXPECT_EQ(q.str(QStringLiteral("MoneyRemark")), QStringLiteral("末行")) << "the next row becomes current";
    expectRow(0, cases[0]);
    EXPECT_EQ(q.textAt(1, remark), QStringLiteral("改过的摘要，比原来的长得多"));
    expectRow(2, cases[2]);
    expectRow(3, cases[4]);
    q.moveTo(2);
    // After the delete, moveTo(2) lands on the third case, and integer must read the largest
    // 32-bit value back unchanged.
    EXPECT_EQ(q.integer(QStringLiteral("MoneyAccount")), 2147483647);
}

// Instantiates the QueryRows tests through the project's engine macro.
VELBRISK_ON_BOTH_ENGINES(QueryRows);

// Numbers kept as a server writes them read back as that server meant them.
TEST(RowStoreCells, NumbersInTextReadBackAsTheirValues)
{
    // Numbers arrive as digit text. The integers include both 64-bit limits. The reals include
    // NaN, both infinities, and exponents beyond a double's range in both directions.
    const char* const integers[] = {"0", "-12", "2147483647", "-9223372036854775808", "9223372036854775807"};
    const char* const reals[] = {"0", "-0.01", "12345678.99", "1e+308", "-1.5e-300", "NaN", "Infinity", "-Infinity",
                                 "1e+400", "-1e+400", "1e-400"};
    RowStore store;
    store.setColumns(2);
    // There are more reals than integers, so each row pairs a real with an integer taken in turn,
    // starting again from the first.
    for (size_t i = 0; i < std::size(reals); ++i) {
        const char* n = integers[i % std::size(integers)];
        store.addIntegerDigits(n, qsizetype(std::strlen(n)));
        store.addRealDigits(reals[i], qsizetype(std::strlen(reals[i])));
    }
    ASSERT_EQ(store.rowCount(), int(std::size(reals)));
    for (int row = 0; row < store.rowCount(); ++row) {
        SCOPED_TRACE(reals[row]);
        const QVariant n = store.value(row, 0);
        // Integer digits must become a LongLong and real digits a Double, whatever their size.
        EXPECT_EQ(n.typeId(), QMetaType::LongLong);
        EXPECT_EQ(n.toLongLong(), std::strtoll(integers[size_t(row) % std::size(integers)], nullptr, 10));
        const QVariant d = store.value(row, 1);
        EXPECT_EQ(d.typeId(), QMetaType::Double);
        // The expected value is what strtod gives for the same text, so out-of-range reals must
        // read back exactly as strtod reads them.
        const double expected = std::strtod(reals[row], nullptr);
        // NaN never equals itself, so it is checked with isnan instead.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(d.toDouble()));
        else
            EXPECT_EQ(d.toDouble(), expected);
    }
}

// A date field's text: the stored form read as it stands, other forms
// through the loose reader, anything else as it came.
TEST(QueryText, ADateShowsAsTheDayAloneAtMidnightElseDayAndTime)
{
    // Midnight in the stored form shows as the date alone, and the year keeps four digits. Looser
    // forms, with single-digit parts or a T separator, come back in the stored form. An impossible
    // day, hour 24 and non-date text come back unchanged, and a null value shows as empty.
    const struct {
        QVariant raw;
        const char* shown;
    } cases[] = {
        {QStringLiteral("2026-01-05 00:00:00"), "2026-01-05"},
        {QStringLiteral("2026-01-05 09:30:07"), "2026-01-05 09:30:07"},
        {QStringLiteral("0100-12-31 23:59:59"), "0100-12-31 23:59:59"},
        {QStringLiteral("2026-1-5 9:30"), "2026-01-05 09:30:00"},
        {QStringLiteral("2026-01-05T09:30:00"), "2026-01-05 09:30:00"},
        {QStringLiteral("2026-02-30 00:00:00"), "2026-02-30 00:00:00"},
        {QStringLiteral("2026-01-05 24:00:00"), "2026-01-05 24:00:00"},
        {QStringLiteral("没有日期"), "没有日期"},
        {QDateTime(QDate(2026, 1, 5), QTime(0, 0)), "2026-01-05"},
        {QVariant(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Query::displayText(c.raw, FieldType::DateTime), QString::fromUtf8(c.shown)) << c.raw.toString().toStdString();
}


}  // namespace
