/*
 * Turns a report template and an optional master query into a PreparedReport, which is a list of
 * pages, each a list of texts already placed. The constructor takes the first band of each kind
 * and collects the fields that any [Sum(..)] asks for. It also works out the page size and the
 * usable height. run places the title and header, then placeRows walks the master's rows to place
 * group headers, data bands and group footers, then the summary, and finally closes the last page.
 * layOut expands a band's texts and grows any item whose wrapped text is taller than the item.
 * placeFitting closes the page when a band does not fit, which places the page footer, and repeats
 * the header on the next page. All of these share the cursor m_y, the current page's texts m_items
 * and the two running totals.
 */
#include "gui/report/Report.h"

#include "core/data/Query.h"
#include "gui/report/ReportText.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace velbrisk {

using namespace report;

namespace {

// Lays a template's bands out over the master's rows, page by page.
class Paginator {
public:
    Paginator(const ReportTemplate& t, const VariableProvider& variables);
    PreparedReport run(Query* master);

private:
    // One band laid out for a row: a text longer than its item grows the
    // item downwards, and what stands below it in the band moves down with
    // it, so texts never overlap.
    struct LaidBand {
        QList<PlacedText> items;
        double height = 0;
    };
    // Only measures and lays out, placing nothing. The number of pages closed so far gives the
    // page number that #Page shows.
    LaidBand layOut(const ReportBand& band, Query* row, const QHash<QString, QString>* snapshot, const Totals* totals) const;
    void putAt(const LaidBand& band, double top);
    void put(const LaidBand& band);
    void place(const ReportBand& band, Query* row);
    // Places a band, on a new page when it does not fit on this one.
    void placeFitting(const ReportBand& band, Query* row, const QHash<QString, QString>* snapshot, const Totals* totals);
    void closePage();
    void newPage();
    void placeRows(Query& master);

