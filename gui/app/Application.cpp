/*
 * Reads the start options from the command line and the environment, then builds every window of
 * the program once, each as a child of the main window, and links them through the shared context.
 * The constructor makes the main window first, because it replaces the shared globals. Each later
 * window is made only after the windows it opens, which it receives by reference. The launcher set
 * is then handed to the main window through openWith. start() prepares the venue folder from a
 * template when there is one, runs the main window's start-up and shows it, and the destructor
 * unhooks the connection's wait callback before the windows go.
 */
#include "gui/app/Application.h"

#include "core/app/Startup.h"
#include "gui/admin/AskForm.h"
#include "gui/admin/LoginForm.h"
#include "gui/admin/PowerForm.h"
#include "gui/admin/SettingForm.h"
#include "gui/app/MainForm.h"
#include "gui/app/NetworkForm.h"
#include "gui/bills/BillCakeForm.h"
#include "gui/bills/BillForm.h"
#include "gui/bills/BillReportForm.h"
#include "gui/bills/BillSearchForm.h"
#include "gui/bills/ReportForm.h"
#include "gui/bills/RoomCakeForm.h"
#include "gui/bookings/BookForm.h"
#include "gui/bookings/BookStateForm.h"
#include "gui/bookings/CostForm.h"
#include "gui/bookings/CostReasonForm.h"
#include "gui/finance/Account2Form.h"
#include "gui/finance/AccountChoseForm.h"
#include "gui/finance/AccountForm.h"
#include "gui/finance/AccountSearchForm.h"
#include "gui/finance/CakeForm.h"
#include "gui/finance/ChoseForm.h"
#include "gui/finance/DrawForm.h"
#include "gui/finance/FinanceForm.h"
#include "gui/finance/GetPay2Form.h"
#include "gui/finance/GetPay3Form.h"
#include "gui/finance/GetPay4Form.h"
#include "gui/finance/GetPayForm.h"
#include "gui/finance/MakeReportForm.h"
#include "gui/report/PreviewForm.h"
#include "gui/rooms/RoomForm.h"
#include "gui/rooms/PayForm.h"
#include "gui/rooms/PriceRuleForm.h"
#include "gui/admin/AuditLogForm.h"
#include "gui/admin/HandoverForm.h"
#include "gui/admin/HandoverList.h"
#include "gui/rooms/RoomForm2.h"
#include "gui/rooms/RoomSearchForm.h"
#include "gui/widgets/ProgressForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

