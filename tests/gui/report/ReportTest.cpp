// The report engine: each folder of cases/ is one report (its template, its
// rows or a small venue run through the rule that computes the report, its
// variables, the lines expected in the printed PDF); long texts grow their
// band instead of overlapping; the preview opens with the whole page in view.
#include "core/data/Database.h"
#include "core/data/JetSql.h"
#include "core/data/Query.h"
#include "core/finance/Ledger.h"
#include "core/finance/Reports.h"
#include "gui/report/PreviewForm.h"
#include "gui/report/Report.h"
#include "gui/rooms/Ticket.h"
#include "tests/support/Gui.h"
#include "tests/support/MoneyRows.h"
#include "tests/support/TestData.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

using namespace velbrisk;
using velbrisk::test::TestVenue;

namespace {

// Runs pdftotext without layout, with "-" sending the text to standard output, and waits up to 30
// seconds. Newlines are removed so text wrapped over lines reads as one string. If the tool fails,
// the result is an empty string.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char('\n'));
}

// A file that cannot be opened gives an empty list, which callers treat as "absent". Trailing
// empty lines are dropped so a final newline adds no empty row.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Printed text without its blanks (the PDF's columns and the ideographic
// spaces of amounts in capitals come back as any number of them, or none).
QString normalised(QString line)
{
    // Built once; it matches ASCII whitespace and U+3000, the ideographic space.
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{3000}]+"));
    return line.remove(blanks);
}

// rows.tsv: a first line of "Name:text|number" columns, then one row a line.
void loadRows(test::TestVenue& v, const QString& file)
{
    // The header line defines the columns. Any type other than "number", or none, becomes TEXT;
    // for example "Sum:number" gives "Sum DOUBLE".
    const QStringList lines = readLines(file);
    QStringList cols, marks;
    for (const QString& c : lines.value(0).split(QLatin1Char('\t'))) {
        const QStringList nt = c.split(QLatin1Char(':'));
        cols << nt[0] + (nt.value(1) == QLatin1String("number") ? QStringLiteral(" DOUBLE") : QStringLiteral(" TEXT"));
        marks << QStringLiteral("?");
    }
    // A temporary table, created through the engine directly.
    v.db().execEngine(QStringLiteral("CREATE TEMP TABLE ReportRows (%1)").arg(cols.join(QStringLiteral(", "))));
    for (int i = 1; i < lines.size(); ++i) {
        // One prepared insert per data line, with one placeholder per header column.
        Statement st = v.db().prepareEngine(QStringLiteral("INSERT INTO ReportRows VALUES (%1)").arg(marks.join(QLatin1Char(','))));
        const QStringList values = lines[i].split(QLatin1Char('\t'));
        for (int c = 0; c < values.size(); ++c)
            st.bind(c + 1, cols[c].endsWith(QLatin1String("DOUBLE")) ? QVariant(values[c].toDouble()) : QVariant(values[c]));
        st.step();
    }
}

// data.tsv: the venue's accounts and money records, one a line:
//   account <name> <type> <opening amount>
//   money <account name> <day> <amount>
void loadVenue(test::TestVenue& v, const QString& file)
{
    // Maps account name to its index, read back after each insert. Money lines can then name an
    // account that an earlier line created.
    QHash<QString, int> accounts;
    for (const QString& line : readLines(file)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f[0] == QLatin1String("account")) {
            // The opening amount and type go into the SQL as written, so they must be literals the
            // engine accepts; only the name is quoted.
            v.exec(QStringLiteral("Insert Into Account (AccountName, AccountBase, AccountType, AccountPower) Values (%1, %2, %3, '')")
                       .arg(quoted(f[1]), f[3], f[2]));
            accounts.insert(f[1], v.scalar(QStringLiteral("Select AccountIndex From Account Where AccountName = ") + quoted(f[1])).toInt());
        } else if (f[0] == QLatin1String("money")) {
            // A money line naming an account not yet defined fails the test. The fatal assertion
            // also returns from this function, so the lines after it are not read.
            ASSERT_TRUE(accounts.contains(f[1])) << line.toStdString();
            test::addMoney(v, {accounts.value(f[1]), f[2], f[3].toDouble()});
        } else {
            FAIL() << "unknown line in data.tsv: " << line.toStdString();
        }
    }
}

