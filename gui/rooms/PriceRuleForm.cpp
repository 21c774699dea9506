/*
 * A dialog for a room's time-slot prices. RoomIndex and RoomName must be set before exec, which
 * calls prepare. prepare loads the rules into a keyed table. Column 0 keeps the days string in its
 * user data and column 1 the time range text, which showRule parses back into the day boxes, time
 * edits and price field when a row is chosen. Add, Change and Delete build a rule from the fields,
 * pass it to savePriceRule or deletePriceRule, and reload the list after success.
 */
#include "gui/rooms/PriceRuleForm.h"

#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/rooms/PriceRules.h"
#include "gui/context/AppContext.h"
#include "gui/widgets/Buttons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velbrisk {

namespace {
// Index i is day i+1, Monday being 1 and Sunday 7, which matches the digits of a days string.
const char* const kDayCaptions[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
}

TFormPriceRule::TFormPriceRule(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_list(new KeyedTable({QStringLiteral("日期"), QStringLiteral("时段"), QStringLiteral("价格(元/小时)")}, 0, this)), m_begin(new QTimeEdit(this)),
      m_end(new QTimeEdit(this)), m_price(new QLineEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("计时收费的房间，每小时按它开始时所在时段的价格收费；不在任何时段的小时按房间的单价收费。"), this));
    layout->addWidget(m_list, 1);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("日期："), this), 0, 0);
    auto* days = new QHBoxLayout;
    // m_days follows kDayCaptions, so m_days[d-1] is day d.
    for (const char* d : kDayCaptions) {
        auto* box = new QCheckBox(QString::fromUtf8(d), this);
        m_days << box;
        days->addWidget(box);
    }
    days->addWidget(makeButton(this, QStringLiteral("每天"), [this] { EveryDayClick(); }));
    fields->addLayout(days, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("时段："), this), 1, 0);
    for (QTimeEdit* t : {m_begin, m_end})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* range = new QHBoxLayout;
    range->addWidget(m_begin);
    range->addWidget(new QLabel(QStringLiteral("至"), this));
    range->addWidget(m_end);
    range->addWidget(new QLabel(QStringLiteral("（结束为 00:00 即到午夜）"), this));
    range->addStretch();
    fields->addLayout(range, 1, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("价格："), this), 2, 0);
    fields->addWidget(m_price, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("元/小时"), this), 2, 2);
    layout->addLayout(fields);

    layout->addLayout(buttonRow(this, {{QStringLiteral("新增"), [this] { AddClick(); }},
                                       {QStringLiteral("修改"), [this] { ChangeClick(); }},
                                       {QStringLiteral("删除"), [this] { DeleteClick(); }},
                                       {QStringLiteral("关闭"), [this] { accept(); }}}));
    // Only the new row is taken from the signal.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) { showRule(row); });
    resize(560, 400);
}

int TFormPriceRule::exec()
{
    prepare();
    return QDialog::exec();
}

void TFormPriceRule::prepare()
{
    setWindowTitle(QStringLiteral("时段价格（%1）").arg(RoomName));
    QList<PriceRule> rules;
    try {
        // A failed load is reported and the list is left empty, which then offers a new rule.
        rules = loadPriceRules(m_ctx.dm.ADOQueryTemp, RoomIndex);
    } catch (const Failure& e) {
        m_ctx.prompt().inform(QStringLiteral("读取时段价格失败：") + e.message());
    }
    m_list->clearRows();
    for (const PriceRule& r : rules) {
        // Each row is keyed by the rule's index. Column 1 holds the last space-separated word of
        // describe(), the time range that showRule parses.
        const int row = m_list->addRow(r.index, {daysText(r.days), r.describe().section(QLatin1Char(' '), -1), FormatRounded(r.price)});
        // The days digits are kept here because the column shows daysText instead.
        m_list->item(row, 0)->setData(Qt::UserRole, r.days);
    }
    if (rules.isEmpty()) {
        // A new rule offers the evening, every day.
        EveryDayClick();
        m_begin->setTime(QTime(18, 0));
        m_end->setTime(QTime(22, 0));
        m_price->clear();
    } else {
        // The first rule is also shown directly, so the fields are filled whether or not the
        // selection signal fires.
        m_list->setCurrentCell(0, 0);
        showRule(0);
    }
}

