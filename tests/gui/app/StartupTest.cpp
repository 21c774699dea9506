// Start-up as a person meets it: the window, the data file found or not,
// a file that is not ours, the network address window.
#include "core/admin/Maintenance.h"
#include "core/app/Startup.h"
#include "core/config/Options.h"
#include "core/data/ServerEngine.h"
#include "core/data/ShareDM.h"
#include "gui/admin/LoginForm.h"
#include "gui/app/Application.h"
#include "gui/app/MainForm.h"
#include "gui/app/NetworkForm.h"
#include "gui/rooms/RoomForm.h"
#include "gui/rooms/RoomSearchForm.h"
#include "gui/rooms/RoomTile.h"
#include "gui/widgets/QtPlatform.h"
#include "tests/support/Gui.h"
#include "tests/support/OwnServer.h"
#include "tests/support/TestData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QFile>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Bundles the scripted prompter, the recording sound and the recording opener that each
// Application receives as its Platform. The tests read messages, titles, answers and opened files
// back from it.
struct Desk {
    ScriptedPrompter prompt;
    RecordingSound sound;
    RecordingOpener opener;
    // Platform holds pointers into this Desk, so the Desk must outlive every Application built
    // from it. Each test declares its Desk before its Application for this reason.
    Platform platform() { return Platform{&prompt, &sound, &opener}; }
};

// Puts both the application folder and the program folder at the venue's directory, with network
// mode chosen by the caller.
StartOptions at(const TestVenue& v, bool network = false)
{
    StartOptions o;
    o.appDir = v.dir();
    o.programDir = v.dir();
    o.networkMode = network;
    return o;
}

TEST(StartUp, OpensTheDataFileAndShowsAnEmptyBoard)
{
    TestVenue v(false);
    Desk desk;
    Application app(at(v), desk.platform());
    EXPECT_EQ(app.formMain().windowTitle(), QStringLiteral("澄岳体育场馆管理软件 2.0"));
    // The settings file sits directly in the venue directory, with v.dir() used as a prefix and no
    // separator added.
    EXPECT_EQ(app.globals().IniFileName, v.dir() + QStringLiteral("Velbrisk.ini"));
    // With the default login mode, startUp succeeds without a single message and the current user
    // becomes 经营主管.
    ASSERT_TRUE(app.formMain().startUp());
    EXPECT_TRUE(desk.prompt.messages.isEmpty()) << desk.prompt.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(app.dataModule().connected());
    EXPECT_TRUE(app.formMain().boardReady());
    EXPECT_EQ(app.globals().CurrentUserName, QStringLiteral("经营主管"));
    // On an empty venue, all five count labels end in "：0".
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(app.formMain().countLabel(i)->text().endsWith(QStringLiteral("：0")));
    EXPECT_FALSE(app.formMain().reportButton()->isHidden());
}

TEST(StartUp, RunsOnceWhetherTheFirstShowOrACallerStartsIt)
{
    TestVenue v(false);
    Desk desk;
    {
        Application app(at(v), desk.platform());
        // A first show, followed by event processing, starts the board by itself. The block
        // destroys this Application before the second one is built on the same venue.
        app.formMain().show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(app.formMain().boardReady()) << "the first show starts the board";
    }
    Application app(at(v), desk.platform());
    TFormMain& board = app.formMain();
    // Here startUp is called directly, and the tiles are then arranged for a 1028 by 745 window.
    // Showing the window afterwards must leave tile 4 where it was, which would fail if show ran
    // the start and the arrangement again.
    ASSERT_TRUE(board.startUp());
    board.resize(1028, 745);
    board.ArrangeTiles(true);
    const QPoint large = board.tile(4)->pos();
    board.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(board.tile(4)->pos(), large) << "showing does not start it again";
    board.hide();
}

TEST(StartUp, AMissingDataFileIsNamedWithOurTelephone)
{
    TestVenue v(false);
    QFile::remove(v.dataFile());
    Desk desk;
    Application app(at(v), desk.platform());
    // A missing data file makes startUp fail with exactly one message. That message starts with
    // the not-found text and carries the contact number checked next.
    EXPECT_FALSE(app.formMain().startUp());
    ASSERT_EQ(desk.prompt.messages.size(), 1);
    EXPECT_TRUE(desk.prompt.messages[0].startsWith(QStringLiteral("数据库文件找不到，请联系澄岳软件有限公司")));
    EXPECT_TRUE(desk.prompt.messages[0].contains(QStringLiteral("0571-8896-2026")));
    EXPECT_FALSE(app.formMain().boardReady());
    // The start creates no replacement data file.
    EXPECT_FALSE(QFile::exists(v.dataFile())) << "nothing is created";
}