// The rows a case's report prints, `rows` left open on them: the rows of
// rows.tsv as they are; or the venue of data.tsv run through the rule of
// rule.tsv ("statement" or "summary", the first and last day, the account
// book), which also gives the variables the window would hand in.
void openCaseRows(test::TestVenue& v, const QString& dir, Query& rows, QHash<QString, QString>* vars)
{
    // rows.tsv wins: when present, rule.tsv and data.tsv are not read.
    if (QFile::exists(dir + QStringLiteral("rows.tsv"))) {
        loadRows(v, dir + QStringLiteral("rows.tsv"));
        rows.setSql(QStringLiteral("Select * From ReportRows"));
        rows.open();
        return;
    }
    // With neither file, `rows` stays closed and the report is prepared with no rows.
    if (!QFile::exists(dir + QStringLiteral("rule.tsv")))
        return;
    loadVenue(v, dir + QStringLiteral("data.tsv"));
    // Only the first line of rule.tsv is read, as four tab-separated fields.
    const QStringList rule = readLines(dir + QStringLiteral("rule.tsv")).value(0).split(QLatin1Char('\t'));
    ASSERT_EQ(rule.size(), 4) << "rule.tsv: rule, first day, last day, account book";
    const QDate from = QDate::fromString(rule[1], Qt::ISODate), to = QDate::fromString(rule[2], Qt::ISODate);
    const std::optional<AccountBook> book = accountBookOf(rule[3]);
    ASSERT_TRUE(book);
    if (rule[0] == QLatin1String("statement")) {
        // The statement is computed from the venue into `rows`. Its dates go in as BeginDate and
        // EndDate exactly as written in rule.tsv, and they replace any values of the same names
        // from vars.tsv, which was read earlier.
        writeStatement(rows, computeStatement(rows, QString(), book->filter, from, to));
        vars->insert(QStringLiteral("BeginDate"), rule[1]);
        vars->insert(QStringLiteral("EndDate"), rule[2]);
    } else if (rule[0] == QLatin1String("summary")) {
        // The summary searches across the span from the first to the last day. The search must
        // build without error before it is used.
        MoneySearchInput in;
        in.span = true;
        in.from = from;
        in.to = to;
        MoneySearch search;
        ASSERT_TRUE(buildMoneySearch(in, &search).saved);
        bool days = false;
        writeSummary(rows, computeSummary(rows, search, book->filter, &days));
        // Summary cases are expected to come out day by day.
        EXPECT_TRUE(days);
    } else {
        FAIL() << "unknown rule: " << rule[0].toStdString();
    }
}

// Ends in a slash so a folder name can be appended directly.
const QString kCases = QStringLiteral(VELBRISK_SOURCE_DIR "/tests/report/cases/");

// The folders of cases/; with `computed`, only those a rule computes.
std::vector<std::string> caseNames(bool computed = false)
{
    std::vector<std::string> names;
    for (const QString& n : QDir(kCases).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!computed || QFile::exists(kCases + n + QStringLiteral("/rule.tsv")))
            names.push_back(n.toStdString());
    return names;
}

// Test parameter names may contain only letters, digits and underscores, so each dash becomes an
// underscore: "day-summary" becomes "day_summary".
std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// One case a folder of cases/: its template (its own, or the program's one
// named in uses.txt), its rows and variables in, the lines it must print.
class ReportCase : public ::testing::TestWithParam<std::string> {
protected:
    test::TestVenue v;
    // Members are built in declaration order, so the venue exists before `rows` is opened on its
    // database.
    Query rows{v.db()};
    QHash<QString, QString> vars;
    std::optional<ReportTemplate> tmpl;
    const QString dir = kCases + QString::fromStdString(GetParam()) + QLatin1Char('/');

    void SetUp() override
    {
        QString error;
        // The first line of uses.txt is a path relative to the source tree. Without it, the
        // folder's own template.frf is used.
        const QString uses = readLines(dir + QStringLiteral("uses.txt")).value(0);
        tmpl = ReportTemplate::load(uses.isEmpty() ? dir + QStringLiteral("template.frf") : QStringLiteral(VELBRISK_SOURCE_DIR "/") + uses,
                                    &error);
        ASSERT_TRUE(tmpl) << error.toStdString();
        // The name is the text before the first tab; the value is everything after it.
        for (const QString& line : readLines(dir + QStringLiteral("vars.tsv")))
            vars.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1));
        openCaseRows(v, dir, rows, &vars);
    }
    PreparedReport prepared()
    {
        // `rows` is passed only if a case opened it. Names not in `vars` come back empty so the
        // report can tell them apart.
        return prepareReport(*tmpl, rows.isOpen() ? &rows : nullptr, [&](const QString& n) -> std::optional<QString> {
            if (vars.contains(n))
                return vars.value(n);
            return std::nullopt;
        });
    }
};

