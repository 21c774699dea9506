// Bookings, users and login, settings, word lists, backup and clearing as a
// person meets them in the windows.
#include "core/admin/Users.h"
#include "core/config/Options.h"
#include "core/data/ShareDM.h"
#include "gui/admin/AskForm.h"
#include "gui/admin/LoginForm.h"
#include "gui/admin/PowerForm.h"
#include "gui/admin/SettingForm.h"
#include "gui/admin/UserList.h"
#include "gui/admin/WordLists.h"
#include "gui/app/Application.h"
#include "gui/app/MainForm.h"
#include "gui/bookings/BookForm.h"
#include "gui/bookings/BookTab.h"
#include "gui/report/Report.h"
#include "gui/rooms/RoomForm.h"
#include "gui/rooms/RoomForm2.h"
#include "gui/rooms/RoomTile.h"
#include "gui/widgets/DataGrid.h"
#include "tests/support/Gui.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <deque>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// A word asker that replays queued answers and records every caption and prompt it is shown, so a
// test can script the word-list dialogs and then check what they asked.
class ScriptedWords : public WordAsker {
public:
    // The caption and prompt are recorded before answering, so even an unanswered ask shows up in
    // captions and prompts. An empty queue acts as a cancel: it returns false and leaves *value
    // untouched. Otherwise the front answer is removed, so each queued answer serves exactly one
    // ask.
    bool ask(const QString& caption, const QString& prompt, QString* value) override
    {
        captions << caption;
        prompts << prompt;
        if (answers.empty())
            return false;
        *value = answers.front();
        answers.pop_front();
        return true;
    }
    // Answers are consumed front to back, one per call to ask; an empty QString here is a given
    // empty answer, unlike an empty queue.
    std::deque<QString> answers;
    QStringList captions, prompts;
};

// Fixture whose tests all start with one room, 羽毛球1号, added through the new-room window as a
// person would add it; the tests below address that room as RoomIndex 2 and as tile 0 of the
// board.
class Admin : public test::ProgramTest {
protected:
    // The venue folder holds the program's files too (its own ring file).
    QString programDir() const override { return v.dir(); }
    // A fresh Options over the venue's ini file, so a test reads back what a window wrote rather
    // than what the window remembers.
    Options options() { return Options(v.iniFile(), v.dir()); }

    void SetUp() override
    {
        test::ProgramTest::SetUp();
        TFormRoom2& f = app->form<TFormRoom2>();
        f.Mode = EditMode::New;
        // prepare must follow setting Mode, since the window is laid out for the mode it finds.
        f.prepare();
        f.nameEdit()->setText(QStringLiteral("羽毛球1号"));
        test::click(&f, QStringLiteral("确定"));
        // The board is rebuilt only on request, so without this refresh the new room would have no
        // tile for the tests to read.
        app->formMain().RefreshBoard();
    }
};

TEST_F(Admin, BookingARoomShowsItBookedAndUnbookingFreesIt)
{
    TFormRoom& room = app->form<TFormRoom>();
    // Set before prepare so the room window loads the room added in SetUp.
    room.OpenRoomIndex = 2;
    room.prepare();
    TFormBook& book = app->form<TFormBook>();
    book.Mode = EditMode::New;
    book.NewRoomName = QStringLiteral("羽毛球1号");
    book.NewRoomIndex = 2;
    // Worked example: 23:30 on the 24th plus the default length of 1:00:00 gives 00:30 on the
    // 25th, so the end date rolls past midnight.
    book.prepare(QDateTime(QDate(2026, 12, 24), QTime(23, 30, 0)));
    EXPECT_EQ(book.end(), QDateTime(QDate(2026, 12, 25), QTime(0, 30, 0)));
    EXPECT_EQ(book.lengthEdit()->text(), QStringLiteral("1:00:00"));
    book.timeMenu()->actions()[4]->trigger();  // "+ 2:00:00" keeps the end date
    EXPECT_EQ(book.lengthEdit()->text(), QStringLiteral("2:00:00"));
    // Accepting saves the booking and sets the room's state in the Room table, checked below
    // straight from the data.
    test::click(&book, QStringLiteral("确定"));
    ASSERT_EQ(book.result(), QDialog::Accepted);
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("预订"));
    // The board reads room states only when refreshed, so this must come before checking the
    // tile's picture, caption and the booked count.
    app->formMain().RefreshBoard();
    EXPECT_EQ(app->formMain().tile(0)->pictureFile(), QStringLiteral("Res/Blue64.jpg"));
    EXPECT_EQ(app->formMain().tile(0)->captionLabel()->text(), QStringLiteral("状态："));
    EXPECT_EQ(app->formMain().countLabel(1)->text(), QStringLiteral("预订：1"));

    // A second prepare reloads the window, so its caption and booking tab now show the saved
    // booking.
    room.prepare();
    EXPECT_EQ(room.stateCaption(), QStringLiteral("当前状态：预订"));
    BookTab* tab = room.bookTab();
    ASSERT_EQ(tab->grid()->model()->rowCount(), 1);
    tab->grid()->setCurrentRow(0);
    // The next confirmation is answered yes; without this the delete would be declined and the
    // room would stay booked.
    prompt.setNextAnswer(true);
    tab->DeleteRecord();
    EXPECT_EQ(prompt.titles.last(), QStringLiteral("删除确认"));
    // Changed is set by the delete even though the window was never accepted.
    EXPECT_TRUE(room.Changed);
    EXPECT_EQ(v.scalar(QStringLiteral("Select RoomState From Room Where RoomIndex = 2")), QStringLiteral("空闲"));
}

