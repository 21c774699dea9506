/*
 * Runs the main window: a board of room tiles with a filter, a sort order, state counts, paging
 * and buttons that open the other windows. The constructor rebuilds the shared globals and starts
 * a one-second timer. Start-up runs once, either from the first showEvent or through a direct
 * startUp call: it opens the data, logs in, creates the Countdown and lays out the tiles.
 * RefreshBoard reloads the current page's slots from the data and draws them, and Tick advances
 * the countdown on those same slots each second. Every launcher does nothing until openWith has
 * supplied the Windows set.
 */
#include "gui/app/MainForm.h"

#include "core/admin/Users.h"
#include "core/app/Startup.h"
#include "core/bills/Handover.h"
#include "core/data/Clock.h"
#include "core/data/ShareDM.h"
#include "core/rooms/Countdown.h"
#include "gui/admin/AuditLogForm.h"
#include "gui/admin/HandoverForm.h"
#include "gui/admin/LoginForm.h"
#include "gui/admin/SettingForm.h"
#include "gui/app/NetworkForm.h"
#include "gui/app/ServerConnect.h"
#include "gui/bills/ReportForm.h"
#include "gui/context/AppContext.h"
#include "gui/finance/FinanceForm.h"
#include "gui/rooms/RoomForm.h"
#include "gui/rooms/RoomForm2.h"
#include "gui/rooms/RoomTile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace velbrisk {

// NetworkMode is saved and put back around makeGlobals because the globals are replaced whole,
// while the mode was set by the caller beforehand.
TFormMain::TFormMain(AppContext& ctx, const QString& appDir, const QString& programDir, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx)
{
    const bool network = ctx.g.NetworkMode;
    ctx.g = makeGlobals(appDir, programDir, Clock::today());
    ctx.g.NetworkMode = network;
    setWindowTitle(QStringLiteral("澄岳体育场馆管理软件 2.0"));
    buildLayout();
    // The board shows the rooms as the rules leave them.
    connect(&ctx.dm.changes, &ChangeNotifier::roomsChanged, this, &TFormMain::RefreshBoard);
    m_timer.setInterval(1000);
    // The timer runs from construction, but Tick ignores it until start-up has marked the board
    // ready.
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(Clock::now()); });
    m_timer.start();
}

TFormMain::~TFormMain() = default;

QString TFormMain::resourceDir() const
{
    // Pictures come from the venue folder when it has them, else from the program's.
    const QString probe = m_ctx.g.resourcePath(QStringLiteral("Res/White64.jpg"));
    // Cuts the relative part off the probe to leave the folder it was found in, trailing separator
    // included; for example, /venue/Res/White64.jpg gives /venue/.
    return probe.left(probe.size() - QStringLiteral("Res/White64.jpg").size());
}

