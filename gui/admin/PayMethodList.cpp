/*
 * Edits the pay methods. load fills the table with each method and its account text, and fills the
 * account box with two fixed words followed by the accounts whose AccountIndex is above 1.
 * Choosing a row copies it into the name field and the account box. 新增, 修改 and 删除 go through
 * savePayMethod and deletePayMethod, and each successful change reloads the whole list. Key 0
 * stands for no chosen method throughout.
 */
#include "gui/admin/PayMethodList.h"

#include "core/data/Query.h"
#include "core/data/ShareDM.h"
#include "core/rooms/PayMethods.h"
#include "gui/context/AppContext.h"
#include "gui/widgets/Buttons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velbrisk {

PayMethodList::PayMethodList(AppContext& ctx, QWidget* parent)
    : QGroupBox(QStringLiteral("支付方式"), parent), m_ctx(ctx), m_list(new KeyedTable({QStringLiteral("支付方式"), QStringLiteral("入帐帐户")}, 1, this)),
      m_name(new QLineEdit(this)), m_account(new QComboBox(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("每种支付方式的收入记入它的入帐帐户。有两种以上的支付方式在使用时，埋单结帐会询问顾客的支付方式，"
                                           "也可以把金额分成两种方式支付；“结帐帐户”即“参数设置”中的结帐银行。"),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(m_list, 1);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("支付方式："), this), 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("入帐帐户："), this), 1, 0);
    fields->addWidget(m_account, 1, 1);
    layout->addLayout(fields);
    layout->addLayout(buttonRow(this, {{QStringLiteral("新增"), [this] { AddClick(); }},
                                       {QStringLiteral("修改"), [this] { ChangeClick(); }},
                                       {QStringLiteral("删除"), [this] { DeleteClick(); }}}));
    // Only the new current row reported by currentCellChanged is used.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) { showMethod(row); });
}

void PayMethodList::load()
{
    Query& q = m_ctx.dm.ADOQueryTemp;
    m_list->clearRows();
    m_account->clear();
    // The two fixed words are always items 0 and 1, ahead of any account, so showMethod can map
    // the checkout word to index 0.
    m_account->addItem(QString::fromUtf8(kCheckoutAccountWord));
    m_account->addItem(QString::fromUtf8(kNotInUseWord));
    try {
        const Options options = m_ctx.options();
        for (const PayMethod& m : loadPayMethods(q))
            m_list->addRow(m.index, {m.name, payMethodAccountText(q, m, options)});
        QueryLease lease(q);
        lease.open(QStringLiteral("Select AccountName From Account Where AccountIndex > 1 Order By AccountIndex"));
        for (; !q.eof(); q.next())
            m_account->addItem(q.str(QStringLiteral("AccountName")));
    } catch (const Failure& e) {
        m_ctx.prompt().inform(QStringLiteral("读取支付方式失败：") + e.message());
    }
    // Selecting row 0 fires currentCellChanged, which fills the edit fields from that row.
    if (m_list->rowCount() > 0)
        m_list->setCurrentCell(0, 0);
}

void PayMethodList::showMethod(int row)
{
    // A row with key 0 leaves the fields as they are.
    if (m_list->keyAt(row) == 0)
        return;
    m_name->setText(m_list->item(row, 0)->text());
    const QString account = m_list->item(row, 1)->text();
    // Account text that begins with the checkout word maps to item 0 even when more text follows
    // it; any other text that findText cannot match gives -1, which the max turns into item 0.
    const int at = account.startsWith(QString::fromUtf8(kCheckoutAccountWord)) ? 0 : m_account->findText(account);
    m_account->setCurrentIndex(std::max(0, at));
}

void PayMethodList::save(int index)
{
    // Index 0 adds a new method; any other index changes the method with that key. The result
    // message is shown whether or not the save succeeded.
    const SaveResult r = savePayMethod(m_ctx.dm.ADOQueryTemp, index, m_name->text(), m_account->currentText());
    m_ctx.prompt().inform(r.message);
    if (!r.saved) {
        (r.focus == QLatin1String("Account") ? static_cast<QWidget*>(m_account) : m_name)->setFocus();
        return;
    }
    // The current row is kept only when an existing method was changed.
    m_list->reloadKeepingRow([this] { load(); }, index > 0);
}

void PayMethodList::AddClick() { save(0); }

void PayMethodList::ChangeClick()
{
    // chosenKey shows the given message and yields 0 when no method is chosen.
    if (const int key = m_list->chosenKey(m_ctx.prompt(), QStringLiteral("请先在列表中选择要修改的支付方式")))
        save(key);
}

void PayMethodList::DeleteClick()
{
    const int key = m_list->chosenKey(m_ctx.prompt(), QStringLiteral("请先在列表中选择要删除的支付方式"));
    if (key == 0)
        return;
    if (!m_ctx.prompt().ask(QStringLiteral("您确定要删除支付方式“%1”吗？").arg(m_list->item(m_list->currentRow(), 0)->text()),
                            QStringLiteral("删除确认")))
        return;
    if (const SaveResult r = deletePayMethod(m_ctx.dm.ADOQueryTemp, key); !r.saved) {
        m_ctx.prompt().inform(r.message);
        return;
    }
    // A successful delete reloads the list without a message.
    load();
}

}  // namespace velbrisk