TEST(StartUp, AFileThatIsNotOursStopsBeforeLogin)
{
    TestVenue v(false);
    QFile::remove(v.dataFile());
    // 20 bytes repeated 100 times give a 2000-byte file that exists but is not a data file.
    const QByteArray junk = QByteArray("PK\x03\x04 not a data file").repeated(100);
    test::writeFile(v.dataFile(), junk);
    Desk desk;
    Application app(at(v), desk.platform());
    EXPECT_FALSE(app.formMain().startUp());
    ASSERT_EQ(desk.prompt.messages.size(), 1);
    EXPECT_TRUE(desk.prompt.messages[0].contains(QStringLiteral("数据库打开失败")));
    // The start stops before login, so no current user is set.
    EXPECT_TRUE(app.globals().CurrentUserName.isEmpty()) << "no login runs";
    EXPECT_FALSE(app.formMain().boardReady());
    QFile f(v.dataFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is compared byte for byte, so a failed open must leave it exactly as written.
    EXPECT_EQ(f.readAll(), junk) << "never overwritten";
}

TEST(StartUp, NetworkModeUsesTheRememberedAddressOrAsks)
{
    TestVenue v(false);
    TestVenue shared(false);
    Desk desk;
    {
        Application app(at(v, true), desk.platform());
        // The Address key is written before startUp, and in network mode the connection uses the
        // data file it names.
        Options(app.globals().IniFileName, v.dir()).write(opt::Address, shared.dataFile());
        ASSERT_TRUE(app.formMain().startUp());
        // The connection's path is the shared venue's file, not the local one.
        EXPECT_EQ(app.dataModule().ADOConnection1.path(), shared.dataFile());
    }
    // The address window refuses a path where no file is, and writes nothing.
    Application app(at(v, true), desk.platform());
    TFormNetwork& net = app.form<TFormNetwork>();
    // Address is cleared so that the read-back below shows whether the refused 确定 wrote anything.
    Options(app.globals().IniFileName, v.dir()).write(opt::Address, QString());
    net.addressEdit()->setText(v.dir() + QStringLiteral("nowhere.mdb"));
    test::click(&net, QStringLiteral("确定"));
    EXPECT_EQ(desk.prompt.messages.last(), QStringLiteral("该服务器地址无效"));
    EXPECT_EQ(Options(app.globals().IniFileName, v.dir()).read(opt::Address), QString());
    // The prompter hands this name to the next file chooser. 选择 opens that chooser and copies the
    // result into the address box.
    desk.prompt.setNextFileName(shared.dataFile());
    test::click(&net, QStringLiteral("选择"));
    EXPECT_EQ(net.addressEdit()->text(), shared.dataFile());
    test::click(&net, QStringLiteral("确定"));
    // A path to an existing file is accepted, written to the settings, and connected at once.
    EXPECT_EQ(desk.prompt.messages.last(), QStringLiteral("服务器地址设置成功"));
    EXPECT_EQ(Options(app.globals().IniFileName, v.dir()).read(opt::Address), shared.dataFile());
    EXPECT_TRUE(app.dataModule().connected());
}

TEST(StartUp, HomeOptionPointsAtAWritableVenueFolder)
{
    // --home sets only the app folder. The program folder stays the directory passed in, and
    // network mode stays off without --network.
    const StartOptions o = parseStartOptions({QStringLiteral("velbrisk"), QStringLiteral("--home"), QStringLiteral("/srv/venue")},
                                             QStringLiteral("/usr/lib/velbrisk"));
    EXPECT_EQ(o.appDir, QStringLiteral("/srv/venue"));
    EXPECT_EQ(o.programDir, QStringLiteral("/usr/lib/velbrisk"));
    EXPECT_FALSE(o.networkMode);
    EXPECT_TRUE(parseStartOptions({QStringLiteral("velbrisk"), QStringLiteral("--network")}, QStringLiteral("/p")).networkMode);
    // Without --home, the app folder defaults to the program directory.
    EXPECT_EQ(parseStartOptions({QStringLiteral("velbrisk")}, QStringLiteral("/p")).appDir, QStringLiteral("/p"));
}

// Installed as <prefix>/bin/velbrisk with <prefix>/share/velbrisk: the venue
// is the user's data folder, made from the empty data file at the first
// start and never replaced afterwards.
TEST(StartUp, AnInstalledProgramKeepsItsVenueInTheUsersDataFolder)
{
    QTemporaryDir prefix, data;
    // Builds a fake installed layout: <prefix>/bin and <prefix>/share/velbrisk with its Frf and
    // template folders.
    const QString share = prefix.filePath(QStringLiteral("share/velbrisk"));
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/Frf")));
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/template")));
    {
        // A fresh venue's data file is copied in as the template. The block closes that venue once
        // the copy is made.
        TestVenue empty(false);
        ASSERT_TRUE(QFile::copy(empty.dataFile(), share + QStringLiteral("/template/Velbrisk.mdb")));
    }
    // XDG_DATA_HOME is pointed at a temporary folder. The scope guard puts the old value back even
    // when an ASSERT returns early.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });

    // With the program in <prefix>/bin, the share folder beside it becomes the program folder, the
    // venue goes under $XDG_DATA_HOME/velbrisk, and the template file is named.
    const StartOptions o = parseStartOptions({QStringLiteral("velbrisk")}, prefix.filePath(QStringLiteral("bin")));
    EXPECT_EQ(o.programDir, share);
    EXPECT_EQ(o.appDir, data.filePath(QStringLiteral("velbrisk")));
    EXPECT_EQ(o.templateFile, share + QStringLiteral("/template/Velbrisk.mdb"));
    // --home still wins; the empty data file comes along.
    const StartOptions home = parseStartOptions({QStringLiteral("velbrisk"), QStringLiteral("--home"), data.filePath(QStringLiteral("other"))},
                                                prefix.filePath(QStringLiteral("bin")));
    EXPECT_EQ(home.appDir, data.filePath(QStringLiteral("other")));
    EXPECT_EQ(home.templateFile, o.templateFile);
    // A program in a folder of its own copies nothing.
    EXPECT_TRUE(parseStartOptions({QStringLiteral("velbrisk")}, share).templateFile.isEmpty());

    const QString venueFile = o.appDir + QStringLiteral("/Velbrisk.mdb");
    {
        Desk desk;
        Application app(o, desk.platform());
        // The first start copies the template into the venue folder. The resulting file must be
        // writable, and no .part file may be left behind.
        ASSERT_TRUE(app.start()) << desk.prompt.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(app.formMain().boardReady());
        EXPECT_TRUE(QFileInfo(venueFile).isWritable());
        EXPECT_FALSE(QFile::exists(venueFile + QStringLiteral(".part")));
        // This marker row is written in the first run only.
        app.dataModule().ADOQueryTemp.setSql(QStringLiteral("Insert Into Parameter (ParameterValue, ParameterType) Values ('留下', 1)"));
        app.dataModule().ADOQueryTemp.execSql();
    }
    {
        Desk desk;
        Application app(o, desk.platform());
        ASSERT_TRUE(app.start());
        // A second start with the same options must find the marker exactly once, which fails if
        // the start copied the template over the venue file again.
        Query& q = app.dataModule().ADOQueryTemp;
        q.setSql(QStringLiteral("Select Count(*) As N From Parameter Where ParameterValue = '留下'"));
        q.open();
        EXPECT_EQ(q.integer(QStringLiteral("N")), 1) << "the venue's file was replaced";
        q.close();
    }
}

TEST(StartUp, AVenueFolderThatCannotBeMadeIsNamed)
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath(QStringLiteral("file")), "x");
    // The folder's parent is a plain file, so the folder cannot be made. The result is not saved
    // and its message starts with 无法建立数据文件夹.
    const SaveResult r = prepareVenueFolder(dir.filePath(QStringLiteral("file/velbrisk")), dir.filePath(QStringLiteral("none.mdb")));
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("无法建立数据文件夹"))) << r.message.toStdString();
    // This time the folder can be made but the template none.mdb does not exist. The copy fails
    // with a message containing 无法在, and no Velbrisk.mdb is left.
    const SaveResult copy = prepareVenueFolder(dir.filePath(QStringLiteral("venue")), dir.filePath(QStringLiteral("none.mdb")));
    EXPECT_FALSE(copy.saved);
    EXPECT_TRUE(copy.message.contains(QStringLiteral("无法在"))) << copy.message.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("venue/Velbrisk.mdb"))));
}

