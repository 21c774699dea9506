// Shows the program's main windows in turn on a venue filled with sample
// data, and saves a picture of the whole screen for each, so that their
// layout can be looked at under a real window manager:
//   screens TEMPLATE.mdb PROGRAM_DIR OUT_DIR
// (for instance under Xvfb with a window manager running on its display).
#include "core/config/Options.h"
#include "core/data/Database.h"
#include "core/data/JetSql.h"
#include "core/data/ShareDM.h"
#include "core/rooms/PayMethods.h"
#include "gui/admin/AuditLogForm.h"
#include "gui/admin/HandoverForm.h"
#include "gui/admin/SettingForm.h"
#include "gui/app/Application.h"
#include "gui/app/MainForm.h"
#include "gui/bills/BillCakeForm.h"
#include "gui/bills/ReportForm.h"
#include "gui/bookings/BookStateForm.h"
#include "gui/finance/ChoseForm.h"
#include "gui/finance/FinanceForm.h"
#include "gui/report/Report.h"
#include "gui/rooms/PayForm.h"
#include "gui/rooms/PriceRuleForm.h"
#include "gui/rooms/RoomForm.h"
#include "gui/widgets/ChartPanel.h"
#include "gui/widgets/QtPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

using namespace velbrisk;

namespace {

// Absolute output folder with a trailing '/', set in main before any picture is taken.
QString g_out;

// A desktop that answers nothing and opens nothing: the windows are only
// looked at.
class Quiet : public Prompter, public SoundPlayer, public FileOpener, public ReportPresenter {
public:
    // Every question is answered no, every file dialog comes back empty as if cancelled, sounds
    // and file opening report success, and reports are dropped.
    void inform(const QString&, const QString&) override {}
    bool ask(const QString&, const QString&) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString askPassword(const QString&, const QString&) override { return {}; }
    bool play(const QString&) override { return true; }
    bool open(const QString&) override { return true; }
    void present(const PreparedReport&, const QString&) override {}
};

void screen(const QString& name)
{
    // Lets pending paints reach the screen before ImageMagick's import takes the whole root
    // window.
    QApplication::processEvents();
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), g_out + name + QStringLiteral(".png")});
    // Each picture's path is printed, so a caller can collect the files from standard output.
    std::printf("%s\n", qPrintable(g_out + name + QStringLiteral(".png")));
}

// Once `d` shows: `before`, a picture named `name`, and the window closes.
void shootNext(QDialog* d, const QString& name, const std::function<void()>& before = {})
{
    // Must be called before d->exec(), which blocks; the timers then fire inside that dialog's own
    // event loop. They are parented to d, so they are dropped if d is destroyed first.
    QTimer::singleShot(600, d, [d, name, before] {
        if (before)
            before();
        QApplication::processEvents();
        // A second pause after `before` lets the changes it made repaint before the picture is
        // taken. reject() then ends d's exec and returns control to main's sequence.
        QTimer::singleShot(300, d, [d, name] {
            screen(name);
            d->reject();
        });
    });
}

