/*
 * Lets the person choose where the venue's data live: a data file path on one page, or a database
 * server address on the other, switched by two radio buttons over a two-page stack. Each time the
 * window appears, showEvent reloads the server fields and the chosen engine from the options.
 * address() builds a ServerAddress from the saved setting, overwritten by the fields. On OK,
 * fileOk or serverOk connects the data module first and writes the options only after that
 * succeeds, so a failed attempt leaves the stored setting as it was. The test, import and export
 * buttons each open a local Connection of their own rather than going through the data module.
 */
#include "gui/app/NetworkForm.h"

#include "core/admin/ServerMove.h"
#include "core/app/Startup.h"
#include "core/data/Database.h"
#include "core/data/ShareDM.h"
#include "gui/app/ServerConnect.h"
#include "gui/context/AppContext.h"
#include "gui/widgets/Buttons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velbrisk {

namespace {
// kFileWord and kServerWord are the radio captions and also the values stored under opt::Engine;
// showEvent and fileOk compare the stored value with them, so changing either text changes which
// saved setting matches.
const QString kFileWord = QStringLiteral("数据文件");
const QString kServerWord = QStringLiteral("数据库服务器");
const QString kMdbFilter = QStringLiteral("Mdb Files (*.mdb)|*.MDB");
}  // namespace

// The widgets are first parented to the dialog and later moved into their page. The file page is
// added to the stack first (index 0) and the server page second (index 1), and showPage relies on
// that order.
TFormNetwork::TFormNetwork(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_file(new QRadioButton(kFileWord, this)), m_server(new QRadioButton(kServerWord, this)),
      m_pages(new QStackedWidget(this)), m_address(new QLineEdit(this)), m_host(new QLineEdit(this)),
      m_port(new QSpinBox(this)), m_database(new QLineEdit(this)), m_user(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_ssl(new QComboBox(this)),
      m_remember(new QCheckBox(QStringLiteral("记住密码（保存在本机的 PostgreSQL 密码文件中，不写入设置文件）"), this))
{
    setWindowTitle(QStringLiteral("数据库地址"));
    auto* layout = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("场馆数据保存在："), this));
    choice->addWidget(m_file);
    choice->addWidget(m_server);
    choice->addStretch();
    layout->addLayout(choice);
    // The group makes the two choices exclusive; the file choice stays checked until showEvent
    // reads the saved engine.
    auto* group = new QButtonGroup(this);
    group->addButton(m_file);
    group->addButton(m_server);
    m_file->setChecked(true);

    // The data file, as the first version asked for it.
    auto* filePage = new QWidget(m_pages);
    auto* fileLayout = new QVBoxLayout(filePage);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(new QLabel(QStringLiteral("请输入要连接的数据库的网络地址："), filePage));
    auto* row = new QHBoxLayout;
    // Reparenting moves the edit into the file page, so it is shown, hidden and destroyed with
    // that page.
    m_address->setParent(filePage);
    row->addWidget(m_address, 1);
    row->addWidget(makeButton(filePage, QStringLiteral("选择"), [this] { ChooseButtonClick(); }));
    fileLayout->addLayout(row);
    fileLayout->addStretch();
    m_pages->addWidget(filePage);

    // The server.
    auto* serverPage = new QWidget(m_pages);
    auto* form = new QFormLayout(serverPage);
    form->setContentsMargins(0, 0, 0, 0);
    // Each server-page widget is moved from the dialog into the server page, as the address edit
    // is moved into the file page.
    for (QWidget* w : std::initializer_list<QWidget*>{m_host, m_port, m_database, m_user, m_password, m_ssl, m_remember})
        w->setParent(serverPage);
    m_host->setPlaceholderText(QStringLiteral("例如 192.168.1.10"));
    m_port->setRange(1, 65535);
    // 5432, the usual PostgreSQL port, is only a starting value; showEvent overwrites it with the
    // port parsed from the saved address.
    m_port->setValue(5432);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("没有密码或已记在密码文件中时不填"));
    // The item data, "prefer" or "require", is what address() stores as sslmode, not the shown
    // caption.
    m_ssl->addItem(QStringLiteral("可用时加密（prefer）"), QStringLiteral("prefer"));
    m_ssl->addItem(QStringLiteral("必须加密（require）"), QStringLiteral("require"));
    form->addRow(QStringLiteral("服务器地址："), m_host);
    form->addRow(QStringLiteral("端口："), m_port);
    form->addRow(QStringLiteral("数据库："), m_database);
    form->addRow(QStringLiteral("用户："), m_user);
    form->addRow(QStringLiteral("密码："), m_password);
    form->addRow(QStringLiteral("加密连接："), m_ssl);
    form->addRow(QString(), m_remember);
    auto* actions = new QHBoxLayout;
    actions->addWidget(makeButton(serverPage, QStringLiteral("测试连接"), [this] { TestButtonClick(); }));
    actions->addWidget(makeButton(serverPage, QStringLiteral("导入数据文件"), [this] { ImportButtonClick(); }));
    actions->addWidget(makeButton(serverPage, QStringLiteral("导出到数据文件"), [this] { ExportButtonClick(); }));
    actions->addStretch();
    form->addRow(actions);
    m_pages->addWidget(serverPage);

    layout->addWidget(m_pages);
    layout->addLayout(okCancelRow(this, [this] { OkButtonClick(); }));
    // Only m_file's toggled signal is connected: in an exclusive group, a switch in either
    // direction toggles m_file, so one connection covers both directions.
    connect(m_file, &QRadioButton::toggled, this, [this] { showPage(); });
    showPage();
}