TEST(StartUp, GlobalsHoldTheCurrentMonthAndYear)
{
    // makeGlobals adds a trailing slash to the app folder and derives the month and year bounds
    // from the given date. In a leap year, February ends on the 29th.
    const Globals g = makeGlobals(QStringLiteral("/v"), QString(), QDate(2024, 2, 10));
    EXPECT_EQ(g.AppDir, QStringLiteral("/v/"));
    EXPECT_EQ(g.MonthBegin, QDate(2024, 2, 1));
    EXPECT_EQ(g.MonthEnd, QDate(2024, 2, 29));
    EXPECT_EQ(g.YearBegin, QDate(2024, 1, 1));
    EXPECT_EQ(g.YearEnd, QDate(2024, 12, 31));
}

}  // namespace

namespace {

TEST(StartUp, InManualLoginModeTheMainWindowWaitsForTheLogin)
{
    TestVenue v(false);
    Desk desk;
    Application app(at(v), desk.platform());
    // The login mode is written to the settings before start, which reads it.
    ASSERT_TRUE(app.context().options().write(opt::LoginMode, QStringLiteral("手动登录")));
    bool mainShownDuringLogin = true;
    QString masked;
    // The hook runs while the login window is modal. It records whether the main window is already
    // visible and types three characters to check the mask.
    test::onNextDialog<TFormLogin>([&](TFormLogin* login) {
        mainShownDuringLogin = app.formMain().isVisible();
        login->passwordEdit()->setFocus();
        QTest::keyClicks(login->passwordEdit(), QStringLiteral("a1b"));
        masked = login->passwordEdit()->displayText();
        login->passwordEdit()->clear();  // the manager's password is empty
        test::click(login, QStringLiteral("登录"));
    });
    ASSERT_TRUE(app.start());
    EXPECT_FALSE(mainShownDuringLogin) << "nothing half-built behind the login window";
    // Each of the three typed characters is shown as #.
    EXPECT_EQ(masked, QStringLiteral("###")) << "the password box masks with '#'";
    EXPECT_TRUE(app.formMain().isVisible());
    EXPECT_TRUE(app.formMain().boardReady());
    app.formMain().hide();

    // Cancelling the login ends the start: the main window never shows.
    Application again(at(v), desk.platform());
    test::onNextDialog<TFormLogin>([](TFormLogin* login) { test::click(login, QStringLiteral("取消")); });
    EXPECT_FALSE(again.start());
    EXPECT_FALSE(again.formMain().isVisible());
}

TEST(StartUp, AHighlightedTileLetsGoWhenThePointerLeavesIt)
{
    TestVenue v(false);
    // The venue database is opened so that the rooms can be inserted before the Application
    // starts.
    v.db().open(v.dataFile());
    v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomState) Values ('甲', '计时收费', '空闲')"));
    v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomState) Values ('乙', '计时收费', '空闲')"));
    Desk desk;
    Application app(at(v), desk.platform());
    ASSERT_TRUE(app.start());
    RoomTile* tile = app.formMain().tile(0);
    // The tile palette's Window colour before any pointer event serves as the plain colour.
    const QColor plain = tile->palette().color(QPalette::Window);
    QEvent enter(QEvent::Enter);
    // A synthetic Enter changes the tile's colour. The matching Leave must restore the exact plain
    // colour even though no other tile receives an Enter.
    QCoreApplication::sendEvent(tile, &enter);
    EXPECT_NE(tile->palette().color(QPalette::Window), plain);
    QEvent leave(QEvent::Leave);  // out through the gap, into no other tile
    QCoreApplication::sendEvent(tile, &leave);
    EXPECT_EQ(tile->palette().color(QPalette::Window), plain);
    app.formMain().hide();
}

