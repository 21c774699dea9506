// The one-second countdown over tile slots, with a clock of our own.
#include "core/config/Options.h"
#include "core/data/Query.h"
#include "core/rooms/Board.h"
#include "core/rooms/Countdown.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Every moment handed to the countdown is built on this day, the same day as room A's 08:00 to
// 10:00 window, so tick times compare directly with the stored plan.
const QDate kDay(2026, 3, 1);
QDateTime at(int h, int m, int s) { return QDateTime(kDay, QTime(h, m, s)); }

// Each test starts from room A, hourly and occupied, planned 08:00 to 10:00 and loaded into tile
// slot 0, then drives Countdown::tick with chosen times instead of the wall clock.
class CountdownTest : public test::EngineTest {
protected:
    TestVenue v{engine()};
    // Records every file the countdown asks to play, so rings are counted through played rather
    // than heard.
    RecordingSound sound;
    Options options{v.iniFile(), v.dir()};
    TileSlots tiles;

    // One occupied room charged by the hour, loaded as the board loads it.
    void SetUp() override
    {
        EngineTest::SetUp();
        // Stops before inserting rows when the base fixture skipped this engine or failed to open
        // its database.
        if (IsSkipped() || HasFailure())
            return;
        addRoom(QStringLiteral("A"), QStringLiteral("计时收费"), QStringLiteral("占用"), at(8, 0, 0), at(10, 0, 0));
        load();
    }
    // Every room gets price 20; both times go into # delimiters in yyyy-MM-dd HH:mm:ss form.
    void addRoom(const QString& name, const QString& type, const QString& state, const QDateTime& b, const QDateTime& e)
    {
        v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomBeginTime, RoomEndTime) "
                              "Values ('%1', '%2', 20, '%3', #%4#, #%5#)")
                   .arg(name, type, state, b.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        e.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }
    // Loads page 0 of 18, all rooms, ordered by number, so slots follow insert order: A at 0, then
    // B and C at 1 and 2 in the per-use test.
    void load()
    {
        Query q(v.db());
        BoardPage page;
        refreshBoard(q, tiles, QStringLiteral("所有房间"), QStringLiteral("按编号排"), 0, 18, &page);
    }
    // Reads the stored state rather than the tile, so a test can see what the countdown wrote.
    QString stateOf(const QString& name)
    {
        return v.scalar(QStringLiteral("Select RoomState From Room Where RoomName = '%1'").arg(name));
    }
};

TEST_P(CountdownTest, CountsDownThenTurnsOvertimeAndRingsOnce)
{
    Countdown c(v.db(), options, &sound);
    // At 09:58:30, 90 s remain, shown as 00:01:30; elapsed is 7110 of 7200 s, or 98.75 %, and the
    // expected 98 shows the fraction is dropped, not rounded.
    c.tick(tiles, at(9, 58, 30));
    EXPECT_EQ(tiles[0].caption, QStringLiteral("剩余："));
    EXPECT_EQ(tiles[0].timeText, QStringLiteral("00:01:30"));
    EXPECT_EQ(tiles[0].progress, 98);
    EXPECT_EQ(c.writes(), 0) << "no write while nothing changes";

    // Five seconds past the planned end, the clock shows the overrun with a plus sign, the room is
    // stored as overtime, and the default ring file in the venue folder plays once.
    c.tick(tiles, at(10, 0, 5));
    EXPECT_EQ(tiles[0].timeText, QStringLiteral("+ 00:00:05"));
    EXPECT_EQ(stateOf(QStringLiteral("A")), QStringLiteral("超时"));
    EXPECT_EQ(sound.played, QStringList{v.dir() + QStringLiteral("ShortRing.wav")});
    EXPECT_EQ(tiles[0].picture, QStringLiteral("Res/Ring64.jpg"));
    EXPECT_EQ(tiles[0].progress, 100);
    c.tick(tiles, at(10, 0, 6));
    EXPECT_EQ(tiles[0].picture, QStringLiteral("Res/Ring64.jpg")) << "the alarm shows for two ticks";
    c.tick(tiles, at(10, 0, 7));
    EXPECT_EQ(tiles[0].picture, QStringLiteral("Res/Red64.jpg"));
    // 52 more ticks inside the same minute must neither ring again nor write the overtime state a
    // second time.
    for (int s = 8; s < 60; ++s)
        c.tick(tiles, at(10, 0, s));
    EXPECT_EQ(sound.played.size(), 1);
    EXPECT_EQ(c.writes(), 1) << "the overtime write happens once";
    c.tick(tiles, at(11, 0, 0));
    c.tick(tiles, at(11, 0, 1));
    EXPECT_EQ(sound.played.size(), 1) << "one ring in 一次响铃 mode";
}

