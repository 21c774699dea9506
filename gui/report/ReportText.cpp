/*
 * Expands bracketed references in report texts and measures how tall a wrapped text will be.
 * Totals counts rows and sums fields, keyed in lower case. expand replaces each reference with a
 * value from the current row, a snapshot of a row, the variable provider, the totals, the page or
 * the clock. It then applies an optional numeric format. textOption, reportFont and textArea
 * describe how a text is laid out, and wrappedHeight uses them to measure a text so that the
 * layout can grow items to fit.
 */
#include "gui/report/ReportText.h"

#include "core/data/Clock.h"
#include "core/data/PublicFunction.h"
#include "core/data/Query.h"

#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace velbrisk::report {

void Totals::add(Query& row, const QStringList& fields)
{
    // Every row is counted, even when no field is summed. Keys are lower-cased because expand
    // lower-cases the Sum argument.
    ++count;
    for (const QString& f : fields)
        sums[f.toLower()] += row.num(f);
}

// Stands for the page count until pagination ends and replaces it.
const QString kPagesMark = QStringLiteral("\u0001PAGES\u0001");

namespace {

QString formatted(double number, const QString& format)
{
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    // The number of decimals is the number of characters after the first dot. "#,##0.00" gives 2
    // and "0" gives 0; only the decimals are taken from the format.
    return QString::number(number, 'f', dot < 0 ? 0 : int(format.size() - dot - 1));
}

// A text keeps this much room (millimetres) from each side of its item.
constexpr double kTextPadding = 0.8;

}  // namespace

QString expand(const QString& text, Query* row, const QHash<QString, QString>* snapshot, const VariableProvider& vars,
               int page, const Totals* totals)
{
    // Matches [Sum(x)], [Count(x)] or [Capitals(x)], or a name that may start with '#', each with
    // an optional ":format" made of 0, #, '.' and ','.
    static const QRegularExpression ref(
        QStringLiteral(R"(\[(?:(Sum|Count|Capitals)\((\w*)\)|([#A-Za-z_][\w]*))(?::([0#.,]+))?\])"));
    QString out;
    qsizetype last = 0;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between references is copied unchanged.
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString function = m.captured(1);
        const QString argument = m.captured(2);
        const QString name = m.captured(3);
        const QString format = m.captured(4);
        std::optional<QString> value;
        double number = 0;
        bool numeric = false;
        auto lookUp = [&](const QString& n) -> std::optional<QString> {
            // Looks in order at the current row, when it is open, has the field and is not at eof;
            // then at the snapshot by lower-case name; then at the variable provider.
            if (row && row->isOpen() && row->hasField(n) && !row->eof())
                return row->str(n);
            if (snapshot && snapshot->contains(n.toLower()))
                return snapshot->value(n.toLower());
            return vars ? vars(n) : std::nullopt;
        };
        if (function == QLatin1String("Sum")) {
            number = totals ? totals->sums.value(argument.toLower()) : 0;
            // Without totals, a Sum gives 0.00.
            value = QString::number(number, 'f', 2);
            numeric = true;
        } else if (function == QLatin1String("Count") || name == QLatin1String("Count")) {
            number = totals ? totals->count : 0;
            value = QString::number(int(number));
            numeric = true;
        } else if (function == QLatin1String("Capitals")) {
            bool ok = false;
            const std::optional<QString> amount = lookUp(argument);
            const double a = amount ? amount->toDouble(&ok) : 0;
            // Only an amount that parses as a number is put into words. Otherwise the reference
            // stays as written.
            if (ok)
                value = AmountInWords(a);
        } else if (name == QLatin1String("#Page")) {
            // page is zero-based.
            value = QString::number(page + 1);
        } else if (name == QLatin1String("#Pages")) {
            value = kPagesMark;
        } else if (name == QLatin1String("#Date")) {
            value = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        } else if (name == QLatin1String("#Time")) {
            value = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        } else {
            value = lookUp(name);
            if (value) {
                bool ok = false;
                // A looked-up value is numeric only when it parses. So "12.5" with ":0.00" gives
                // "12.50", while "abc" passes through.
                number = value->toDouble(&ok);
                numeric = ok;
            }
        }
        if (!value) {
            // An unknown reference stays verbatim, brackets included.
            out += m.captured(0);
            continue;
        }
        out += !format.isEmpty() && numeric ? formatted(number, format) : *value;
    }
    out += text.mid(last);
    return out;
}

QTextOption textOption(Qt::Alignment align)
{
    QTextOption o(align);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

QFont reportFont(const QString& family, double points, bool bold, double pixelsPerMm)
{
    QFont f(family);
    // One point is 0.3528 mm. A 10 pt font at 20 px/mm gives 70.56, rounded to 71 px, and the size
    // is never below 1 px.
    f.setPixelSize(std::max(1, int(std::lround(points * 0.3528 * pixelsPerMm))));  // points to millimetres
    f.setBold(bold);
    return f;
}

// Padding is taken only from the left and right.
QRectF textArea(const QRectF& item) { return item.adjusted(kTextPadding, 0, -kTextPadding, 0); }

// Measured a little narrower than drawn: glyphs come out a little wider on
// some devices, and a text must never need more lines there than here.
double wrappedHeight(const QString& text, const QString& family, double points, bool bold, double width)
{
    // Measured at a fixed resolution, so the result does not depend on the device.
    constexpr double kPxPerMm = 20;
    // A 50 mm item gives (50 − 1.6) × 0.97 = 46.948 mm of line width.
    width = std::max(1.0, width - 2 * kTextPadding) * 0.97;
    // A line break of the text starts a line, as the painting does.
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    QTextLayout layout(laid, reportFont(family, points, bold, kPxPerMm));
    layout.setTextOption(textOption(Qt::AlignLeft));
    layout.beginLayout();
    double height = 0;
    // One line is created at a time until the text is used up, and their heights are summed. The
    // result is in millimetres.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width * kPxPerMm);
        height += line.height();
    }
    layout.endLayout();
    return height / kPxPerMm;
}

}  // namespace velbrisk::report