TEST_P(ReportCase, PrintsItsExpectedLines)
{
    const QString pdf = v.dir() + QStringLiteral("report.pdf");
    ASSERT_TRUE(writePdf(prepared(), pdf));
    QProcess p;
    // "-layout" keeps each printed line on a line of its own, so whole lines can be compared.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList printed;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!normalised(line).isEmpty())
            printed << normalised(line);
    // Every expected line, in order, each on a printed line of its own.
    const QStringList expected = readLines(dir + QStringLiteral("expected.txt"));
    // An empty expected.txt would pass with nothing checked, so it fails instead.
    ASSERT_FALSE(expected.isEmpty());
    // `at` is where the next search starts. Each expected line must equal a whole printed line at
    // or after it: if A is found at 3, B is searched from 4. A missing line leaves `at` unchanged,
    // so later lines are still found.
    qsizetype at = 0;
    for (const QString& want : expected) {
        const qsizetype found = printed.indexOf(normalised(want), at);
        EXPECT_GE(found, 0) << "missing after line " << at << ": " << want.toStdString() << "\n"
                            << printed.join(QLatin1Char('\n')).toStdString();
        if (found >= 0)
            at = found + 1;
    }
}

// The statements print a rule above their total line (and above no other)
// and the time they were printed, as the other reports do.
class ComputedReport : public ReportCase {};

TEST_P(ComputedReport, RulesOffItsTotalAndTellsThePrintTime)
{
    const QString rule = readLines(dir + QStringLiteral("rule.tsv")).value(0).section(QLatin1Char('\t'), 0, 0);
    // A statement's total line reads "总合计"; the other computed reports use "合计".
    const QString total = rule == QLatin1String("statement") ? QStringLiteral("总合计") : QStringLiteral("合计");
    const PreparedReport r = prepared();
    ASSERT_EQ(r.pages.size(), 1);
    // -1 means the total text was not found.
    double totalTop = -1;
    QList<double> rules;
    bool time = false;
    for (const PlacedText& t : r.pages[0]) {
        if (t.text == total)
            totalTop = t.rect.top();
        if (t.line)
            rules << t.rect.top();
        time = time || t.text.startsWith(QStringLiteral("打印时间："));
    }
    ASSERT_GE(totalTop, 0);
    // A rule's top must equal the total text's top exactly.
    EXPECT_TRUE(rules.contains(totalTop)) << "a rule above the total line";
    // Two rules in all: the header's and the total's.
    EXPECT_EQ(rules.size(), 2) << "the header's and the total's";
    EXPECT_TRUE(time);
}

INSTANTIATE_TEST_SUITE_P(Folders, ReportCase, ::testing::ValuesIn(caseNames()), testName);
INSTANTIATE_TEST_SUITE_P(Folders, ComputedReport, ::testing::ValuesIn(caseNames(true)), testName);

class Tickets : public ::testing::Test {
protected:
    TestVenue v;
    const QString tmpl = QStringLiteral(VELBRISK_SOURCE_DIR "/Frf/Ticket.frf");

    PreparedReport ticketFor(const QString& customer)
    {
        // Bill amounts: room cost 20 plus other cost 6 gives a total of 26. The customer is quoted
        // into the SQL.
        v.exec(QStringLiteral("Insert Into Bill (BillSerial, BillRoomName, BillRoomUser, BillRoomType, BillRoomPrice, "
                              "BillRoomCost, BillOtherCost, BillTotalCost) Values ('261210001', '羽毛球1号', %1, "
                              "'计时收费', 20, 20, 6, 26)")
                   .arg(quoted(customer)));
        // The bill just inserted carries the highest index.
        const int bill = v.scalar(QStringLiteral("Select Max(BillIndex) From Bill")).toInt();
        // A drink costing 6, attached to that bill.
        v.exec(QStringLiteral("Insert Into Cost (CostRoom, CostReason, CostMoney, CostBill) Values ('羽毛球1号', '运动饮料', 6, %1)").arg(bill));
        PreparedReport r;
        QString error;
        // EXPECT rather than ASSERT, because fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(prepareTicket(v.db(), bill, tmpl, &r, &error)) << error.toStdString();
        return r;
    }
};