// Same round trip as above, but inside a running room window: its caption and picture must follow
// each booking change without being reopened.
TEST_F(Admin, TheRoomWindowShowsTheStateABookingOnItsTabGivesTheRoom)
{
    TFormRoom& room = app->form<TFormRoom>();
    room.OpenRoomIndex = 2;
    // exec blocks, so the checks run in a callback fired when the window appears; the inner
    // onNextDialog accepts the booking window that 新增记录 opens.
    test::onNextDialog<TFormRoom>([&](TFormRoom* w) {
        EXPECT_EQ(w->stateCaption(), QStringLiteral("当前状态：空闲"));
        test::onNextDialog<TFormBook>([](TFormBook* b) { test::click(b, QStringLiteral("确定")); });
        test::click(w->bookTab(), QStringLiteral("新增记录"));
        EXPECT_EQ(w->stateCaption(), QStringLiteral("当前状态：预订")) << "as the board will show it";
        EXPECT_EQ(w->pictureFile(), QStringLiteral("Res/Blue80.jpg"));
        w->bookTab()->grid()->setCurrentRow(0);
        prompt.setNextAnswer(true);
        test::click(w->bookTab(), QStringLiteral("删除记录"));
        EXPECT_EQ(w->stateCaption(), QStringLiteral("当前状态：空闲"));
        EXPECT_EQ(w->pictureFile(), QStringLiteral("Res/White80.jpg"));
        // Rejecting ends the exec below; the change made inside still counts.
        w->reject();
    });
    room.exec();
    EXPECT_TRUE(room.Changed);
}

