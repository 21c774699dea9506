/*
 * Lists kept shift handovers in a grid, newest end first, filtered by a span of end days and the
 * handover person, with export and a reprint of the selected shift's slip. exec resets the span to
 * the current month and searches. Each search reopens the form's own query and reattaches the
 * grid, and printing reads the selected row from that query.
 */
#include "gui/admin/HandoverList.h"

#include "core/bills/Handover.h"
#include "core/data/Clock.h"
#include "core/data/ConditionBuilder.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "gui/admin/HandoverForm.h"
#include "gui/context/AppContext.h"
#include "gui/widgets/Buttons.h"
#include "gui/widgets/DataGrid.h"
#include "gui/widgets/GridExport.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velbrisk {

TFormHandoverList::TFormHandoverList(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_query(std::make_unique<Query>(ctx.dm.ADOConnection1)), m_grid(new DataGrid(this)),
      m_from(new QDateEdit(this)), m_to(new QDateEdit(this)), m_user(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("交班记录"));
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    addDateSpan(bar, this, m_from, m_to);
    bar->addWidget(new QLabel(QStringLiteral("交班人："), this));
    bar->addWidget(m_user, 1);
    bar->addWidget(makeButton(this, QStringLiteral("查询"), [this] { SearchClick(); }));
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow(this, {{QStringLiteral("打印交班单"), [this] { PrintClick(); }},
                                       {QStringLiteral("导出Excel"), [this] { ExportClick(); }},
                                       {QStringLiteral("关闭"), [this] { reject(); }}}));
    // Display format shared by the four money columns.
    const QString money = QStringLiteral("0.00");
    m_grid->setColumns({{QStringLiteral("HandoverEnd"), QStringLiteral("交班时间"), 140},
                        {QStringLiteral("HandoverUser"), QStringLiteral("交班人"), 70},
                        {QStringLiteral("HandoverStation"), QStringLiteral("工作站"), 80},
                        {QStringLiteral("HandoverBegin"), QStringLiteral("开始时间"), 140},
                        {QStringLiteral("HandoverBills"), QStringLiteral("帐单数"), 50},
                        {QStringLiteral("HandoverFirstBill"), QStringLiteral("首张帐单"), 90},
                        {QStringLiteral("HandoverLastBill"), QStringLiteral("末张帐单"), 90},
                        {QStringLiteral("HandoverTotal"), QStringLiteral("金额合计"), 80, true, money},
                        {QStringLiteral("HandoverCash"), QStringLiteral("应有现金"), 80, true, money},
                        {QStringLiteral("HandoverCounted"), QStringLiteral("清点现金"), 80, true, money},
                        {QStringLiteral("HandoverDifference"), QStringLiteral("差额"), 70, true, money}});
}

TFormHandoverList::~TFormHandoverList() = default;

int TFormHandoverList::exec()
{
    const QDate today = Clock::today();
    // Starts on the first of the month: on the 17th, addDays(-17 + 1) steps back 16 days; on the
    // 1st it steps back none.
    m_from->setDate(today.addDays(-today.day() + 1));
    m_to->setDate(today);
    m_user->clear();
    SearchClick();
    return QDialog::exec();
}

void TFormHandoverList::SearchClick()
{
    ConditionBuilder c;
    // Dates filter on the shift's end, so a shift begun before the span but handed over within it
    // is listed.
    c.days(QStringLiteral("HandoverEnd"), m_from->date(), m_to->date()).contains(QStringLiteral("HandoverUser"), m_user->text().trimmed());
    // Detached while the query reopens and attached after, so the grid reads only the new result.
    m_grid->setQuery(nullptr);
    OpenQuery(*m_query, QStringLiteral("Select * From Handover Where (HandoverIndex > 0)") + c.text() + QStringLiteral(" Order By HandoverEnd Desc"),
              words::dbOpenFailed());
    m_grid->setQuery(m_query.get());
}

void TFormHandoverList::ExportClick() { ExportGridToExcel(*m_grid, m_ctx.g.AppDir, m_ctx.platform, m_ctx.progress); }

void TFormHandoverList::PrintClick()
{
    // The query is moved to the grid's current row first; with no row selected there is nothing to
    // print and the person is asked to choose one.
    if (!m_grid->moveQueryToCurrent()) {
        m_ctx.prompt().inform(QStringLiteral("请先选中要打印的交班记录"));
        return;
    }
    // The lines come from keptHandoverLines on that row and go through the same printing as a
    // fresh handover.
    const QStringList lines = keptHandoverLines(*m_query);
    showHandoverSlip(m_ctx, lines);
}

}  // namespace velbrisk