void TFormMain::buildLayout()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* logo = new QLabel(central);
    logo->setGeometry(4, 8, 140, 70);
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap logoPicture(m_ctx.g.resourcePath(QStringLiteral("Res/Logo.png")));
    if (!logoPicture.isNull())
        logo->setPixmap(logoPicture.scaled(logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        logo->setText(QStringLiteral("澄岳体育"));
    logo->setCursor(Qt::PointingHandCursor);
    // eventFilter recognises the logo by its object name, so a mouse release on it opens the help
    // page.
    logo->installEventFilter(this);
    logo->setObjectName(QStringLiteral("Logo"));

    auto* group = new QGroupBox(QStringLiteral("显示与排序"), central);
    group->setGeometry(4, 84, 140, 200);
    auto* gl = new QVBoxLayout(group);
    m_filter = new QComboBox(group);
    m_filter->addItems({QStringLiteral("所有房间"), QStringLiteral("空闲房间"), QStringLiteral("预订房间"),
                        QStringLiteral("占用房间"), QStringLiteral("超时房间")});
    m_sort = new QComboBox(group);
    m_sort->addItems({QStringLiteral("按编号排"), QStringLiteral("按名称排"), QStringLiteral("按状态排"),
                      QStringLiteral("按类型排")});
    gl->addWidget(m_filter);
    gl->addWidget(m_sort);
    const char* captions[] = {"空闲：", "预订：", "占用：", "超时：", "合计："};
    // The five labels are indexed in the order free, booked, occupied, overtime, total, and
    // showCounts writes them in that same order.
    for (int i = 0; i < 5; ++i) {
        m_counts[i] = new QLabel(QString::fromUtf8(captions[i]) + QStringLiteral("0"), group);
        gl->addWidget(m_counts[i]);
    }
    // refreshBoard receives the selected item's text, not its index, so these captions are what
    // select the filter and the sort.
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { RefreshBoard(); });
    connect(m_sort, &QComboBox::currentIndexChanged, this, [this] { RefreshBoard(); });

    int top = 292;
    // Each button goes 34 pixels below the previous one; top always holds the next free row.
    auto button = [&](const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), central);
        b->setGeometry(4, top, 140, 30);
        top += 34;
        return b;
    };
    m_loginButton = button("重新登录");
    // "交班" for everyone, "操作日志" beside it for those who may change settings.
    m_handoverButton = button("交班");
    // The handover button is narrowed to the left half of the row it has just taken, and the audit
    // button fills the right half.
    m_handoverButton->setGeometry(4, top - 34, 68, 30);
    m_auditButton = new QPushButton(QStringLiteral("操作日志"), central);
    m_auditButton->setGeometry(76, top - 34, 68, 30);
    connect(m_handoverButton, &QPushButton::clicked, this, &TFormMain::HandoverClick);
    connect(m_auditButton, &QPushButton::clicked, this, &TFormMain::AuditLogClick);
    m_reportButton = button("经营报表");
    m_accountButton = button("财务管理");
    m_settingButton = button("参数设置");
    auto* home = button("访问主页");
    auto* chat = button("技术支持");
    connect(home, &QPushButton::clicked, this, &TFormMain::OpenHelp);
    connect(chat, &QPushButton::clicked, this, &TFormMain::OpenHelp);
    connect(m_loginButton, &QPushButton::clicked, this, &TFormMain::ActionLoginExecute);
    connect(m_settingButton, &QPushButton::clicked, this, &TFormMain::SettingButtonClick);
    connect(m_reportButton, &QPushButton::clicked, this, &TFormMain::ReportButtonClick);
    connect(m_accountButton, &QPushButton::clicked, this, &TFormMain::AccountButtonClick);

    m_tileArea = new QWidget(central);
    m_tileArea->setMouseTracking(true);
    m_tileArea->installEventFilter(this);
    m_placeholder = new QLabel(m_tileArea);
    m_placeholder->setFixedSize(240, 150);
    m_placeholder->setAlignment(Qt::AlignCenter);
    const QPixmap empty(m_ctx.g.resourcePath(QStringLiteral("Res/NoRoom.png")));
    if (!empty.isNull())
        m_placeholder->setPixmap(empty);
    else
        m_placeholder->setText(QStringLiteral("没有符合条件的房间"));
    m_placeholder->hide();
    m_priorPage = new QPushButton(QStringLiteral("上一页"), m_tileArea);
    m_newRoom = new QPushButton(QStringLiteral("新增房间"), m_tileArea);
    m_nextPage = new QPushButton(QStringLiteral("下一页"), m_tileArea);
    m_priorPage->setEnabled(false);
    m_nextPage->setEnabled(false);
    connect(m_priorPage, &QPushButton::clicked, this, &TFormMain::PriorPage);
    connect(m_nextPage, &QPushButton::clicked, this, &TFormMain::NextPage);
    connect(m_newRoom, &QPushButton::clicked, this, &TFormMain::NewRoomClick);
    for (int i = 0; i < kTileCount; ++i) {
        auto* t = new RoomTile(i, m_tileArea);
        m_tiles[i] = t;
        connect(t, &RoomTile::hovered, this, &TFormMain::HighlightTile);
        // Pointing at a tile's bar removes that tile's highlight.
        connect(t, &RoomTile::barHovered, this, [this](int slot) { m_tiles[slot]->setHighlighted(false); });
        connect(t, &RoomTile::clicked, this, &TFormMain::OpenRoom);
    }
    // Design size of the small layout; maximising gives the large one.
    resize(827, 535);
    // The starting geometry only; ArrangeTiles resizes the area for the chosen layout.
    m_tileArea->setGeometry(148, 0, 700, 740);
}