// A text of no height of its own (the payment lines) stands where it is
// placed and grows downwards; only what is below it moves.
TEST_F(Tickets, PaymentLinesStandUnderTheTotalWithoutAGap)
{
    // Payments are written before the bill exists, under Max(BillIndex) + 1: the index the bill
    // that `ticketFor` inserts is expected to get.
    v.exec(QStringLiteral("Insert Into BillPayment (BillPaymentBill, BillPaymentMethod, BillPaymentSum) Values (%1, '现金', 6)")
               .arg(v.scalar(QStringLiteral("Select Max(BillIndex) + 1 From Bill"))));
    v.exec(QStringLiteral("Insert Into BillPayment (BillPaymentBill, BillPaymentMethod, BillPaymentSum) Values (%1, '微信支付', 20)")
               .arg(v.scalar(QStringLiteral("Select Max(BillIndex) + 1 From Bill"))));
    const PreparedReport r = ticketFor(QStringLiteral("张三"));
    ASSERT_EQ(r.pages.size(), 1);
    // Rectangles that are not found stay null; `paid` is checked for that below.
    QRectF total, paid, settled;
    for (const PlacedText& t : r.pages[0]) {
        if (t.text == QStringLiteral("金额合计："))
            total = t.rect;
        else if (t.text.startsWith(QStringLiteral("支付方式：")))
            paid = t.rect;
        else if (t.text.startsWith(QStringLiteral("结帐时间：")))
            settled = t.rect;
    }
    ASSERT_FALSE(paid.isNull());
    EXPECT_LT(paid.top() - total.bottom(), 1.0) << "no gap the size of the lines above them";
    EXPECT_GT(paid.height(), 8) << "three lines";
    EXPECT_GE(settled.top(), paid.bottom() - 1e-6);
}

TEST_F(Tickets, ALongCustomerNameGrowsItsLineAndOverlapsNothing)
{
    // The name is 1 + 3 × 66 + 1 = 200 characters.
    const QString name = QStringLiteral("甲") + QStringLiteral("乙丙丁").repeated(66) + QStringLiteral("戊");  // 200
    ASSERT_EQ(name.size(), 200);
    const PreparedReport r = ticketFor(name);
    ASSERT_EQ(r.pages.size(), 1);
    const QList<PlacedText>& items = r.pages[0];
    double customerBottom = 0, customerTop = 0;
    for (const PlacedText& a : items) {
        if (a.text.startsWith(QStringLiteral("顾客："))) {
            customerTop = a.rect.top();
            customerBottom = a.rect.bottom();
            EXPECT_GT(a.rect.height(), 20) << "the line grew to hold the name";
        }
        // Every ordered pair of non-empty texts is compared. `&a != &b` skips comparing a text
        // with itself.
        for (const PlacedText& b : items)
            if (&a != &b && !a.text.isEmpty() && !b.text.isEmpty()) {
                EXPECT_FALSE(a.rect.intersects(b.rect)) << a.text.toStdString() << " overlaps " << b.text.toStdString();
            }
    }
    for (const PlacedText& a : items)
        if (a.text.startsWith(QStringLiteral("开始时间："))) {
            EXPECT_GE(a.rect.top(), customerBottom - 1e-6) << "the lines below move down";
        }
    EXPECT_GT(customerBottom, customerTop);

    // Read back from the PDF: the whole name, then the lines after it.
    const QString pdf = v.dir() + QStringLiteral("ticket.pdf");
    ASSERT_TRUE(writePdf(r, pdf));
    // Spaces are removed so the checks below match through the PDF's spacing.
    const QString text = pdfText(pdf).remove(QLatin1Char(' '));
    const qsizetype at = text.indexOf(QStringLiteral("顾客：甲乙丙丁"));
    ASSERT_GE(at, 0) << text.toStdString();
    // The name's end must come after its start, then the next line after the name's end.
    EXPECT_GT(text.indexOf(QStringLiteral("丁戊")), at);
    EXPECT_GT(text.indexOf(QStringLiteral("开始时间：")), text.indexOf(QStringLiteral("丁戊")));
    EXPECT_TRUE(text.contains(QStringLiteral("26.00")));
}