TEST(StartUp, ATileOpensItsRoomOncePerClickAndItsBarNever)
{
    TestVenue v(false);
    v.db().open(v.dataFile());
    v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomState) Values "
                          "('羽毛球馆东侧一号场地（靠窗）', '计时收费', '空闲')"));
    Desk desk;
    Application app(at(v), desk.platform());
    ASSERT_TRUE(app.start());
    RoomTile* tile = app.formMain().tile(0);
    // Clicking the tile body, its name label or its time label each opens exactly one room window.
    for (QWidget* part : {static_cast<QWidget*>(tile), static_cast<QWidget*>(tile->nameLabel()),
                          static_cast<QWidget*>(tile->timeLabel())})
        EXPECT_EQ(test::clickOpens<TFormRoom>(part), 1) << part->metaObject()->className();
    // A click on the progress bar opens no window.
    EXPECT_EQ(test::clickOpens(tile->progressBar()), 0) << "a click on the bar does nothing";
    // The tooltip carries the full name, which may not fit the tile, together with the room's
    // state.
    EXPECT_TRUE(tile->toolTip().contains(QStringLiteral("羽毛球馆东侧一号场地（靠窗）"))) << "the whole name";
    EXPECT_TRUE(tile->toolTip().contains(QStringLiteral("空闲")));
    app.formMain().hide();
}

