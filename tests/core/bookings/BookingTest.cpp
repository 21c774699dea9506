// Bookings across the room's states, the room catalogue's renames and the
// item catalogue.
#include "core/bookings/Booking.h"
#include "core/bookings/Consumption.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/rooms/RoomCatalogue.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Doubles every single quote and wraps the text in quotes, e.g. O'Brien's becomes 'O''Brien''s',
// so names with quotes can go straight into the test queries.
QString quotedForTest(const QString& s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A venue with two rooms, "羽毛球1号" (2) and "乒乓球'A'" (3).
struct TwoRooms {
    // The template already holds room 1, so the two rooms saved below get keys 2 and 3.
    explicit TwoRooms(EngineKind engine) : v(engine)
    {
        if (!v.db().isOpen())
            return;  // no server here: the test is skipped
        v.connect(dm);
        // A key of 0 asks saveRoom to add a new room; the price is passed as text, the way it is
        // typed.
        EXPECT_TRUE(saveRoom(dm, 0, {QStringLiteral("羽毛球1号"), QStringLiteral("计时收费"), QStringLiteral("20"), QString()}).saved);
        EXPECT_TRUE(saveRoom(dm, 0, {QStringLiteral("乒乓球'A'"), QStringLiteral("计次收费"), QStringLiteral("12.5"), QString()}).saved);
    }
    TestVenue v;
    // Constructed after v, so it can take the venue's prompt and connect to the venue.
    TShareDataModule dm{&v.prompt};
};

// venue is declared before the references that bind to its members, so it must stay first for v
// and dm to refer to constructed objects.
class WithRooms : public test::EngineTest {
protected:
    TwoRooms venue{engine()};
    TestVenue& v = venue.v;
    TShareDataModule& dm = venue.dm;
    QString state(int room) { return v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = %1").arg(room)); }
    // Every booking starts on 2026-12-20 at 9:00 and lasts the given number of whole hours, booked
    // for the same customer.
    BookingInput booking(int room, const QString& name, int hours = 1)
    {
        const QDateTime b(QDate(2026, 12, 20), QTime(9, 0));
        return {true, 0, room, name, b, b.addSecs(hours * 3600), QStringLiteral("张先生")};
    }
};

TEST_P(WithRooms, BookingAFreeRoomMakesItBookedUntilItsLastBookingGoes)
{
    // Book already holds the reserved row 1, so this booking takes key 2 and the next one key 3,
    // which the checks below read.
    ASSERT_TRUE(saveBooking(dm, booking(2, QStringLiteral("羽毛球1号"))).saved);
    EXPECT_EQ(state(2), QStringLiteral("预订"));
    ASSERT_TRUE(saveBooking(dm, booking(2, QStringLiteral("羽毛球1号"), 26)).saved) << "overlaps are accepted";
    // 26 hours are stored as "26:00:00" and are not wrapped at 24.
    EXPECT_EQ(v.scalar(QStringLiteral("Select BookUseTime From Book Where BookIndex = 3")), QStringLiteral("26:00:00"));
    // The room stays booked (预订) while any booking for it remains, and only turns free (空闲) once
    // the last one is deleted.
    ASSERT_TRUE(deleteBooking(dm, 2, 2, QStringLiteral("羽毛球1号")).saved);
    EXPECT_EQ(state(2), QStringLiteral("预订")) << "one booking remains";
    ASSERT_TRUE(deleteBooking(dm, 3, 2, QStringLiteral("羽毛球1号")).saved);
    EXPECT_EQ(state(2), QStringLiteral("空闲"));
}

TEST_P(WithRooms, AnOccupiedRoomStaysOccupiedWhenBooked)
{
    // An occupied room (占用) keeps that state through both booking and deleting; in this fresh
    // venue the booking gets key 2.
    v.exec(QStringLiteral("Update Room Set RoomState = '占用' Where RoomIndex = 3"));
    ASSERT_TRUE(saveBooking(dm, booking(3, QStringLiteral("乒乓球'A'"))).saved);
    EXPECT_EQ(state(3), QStringLiteral("占用"));
    ASSERT_TRUE(deleteBooking(dm, 2, 3, QStringLiteral("乒乓球'A'")).saved);
    EXPECT_EQ(state(3), QStringLiteral("占用"));
}

TEST_P(WithRooms, AnEndBeforeTheBeginIsRefused)
{
    BookingInput b = booking(2, QStringLiteral("羽毛球1号"));
    // One second before the begin is refused, while an end equal to the begin is accepted with a
    // length of 0:00:00.
    b.end = b.begin.addSecs(-1);
    EXPECT_EQ(saveBooking(dm, b).message, QStringLiteral("结束时间 不得小于 开始时间"));
    b.end = b.begin;
    EXPECT_TRUE(saveBooking(dm, b).saved);
    EXPECT_EQ(v.scalar(QStringLiteral("Select BookUseTime From Book Where BookIndex = 2")), QStringLiteral("0:00:00"));
    // A negative span keeps a leading "- ": -900 s gives 0:15:00. 93784 s = 26 h (93600 s) + 184
    // s, which gives 26:03:04.
    EXPECT_EQ(bookingLength(b.begin, b.begin.addSecs(-900)), QStringLiteral("- 0:15:00"));
    EXPECT_EQ(bookingLength(b.begin, b.begin.addSecs(93784)), QStringLiteral("26:03:04"));
}

// One rename: the trace label, the new name, whether saving must succeed and the exact message it
// must return.
struct RenameCase {
    const char* name;
    const char* newName;
    bool saved;
    const char* message;
};

// same_name must succeed because it is room 2's own name, while duplicate is the name of room 3.
const RenameCase kRenames[] = {
    {"plain", "羽毛球A馆", true, "记录修改成功"},
    {"with_a_quote", "O'Brien's court", true, "记录修改成功"},
    {"same_name", "羽毛球1号", true, "记录修改成功"},
    {"duplicate", "乒乓球'A'", false, "该房间名称已经存在，请重新操作"},
    {"empty", "", false, "房间名称不能为空"},
};

TEST_P(WithRooms, RenamesCarryTheNameIntoBillsBookingsAndConsumptionOrWriteNothing)
{
    // Each case builds its own venue, so a rename in one case never changes the names the next
    // case starts from.
    for (const RenameCase& c : kRenames) {
        SCOPED_TRACE(c.name);
        TwoRooms venue(engine());
        TestVenue& v = venue.v;
        TShareDataModule& dm = venue.dm;
        v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillRoomName) Values ('261210001', '羽毛球1号')"));
        v.exec(QStringLiteral("Insert Into Book (BookRoom) Values ('羽毛球1号')"));
        // Two consumption rows, one with CostBill 0 and one tied to bill 2, so the rename must
        // reach both kinds.
        v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostBill) Values ('羽毛球1号', 0)"));
        v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostBill) Values ('羽毛球1号', 2)"));
        const QString newName = QString::fromUtf8(c.newName);
        const SaveResult r = saveRoom(dm, 2, {newName, QStringLiteral("计时收费"), QStringLiteral("25"), QStringLiteral("新场地")});
        EXPECT_EQ(r.saved, c.saved);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // On success every reference must carry the new name, and on refusal every reference must
        // still carry the old one; the counts 1, 1 and 2 match the rows inserted above.
        const QString expected = c.saved ? newName : QStringLiteral("羽毛球1号");
        const QString q = quotedForTest(expected);
        EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Bill Where BillRoomName = ") + q), QStringLiteral("1"));
        EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Book Where BookRoom = ") + q), QStringLiteral("1"));
        EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost Where CostRoom = ") + q), QStringLiteral("2"));
        EXPECT_EQ(v.scalar(QStringLiteral("Select RoomName From Room Where RoomIndex = 2")), expected);
        // The price moves from 20 to 25 only when the rename is saved, so a refused rename writes
        // no field at all.
        EXPECT_EQ(v.scalar(QStringLiteral("Select RoomPrice From Room Where RoomIndex = 2")), c.saved ? QStringLiteral("25") : QStringLiteral("20"));
    }
}