void TFormNetwork::showEvent(QShowEvent* event)
{
    // What the configuration holds, each time the window shows.
    const Options o = m_ctx.options();
    const ServerAddress a = ServerAddress::parse(o.read(opt::Server));
    m_host->setText(a.host);
    m_port->setValue(a.port);
    m_database->setText(a.database);
    m_user->setText(a.user);
    // A saved sslmode that is neither prefer nor require gets an extra item carrying it, so
    // address() writes it back unchanged. The item stays in the combo, so on the next showing
    // findData finds it and it is not added twice.
    if (m_ssl->findData(a.sslmode) < 0)  // a mode written by hand stays as it is
        m_ssl->addItem(QStringLiteral("按设置（%1）").arg(a.sslmode), a.sslmode);
    m_ssl->setCurrentIndex(std::max(0, m_ssl->findData(a.sslmode)));
    // The password is never read from the options, and the remember box starts unchecked each
    // time.
    m_password->clear();
    m_remember->setChecked(false);
    (o.read(opt::Engine) == kServerWord ? m_server : m_file)->setChecked(true);
    showPage();
    QDialog::showEvent(event);
}

void TFormNetwork::showPage()
{
    m_pages->setCurrentIndex(m_server->isChecked() ? 1 : 0);
    // The window is fixed to one size per page: 520 by 330 for the server form, 420 by 160 for the
    // single file row.
    setFixedSize(m_server->isChecked() ? QSize(520, 330) : QSize(420, 160));
}

ServerAddress TFormNetwork::address() const
{
    // Starting from the saved conninfo lets any part of the parsed address that the dialog has no
    // field for keep its saved value. Text fields are trimmed, so "  db1 " becomes "db1".
    ServerAddress a = ServerAddress::parse(m_ctx.options().read(opt::Server));
    a.host = m_host->text().trimmed();
    a.port = m_port->value();
    a.database = m_database->text().trimmed();
    a.user = m_user->text().trimmed();
    a.sslmode = m_ssl->currentData().toString();
    return a;
}

void TFormNetwork::ChooseButtonClick()
{
    const QString path = m_ctx.prompt().openFileName(QStringLiteral("选择数据库"), kMdbFilter, QStringLiteral(".mdb"));
    // An empty path means the file dialog was cancelled, and the edit keeps its text.
    if (!path.isEmpty())
        m_address->setText(path);
}