void TFormPriceRule::showRule(int row)
{
    // A row with no key shows nothing and leaves the fields as they are.
    if (m_list->keyAt(row) == 0)
        return;
    const QString days = m_list->item(row, 0)->data(Qt::UserRole).toString();
    // A day is ticked when its digit is in the string. "135" ticks Monday, Wednesday and Friday.
    for (int d = 1; d <= 7; ++d)
        m_days[d - 1]->setChecked(days.contains(QChar(u'0' + d)));
    const QString range = m_list->item(row, 1)->text();
    const QString end = range.section(QLatin1Char('-'), 1);
    m_begin->setTime(QTime::fromString(range.section(QLatin1Char('-'), 0, 0), QStringLiteral("HH:mm")));
    // "24:00" cannot be a QTime, so it becomes 00:00, which the form treats as midnight. For
    // example, "18:00-24:00" shows 18:00 to 00:00.
    m_end->setTime(end == QLatin1String("24:00") ? QTime(0, 0) : QTime::fromString(end, QStringLiteral("HH:mm")));
    m_price->setText(m_list->item(row, 2)->text());
}

void TFormPriceRule::EveryDayClick()
{
    for (QCheckBox* b : m_days)
        b->setChecked(true);
}

PriceRule TFormPriceRule::fields() const
{
    PriceRule r;
    r.room = RoomIndex;
    // Digits are added in day order. Monday and Sunday give "17".
    r.days.clear();
    for (int d = 1; d <= 7; ++d)
        if (m_days[d - 1]->isChecked())
            r.days += QChar(u'0' + d);
    r.begin = m_begin->time();
    r.end = m_end->time();
    // The price is not set here. savePriceRule gets the price text and checks it there.
    return r;
}

void TFormPriceRule::save(int index)
{
    PriceRule r = fields();
    r.index = index;
    // An index of 0 saves a new rule.
    const SaveResult result = savePriceRule(m_ctx.dm.ADOQueryTemp, r, m_price->text());
    m_ctx.prompt().inform(result.message);
    if (!result.saved) {
        // result.focus names the field to correct.
        if (result.focus == QLatin1String("Price"))
            m_price->setFocus();
        else if (result.focus == QLatin1String("End"))
            m_end->setFocus();
        else if (result.focus == QLatin1String("Begin"))
            m_begin->setFocus();
        return;
    }
    // After a change to an existing rule the same row stays chosen.
    m_list->reloadKeepingRow([this] { prepare(); }, index > 0);
}

void TFormPriceRule::AddClick() { save(0); }

void TFormPriceRule::ChangeClick()
{
    // A zero key saves nothing.
    if (const int key = m_list->chosenKey(m_ctx.prompt(), QStringLiteral("请先在列表中选择要修改的时段价格")))
        save(key);
}

void TFormPriceRule::DeleteClick()
{
    const int key = m_list->chosenKey(m_ctx.prompt(), QStringLiteral("请先在列表中选择要删除的时段价格"));
    if (key == 0)
        return;
    const int row = m_list->currentRow();
    // The confirmation names the row's days and time range.
    if (!m_ctx.prompt().ask(QStringLiteral("您确定要删除时段价格“%1 %2”吗？")
                                .arg(m_list->item(row, 0)->text(), m_list->item(row, 1)->text()),
                            QStringLiteral("删除确认")))
        return;
    if (const SaveResult r = deletePriceRule(m_ctx.dm.ADOQueryTemp, key); !r.saved) {
        m_ctx.prompt().inform(r.message);
        return;
    }
    // Reloaded so the deleted row disappears.
    prepare();
}

}  // namespace velbrisk