void fill(Connection& c)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QDateTime now = QDateTime::currentDateTime();
    auto at = [](const QDateTime& t) { return jetDateTime(t); };
    // One room is in use from 16:30 to 20:30 today, and another began two hours ago and ended ten
    // minutes ago, so the board shows both an occupied and an overtime room.
    c.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomUser, RoomBeginTime, RoomEndTime) "
                          "Values ('羽毛球馆东区靠窗一号场地（含灯光）', '计时收费', 60, '占用', '张三', %1, %2)")
               .arg(at(QDateTime(QDate::currentDate(), QTime(16, 30))), at(QDateTime(QDate::currentDate(), QTime(20, 30)))));
    c.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState, RoomUser, RoomBeginTime, RoomEndTime) "
                          "Values ('乒乓2号', '计时收费', 30, '超时', '李四', %1, %2)")
               .arg(at(now.addSecs(-7200)), at(now.addSecs(-600))));
    c.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState) Values ('台球3号', '计次收费', 15, '空闲')"));
    c.exec(QStringLiteral("Insert Into Room (RoomName, RoomType, RoomPrice, RoomState) Values ('篮球场', '计时收费', 120, '预订')"));
    // Bookings are written as Jet #date time# literals built from today's date.
    c.exec(QStringLiteral("Insert Into Book (BookRoom, BookBeginTime, BookEndTime) Values ('篮球场', #%1 18:00:00#, #%1 21:00:00#)").arg(today));
    // A second booking over the first one's last hour, coloured on the calendar.
    c.exec(QStringLiteral("Insert Into Book (BookRoom, BookBeginTime, BookEndTime) Values ('篮球场', #%1 20:00:00#, #%1 22:00:00#)").arg(today));
    for (int i = 1; i <= 12; ++i) {
        // Spreads the twelve bills over the last nine days: i=9 falls on today, while i=1 and i=10
        // both fall on yesterday.
        const QString day = QDate::currentDate().addDays(-i % 9).toString(Qt::ISODate);
        // Each .arg fills the lowest-numbered marker left, so the date code fills %1 and the
        // zero-padded i fills %2 (i=7 gives "007"). The day and room name fill %3 and %4, with odd
        // i on the second room and even i on the first. For i=4, the room cost %5 is 120 and the
        // total %6 is 126.
        c.exec(QStringLiteral("Insert Into Bill (BillSerial, BillCreateTime, BillRoomName, BillRoomType, BillRoomPrice, BillBeginTime, "
                              "BillEndTime, BillRoomCost, BillOtherCost, BillTotalCost) Values ('%1%2', #%3 21:05:09#, '%4', '计时收费', "
                              "30, #%3 19:00:00#, #%3 21:00:00#, %5, 6, %6)")
                   .arg(QDate::currentDate().toString(QStringLiteral("yyMMdd")))
                   .arg(i, 3, 10, QLatin1Char('0'))
                   .arg(day, i % 2 ? QStringLiteral("乒乓2号") : QStringLiteral("羽毛球馆东区靠窗一号场地（含灯光）"))
                   .arg(i * 30)
                   .arg(i * 30 + 6));
        // Twelve income entries, all dated today, of i*36 each; the money serial is SR followed by
        // the date code and i in two digits.
        c.exec(QStringLiteral("Insert Into MoneyTable (MoneyKind, MoneyAccount, MoneyCreateTime, MoneyRecordTime, MoneyIn, MoneyOut, "
                              "MoneySum, MoneyUser, MoneyReason, MoneyType, MoneyToken, MoneySerial, MoneyRemark) Values "
                              "('财务收入', 2, #%1#, #%1#, %2, 0, %2, '北京东方体育文化发展有限公司', '销售收入', '现金', '收据', "
                              "'SR%3%4', '对应单据：%3%4')")
                   .arg(today)
                   .arg(i * 36)
                   .arg(QDate::currentDate().toString(QStringLiteral("yyMMdd")))
                   .arg(i, 2, 10, QLatin1Char('0')));
    }
    // Evening and weekend prices for the first room, and two more ways to pay.
    c.exec(QStringLiteral("Insert Into RoomPriceRule (RuleRoom, RuleDays, RuleBegin, RuleEnd, RulePrice) Values (2, '1234567', '18:00', '22:00', 80)"));
    // Both rules belong to room index 2: one prices evenings on every day, the other weekend
    // mornings.
    c.exec(QStringLiteral("Insert Into RoomPriceRule (RuleRoom, RuleDays, RuleBegin, RuleEnd, RulePrice) Values (2, '67', '09:00', '12:00', 70)"));
    c.exec(QStringLiteral("Insert Into Account (AccountIndex, AccountName, AccountBase, AccountType, AccountPower) Values (4, '微信收款', 0, 1, '')"));
    c.exec(QStringLiteral("Insert Into Account (AccountIndex, AccountName, AccountBase, AccountType, AccountPower) Values (5, '支付宝收款', 0, 1, '')"));
    // Ties the two pay methods, matched by name, to accounts 4 and 5 made just above, so the pay
    // window's split has more than one way to pay.
    c.exec(QStringLiteral("Update PayMethod Set PayMethodAccount = 4 Where PayMethodName = '微信支付'"));
    c.exec(QStringLiteral("Update PayMethod Set PayMethodAccount = 5 Where PayMethodName = '支付宝'"));
    // Audit entries are dated 15 and 5 minutes back, so the log has recent rows to list.
    c.exec(QStringLiteral("Insert Into AuditLog (AuditTime, AuditUser, AuditStation, AuditKind, AuditTable, AuditKey, AuditOld, AuditNew) "
                          "Values (%1, '经营主管', '前台1', '修改帐单', 'Bill', '3', 'BillTotalCost=96', 'BillTotalCost=90')").arg(at(now.addSecs(-900))));
    c.exec(QStringLiteral("Insert Into AuditLog (AuditTime, AuditUser, AuditStation, AuditKind, AuditTable, AuditKey, AuditOld, AuditNew) "
                          "Values (%1, '小王', '前台2', '删除凭证', 'MoneyTable', '7', 'MoneyKind=财务收入 MoneyIn=180 MoneyUser=北京东方体育', '')").arg(at(now.addSecs(-300))));
    c.exec(QStringLiteral("Insert Into GetPay (GetPayTime, GetPayUser, GetPayKind, GetPaySum, GetPaySum2, GetPaySum3) "
                          "Values (#%1#, '北京东方体育文化发展有限公司', '应收', 5000, 1200, 3800)").arg(today));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: screens TEMPLATE.mdb PROGRAM_DIR OUT_DIR\n");
        // Exit code 2 marks wrong arguments, as against 1 when the program fails to start.
        return 2;
    }
    installChineseTranslations();
    g_out = QDir(QString::fromLocal8Bit(argv[3])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(g_out);
    QTemporaryDir venue;
    // The template is copied into a temporary folder that is removed on exit, so the template
    // itself is never filled.
    QFile::copy(QString::fromLocal8Bit(argv[1]), venue.filePath(QStringLiteral("Velbrisk.mdb")));
    {
        Connection c;
        c.open(venue.filePath(QStringLiteral("Velbrisk.mdb")));
        // In its own block, so the filling connection is closed before the program opens the
        // venue.
        fill(c);
    }
    Options options(venue.filePath(QStringLiteral("Velbrisk.ini")), venue.path());
    // Written to the ini file before the Application starts, so the program reads them when it
    // starts.
    options.write(opt::BookOverlap, QStringLiteral("提醒重叠"));
    options.write(opt::OvertimeCharge, QStringLiteral("按实际时长计费"));
    Quiet quiet;
    StartOptions o;
    o.appDir = venue.path() + QLatin1Char('/');
    o.programDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
    Application app(o, Platform{&quiet, &quiet, &quiet}, &quiet);
    if (!app.start())
        return 1;
    TFormMain& main = app.formMain();
    // Runs 800 ms after the event loop starts, so the main window is shown first. Each exec below
    // blocks in a nested event loop, where the timers set by shootNext fire.
    QTimer::singleShot(800, &main, [&] {
        main.RefreshBoard();
        screen(QStringLiteral("board"));
        for (int index : {2, 3}) {
            TFormRoom& room = app.form<TFormRoom>();
            room.OpenRoomIndex = index;
            shootNext(&room, QStringLiteral("room%1").arg(index));
            room.exec();
        }
        TFormPriceRule& rules = app.form<TFormPriceRule>();
        rules.RoomIndex = 2;
        rules.RoomName = QStringLiteral("羽毛球馆东区靠窗一号场地（含灯光）");
        shootNext(&rules, QStringLiteral("price-rules"), [&] { rules.list()->selectRow(0); });
        rules.exec();
        TFormPay& pay = app.form<TFormPay>();
        // With a total of 236 and the split box ticked, typing 100 into the first amount shows the
        // remainder spread across the other methods.
        pay.Total = 236;
        pay.Methods = payMethodsInUse(app.context().dm.ADOQueryTemp);
        shootNext(&pay, QStringLiteral("pay-split"), [&] {
            pay.splitBox()->click();
            pay.firstAmountEdit()->setText(QStringLiteral("100"));
        });
        pay.exec();
        TFormHandover& handover = app.form<TFormHandover>();
        shootNext(&handover, QStringLiteral("handover"), [&] { handover.countedEdit()->setText(QStringLiteral("200")); });
        handover.exec();
        TFormAuditLog& log = app.form<TFormAuditLog>();
        shootNext(&log, QStringLiteral("audit-log"));
        log.exec();
        TFormBookState& calendar = app.form<TFormBookState>();
        shootNext(&calendar, QStringLiteral("calendar"));
        calendar.exec();
        TFormSetting& settings = app.form<TFormSetting>();
        shootNext(&settings, QStringLiteral("settings-business"), [&] { settings.tabs()->setCurrentIndex(1); });
        settings.exec();
        // The same settings form is shown a second time, on another tab.
        shootNext(&settings, QStringLiteral("settings-pay-methods"), [&] { settings.tabs()->setCurrentIndex(3); });
        settings.exec();
        TFormReport& reports = app.form<TFormReport>();
        shootNext(&reports, QStringLiteral("reports"));
        reports.exec();
        TFormBillCake& chart = app.form<TFormBillCake>();
        chart.BillCondition = QString();
        shootNext(&chart, QStringLiteral("bars"), [&] { chart.panel()->typeCombo()->setCurrentText(QStringLiteral("条型图")); });
        chart.exec();
        TFormChose& chose = app.form<TFormChose>();
        TFormFinance& finance = app.form<TFormFinance>();
        // Both timers are set before finance.exec(), because that call first shows the book
        // chooser. The first book is clicked at 600 ms and the finance window is pictured at 1400
        // ms, both from nested event loops.
        QTimer::singleShot(600, &chose, [&] {
            chose.books()[0]->click();
        });
        QTimer::singleShot(1400, &finance, [&] {
            screen(QStringLiteral("finance"));
            finance.tabs()->setCurrentIndex(1);
            // Each tab change gets 400 ms to repaint before its picture; reject() then ends
            // finance.exec().
            QTimer::singleShot(400, &finance, [&] {
                screen(QStringLiteral("ledger"));
                finance.tabs()->setCurrentIndex(2);
                QTimer::singleShot(400, &finance, [&] {
                    screen(QStringLiteral("receivables"));
                    finance.reject();
                });
            });
        });
        finance.exec();  // asks for the book first
        // With the dialogs all closed, closing the main window ends qapp.exec() under Qt's default
        // quit-on-last-window-closed behaviour, so main returns.
        main.close();
    });
    return qapp.exec();
}