namespace velbrisk {

// The venue folder is chosen in this order: --home, then VELBRISK_HOME, then a default. The
// default is the program's own folder when no installed resource folder is found, and the user
// venue folder otherwise. For example, with no --home and VELBRISK_HOME set to /srv/v, appDir
// becomes the absolute form of /srv/v, whatever installedResourceDir returned.
StartOptions parseStartOptions(const QStringList& arguments, const QString& programDir)
{
    QCommandLineParser parser;
    QCommandLineOption home(QStringLiteral("home"), QStringLiteral("场馆数据所在的文件夹"), QStringLiteral("DIR"));
    QCommandLineOption network(QStringLiteral("network"), QStringLiteral("使用网络上的数据库"));
    QCommandLineOption check(QStringLiteral("check-start"), QStringLiteral("启动到营业面板后即退出（检查安装）"));
    QCommandLineOption choose(QStringLiteral("choose-data"), QStringLiteral("启动时先选择场馆数据的位置（数据文件或数据库服务器）"));
    parser.addOption(home);
    parser.addOption(network);
    parser.addOption(check);
    parser.addOption(choose);
    parser.parse(arguments);
    StartOptions o;
    const QString installed = installedResourceDir(programDir);
    // An empty installedResourceDir result means the program runs from a folder of its own:
    // resources and venue both sit beside the executable, and templateFile stays empty.
    o.programDir = installed.isEmpty() ? programDir : installed;
    o.appDir = installed.isEmpty() ? programDir : userVenueDir();
    if (!installed.isEmpty())
        o.templateFile = installedTemplate(installed);
    o.checkStart = parser.isSet(check);
    if (parser.isSet(home))
        o.appDir = QDir(parser.value(home)).absolutePath();
    else if (!qEnvironmentVariableIsEmpty("VELBRISK_HOME"))
        o.appDir = QDir(qEnvironmentVariable("VELBRISK_HOME")).absolutePath();
    o.networkMode = parser.isSet(network);
    o.chooseData = parser.isSet(choose);
    return o;
}

// m_preview is made only when no presenter is passed, and m_ctx then points at it. The class
// declares m_preview, m_g and m_dm before m_ctx, so m_ctx refers to members that are already
// constructed.
Application::Application(const StartOptions& options, Platform platform, ReportPresenter* reports)
    : m_preview(reports ? nullptr : std::make_unique<PreviewPresenter>(platform.prompt)), m_dm(platform.prompt),
      m_ctx{m_g, m_dm, platform, reports ? reports : m_preview.get()}
{
    // Set before the main window is made, because TFormMain's constructor replaces the globals
    // whole and copies NetworkMode back from the old value.
    m_g.NetworkMode = options.networkMode;
    m_templateFile = options.templateFile;
    // The main window first: it fixes the shared values. No window touches
    // the data file until the main window is shown.
    m_formMain = std::make_unique<TFormMain>(m_ctx, options.appDir, options.programDir);
    // The main window is owned by m_formMain rather than parented, so make() does not register it;
    // it is added to the table here so that form<TFormMain>() finds it.
    m_forms.add(m_formMain.get());
    // Every other window once, a child of the main window, each handed the
    // windows it opens: those are made before it.
    auto& progress = make<TFormProgress>();
    // Placed in the context before the remaining windows are built, since they all share m_ctx.
    m_ctx.progress = &progress;
    auto& network = make<TFormNetwork>(m_ctx);
    auto& cost = make<TFormCost>(m_ctx);
    auto& book = make<TFormBook>(m_ctx);
    auto& priceRules = make<TFormPriceRule>(m_ctx);
    auto& roomDetails = make<TFormRoom2>(m_ctx, priceRules);
    // Reparented so the price-rule window sits above the room-details window that opens it.
    // Passing its own window flags keeps it a separate window instead of turning it into an
    // embedded child widget.
    priceRules.setParent(&roomDetails, priceRules.windowFlags());
    auto& pay = make<TFormPay>(m_ctx);
    auto& room = make<TFormRoom>(m_ctx, cost, book, roomDetails, pay);
    pay.setParent(&room, pay.windowFlags());
    auto& bill = make<TFormBill>(m_ctx, cost);
    auto& billSearch = make<TFormBillSearch>();
    auto& status = make<TFormBillReport>(m_ctx, billSearch, bill);
    auto& calendar = make<TFormBookState>(m_ctx);
    auto& roomChart = make<TFormRoomCake>(m_ctx);
    auto& billChart = make<TFormBillCake>(m_ctx);
    auto& roomSearch = make<TFormRoomSearch>();
    auto& reportsWindow =
        make<TFormReport>(m_ctx, ReportWindows{roomSearch, calendar, roomChart, room, billSearch, status, billChart, bill});

    auto& match = make<TFormGetPay4>(m_ctx);
    auto& voucher = make<TFormGetPay>(m_ctx, match);
    auto& record = make<TFormGetPay2>(m_ctx, voucher);
    auto& recordFilter = make<TFormGetPay3>(m_ctx);
    auto& transfer = make<TFormDraw>(m_ctx);
    auto& account = make<TFormAccount>(m_ctx);
    auto& accountDetail = make<TFormAccount2>(m_ctx, voucher, transfer, account);
    // The chooser, account search, account chooser, report maker and chart windows are made
    // inline, because only the finance window uses them. Braced initialization evaluates left to
    // right, so they are created in the order written.
    auto& finance = make<TFormFinance>(
        m_ctx, FinanceWindows{make<TFormChose>(m_ctx), voucher, record, recordFilter, transfer, account, accountDetail,
                              make<TFormAccountSearch>(), make<TFormAccountChose>(m_ctx), make<TFormMakeReport>(m_ctx),
                              make<TFormCake>(m_ctx)});

    auto& power = make<TFormPower>(m_ctx);
    auto& item = make<TFormCostReason>(m_ctx);
    auto& ask = make<TFormAsk>();
    // Owned here rather than by a window, so it outlives the settings window, which is destroyed
    // with m_formMain in the destructor.
    m_asker = std::make_unique<FormWordAsker>(&ask);
    auto& settings = make<TFormSetting>(m_ctx, &power, &item, m_asker.get());
    // The settings window's own windows sit above it.
    for (QWidget* w : std::initializer_list<QWidget*>{&power, &item, &ask})
        w->setParent(&settings, w->windowFlags());
    // Lets the settings window end the program by closing the main window, which runs its
    // closeEvent and stops its timer.
    settings.endProgram = [this] { m_formMain->close(); };
    auto& login = make<TFormLogin>(m_ctx);

    auto& handovers = make<TFormHandoverList>(m_ctx);
    auto& handover = make<TFormHandover>(m_ctx, handovers);
    handovers.setParent(&handover, handovers.windowFlags());
    auto& auditLog = make<TFormAuditLog>(m_ctx);
    m_formMain->openWith({network, login, room, roomDetails, reportsWindow, finance, settings, &handover, &auditLog});
    m_formMain->askDataPlaceFirst = options.chooseData;

    // A write that waits for another workstation shows the progress window
    // from half a second on.
    m_dm.ADOConnection1.setWaitHook([this, &progress](qint64 waited) {
        // A negative wait marks the end of waiting: the progress window is closed and its title
        // goes back to the plain one it uses otherwise.
        if (waited < 0) {
            progress.end();
            progress.setWindowTitle(QStringLiteral("请稍候"));
            return;
        }
        if (!progress.isVisible()) {
            progress.setWindowTitle(m_dm.ADOConnection1.engine() == EngineKind::Server
                                        ? QStringLiteral("数据正被其他工作站使用，正在等待…")
                                        : QStringLiteral("数据文件正被其他工作站使用，正在等待…"));
            progress.begin();
        }
        // The position is the percentage of the busy timeout already waited: 1500 waited of a 5000
        // timeout gives 30. std::max keeps a zero timeout from dividing by zero.
        progress.setPosition(int(waited * 100 / std::max(1, m_dm.ADOConnection1.busyTimeout())));
    });
}

bool Application::start()
{
    if (!m_templateFile.isEmpty()) {
        // The network mode's data file is elsewhere; its settings stay here.
        const SaveResult r = prepareVenueFolder(m_g.AppDir, m_g.NetworkMode ? QString() : m_templateFile);
        if (!r.saved) {
            m_ctx.prompt().inform(r.message, QStringLiteral("错误"));
            return false;
        }
    }
    // startUp sets the main window's started flag, so the start-up its first showEvent would
    // otherwise schedule does not run a second time after show().
    if (!m_formMain->startUp())
        return false;
    m_formMain->show();
    return true;
}

Application::~Application()
{
    // The hook captures this and the progress window, so it is cleared before any window is
    // destroyed.
    m_dm.ADOConnection1.setWaitHook({});
    // Destroying the main window deletes every child window while m_asker and the data module
    // still exist.
    m_formMain.reset();  // and every window with it
}

}  // namespace velbrisk