bool TFormNetwork::fileOk()
{
    const QString path = m_address->text().trimmed();
    // A blank path, or one that names no existing file, is refused before any connection is tried.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_ctx.prompt().inform(QStringLiteral("该服务器地址无效"));
        return false;
    }
    if (const SaveResult r = connectDataFile(m_ctx.dm, path, true); !r.saved) {
        // A file that is not our data file is refused like an invalid address,
        // and the address is not remembered.
        m_ctx.prompt().inform(r.message);
        return false;
    }
    m_ctx.prompt().inform(QStringLiteral("服务器地址设置成功"));
    m_ctx.options().write(opt::Address, path);
    // The engine is written only when it differs from the stored value; the address is written on
    // every success.
    if (m_ctx.options().read(opt::Engine) != kFileWord)
        m_ctx.options().write(opt::Engine, kFileWord);
    return true;
}

bool TFormNetwork::serverOk()
{
    const ServerAddress a = address();
    // Host, database and user must all be filled in; the port cannot be empty because the spin box
    // always holds a value from 1 to 65535.
    if (a.host.isEmpty() || a.database.isEmpty() || a.user.isEmpty()) {
        m_ctx.prompt().inform(QStringLiteral("请填写数据库服务器的地址、数据库和用户"));
        return false;
    }
    QString password;
    // connectToServer may ask again for the password. `password` receives the one that finally
    // worked, which may differ from the field's text.
    if (!connectToServer(m_ctx, a, m_password->text(), &password))
        return false;
    // A password is kept only when the box is ticked and some password was used. A failure to keep
    // it is reported, but the server setting is still saved.
    if (m_remember->isChecked() && !password.isEmpty())
        if (const SaveResult kept = rememberServerPassword(a, password); !kept.saved)
            m_ctx.prompt().inform(kept.message);
    m_ctx.prompt().inform(QStringLiteral("服务器地址设置成功"));
    m_ctx.options().write(opt::Engine, kServerWord);
    m_ctx.options().write(opt::Server, a.conninfo());
    return true;
}

void TFormNetwork::OkButtonClick()
{
    // The checked page decides which check runs, and the dialog closes only when that check
    // returns true.
    if (m_server->isChecked() ? serverOk() : fileOk())
        accept();
}

void TFormNetwork::TestButtonClick()
{
    const ServerAddress a = address();
    Connection c;
    try {
        c.openServer(a, m_password->text());
        m_ctx.prompt().inform(QStringLiteral("连接成功：数据库服务器 %1 上的数据库 %2 是本软件的数据库。").arg(a.describe(), a.database));
    } catch (const DbError& e) {
        // A DbError of kind Empty still counts as a successful connection: the server answered,
        // and only the database lacks the program's data, so the message points to OK or to
        // importing.
        if (e.kind() == DbError::Kind::Empty)
            m_ctx.prompt().inform(QStringLiteral("连接成功：%1。\n按“确定”可以在其中建立一个新的场馆，或用“导入数据文件”把现有的数据文件导入进去。")
                                      .arg(e.message()));
        else
            m_ctx.prompt().inform(QStringLiteral("连接失败：") + e.message());
    }
}

void TFormNetwork::ImportButtonClick()
{
    const QString file = m_ctx.prompt().openFileName(QStringLiteral("导入数据文件"), kMdbFilter, QStringLiteral(".mdb"));
    // An empty name means the file dialog was cancelled, and no connection is made.
    if (file.isEmpty())
        return;
    Connection c;
    try {
        c.openServer(address(), m_password->text(), false);
    } catch (const DbError& e) {
        m_ctx.prompt().inform(QStringLiteral("连接失败：") + e.message());
        return;
    }
    // importDataFile's message is shown whether or not the import succeeded; the local connection
    // ends with this call.
    m_ctx.prompt().inform(importDataFile(c, file).message);
}

void TFormNetwork::ExportButtonClick()
{
    const QString target = m_ctx.prompt().saveFileName(QStringLiteral("导出到数据文件"), kMdbFilter, QStringLiteral(".mdb"));
    // Cancelling the save dialog gives an empty target, and nothing is opened.
    if (target.isEmpty())
        return;
    Connection c;
    try {
        c.openServer(address(), m_password->text());
    } catch (const DbError& e) {
        m_ctx.prompt().inform(QStringLiteral("连接失败：") + e.message());
        return;
    }
    m_ctx.prompt().inform(exportToDataFile(c, target).message);
}

}  // namespace velbrisk
