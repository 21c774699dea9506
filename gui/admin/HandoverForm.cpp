/*
 * Closes a workstation's shift. prepare reads the shift's figures, from its begin up to now, into
 * m_shift, and the counted-cash box recomputes the difference on every edit. HandoverClick saves
 * the shift through saveHandover and prints its slip. exec runs prepare each time, so the figures
 * date from the window's opening, and Closed tells the caller whether the last run closed a shift.
 */
#include "gui/admin/HandoverForm.h"

#include "core/data/Clock.h"
#include "core/data/Failure.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "gui/admin/HandoverList.h"
#include "gui/context/AppContext.h"
#include "gui/report/Report.h"
#include "gui/widgets/Buttons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velbrisk {

TFormHandover::TFormHandover(AppContext& ctx, TFormHandoverList& list, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_list(list), m_figures(new QPlainTextEdit(this)), m_counted(new QLineEdit(this)),
      m_difference(new QLabel(this))
{
    setWindowTitle(QStringLiteral("交班"));
    resize(460, 520);
    auto* layout = new QVBoxLayout(this);
    m_figures->setReadOnly(true);
    layout->addWidget(m_figures, 1);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("清点现金："), this), 0, 0);
    g->addWidget(m_counted, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("元"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("差额："), this), 1, 0);
    g->addWidget(m_difference, 1, 1, 1, 2);
    layout->addLayout(g);
    auto* row = new QHBoxLayout;
    m_listButton = makeButton(this, QStringLiteral("交班记录"), [this] { ListClick(); });
    row->addWidget(m_listButton);
    row->addStretch();
    row->addWidget(makeButton(this, QStringLiteral("交班"), [this] { HandoverClick(); }));
    row->addWidget(makeButton(this, QStringLiteral("取消"), [this] { reject(); }));
    layout->addLayout(row);
    // Connected once here, the difference follows every edit of the box.
    connect(m_counted, &QLineEdit::textChanged, this, &TFormHandover::updateDifference);
}

bool TFormHandover::prepare()
{
    // Reset each run so Closed reports only this run's outcome.
    Closed = false;
    m_counted->clear();
    m_listButton->setVisible(m_ctx.g.CurrentUserRights.contains(QStringLiteral("财务管理")));
    try {
        Query& q = m_ctx.dm.ADOQueryTemp;
        const QDateTime now = Clock::now();
        // An invalid login time is replaced by now before shiftBegin is asked for the shift's
        // begin.
        const QDateTime login = m_ctx.g.LoginTime.isValid() ? m_ctx.g.LoginTime : now;
        m_shift = shiftFigures(q, m_ctx.g.CurrentUserName, m_ctx.g.Workstation, shiftBegin(q, m_ctx.g.Workstation, login), now,
                               m_ctx.g.LoginMoney);
    } catch (const Failure& e) {
        m_ctx.prompt().inform(QStringLiteral("读取本班数据失败：") + e.message());
        return false;
    }
    // The preview has nothing counted: counted 0, difference 0, and the counted flag false.
    m_figures->setPlainText(handoverLines(m_shift, 0, 0, false).join(QLatin1Char('\n')));
    updateDifference();
    m_counted->setFocus();
    return true;
}

int TFormHandover::exec()
{
    if (!prepare())
        return QDialog::Rejected;
    return QDialog::exec();
}

void TFormHandover::updateDifference()
{
    const QString typed = m_counted->text().trimmed();
    // An empty box shows as not counted and unreadable text as a format error; only valid amounts
    // are compared with the expected cash.
    if (typed.isEmpty() || !IsValidAmountText(typed)) {
        m_difference->setText(typed.isEmpty() ? QStringLiteral("（未清点）") : QStringLiteral("金额格式有误"));
        return;
    }
    const double diff = cashDifference(m_shift, TextToAmount(typed));
    m_difference->setText(QStringLiteral("%1 元（应有现金 %2 元）").arg(money2(diff), money2(m_shift.cash)));
}

void TFormHandover::HandoverClick()
{
    double difference = 0;
    const QString typed = m_counted->text().trimmed();
    // The typed text goes to saveHandover as it is, empty included; a refusal's message is shown
    // and focus returns to the box.
    const SaveResult r = saveHandover(m_ctx.dm.ADOQueryTemp, m_shift, typed, &difference);
    if (!r.saved) {
        m_ctx.prompt().inform(r.message);
        m_counted->setFocus();
        return;
    }
    Closed = true;
    // The slip gets the counted amount only when something was typed; an empty box prints 0 with
    // the counted flag false.
    showHandoverSlip(m_ctx, handoverLines(m_shift, typed.isEmpty() ? 0 : TextToAmount(typed), difference, !typed.isEmpty()));
    accept();
}

void TFormHandover::ListClick() { m_list.exec(); }

void showHandoverSlip(AppContext& ctx, const QStringList& lines)
{
    // Without a report engine no slip is printed and nothing is shown.
    if (!ctx.reports)
        return;
    // Two variables only, a fixed venue name and the lines joined by newlines; no query feeds the
    // report.
    const QHash<QString, QString> vars = {{QStringLiteral("VenueName"), QStringLiteral("澄岳体育场馆")},
                                          {QStringLiteral("Lines"), lines.join(QLatin1Char('\n'))}};
    QString error;
    if (!presentReport(
            ctx.g.resourcePath(QStringLiteral("Frf/Handover.frf")), nullptr,
            [&](const QString& name) -> std::optional<QString> {
                if (auto it = vars.find(name); it != vars.end())
                    return it.value();
                return std::nullopt;
            },
            *ctx.reports, QStringLiteral("交班单"), &error))
        ctx.prompt().inform(error);
}

}  // namespace velbrisk