TEST(StartUp, AHelpPageThatCannotOpenIsNamed)
{
    TestVenue v(false);
    Desk desk;
    // The recording opener reports failure for every open it is asked to do.
    desk.opener.succeed = false;
    Application app(at(v), desk.platform());
    ASSERT_TRUE(app.start());
    test::click(&app.formMain(), QStringLiteral("访问主页"));
    // Exactly one open is attempted. A message then asks for Help.html to be opened by hand.
    ASSERT_EQ(desk.opener.opened.size(), 1);
    ASSERT_FALSE(desk.prompt.messages.isEmpty());
    EXPECT_TRUE(desk.prompt.messages.last().startsWith(QStringLiteral("无法自动打开下面的文件，请手动打开：")));
    EXPECT_TRUE(desk.prompt.messages.last().endsWith(QStringLiteral("Help.html")));
    app.formMain().hide();
}

TEST(StartUp, QtsOwnDialogsSpeakChinese)
{
    // Once the translations are installed, Qt's standard Save and Cancel buttons read 保存 and 取消.
    ASSERT_TRUE(installChineseTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("x"), QStringLiteral("x"), QMessageBox::Save | QMessageBox::Cancel);
    EXPECT_TRUE(box.button(QMessageBox::Save)->text().contains(QStringLiteral("保存"))) << box.button(QMessageBox::Save)->text().toStdString();
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("取消")));
}

}  // namespace

namespace {

TEST(StartUp, TheRoomSearchGivesItsConditionThroughItsButtons)
{
    TestVenue v(false);
    Desk desk;
    Application app(at(v), desk.platform());
    TFormRoomSearch& search = app.form<TFormRoomSearch>();
    test::onNextDialog<TFormRoomSearch>([](TFormRoomSearch* s) {
        // Boxes 0 and 2 are filled. Each non-empty box adds " And (InStr(column,'text'))" with
        // single quotes doubled, and box 1 adds nothing because it is empty.
        s->edit(0)->setText(QStringLiteral("羽"));
        s->edit(2)->setText(QStringLiteral("O'Brien"));
        test::click(s, QStringLiteral("确定"));
    });
    EXPECT_EQ(search.exec(), QDialog::Accepted);
    EXPECT_EQ(search.Condition, QStringLiteral(" And (InStr(RoomName,'羽')) And (InStr(RoomUser,'O''Brien'))"));
    // A second showing must start with cleared boxes, and 取消 makes exec return Rejected.
    test::onNextDialog<TFormRoomSearch>([](TFormRoomSearch* s) {
        EXPECT_TRUE(s->edit(0)->text().isEmpty()) << "each showing starts empty";
        test::click(s, QStringLiteral("取消"));
    });
    EXPECT_EQ(search.exec(), QDialog::Rejected);
}

// ---- on a database server

class ServerStartUp : public ::testing::Test {
protected:
    void SetUp() override { VELBRISK_NEED_ENGINE(EngineKind::Server); }
    TestVenue v{EngineKind::Server};
    Desk desk;

    // Writes the server engine choice and the address's conninfo into the venue's settings, so the
    // next Application start connects there.
    void pointAt(const ServerAddress& a)
    {
        const Options o(v.iniFile(), v.dir());
        o.write(opt::Engine, QStringLiteral("数据库服务器"));
        o.write(opt::Server, a.conninfo());
    }
};

TEST_F(ServerStartUp, TheVenueOnTheServerNamedInTheSettingsOpens)
{
    v.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomState) Values ('服务器上的一号场', '计时收费', '空闲')"));
    // The settings point at the venue's own server database, where the room was just inserted.
    v.pointSettingsHere();
    Application app(at(v), desk.platform());
    ASSERT_TRUE(app.formMain().startUp()) << desk.prompt.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(desk.prompt.messages.isEmpty()) << desk.prompt.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(app.dataModule().ADOConnection1.engine(), EngineKind::Server);
    EXPECT_EQ(app.formMain().tile(0)->nameLabel()->text(), QStringLiteral("服务器上的一号场"));
    // A server venue makes no data file in the venue folder.
    EXPECT_FALSE(QFile::exists(v.dataFile())) << "no data file is made beside the program";
}