    const ReportTemplate& m_t;
    const VariableProvider& m_variables;
    // Indexed by band kind up to PageFooter, and null for a kind the template lacks.
    const ReportBand* m_bands[ReportBand::PageFooter + 1] = {};
    // Sums are kept only for these fields, so a Totals::add call costs no more than the template
    // needs.
    QStringList m_summed;  // fields some [Sum(..)] asks for
    QString m_groupField;
    bool m_endless;  // a receipt: one page as long as needed
    QSizeF m_page;
    double m_footerHeight;
    double m_usable;
    PreparedReport m_r;
    // Top of the next band, measured from the top margin of the current page.
    double m_y = 0;
    // Texts of the page being built, already offset by the margins.
    QList<PlacedText> m_items;
    // m_all runs over all rows; m_group is reset at each group boundary.
    Totals m_all, m_group;
};

Paginator::Paginator(const ReportTemplate& t, const VariableProvider& variables)
    : m_t(t), m_variables(variables), m_endless(t.pageSize.height() <= 0)
{
    // Captures the word inside Sum(...). For example, "[Sum(Price)]" adds "Price".
    static const QRegularExpression sumRef(QStringLiteral(R"(\[Sum\((\w+)\))"));
    for (const ReportBand& b : t.bands) {
        // A later band of a kind already seen is never placed, though its Sum references are still
        // collected.
        if (!m_bands[b.kind])
            m_bands[b.kind] = &b;
        for (const ReportItem& item : b.items)
            for (auto it = sumRef.globalMatch(item.text); it.hasNext();)
                m_summed << it.next().captured(1);
    }
    m_summed.removeDuplicates();
    const ReportBand* groupHeader = m_bands[ReportBand::GroupHeader];
    const ReportBand* groupFooter = m_bands[ReportBand::GroupFooter];
    // An empty group field means no grouping, so placeRows places no group bands at all.
    m_groupField = groupHeader ? groupHeader->groupField : groupFooter ? groupFooter->groupField : QString();
    // Landscape swaps width and height only for paged reports. An endless report keeps the size as
    // given.
    m_page = t.landscape && !m_endless ? t.pageSize.transposed() : t.pageSize;
    const ReportBand* footer = m_bands[ReportBand::PageFooter];
    m_footerHeight = footer ? footer->height : 0;
    // The usable height leaves out both margins and the room kept for the page footer. For
    // example, 297 − 2×10 − 15 = 262. For an endless report it is so large that no band starts a
    // new page.
    m_usable = m_endless ? 1e9 : m_page.height() - 2 * t.margin - m_footerHeight;
    m_r.landscape = t.landscape;
    m_r.fontFamily = t.fontFamily;
}

Paginator::LaidBand Paginator::layOut(const ReportBand& band, Query* row, const QHash<QString, QString>* snapshot,
                                      const Totals* totals) const
{
    LaidBand out;
    const int n = int(band.items.size());
    std::vector<double> grow(n, 0), shift(n, 0);
    for (int i = 0; i < n; ++i) {
        const ReportItem& item = band.items[i];
        // This is the zero-based index of the page being built, because only closed pages are in
        // m_r.pages.
        const int page = int(m_r.pages.size());
        PlacedText p{item.rect, expand(item.text, row, snapshot, m_variables, page, totals), item.align,
                     item.fontSize, item.bold, item.frame, item.line};
        // When the when-field's value differs from whenValue, the item keeps its rect but draws
        // nothing: it has no text, frame or line, and it never grows.
        if (!item.whenField.isEmpty()
            && expand(QLatin1Char('[') + item.whenField + QLatin1Char(']'), row, snapshot, m_variables, page, totals)
                   != item.whenValue)
            p = PlacedText{item.rect, QString(), item.align, item.fontSize, item.bold, false, false};
        // Lines and empty texts never grow.
        if (!p.text.isEmpty() && !item.line) {
            const double need = wrappedHeight(p.text, m_t.fontFamily, item.fontSize, item.bold, item.rect.width());
            // Only the excess counts. A text that needs 12 mm in a 5 mm item grows the item by 7.
            grow[i] = std::max(0.0, need - item.rect.height());
        }
        out.items << p;
    }
    // Items in order of their tops: each moves down by the most that an
    // item ending above it has grown and moved.
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // Sorting by top settles the shift of every item above an item before that item is reached,
    // because the inner loop reads those shifts.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return band.items[a].rect.top() < band.items[b].rect.top(); });
    double extra = 0;
    // Example: item A sits at 0–5 and grows by 7, and item B starts at 5. B's shift is 0+7 = 7. An
    // item C that starts at 10 below both also gets 7, and extra becomes 7.
    for (int a : order) {
        // The 1e-6 tolerance lets an item that ends exactly where another begins count as above
        // it.
        for (int b : order)
            if (b != a && band.items[b].rect.bottom() <= band.items[a].rect.top() + 1e-6)
                shift[a] = std::max(shift[a], shift[b] + grow[b]);
        extra = std::max(extra, shift[a] + grow[a]);
    }
    for (int i = 0; i < n; ++i) {
        QRectF& rect = out.items[i].rect;
        rect.translate(0, shift[i]);
        rect.setHeight(rect.height() + grow[i]);
    }
    // The band's bottom moves by the largest shift plus growth of any item.
    out.height = band.height + extra;
    return out;
}

void Paginator::putAt(const LaidBand& band, double top)
{
    // Each item is copied, so the laid-out band keeps its band-relative rects.
    for (PlacedText p : band.items) {
        p.rect.translate(m_t.margin, m_t.margin + top);
        m_items << p;
    }
}

void Paginator::put(const LaidBand& band)
{
    putAt(band, m_y);
    m_y += band.height;
}

// Places without any fit check. It is used only for the title and header, which come first on a
// page.
void Paginator::place(const ReportBand& band, Query* row) { put(layOut(band, row, nullptr, &m_all)); }

void Paginator::placeFitting(const ReportBand& band, Query* row, const QHash<QString, QString>* snapshot, const Totals* totals)
{
    LaidBand laid = layOut(band, row, snapshot, totals);
    // A new page is started only if this page already holds something. A band taller than a page
    // then goes onto an empty page instead of opening page after page.
    if (m_y + laid.height > m_usable && !m_items.isEmpty()) {
        newPage();
        // Laid out again because the page number, and so any #Page text, has changed.
        laid = layOut(band, row, snapshot, totals);
    }
    put(laid);
}

void Paginator::closePage()
{
    if (const ReportBand* footer = m_bands[ReportBand::PageFooter]) {
        // On paged reports the footer sits at the bottom of the usable area, so after the margin
        // is added it ends one margin above the page edge. On an endless report it follows the
        // last band.
        putAt(layOut(*footer, nullptr, nullptr, &m_all), m_endless ? m_y : m_page.height() - 2 * m_t.margin - m_footerHeight);
        if (m_endless)
            m_y += m_footerHeight;
    }
    m_r.pages << m_items;
    m_items.clear();
    // The page's texts are committed and the cursor returns to the top.
    m_y = 0;
}

void Paginator::newPage()
{
    closePage();
    // The header is repeated on every new page; the title appears only on the first.
    if (const ReportBand* header = m_bands[ReportBand::Header])
        place(*header, nullptr);
}

void Paginator::placeRows(Query& master)
{
    const ReportBand* data = m_bands[ReportBand::Data];
    const ReportBand* groupHeader = m_bands[ReportBand::GroupHeader];
    const ReportBand* groupFooter = m_bands[ReportBand::GroupFooter];
    QHash<QString, QString> lastRow;  // the group's last row, for its footer
    QString current;
    bool first = true;
    for (master.first(); !master.eof(); master.next()) {
        const QString key = m_groupField.isEmpty() ? QString() : master.str(m_groupField);
        // A boundary is the first row or a change of key. The previous group's footer uses that
        // group's totals and last-row snapshot before both are reset.
        if (!m_groupField.isEmpty() && (first || key != current)) {
            if (!first && groupFooter)
                placeFitting(*groupFooter, nullptr, &lastRow, &m_group);
            m_group = Totals();
            if (groupHeader)
                placeFitting(*groupHeader, &master, nullptr, &m_group);
        }
        if (data)
            placeFitting(*data, &master, nullptr, &m_all);
        m_group.add(master, m_summed);
        m_all.add(master, m_summed);
        if (groupFooter) {
            // The row is copied with lower-cased names, because the query has moved on by the time
            // the footer is placed, and expand looks snapshots up in lower case.
            lastRow.clear();
            for (int i = 0; i < master.fieldCount(); ++i)
                lastRow.insert(master.fieldName(i).toLower(), master.str(master.fieldName(i)));
        }
        current = key;
        first = false;
    }
    // The last group's footer is placed here. With no rows, none is placed.
    if (!first && groupFooter)
        placeFitting(*groupFooter, nullptr, &lastRow, &m_group);
}

PreparedReport Paginator::run(Query* master)
{
    if (const ReportBand* title = m_bands[ReportBand::Title])
        place(*title, nullptr);
    if (const ReportBand* header = m_bands[ReportBand::Header])
        place(*header, nullptr);
    if (master && master->isOpen())
        placeRows(*master);
    if (const ReportBand* summary = m_bands[ReportBand::Summary])
        placeFitting(*summary, master && master->isOpen() && !master->eof() ? master : nullptr, nullptr, &m_all);
    // Read before closePage, which resets m_y.
    const double used = m_y;
    closePage();
    // The total page count is known only now, so the pages mark is replaced in every text
    // afterwards.
    const QString pages = QString::number(m_r.pages.size());
    for (auto& pg : m_r.pages)
        for (PlacedText& p : pg)
            p.text.replace(kPagesMark, pages);
    // An endless page is as tall as its content. For example, used 80 + footer 10 + 2×3 margins
    // gives 96.
    m_r.pageSize = m_endless ? QSizeF(m_t.pageSize.width(), used + m_footerHeight + 2 * m_t.margin) : m_page;
    return m_r;
}

}  // namespace

PreparedReport prepareReport(const ReportTemplate& t, Query* master, const VariableProvider& variables)
{
    // A fresh Paginator for each call, because run accumulates state.
    return Paginator(t, variables).run(master);
}

}  // namespace velbrisk