TEST_P(CountdownTest, RingsAgainEveryFullHourInRepeatMode)
{
    ASSERT_TRUE(options.write(opt::RingMode, QStringLiteral("多次响铃")));
    ASSERT_TRUE(options.write(opt::RingFile, QStringLiteral("/sounds/bell.wav")));
    Countdown c(v.db(), options, &sound);
    c.tick(tiles, at(10, 20, 0));
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_EQ(sound.played[0], QStringLiteral("/sounds/bell.wav")) << "the ring file is read when it rings";
    // Reaching 11:00:00 only arms the alarm; the ring comes at the following tick, 11:00:01.
    c.tick(tiles, at(10, 59, 59));
    c.tick(tiles, at(11, 0, 0));
    EXPECT_EQ(sound.played.size(), 1);
    c.tick(tiles, at(11, 0, 1));
    EXPECT_EQ(sound.played.size(), 2);
    // A tick that skips the full-hour second still arms the alarm.
    c.tick(tiles, at(11, 59, 59));
    // Crossing noon between 11:59:59 and 12:00:01 arms the alarm, and 12:00:02 rings, making the
    // third ring.
    c.tick(tiles, at(12, 0, 1));
    c.tick(tiles, at(12, 0, 2));
    EXPECT_EQ(sound.played.size(), 3);
}

TEST_P(CountdownTest, ProgressOfPlannedTime)
{
    Countdown c(v.db(), options, &sound);
    tiles[0].begin = at(8, 0, 0);
    tiles[0].end = at(10, 0, 0);
    // Progress is elapsed over planned time: 09:30 in 08:00 to 10:00 gives 5400 of 7200 s, 75.
    c.tick(tiles, at(9, 30, 0));
    EXPECT_EQ(tiles[0].progress, 75);
    tiles[0].begin = at(12, 0, 0);
    tiles[0].end = at(14, 0, 0);
    c.tick(tiles, at(9, 0, 0));
    EXPECT_EQ(tiles[0].progress, 0) << "a task that has not begun shows an empty bar";
    tiles[0].begin = tiles[0].end = at(12, 0, 0);
    c.tick(tiles, at(9, 0, 0));
    EXPECT_EQ(tiles[0].progress, 0) << "a task of no length does not divide by zero";
}

TEST_P(CountdownTest, PerUseAndFreeRoomsAreLeftAlone)
{
    addRoom(QStringLiteral("B"), QStringLiteral("计次收费"), QStringLiteral("占用"), at(8, 0, 0), at(9, 0, 0));
    addRoom(QStringLiteral("C"), QStringLiteral("计时收费"), QStringLiteral("预订"), at(8, 0, 0), at(9, 0, 0));
    load();
    Countdown c(v.db(), options, &sound);
    // Both windows ended at 09:00, yet neither room is touched: B is charged per use, so its tile
    // shows its state and an empty bar, and C was stored as booked.
    c.tick(tiles, at(10, 0, 0));
    EXPECT_EQ(tiles[1].timeText, QStringLiteral("占用"));
    EXPECT_EQ(tiles[1].progress, 0);
    EXPECT_EQ(tiles[2].caption, QStringLiteral("状态："));
    EXPECT_EQ(tiles[2].timeText, QStringLiteral("空闲"));
    EXPECT_EQ(tiles[2].picture, QStringLiteral("Res/Blue64.jpg"));
    EXPECT_EQ(stateOf(QStringLiteral("B")), QStringLiteral("占用"));
    EXPECT_EQ(stateOf(QStringLiteral("C")), QStringLiteral("预订"));
}

TEST_P(CountdownTest, NeverOverwritesARoomSettledMeanwhile)
{
    // The room was settled in its window while the board still shows it occupied.
    v.exec(QStringLiteral("Update Room Set RoomState = '空闲' Where RoomName = 'A'"));
    Countdown c(v.db(), options, &sound);
    // The tile still says occupied, but the stored state is checked before the overtime write, so
    // the settled room keeps its free state.
    c.tick(tiles, at(10, 0, 5));
    EXPECT_EQ(stateOf(QStringLiteral("A")), QStringLiteral("空闲"));
}

TEST_P(CountdownTest, AlreadyOvertimeAtStartRingsAtTheFirstTick)
{
    v.exec(QStringLiteral("Update Room Set RoomState = '超时' Where RoomName = 'A'"));
    load();
    Countdown c(v.db(), options, &sound);
    // The alarm rings on the first tick, but nothing is written, since the stored state is already
    // overtime.
    c.tick(tiles, at(10, 30, 0));
    EXPECT_EQ(sound.played.size(), 1);
    EXPECT_EQ(c.writes(), 0);
}

// TEST_P cases run only once the parameterized suite is instantiated; this line does it for the
// fixture.
VELBRISK_ON_BOTH_ENGINES(CountdownTest);

}  // namespace