TEST_F(ServerStartUp, AServerThatDoesNotAnswerIsNamedAndTheAddressWindowMendsIt)
{
    ServerAddress wrong = v.server();
    // The port one above the live server.
    wrong.port = v.server().port + 1;  // nothing listens there
    pointAt(wrong);
    Application app(at(v), desk.platform());
    // The failed connection brings up the address window. The hook checks that the window is
    // filled from the settings, corrects the port and confirms, after which startUp succeeds.
    test::onNextDialog<TFormNetwork>([&](TFormNetwork* net) {
        EXPECT_TRUE(net->serverChoice()->isChecked()) << "the window shows what the settings hold";
        EXPECT_EQ(net->portEdit()->value(), wrong.port);
        net->portEdit()->setValue(v.server().port);
        test::click(net, QStringLiteral("确定"));
    });
    ASSERT_TRUE(app.formMain().startUp());
    ASSERT_GE(desk.prompt.messages.size(), 2);
    EXPECT_EQ(desk.prompt.messages.first(),
              QStringLiteral("无法连接到数据库服务器 %1，请检查服务器是否已经启动、地址和端口是否正确、网络是否通畅").arg(wrong.describe()));
    EXPECT_EQ(desk.prompt.messages.last(), QStringLiteral("服务器地址设置成功"));
    EXPECT_TRUE(app.dataModule().connected());
    // The settings now parse back to the live server's address.
    EXPECT_EQ(ServerAddress::parse(Options(v.iniFile(), v.dir()).read(opt::Server)), v.server());
}

TEST_F(ServerStartUp, AnEmptyDatabaseIsOfferedANewVenueAndAForeignOneIsRefused)
{
    // Declined: nothing is made, and the address window offers another.
    const ServerAddress empty = v.emptyDatabase(QStringLiteral("_empty"));
    pointAt(empty);
    {
        Application app(at(v), desk.platform());
        // The next yes/no answer is no, declining to build the tables. The empty hook simply lets
        // the address window close, and the database is left with no tables.
        desk.prompt.setNextAnswer(false);
        test::onNextDialog<TFormNetwork>([](TFormNetwork*) {});
        EXPECT_FALSE(app.formMain().startUp());
        Connection c;
        c.openServer(empty, QString(), false);
        EXPECT_TRUE(c.serverSession()->tableNames().isEmpty());
    }
    // Accepted: a new venue, ready to work.
    desk.prompt.setNextAnswer(true);
    {
        Application app(at(v), desk.platform());
        ASSERT_TRUE(app.formMain().startUp()) << desk.prompt.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(desk.prompt.titles.last(), QStringLiteral("操作确认"));
        EXPECT_TRUE(desk.prompt.messages.last().contains(QStringLiteral("要在其中建立本软件的数据表")));
        Query q(app.dataModule().ADOConnection1);
        q.setSql(QStringLiteral("Select AccountName From Account Where AccountIndex = 2"));
        q.open();
        EXPECT_EQ(q.str(QStringLiteral("AccountName")), QStringLiteral("银行存款"));
    }
    // A database holding other tables is refused, and left as it was.
    const ServerAddress foreign = v.emptyDatabase(QStringLiteral("_foreign"));
    {
        Connection c;
        c.openServer(foreign, QString(), false);
        // A table made directly on the engine turns this database into a foreign one.
        c.execEngine(QStringLiteral("CREATE TABLE customers (id integer)"));
    }
    pointAt(foreign);
    // The messages are cleared so that first() is the refusal.
    desk.prompt.messages.clear();
    Application app(at(v), desk.platform());
    test::onNextDialog<TFormNetwork>([](TFormNetwork*) {});
    EXPECT_FALSE(app.formMain().startUp());
    ASSERT_FALSE(desk.prompt.messages.isEmpty());
    EXPECT_EQ(desk.prompt.messages.first(),
              QStringLiteral("数据库服务器 %1 上的数据库不是本软件的数据库（其中有其他的数据表），请另选一个空的数据库").arg(foreign.describe()));
    Connection c;
    c.openServer(foreign, QString(), false);
    // The refused database still holds only its own table.
    EXPECT_EQ(c.serverSession()->tableNames(), QStringList{QStringLiteral("customers")});
}