TEST_P(WithRooms, ARenameThatFailsHalfwayChangesNothing)
{
    v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillRoomName) Values ('261210001', '羽毛球1号')"));
    int writes = 0;
    // The hook counts every write, whatever its SQL, and the third one throws, partway through the
    // room's rename and the updates of its references.
    dm.ADOConnection1.setWriteHook([&](const QString&) {
        if (++writes == 3)
            throw DbError(QStringLiteral("磁盘写入失败"));
    });
    EXPECT_FALSE(saveRoom(dm, 2, {QStringLiteral("新名"), QStringLiteral("计时收费"), QStringLiteral("20"), QString()}).saved);
    dm.ADOConnection1.setWriteHook({});
    // Neither the bill's copy of the name nor the room itself may change after the failure.
    EXPECT_EQ(v.scalar(QStringLiteral("Select BillRoomName From Bill Where BillIndex = 2")), QStringLiteral("羽毛球1号"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomName From Room Where RoomIndex = 2")), QStringLiteral("羽毛球1号"));
}

TEST_P(WithRooms, NewRoomsAreCheckedAndStartFree)
{
    // A duplicate name, a price with a letter and an empty price are each refused with their own
    // message.
    EXPECT_EQ(saveRoom(dm, 0, {QStringLiteral("羽毛球1号"), QStringLiteral("计时收费"), QStringLiteral("20"), QString()}).message,
              QStringLiteral("该房间名称已经存在，请重新操作"));
    EXPECT_EQ(saveRoom(dm, 0, {QStringLiteral("新"), QStringLiteral("计时收费"), QStringLiteral("2a"), QString()}).message,
              QStringLiteral("金额格式有误，请重新输入"));
    EXPECT_EQ(saveRoom(dm, 0, {QStringLiteral("新"), QStringLiteral("计时收费"), QString(), QString()}).message,
              QStringLiteral("金额格式有误，请重新输入"));
    // Room 3 was saved in the constructor without a state and reads back as free (空闲) with price
    // 12.5.
    EXPECT_EQ(v.row(QStringLiteral("Select RoomState, RoomPrice From Room Where RoomIndex = 3")), QStringLiteral("空闲/12.5"));
    // Empty search fields add nothing, and the quote in 羽'毛 is doubled inside the InStr call.
    EXPECT_EQ(roomSearchCondition(QStringLiteral("羽'毛"), QString(), QStringLiteral("张"), QString()),
              QStringLiteral(" And (InStr(RoomName,'羽''毛')) And (InStr(RoomUser,'张'))"));
    EXPECT_TRUE(deleteRoom(dm, 3).saved);
    // Only room 2 remains above the reserved key 1.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Room Where RoomIndex > 1")), QStringLiteral("1"));
}

TEST_P(WithRooms, ItemNamesAreUniqueAndBadPricesAreZero)
{
    Query q(v.db());
    // 矿泉水 is already in the venue's catalogue, so adding it again is refused.
    EXPECT_EQ(saveCatalogueItem(q, 0, QStringLiteral("矿泉水"), QStringLiteral("3")).message,
              QStringLiteral("该项目名称已经存在，请重新操作"));
    // "1O" ends in a letter O and is not a number, yet the item is still added, with its price
    // stored as 0.
    SaveResult r = saveCatalogueItem(q, 0, QStringLiteral("球拍租用"), QStringLiteral("1O"));
    EXPECT_EQ(r.message, QStringLiteral("项目　球拍租用　新增成功"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select CostReasonPrice From CostReason Where CostReasonName = '球拍租用'")), QStringLiteral("0"));
    const int item = v.scalar(QStringLiteral("Select CostReasonIndex From CostReason Where CostReasonName = '球拍租用'")).toInt();
    // An existing item cannot take another item's name, but it may keep its own name while its
    // price changes.
    EXPECT_EQ(saveCatalogueItem(q, item, QStringLiteral("毛巾"), QStringLiteral("5")).message,
              QStringLiteral("该项目名称已经存在，请重新操作"));
    EXPECT_EQ(saveCatalogueItem(q, item, QStringLiteral("球拍租用"), QStringLiteral("10")).message, QStringLiteral("项目修改成功"));
    EXPECT_EQ(saveCatalogueItem(q, 0, QString(), QStringLiteral("1")).message, QStringLiteral("项目名称不能为空"));
}

// Instantiates every WithRooms test once for each engine.
VELBRISK_ON_BOTH_ENGINES(WithRooms);

}  // namespace