TEST_F(Tickets, AShortTicketKeepsItsTemplateLayout)
{
    const PreparedReport r = ticketFor(QStringLiteral("O'Brien"));
    for (const PlacedText& a : r.pages[0])
        if (a.text.startsWith(QStringLiteral("顾客："))) {
            // With a short name, the customer line keeps the template's height of 5.
            EXPECT_DOUBLE_EQ(a.rect.height(), 5);
        }
}

TEST_F(Tickets, ThePreviewOpensWithTheWholePageInView)
{
    const PreparedReport r = ticketFor(QStringLiteral("张三"));
    TFormPreview preview(r, QStringLiteral("小票"));
    preview.show();
    QApplication::processEvents();
    EXPECT_EQ(preview.view()->zoomMode(), QPrintPreviewWidget::FitInView);
    // Zooming in before closing sets the stage for the check on the second preview.
    preview.view()->zoomIn();
    preview.reject();
    TFormPreview again(r, QStringLiteral("小票"));
    // The second preview, never shown, must start fitting the whole page.
    EXPECT_EQ(again.view()->zoomMode(), QPrintPreviewWidget::FitInView) << "nothing of the last zoom is kept";
}

TEST_F(Tickets, FindMarksTheTextOnAOnePageReportOrSaysItIsAbsent)
{
    const PreparedReport r = ticketFor(QStringLiteral("张三"));
    ScriptedPrompter prompt;
    TFormPreview preview(r, QStringLiteral("小票"), &prompt);
    preview.show();
    QLineEdit* what = preview.findChild<QLineEdit*>();
    ASSERT_TRUE(what);
    what->setText(QStringLiteral("张三"));
    test::click(&preview, QStringLiteral("查找"));
    EXPECT_EQ(preview.marked(), QStringLiteral("张三"));
    EXPECT_TRUE(prompt.messages.isEmpty());
    // The page as the preview paints it holds the mark's yellow.
    QImage page(420, 594, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    paintPage(r, 0, p, QRectF(page.rect()), preview.marked());
    p.end();
    bool yellow = false;
    for (int y = 0; y < page.height() && !yellow; ++y)
        for (int x = 0; x < page.width() && !yellow; ++x)
            yellow = page.pixel(x, y) == QColor(255, 235, 59).rgb();
    EXPECT_TRUE(yellow);
    what->setText(QStringLiteral("李四"));
    test::click(&preview, QStringLiteral("查找"));
    // The only message is the one for the failed search; the successful search asked nothing.
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("未找到“李四”")});
    EXPECT_TRUE(preview.marked().isEmpty());
    preview.reject();
}

TEST_F(Tickets, ThePrintDialogProposesTheLastFileChosenInTheRun)
{
    const PreparedReport r = ticketFor(QStringLiteral("张三"));
    // `choice` is shared by both previews. The braces destroy the first preview before the second
    // is built.
    PrintChoice choice;
    const QString file = v.dir() + QStringLiteral("小票.pdf");
    {
        TFormPreview preview(r, QStringLiteral("小票"), nullptr, &choice);
        test::onNextDialog<QPrintDialog>([&](QPrintDialog* d) {
            QLineEdit* name = d->findChild<QLineEdit*>(QStringLiteral("filename"));
            // The fatal assertion returns only from the handler.
            ASSERT_TRUE(name) << "the dialog's file box";
            name->setText(file);
            d->accept();
        });
        test::click(&preview, QStringLiteral("打印"));
    }
    EXPECT_EQ(choice.outputFile, file);
    EXPECT_TRUE(QFileInfo::exists(file)) << "printed there";
    TFormPreview next(r, QStringLiteral("小票"), nullptr, &choice);
    QString proposed;
    test::onNextDialog<QPrintDialog>([&](QPrintDialog* d) {
        // The second dialog is only read, to capture the file it proposes.
        if (QLineEdit* name = d->findChild<QLineEdit*>(QStringLiteral("filename")))
            proposed = name->text();
    });
    test::click(&next, QStringLiteral("打印"));
    EXPECT_EQ(proposed, file);
}

}  // namespace