TEST_F(ServerStartUp, TheAddressWindowTestsMovesAndChooses)
{
    // A file venue holding one room is closed so that it can be imported from.
    TestVenue file(EngineKind::File);
    file.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomState) Values ('文件里的场地', '计次收费', '空闲')"));
    file.db().close();
    Application app(at(v, true), desk.platform());
    TFormNetwork& net = app.form<TFormNetwork>();
    net.show();
    // A real mouse click selects the server choice before the fields below are filled.
    QTest::mouseClick(net.serverChoice(), Qt::LeftButton);
    const ServerAddress empty = v.emptyDatabase(QStringLiteral("_moved"));
    net.hostEdit()->setText(empty.host);
    net.portEdit()->setValue(empty.port);
    net.databaseEdit()->setText(empty.database);
    net.userEdit()->setText(empty.user);
    // Index 0 is saved as sslmode prefer, as the read-back at the end shows.
    net.sslChoice()->setCurrentIndex(0);  // "可用时加密（prefer）"

    // Testing the connection to the empty database reports success and says it is empty.
    test::click(&net, QStringLiteral("测试连接"));
    EXPECT_TRUE(desk.prompt.messages.last().startsWith(QStringLiteral("连接成功：数据库服务器"))) << desk.prompt.messages.last().toStdString();
    EXPECT_TRUE(desk.prompt.messages.last().contains(QStringLiteral("是空的")));

    desk.prompt.setNextFileName(file.dataFile());
    // The first import fills the empty database. A second import is refused because the database
    // now holds business records.
    test::click(&net, QStringLiteral("导入数据文件"));
    EXPECT_TRUE(desk.prompt.messages.last().startsWith(QStringLiteral("数据文件已导入数据库服务器"))) << desk.prompt.messages.last().toStdString();
    desk.prompt.setNextFileName(file.dataFile());
    test::click(&net, QStringLiteral("导入数据文件"));
    EXPECT_TRUE(desk.prompt.messages.last().contains(QStringLiteral("已经有营业记录，没有导入"))) << "only into an empty database";

    test::click(&net, QStringLiteral("测试连接"));
    EXPECT_TRUE(desk.prompt.messages.last().contains(QStringLiteral("是本软件的数据库")));

    // The export writes a copy of the server data that checkDataFile accepts.
    const QString copy = v.dir() + QStringLiteral("导出.mdb");
    desk.prompt.setNextFileName(copy);
    test::click(&net, QStringLiteral("导出到数据文件"));
    EXPECT_TRUE(desk.prompt.messages.last().startsWith(QStringLiteral("数据库服务器的数据已导出到数据文件"))) << desk.prompt.messages.last().toStdString();
    EXPECT_TRUE(checkDataFile(copy).saved);

    // 确定 saves the engine and the address, closes the window and reconnects. The saved address
    // equals the one typed, including sslmode prefer, and never holds a password.
    test::click(&net, QStringLiteral("确定"));
    EXPECT_EQ(desk.prompt.messages.last(), QStringLiteral("服务器地址设置成功"));
    EXPECT_FALSE(net.isVisible());
    const Options o(v.iniFile(), v.dir());
    EXPECT_EQ(o.read(opt::Engine), QStringLiteral("数据库服务器"));
    ServerAddress chosen = empty;
    chosen.sslmode = QStringLiteral("prefer");
    EXPECT_EQ(ServerAddress::parse(o.read(opt::Server)), chosen);
    EXPECT_FALSE(o.read(opt::Server).contains(QStringLiteral("password"))) << "never a password in the settings";
    Query q(app.dataModule().ADOConnection1);
    // RoomIndex above 1 skips the first room, so the query finds the room imported from the file.
    q.setSql(QStringLiteral("Select RoomName From Room Where RoomIndex > 1"));
    q.open();
    EXPECT_EQ(q.str(QStringLiteral("RoomName")), QStringLiteral("文件里的场地"));
}