// Lays the tiles out in four columns on the large board or three on the small one. For example,
// slot 7 lands at (664,88) on the large board (7%4=3, 7/4=1) and at (240,176) on the small one
// (7%3=1, 7/3=2). Slots from 18 on are hidden on the small board.
void TFormMain::ArrangeTiles(bool large)
{
    m_largeBoard = large;
    int buttonTop = 0, newLeft = 0;
    for (int i = 0; i < kTileCount; ++i) {
        if (large)
            m_tiles[i]->move((i % 4) * 216 + 16, (i / 4) * 72 + 16);
        else
            m_tiles[i]->move((i % 3) * 224 + 16, (i / 3) * 80 + 16);
        if (!large && i >= 18)
            m_tiles[i]->hide();
    }
    if (large) {
        buttonTop = 672;
        newLeft = 404;
        m_priorPage->setGeometry(16, buttonTop, 75, 25);
        m_nextPage->setGeometry(792, buttonTop, 75, 25);
    } else {
        buttonTop = 494;
        newLeft = 304;
        m_priorPage->setGeometry(16, buttonTop, 75, 25);
        m_nextPage->setGeometry(592, buttonTop, 75, 25);
    }
    m_newRoom->setGeometry(newLeft, buttonTop, 75, 25);
    // The 240x150 placeholder ends 7 pixels above the New Room button and is roughly centred on
    // it.
    m_placeholder->move(newLeft - 79, buttonTop - 157);
    m_tileArea->resize(large ? 880 : 700, buttonTop + 40);
    // The page size changes with the layout, so the board is reloaded.
    RefreshBoard();
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Ignored before start-up finishes and once closing has begun, so resizes at those times never
    // reload data.
    if (!m_boardReady || m_boardClosing)
        return;
    const bool large = height() > 600;
    if (large && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // A dragged window keeps the large board's own size; a maximized one
        // is left to the window manager.
        const QSize kept(width() > 1024 ? 1028 : width(), height() > 768 ? 745 : height());
        if (kept != size())
            resize(kept);
    }
    // The tiles are rearranged only when the height crosses 600, not on every resize.
    if (large != m_largeBoard)
        ArrangeTiles(large);
}

void TFormMain::RefreshBoard()
{
    // Returns while no data connection is open, leaving the board as it is.
    if (!m_ctx.dm.connected())
        return;
    // Matches the tiles each layout shows: 36 on the large board and 18 on the small one.
    const int pageSize = m_largeBoard ? 36 : 18;
    // Both paging buttons are disabled first, so a failed refresh leaves them disabled.
    m_priorPage->setEnabled(false);
    m_nextPage->setEnabled(false);
    BoardPage page;
    const SaveResult r = refreshBoard(m_ctx.dm.ADOQueryTemp, m_slots, m_filter->currentText(), m_sort->currentText(),
                                      m_roomPage, pageSize, &page);
    // The message is shown even when the refresh succeeded.
    if (!r.message.isEmpty())
        m_ctx.prompt().inform(r.message);
    if (!r.saved)
        return;
    m_placeholder->setVisible(page.empty);
    m_priorPage->setEnabled(page.priorEnabled);
    m_nextPage->setEnabled(page.nextEnabled);
    // Slots past the page size are hidden, so tiles left over from the large layout do not show on
    // the small one.
    for (int i = pageSize; i < kTileCount; ++i)
        m_slots[i].visible = false;
    showTiles();
    // When refreshBoard supplies no counts, the labels and m_boardCounts keep their earlier
    // values.
    if (page.counts) {
        m_boardCounts = page.counts;
        showCounts();
    }
}

void TFormMain::showCounts()
{
    const BoardCounts& c = *m_boardCounts;
    m_counts[0]->setText(QStringLiteral("空闲：") + QString::number(c.free));
    m_counts[1]->setText(QStringLiteral("预订：") + QString::number(c.booked));
    m_counts[2]->setText(QStringLiteral("占用：") + QString::number(c.occupied));
    m_counts[3]->setText(QStringLiteral("超时：") + QString::number(c.overtime));
    m_counts[4]->setText(QStringLiteral("合计：") + QString::number(c.total));
}