// The bill is stored against the old room name, so the rename must carry it over for the lookup
// under the new name to find serial 261201001.
TEST_F(Admin, ARenameFindsTheOldBillsUnderTheNewName)
{
    v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillRoomName) Values ('261201001', '羽毛球1号')"));
    TFormRoom2& f = app->form<TFormRoom2>();
    f.Mode = EditMode::Edit;
    // EditIndex 2 is the room added in SetUp.
    f.EditIndex = 2;
    f.prepare();
    EXPECT_FALSE(f.deleteButton()->isHidden());
    EXPECT_EQ(f.unitLabel()->text(), QStringLiteral("元/小时"));
    // The unit label follows the charge type as soon as the combo changes, with no save in
    // between.
    f.typeCombo()->setCurrentText(QStringLiteral("计次收费"));
    EXPECT_EQ(f.unitLabel()->text(), QStringLiteral("元/次"));
    f.nameEdit()->setText(QStringLiteral("羽毛球馆A"));
    test::click(&f, QStringLiteral("确定"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("记录修改成功"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select BillSerial From Bill Where BillRoomName = '羽毛球馆A'")), QStringLiteral("261201001"));
}

// Login mode, a new user with one right, the password check and the launchers that right unlocks,
// then how editing treats the password.
TEST_F(Admin, AUserWithFinanceOnlySeesOnlyThatLauncher)
{
    TFormSetting& s = app->form<TFormSetting>();
    s.prepare();
    UserList* users = s.userList();
    EXPECT_EQ(users->modeLine()->text(), QStringLiteral("以经营主管身份自动登录"));
    // In automatic login mode the user grid is hidden.
    EXPECT_TRUE(users->grid()->isHidden());
    users->modeCombo()->setCurrentText(QStringLiteral("手动登录"));
    EXPECT_FALSE(users->grid()->isHidden()) << "the list follows the choice at once";
    // SaveMode writes the mode to the ini file; it is read back through a separate Options below.
    users->SaveMode();
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("软件登录模式修改成功"));
    EXPECT_EQ(options().read(opt::LoginMode), QStringLiteral("手动登录"));

    TFormPower& p = app->form<TFormPower>();
    p.Mode = EditMode::New;
    p.prepare();
    p.nameEdit()->setText(QStringLiteral("会计小李"));
    p.passwordEdit()->setText(QStringLiteral("Li2026"));
    // Only the second right box is ticked; the launcher checks at the end show what it grants.
    p.rightBox(1)->setChecked(true);
    test::click(&p, QStringLiteral("确定"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("用户　会计小李　新增成功"));
    // The list is reloaded before counting; the two rows are the manager and the new user.
    users->loadUsers();
    EXPECT_EQ(users->grid()->model()->rowCount(), 2);
    EXPECT_EQ(users->grid()->model()->cellText(1, 2), QStringLiteral("******")) << "no password is shown";

    TFormLogin& login = app->form<TFormLogin>();
    login.prepare();
    EXPECT_EQ(login.userCombo()->currentText(), QStringLiteral("经营主管")) << "LastUser by default";
    EXPECT_FALSE(login.emptyHint()->isHidden()) << "the manager's password is empty";
    login.userCombo()->setCurrentText(QStringLiteral("会计小李"));
    EXPECT_TRUE(login.emptyHint()->isHidden());
    // The password differs from the saved one only in the case of its first letter and is refused,
    // so the check is case sensitive.
    login.passwordEdit()->setText(QStringLiteral("li2026"));
    test::click(&login, QStringLiteral("登录"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("密码不正确，请重新操作"));
    EXPECT_NE(login.result(), QDialog::Accepted);
    login.passwordEdit()->setText(QStringLiteral("Li2026"));
    test::click(&login, QStringLiteral("登录"));
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(app->globals().CurrentUserName, QStringLiteral("会计小李"));
    // ShowLaunchers hides each launcher the signed-in user has no right to.
    app->formMain().ShowLaunchers();
    EXPECT_TRUE(app->formMain().reportButton()->isHidden());
    EXPECT_FALSE(app->formMain().accountButton()->isHidden());
    EXPECT_TRUE(app->formMain().settingButton()->isHidden());

    // Editing: an empty box keeps the password, "清空密码" sets it back to empty.
    const int li = v.scalar(QStringLiteral("Select PowerIndex From Power Where PowerName = '会计小李'")).toInt();
    // The same power window is reused in edit mode for the user just added.
    p.Mode = EditMode::Edit;
    p.EditIndex = li;
    p.prepare();
    EXPECT_FALSE(p.clearPasswordBox()->isHidden());
    // Accepted with the password box left empty.
    test::click(&p, QStringLiteral("确定"));
    EXPECT_EQ(p.result(), QDialog::Accepted);
    // checkLogin checks the stored user directly, with no window involved.
    Query q(v.db());
    EXPECT_TRUE(checkLogin(q, QStringLiteral("会计小李"), QStringLiteral("Li2026")).matches) << "an empty box keeps it";
    p.prepare();
    EXPECT_FALSE(p.clearPasswordBox()->isChecked()) << "each showing starts unticked";
    p.passwordEdit()->setText(QStringLiteral("typed"));
    // Ticking the box empties the password edit and disables it, so text typed before is dropped.
    QTest::mouseClick(p.clearPasswordBox(), Qt::LeftButton);
    EXPECT_TRUE(p.passwordEdit()->text().isEmpty());
    EXPECT_FALSE(p.passwordEdit()->isEnabled());
    test::click(&p, QStringLiteral("确定"));
    const LoginCheck cleared = checkLogin(q, QStringLiteral("会计小李"), QString());
    // A cleared password is reported as an empty password that matches an empty entry, and the old
    // password no longer matches.
    EXPECT_TRUE(cleared.matches && cleared.emptyPassword);
    EXPECT_FALSE(checkLogin(q, QStringLiteral("会计小李"), QStringLiteral("Li2026")).matches);
    p.Mode = EditMode::New;
    p.prepare();
    EXPECT_TRUE(p.clearPasswordBox()->isHidden()) << "a new user has no password to clear";
}

TEST_F(Admin, ReLoginInAutomaticModeExplains)
{
    // The fixture's login mode is automatic as the manager, so re-login only explains the mode and
    // asks for no user.
    test::click(&app->formMain(), QStringLiteral("重新登录"));
    EXPECT_TRUE(prompt.messages.last().startsWith(QStringLiteral("当前的登录模式设置为：以经营主管身份直接登录")));
}

TEST_F(Admin, EveryOptionIsWrittenAndReadBack)
{
    TFormSetting& s = app->form<TFormSetting>();
    s.prepare();
    // The default ring file sits in the program folder, which this fixture sets to the venue
    // folder.
    EXPECT_EQ(s.ringFileEdit()->text(), v.dir() + QStringLiteral("ShortRing.wav"));
    EXPECT_EQ(s.combo("RingMode")->currentText(), QStringLiteral("一次响铃"));
    EXPECT_EQ(s.combo("小票打印")->currentText(), QStringLiteral("结帐时打印小票"));
    EXPECT_EQ(s.combo("AccountForBill")->currentText(), QStringLiteral("银行存款"));
    EXPECT_EQ(s.combo("PrintType")->currentText(), QStringLiteral("纵向打印"));
    EXPECT_EQ(s.combo("MoneyIndex")->currentText(), QStringLiteral("按日期生成编号"));
    EXPECT_EQ(s.combo("预订重叠")->currentText(), QStringLiteral("不提醒重叠"));

    // The file chooser double returns this path; TryRingFile plays it through the sound double
    // before it is saved.
    prompt.setNextFileName(QStringLiteral("/sounds/bell.wav"));
    s.ChooseRingFile();
    s.TryRingFile();
    EXPECT_EQ(sound.played.last(), QStringLiteral("/sounds/bell.wav"));
    s.SaveRingFile();
    s.combo("RingMode")->setCurrentIndex(1);
    s.SaveRingMode();
    s.combo("小票打印")->setCurrentIndex(1);
    s.SaveTicketPrint();
    // The combo shows account names but the option stores a number: choosing 现金 is read back as
    // "3".
    s.combo("AccountForBill")->setCurrentText(QStringLiteral("现金"));
    s.SaveAccountForBill();
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("结帐银行设置为为：现金"));
    s.combo("PrintType")->setCurrentIndex(1);
    s.SavePrintType();
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("报表打印方式设置为：横向打印"));
    s.combo("MoneyIndex")->setCurrentIndex(1);
    s.SaveMoneyIndex();
    s.combo("预订重叠")->setCurrentIndex(1);
    // The overlap option has no save method here; it is saved by the OK button of the widget that
    // holds its combo.
    test::click(qobject_cast<QWidget*>(s.combo("预订重叠")->parent()), QStringLiteral("确定"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("预订重叠设置为：提醒重叠"));
    const Options o = options();
    EXPECT_EQ(o.read(opt::RingFile), QStringLiteral("/sounds/bell.wav"));
    EXPECT_EQ(o.read(opt::RingMode), QStringLiteral("多次响铃"));
    EXPECT_EQ(o.read(opt::TicketPrint), QStringLiteral("结帐时不打印小票"));
    EXPECT_EQ(o.read(opt::AccountForBill), QStringLiteral("3"));
    EXPECT_EQ(o.read(opt::PrintType), QStringLiteral("横向打印"));
    EXPECT_EQ(o.read(opt::MoneyIndex), QStringLiteral("按数字生成编号"));
    // warnOverlaps reads the overlap option as a yes or no.
    EXPECT_TRUE(o.warnOverlaps());
    // A value edited by hand that is neither entry shows the second one.
    o.write(opt::RingMode, QStringLiteral("乱写"));
    // prepare reloads from the ini file: the unknown RingMode falls to index 1, and the stored "3"
    // is shown again as 现金.
    s.prepare();
    EXPECT_EQ(s.combo("RingMode")->currentIndex(), 1);
    EXPECT_EQ(s.combo("AccountForBill")->currentText(), QStringLiteral("现金"));
}

TEST_F(Admin, WordListsAskForTheirWords)
{
    ScriptedWords words;
    TFormSetting& s = app->form<TFormSetting>();
    // The scripted asker stands in for the input dialog, so each 新增 or 修改 takes its word from
    // answers.
    s.setWordAsker(&words);
    s.prepare();
    WordLists* lists = s.wordLists();
    // 现金 is already a payment type, so adding it is refused; the prompt and caption are still
    // recorded because ask ran first.
    words.answers = {QStringLiteral("现金")};
    test::click(lists->list(WordList::PaymentTypes)->parentWidget(), QStringLiteral("新增"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("存在同名的类别，请改名"));
    EXPECT_EQ(words.prompts.last(), QStringLiteral("请输入新类别的名称"));
    EXPECT_EQ(words.captions.last(), QStringLiteral("参数设置"));
    words.answers = {QStringLiteral("王业务")};
    test::click(lists->list(WordList::Salesmen)->parentWidget(), QStringLiteral("新增"));
    ASSERT_EQ(lists->list(WordList::Salesmen)->count(), 1);
    EXPECT_EQ(lists->list(WordList::Salesmen)->currentItem()->text(), QStringLiteral("王业务"));
    // An empty answer counts as an answer given, unlike an empty queue, and the empty name is
    // refused.
    words.answers = {QString()};
    test::click(lists->list(WordList::Salesmen)->parentWidget(), QStringLiteral("修改"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("业务员名称不能为空"));
    // With no row selected, delete refuses at once with a message.
    lists->list(WordList::Customers)->setCurrentRow(-1);
    test::click(lists->list(WordList::Customers)->parentWidget(), QStringLiteral("删除"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("请先选中要删除的客户名称"));
    // The new salesman is still the current item, so the confirmed delete empties the list.
    prompt.setNextAnswer(true);
    test::click(lists->list(WordList::Salesmen)->parentWidget(), QStringLiteral("删除"));
    EXPECT_EQ(lists->list(WordList::Salesmen)->count(), 0);
}

TEST_F(Admin, BackUpRestoreAndClear)
{
    TFormSetting& s = app->form<TFormSetting>();
    s.prepare();
    // One cost row exists when the backup is taken, which is why the restore at the end brings
    // back a count of 1.
    v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('羽毛球1号', '水', 3, 0)"));
    const QString backup = v.dir() + QStringLiteral("数据库备份/周一.mdb");
    prompt.setNextFileName(backup);
    test::click(&s, QStringLiteral("备份数据"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("恭喜您，数据库备份成功"));
    // Exactly one file shows that the backup leaves nothing else in the folder.
    EXPECT_EQ(QDir(v.dir() + QStringLiteral("数据库备份")).entryList(QDir::Files), QStringList{QStringLiteral("周一.mdb")})
        << "a backup leaves exactly one file";

    // The open data file itself, by any spelling or link, is never a backup target.
    const QString link = v.dir() + QStringLiteral("数据库备份/链接.mdb");
    // The link points at the live file, giving a third spelling of the same file.
    ASSERT_TRUE(QFile::link(v.dataFile(), link));
    const QString live = v.dataFile();
    // The live file by its own path, by a path through "..", and by a link: each is refused, and
    // the live file's bytes are compared before and after.
    for (const QString& target : QStringList{live, v.dir() + QStringLiteral("数据库备份/../Velbrisk.mdb"), link}) {
        const QByteArray before = test::readFile(live);
        prompt.setNextFileName(target);
        test::click(&s, QStringLiteral("备份数据"));
        EXPECT_EQ(prompt.messages.last(),
                  QStringLiteral("数据库备份失败，失败号为：不能备份到正在使用的数据库文件上，请另选一个文件名"))
            << target.toStdString();
        EXPECT_EQ(test::readFile(live), before) << "nothing is written";
    }
    QFile::remove(link);
    // Work entered afterwards stays in the data file.
    v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('羽毛球1号', '茶', 1, 0)"));
    {
        // A second, separate connection shows that the live file still takes writes after the
        // refused backups: the two rows give a count of 2.
        Connection again;
        again.open(live);
        Query q(again);
        q.setSql(QStringLiteral("Select Count(*) As N From Cost"));
        q.open();
        EXPECT_EQ(q.str(QStringLiteral("N")), QStringLiteral("2"));
    }
    // Removing the second row leaves the live file as the backup holds it before clearing.
    v.exec(QStringLiteral("Delete * From Cost Where CostReason = '茶'"));

    // A folder that does not exist makes the backup fail, and no file is left behind.
    prompt.setNextFileName(v.dir() + QStringLiteral("没有的目录/周二.mdb"));
    test::click(&s, QStringLiteral("备份数据"));
    EXPECT_TRUE(prompt.messages.last().startsWith(QStringLiteral("数据库备份失败，失败号为：")));
    EXPECT_FALSE(QFile::exists(v.dir() + QStringLiteral("没有的目录/周二.mdb")));

    prompt.setNextAnswer(true);
    test::click(&s, QStringLiteral("清空消费"));
    // The clearing warning is second to last because the success message follows it.
    EXPECT_EQ(prompt.titles[prompt.titles.size() - 2], QStringLiteral("清空警告"));
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("房间消费记录清空成功"));
    EXPECT_TRUE(s.Changed);
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost")), QStringLiteral("0"));

    // A file that is not ours is refused and nothing changes.
    const QString junk = v.dir() + QStringLiteral("数据库备份/坏的.mdb");
    // 15 bytes repeated 50 times gives 750 bytes that are not a data file; the restore refuses it
    // and the data module stays connected.
    test::writeFile(junk, QByteArray("not a data file").repeated(50));
    prompt.setNextAnswer(true);
    prompt.setNextFileName(junk);
    test::click(&s, QStringLiteral("恢复数据"));
    EXPECT_TRUE(prompt.messages.last().startsWith(QStringLiteral("所选文件不是本软件的数据库备份")));
    EXPECT_TRUE(app->dataModule().connected());

    bool ended = false;
    // Replaced so that a successful restore records the end instead of stopping the test run.
    s.endProgram = [&] { ended = true; };
    prompt.setNextAnswer(true);
    prompt.setNextFileName(backup);
    // The test's own connection is closed before the restore and reopened afterwards to read the
    // restored data.
    v.db().close();
    test::click(&s, QStringLiteral("恢复数据"));
    EXPECT_TRUE(prompt.messages.last().startsWith(QStringLiteral("恭喜您，数据库恢复成功，请重新启动软件")));
    EXPECT_TRUE(ended);
    v.db().open(v.dataFile());
    // The backup was taken with one cost row, so the restore undoes the clearing.
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Cost")), QStringLiteral("1")) << "the backup's entry is back";
}

}  // namespace

namespace {

// Every edit window ends a save the same way: a refusal names its field and
// keeps the window open, a save closes it.
TEST_F(Admin, AnEditWindowKeepsARefusalOpenWithTheCursorInItsField)
{
    // Three refusals in turn, each keeping the window open with focus on the field at fault: an
    // empty name, the name of the SetUp room, and the price "1.2.3"; the fourth save succeeds.
    TFormRoom2& f = app->form<TFormRoom2>();
    f.Mode = EditMode::New;
    bool accepted = false;
    test::onNextDialog<TFormRoom2>([&](TFormRoom2* d) {
        d->nameEdit()->clear();
        test::click(d, QStringLiteral("确定"));
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("房间名称不能为空"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), d->nameEdit());
        d->nameEdit()->setText(QStringLiteral("羽毛球1号"));
        d->priceEdit()->setText(QStringLiteral("20"));
        test::click(d, QStringLiteral("确定"));
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("该房间名称已经存在，请重新操作"));
        EXPECT_EQ(d->focusWidget(), d->nameEdit());
        d->nameEdit()->setText(QStringLiteral("羽毛球2号"));
        d->priceEdit()->setText(QStringLiteral("1.2.3"));
        test::click(d, QStringLiteral("确定"));
        EXPECT_EQ(prompt.messages.last(), QStringLiteral("金额格式有误，请重新输入"));
        EXPECT_EQ(d->focusWidget(), d->priceEdit());
        d->priceEdit()->setText(QStringLiteral("20"));
        test::click(d, QStringLiteral("确定"));
        // Read inside the callback because the window closes only on a save.
        accepted = !d->isVisible();
    });
    // exec returns Accepted only because the final save closed the window.
    EXPECT_EQ(f.exec(), QDialog::Accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("记录新增成功"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("房间信息（新增）"));
    EXPECT_EQ(v.scalar(QStringLiteral("Select Count(*) From Room Where RoomName = '羽毛球2号'")), QStringLiteral("1"));
}

}  // namespace