TEST(ServerAddresses, ReadBackAsWrittenWithoutAPassword)
{
    ServerAddress a;
    a.host = QStringLiteral("192.168.1.10");
    a.port = 5433;
    a.database = QStringLiteral("场馆 数据");
    a.user = QStringLiteral("o'brien\\x");
    a.sslmode = QStringLiteral("require");
    // Passing a password to conninfo adds a password= entry. parse drops that entry, so the result
    // equals `a`, which has no password.
    const QString text = a.conninfo(QStringLiteral("秘密 pw"));
    EXPECT_TRUE(text.contains(QStringLiteral("password=")));
    EXPECT_EQ(ServerAddress::parse(text), a) << "the password is dropped when read";
    EXPECT_EQ(ServerAddress::parse(a.conninfo()).conninfo(), a.conninfo());
    // describe joins the host and port with a colon and then adds "/" and the database name.
    EXPECT_EQ(a.describe(), QStringLiteral("192.168.1.10:5433/场馆 数据"));

    // A remembered password goes into the user's password file, alone there.
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/pgpass");
    // PGPASSFILE is libpq's variable for the password file. It points at a temporary file here,
    // and the guard unsets it again.
    qputenv("PGPASSFILE", file.toUtf8());
    auto unset = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
    test::writeFile(file, QByteArray("other:5432:db:u:keep\n192.168.1.10:5433:场馆 数据:o'brien\\\\x:old\n"));
    // Only the matching entry's password is replaced, with its colon escaped as \:. The unrelated
    // entry is kept as it was.
    ASSERT_TRUE(rememberServerPassword(a, QStringLiteral("new:pw")).saved);
    EXPECT_EQ(QString::fromUtf8(test::readFile(file)),
              QStringLiteral("other:5432:db:u:keep\n192.168.1.10:5433:场馆 数据:o'brien\\\\x:new\\:pw\n"));
    // The file must grant no read permission to group or others, since libpq ignores a password
    // file that they can read.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(ServerPasswords, AreAskedAtStartTestedAndKeptInThePasswordFileOnly)
{
    VELBRISK_NEED_ENGINE(EngineKind::Server);
    test::OwnServer server(QStringLiteral("场馆 pass:1"));
    TestVenue folder(false);
    QTemporaryDir home;
    const QString passFile = home.path() + QStringLiteral("/pgpass");
    qputenv("PGPASSFILE", passFile.toUtf8());
    auto unset = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
    const Options o(folder.iniFile(), folder.dir());
    o.write(opt::Engine, QStringLiteral("数据库服务器"));
    o.write(opt::Server, server.address().conninfo());
    // The server's short description appears inside each password message checked below.
    const QString where = server.address().describe();

    // Start-up asks; a wrong password is asked again, cancelling ends it.
    Desk desk;
    {
        Application app(at(folder), desk.platform());
        // The first answer is wrong, so the prompter is asked a second time with the rejection
        // text. The empty hook lets the address window close, and startUp fails.
        desk.prompt.setNextPassword(QStringLiteral("wrong"));
        test::onNextDialog<TFormNetwork>([](TFormNetwork*) {});
        EXPECT_FALSE(app.formMain().startUp());
        ASSERT_GE(desk.prompt.messages.size(), 2);
        EXPECT_EQ(desk.prompt.messages[0],
                  QStringLiteral("数据库服务器 %1 要求输入用户 postgres 的密码\n请输入密码：").arg(where));
        EXPECT_EQ(desk.prompt.messages[1],
                  QStringLiteral("数据库服务器 %1 拒绝了用户 postgres 的密码，请检查密码\n请输入密码：").arg(where));
        EXPECT_EQ(desk.prompt.titles[1], QStringLiteral("数据库服务器密码"));
    }
    desk.prompt.messages.clear();
    // With the right password queued, the second start connects to the server.
    desk.prompt.setNextPassword(QStringLiteral("场馆 pass:1"));
    {
        Application app(at(folder), desk.platform());
        ASSERT_TRUE(app.formMain().startUp()) << desk.prompt.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(app.dataModule().ADOConnection1.engine(), EngineKind::Server);

        // The address window tests a password and keeps it in the password
        // file when asked, never in the settings.
        TFormNetwork& net = app.form<TFormNetwork>();
        net.show();
        // Testing with a wrong password in the address window reports the rejection and saves
        // nothing.
        net.passwordEdit()->setText(QStringLiteral("wrong"));
        test::click(&net, QStringLiteral("测试连接"));
        EXPECT_EQ(desk.prompt.messages.last(),
                  QStringLiteral("连接失败：数据库服务器 %1 拒绝了用户 postgres 的密码，请检查密码").arg(where));
        net.passwordEdit()->setText(QStringLiteral("场馆 pass:1"));
        // With the remember box checked, 确定 writes the password to the password file only, with
        // its colon escaped, and never to the settings file.
        QTest::mouseClick(net.rememberChoice(), Qt::LeftButton);
        test::click(&net, QStringLiteral("确定"));
        EXPECT_EQ(desk.prompt.messages.last(), QStringLiteral("服务器地址设置成功"));
        EXPECT_FALSE(test::readFile(folder.iniFile()).contains("pass:1"));
        EXPECT_TRUE(test::readFile(passFile).contains("场馆 pass\\:1"));
    }
    // The next start finds it there and asks nothing.
    desk.prompt.messages.clear();
    // The third start finds the password in the file and prompts nothing.
    Application app(at(folder), desk.platform());
    ASSERT_TRUE(app.formMain().startUp()) << desk.prompt.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(desk.prompt.messages.isEmpty()) << desk.prompt.messages.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
