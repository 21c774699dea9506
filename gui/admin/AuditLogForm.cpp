/*
 * Shows the audit log in a read-only grid, newest entry first, filtered by a day span, a user
 * name, a kind and free text. exec resets the filters to today and searches before showing. Each
 * search rebuilds the condition with ConditionBuilder and reopens the one Query the form owns. The
 * grid reads from that query, and printing and export reuse it.
 */
#include "gui/admin/AuditLogForm.h"

#include "core/data/Audit.h"
#include "core/data/Clock.h"
#include "core/data/ConditionBuilder.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "gui/context/AppContext.h"
#include "gui/report/Report.h"
#include "gui/widgets/Buttons.h"
#include "gui/widgets/DataGrid.h"
#include "gui/widgets/GridExport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velbrisk {

namespace {
// First entry of the kind box; SearchClick treats its index 0 as no kind filter, so this text
// never reaches the query.
const char* const kAllKinds = "所有类别";
}

TFormAuditLog::TFormAuditLog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_query(std::make_unique<Query>(ctx.dm.ADOConnection1)), m_grid(new DataGrid(this)),
      m_from(new QDateEdit(this)), m_to(new QDateEdit(this)), m_user(new QLineEdit(this)), m_kind(new QComboBox(this)),
      m_text(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("操作日志"));
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Must be added before the kinds so it stays at index 0.
    m_kind->addItem(QString::fromUtf8(kAllKinds));
    m_kind->addItems(audit::kinds());
    addDateSpan(bar, this, m_from, m_to);
    bar->addWidget(new QLabel(QStringLiteral("用户："), this));
    bar->addWidget(m_user);
    bar->addWidget(new QLabel(QStringLiteral("类别："), this));
    bar->addWidget(m_kind);
    bar->addWidget(new QLabel(QStringLiteral("内容："), this));
    bar->addWidget(m_text, 1);
    bar->addWidget(makeButton(this, QStringLiteral("查询"), [this] { SearchClick(); }));
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow(this, {{QStringLiteral("打印"), [this] { PrintClick(); }},
                                       {QStringLiteral("导出Excel"), [this] { ExportClick(); }},
                                       {QStringLiteral("关闭"), [this] { reject(); }}}));
    m_grid->setColumns({{QStringLiteral("AuditTime"), QStringLiteral("时间"), 140},
                        {QStringLiteral("AuditUser"), QStringLiteral("用户"), 70},
                        {QStringLiteral("AuditStation"), QStringLiteral("工作站"), 80},
                        {QStringLiteral("AuditKind"), QStringLiteral("类别"), 90},
                        {QStringLiteral("AuditTable"), QStringLiteral("数据表"), 80},
                        {QStringLiteral("AuditKey"), QStringLiteral("编号"), 50},
                        {QStringLiteral("AuditOld"), QStringLiteral("原值"), 220},
                        {QStringLiteral("AuditNew"), QStringLiteral("新值"), 220}});
}

TFormAuditLog::~TFormAuditLog() = default;

int TFormAuditLog::exec()
{
    // Each opening starts from today's entries with empty filters, not from the last search.
    const QDate today = Clock::today();
    m_from->setDate(today);
    m_to->setDate(today);
    m_user->clear();
    m_kind->setCurrentIndex(0);
    m_text->clear();
    SearchClick();
    return QDialog::exec();
}

void TFormAuditLog::SearchClick()
{
    ConditionBuilder c;
    c.days(QStringLiteral("AuditTime"), m_from->date(), m_to->date()).contains(QStringLiteral("AuditUser"), m_user->text().trimmed());
    if (m_kind->currentIndex() > 0)
        c.equals(QStringLiteral("AuditKind"), m_kind->currentText());
    const QString text = m_text->text().trimmed();
    // Each field's condition comes from a fresh builder with its first five characters cut off;
    // the four are joined with Or in one bracketed clause added with And, so text found in any one
    // field keeps the entry.
    if (!text.isEmpty()) {
        // The text anywhere in the entry: what it is about, its old or new values.
        QStringList parts;
        for (const char* field : {"AuditTable", "AuditKey", "AuditOld", "AuditNew"})
            parts << ConditionBuilder().contains(QString::fromLatin1(field), text).text().mid(5);
        c.fixed(QStringLiteral(" And (") + parts.join(QStringLiteral(" Or ")) + QLatin1Char(')'));
    }
    // The grid is detached while the query reopens and attached after, so it reads only the new
    // result.
    m_grid->setQuery(nullptr);
    OpenQuery(*m_query, QStringLiteral("Select * From AuditLog Where (AuditIndex > 0)") + c.text() + QStringLiteral(" Order By AuditIndex Desc"),
              words::dbOpenFailed());
    m_grid->setQuery(m_query.get());
}

void TFormAuditLog::ExportClick() { ExportGridToExcel(*m_grid, m_ctx.g.AppDir, m_ctx.platform, m_ctx.progress); }

void TFormAuditLog::PrintClick()
{
    // Without a report engine the button does nothing and shows nothing.
    if (!m_ctx.reports)
        return;
    const QString span = m_from->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ")
                         + m_to->date().toString(QStringLiteral("yyyy-MM-dd"));
    QString error;
    if (!presentReport(
            m_ctx.g.resourcePath(QStringLiteral("Frf/AuditLog.frf")), m_query.get(),
            [&](const QString& name) -> std::optional<QString> {
                // Only Span is supplied, as both dates in yyyy-MM-dd; every other name is left to
                // the report.
                if (name == QLatin1String("Span"))
                    return span;
                return std::nullopt;
            },
            *m_ctx.reports, QStringLiteral("操作日志"), &error))
        m_ctx.prompt().inform(error);
}

}  // namespace velbrisk
