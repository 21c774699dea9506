/*
 * A dialog where a bill is paid with one method or split between two. exec always runs prepare
 * first. prepare fills both method lists from Methods, clears the split and puts the whole total
 * in the first amount. updateRest follows the split box and the first amount to show what is left.
 * OkClick checks the input and sets Payments to one or two parts before accepting.
 */
#include "gui/rooms/PayForm.h"

#include "core/data/JetFunctions.h"
#include "core/data/PublicFunction.h"
#include "core/rooms/RoomFee.h"
#include "gui/context/AppContext.h"
#include "gui/widgets/Buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace velbrisk {

TFormPay::TFormPay(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_total(new QLabel(this)), m_method(new QComboBox(this)),
      m_split(new QCheckBox(QStringLiteral("分两种方式支付"), this)), m_first(new QLineEdit(this)),
      m_second(new QComboBox(this)), m_rest(new QLabel(this))
{
    setWindowTitle(QStringLiteral("结帐方式"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("金额合计："), this), 0, 0);
    g->addWidget(m_total, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("支付方式："), this), 1, 0);
    g->addWidget(m_method, 1, 1, 1, 2);
    g->addWidget(m_split, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("本方式支付："), this), 3, 0);
    g->addWidget(m_first, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("元"), this), 3, 2);
    g->addWidget(new QLabel(QStringLiteral("其余支付方式："), this), 4, 0);
    g->addWidget(m_second, 4, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("其余金额："), this), 5, 0);
    g->addWidget(m_rest, 5, 1, 1, 2);
    // OK runs OkClick, which accepts only when the input is valid.
    g->addLayout(okCancelRow(this, [this] { OkClick(); }), 6, 0, 1, 3);
    connect(m_split, &QCheckBox::toggled, this, [this] { updateRest(); });
    connect(m_first, &QLineEdit::textChanged, this, [this] { updateRest(); });
    // The dialog is never smaller than 320×220.
    setFixedSize(sizeHint().expandedTo(QSize(320, 220)));
}

int TFormPay::exec()
{
    prepare();
    return QDialog::exec();
}

void TFormPay::prepare()
{
    // Cleared so that a cancelled showing leaves no parts behind.
    Payments.clear();
    m_total->setText(money2(Total) + QStringLiteral(" 元"));
    m_method->clear();
    m_second->clear();
    for (const PayMethod& m : Methods) {
        m_method->addItem(m.name);
        m_second->addItem(m.name);
    }
    m_method->setCurrentIndex(0);
    // With two or more methods, the second list starts on a method different from the first.
    m_second->setCurrentIndex(Methods.size() > 1 ? 1 : 0);
    m_split->setChecked(false);
    m_first->setText(money2(Total));
    updateRest();
}

void TFormPay::updateRest()
{
    const bool split = m_split->isChecked();
    // The amount and the second method can be edited only when splitting.
    m_first->setEnabled(split);
    m_second->setEnabled(split);
    if (!split) {
        // Unticking puts the full total back, discarding any amount typed.
        m_first->setText(money2(Total));
        m_rest->setText(QStringLiteral("0.00 元"));
        return;
    }
    // Text that is not a valid amount counts as 0, so the rest shows the full total while typing.
    const double first = IsValidAmountText(m_first->text()) ? TextToAmount(m_first->text()) : 0;
    m_rest->setText(money2(Total - first) + QStringLiteral(" 元"));
}

void TFormPay::OkClick()
{
    if (!m_split->isChecked()) {
        // A single part holding the whole total.
        Payments = {{m_method->currentText(), Total}};
        accept();
        return;
    }
    const QString text = m_first->text();
    if (!IsValidAmountText(text) || amountTooLarge(text)) {
        m_ctx.prompt().inform(QStringLiteral("金额格式有误，请重新输入"));
        m_first->setFocus();
        return;
    }
    const double first = TextToAmount(text);
    // An amount equal to the total is accepted, which leaves 0 for the second method.
    if (first > Total) {
        m_ctx.prompt().inform(QStringLiteral("本方式支付的金额不能大于金额合计"));
        m_first->setFocus();
        return;
    }
    // The two methods are compared by displayed name.
    if (m_second->currentText() == m_method->currentText()) {
        m_ctx.prompt().inform(QStringLiteral("其余金额请选择另一种支付方式"));
        m_second->setFocus();
        return;
    }
    // The rest to the fen, as it is paid.
    Payments = {{m_method->currentText(), first}, {m_second->currentText(), jetRound(Total - first, 2)}};
    accept();
}

}  // namespace velbrisk