void TFormMain::showTiles()
{
    const QString dir = resourceDir();
    for (int i = 0; i < kTileCount; ++i)
        m_tiles[i]->show(m_slots[i], dir);
}

void TFormMain::NextPage()
{
    // Not bounded here; the button is enabled only when refreshBoard reports a further page.
    ++m_roomPage;
    RefreshBoard();
}

void TFormMain::PriorPage()
{
    // The page never goes below zero, so a click on the first page just reloads it.
    if (m_roomPage > 0)
        --m_roomPage;
    RefreshBoard();
}

void TFormMain::HighlightTile(int slot)
{
    for (int i = 0; i < kTileCount; ++i)
        m_tiles[i]->setHighlighted(i == slot);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the empty area between the tiles clears every highlight.
    if (watched == m_tileArea && event->type() == QEvent::Enter)
        HighlightTile(-1);
    if (watched->objectName() == QLatin1String("Logo") && event->type() == QEvent::MouseButtonRelease)
        OpenHelp();
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::OpenHelp()
{
    openOrSay(m_ctx.platform, m_ctx.g.resourcePath(QStringLiteral("Help.html")));
}

void TFormMain::OpenRoom(int slot)
{
    if (!m_windows || slot < 0 || slot >= kTileCount || !m_slots[slot].visible)
        return;
    TFormRoom& room = m_windows->room;
    room.OpenRoomIndex = m_slots[slot].roomIndex;
    const int result = room.exec();
    // The board is also reloaded when the room window reports a change but was not accepted.
    if (result == QDialog::Accepted || room.Changed)
        RefreshBoard();
}

void TFormMain::NewRoomClick()
{
    if (!m_windows)
        return;
    // The mode is reset to New before each opening, so a window last used to edit opens empty.
    m_windows->newRoom.Mode = EditMode::New;
    if (m_windows->newRoom.exec() == QDialog::Accepted)
        RefreshBoard();
}

void TFormMain::Tick(const QDateTime& now)
{
    // Not while this workstation waits for another one's write to end.
    if (!m_boardReady || !m_countdown || m_ctx.dm.ADOConnection1.waiting())
        return;
    // The counts follow the rooms the countdown turns overtime.
    if (const int turned = m_countdown->tick(m_slots, now); turned > 0 && m_boardCounts) {
        // For example, with 5 occupied and 2 turned, occupied becomes 3 and overtime gains 2. The
        // clamp keeps occupied at zero or above when the counts are out of date.
        m_boardCounts->occupied = std::max(0, m_boardCounts->occupied - turned);
        m_boardCounts->overtime += turned;
        showCounts();
    }
    // Tiles are redrawn on every tick, so their countdowns update even when no room turned
    // overtime.
    showTiles();
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Start-up runs only on the first show, and never if startUp has already been called.
    if (m_started)
        return;
    m_started = true;
    // Start once the window is on screen, so that messages have a parent.
    QTimer::singleShot(0, this, [this] {
        if (!startUp())
            close();
    });
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // The flag stops resizeEvent from relaying out the tiles, and stopping the timer keeps Tick
    // from running while the window closes.
    m_boardClosing = true;
    m_timer.stop();
    QMainWindow::closeEvent(event);
}

bool TFormMain::openData(const DataFileLocation& loc)
{
    switch (loc.result) {
    case DataFileLocation::Missing:
        m_ctx.prompt().inform(missingDataFileMessage(), QStringLiteral("错误"));
        return false;
    case DataFileLocation::AskAddress:
        // Start-up continues only if the address window is accepted.
        if (!m_windows || m_windows->network.exec() != QDialog::Accepted)
            return false;
        break;
    case DataFileLocation::Found:
        if (const SaveResult r = connectDataFile(m_ctx.dm, loc.path, m_ctx.g.NetworkMode); !r.saved) {
            m_ctx.prompt().inform(r.message, QStringLiteral("错误"));
            return false;
        }
        break;
    case DataFileLocation::Server:
        // A server that does not answer (or a database gone) is said with
        // its address; the address window is there to mend it.
        if (!connectToServer(m_ctx, loc.server) && (!m_windows || m_windows->network.exec() != QDialog::Accepted))
            return false;
        break;
    }
    return true;
}

bool TFormMain::startUp()
{
    m_started = true;  // once only, whether from the first show or by a caller
    // With --choose-data, the address window replaces the search for the data file.
    if (askDataPlaceFirst) {
        if (!m_windows || m_windows->network.exec() != QDialog::Accepted)
            return false;
    } else if (!openData(locateDataFile(m_ctx.g, m_ctx.options()))) {
        return false;
    }
    if (!ApplyLogin())
        return false;
    // Made only after the data are open and a user is logged in. Until then m_countdown stays
    // null, and Tick returns early.
    m_countdown = std::make_unique<Countdown>(m_ctx.dm.ADOConnection1, m_ctx.options(), m_ctx.platform.sound);
    ArrangeTiles(false);
    // Set last, after ArrangeTiles, so resize events and ticks stay idle while start-up is still
    // running.
    m_boardReady = true;
    return true;
}

bool TFormMain::ApplyLogin()
{
    bool loggedIn = true;
    // Unless logins are manual, the manager is logged in with all rights and no window is shown.
    if (!m_ctx.options().manualLogin()) {
        m_ctx.g.CurrentUserName = QString::fromUtf8(kManager);
        m_ctx.g.CurrentUserRights = QString::fromUtf8(kAllRights);
    } else {
        loggedIn = m_windows && m_windows->login.exec() == QDialog::Accepted;
    }
    if (loggedIn) {
        m_ctx.g.LoginTime = Clock::now();
        try {
            // A failure to read the last money key does not stop the login; LoginMoney falls back
            // to 0.
            m_ctx.g.LoginMoney = lastMoneyKey(m_ctx.dm.ADOQueryTemp);
        } catch (const Failure&) {
            m_ctx.g.LoginMoney = 0;
        }
        m_ctx.dm.ADOConnection1.setActor(m_ctx.g.CurrentUserName, m_ctx.g.Workstation);
    }
    // Runs whether or not the login succeeded, so the buttons always match the current rights.
    ShowLaunchers();
    return loggedIn;
}

void TFormMain::ShowLaunchers()
{
    const QString& rights = m_ctx.g.CurrentUserRights;
    m_reportButton->setVisible(rights.contains(QStringLiteral("经营报表")));
    m_accountButton->setVisible(rights.contains(QStringLiteral("财务管理")));
    m_settingButton->setVisible(rights.contains(QStringLiteral("参数设置")));
    // The audit log button is tied to the settings right, not to a right of its own.
    m_auditButton->setVisible(rights.contains(QStringLiteral("参数设置")));
}

void TFormMain::HandoverClick()
{
    if (m_windows && m_windows->handover)
        m_windows->handover->exec();
}

void TFormMain::AuditLogClick()
{
    if (m_windows && m_windows->auditLog)
        m_windows->auditLog->exec();
}

void TFormMain::ActionLoginExecute()
{
    // In automatic login mode, re-login is refused and the user is told how to change the mode in
    // the settings.
    if (m_ctx.options().automaticLogin()) {
        m_ctx.prompt().inform(QStringLiteral("当前的登录模式设置为：以经营主管身份直接登录\r\n\r\n"
                                             "　　　　如果想以其他用户身份登录软件\r\n\r\n"
                                             "　　请先进入参数设置，修改软件登录模式"));
        return;
    }
    // The one leaving closes the shift first, when asked to.
    if (m_windows && m_windows->handover
        && m_ctx.prompt().ask(QStringLiteral("重新登录前是否先交班？"), QStringLiteral("操作确认")))
        m_windows->handover->exec();
    // The result is not used here, so the program keeps running whichever way the login window
    // closes.
    ApplyLogin();
}

void TFormMain::ReportButtonClick()
{
    if (!m_windows)
        return;
    m_windows->reports.exec();
    // The board is reloaded only when the reports window reports a change.
    if (m_windows->reports.Changed)
        RefreshBoard();
}

void TFormMain::AccountButtonClick()
{
    if (m_windows)
        m_windows->finance.exec();
}

void TFormMain::SettingButtonClick()
{
    if (!m_windows)
        return;
    m_windows->settings.exec();
    if (m_windows->settings.Changed)
        RefreshBoard();
}

}  // namespace velbrisk
