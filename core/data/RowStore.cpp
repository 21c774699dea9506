/*
 * Keeps the rows of a query as a flat vector of fixed-size cells, row after row, while texts,
 * blobs and numbers still in their written digits are copied into one shared byte buffer that each
 * cell points into by offset and length. Builders append cells in column order, so cell `row *
 * columns + col` is a row's column. `value()` turns a cell into a QVariant only when it is asked
 * for. `setRow` overwrites cells and `removeRow` erases them without taking back their bytes, so
 * the byte buffer shrinks only in `clear()` or `setColumns()`.
 */
#include "core/data/RowStore.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace velbrisk {

void RowStore::clear()
{
    // Let the memory go: a query kept for the next statement may have read
    // a long list.
    m_cells = std::vector<Cell>();
    m_bytes = std::vector<char>();
}

void RowStore::reserveRows(int more)
{
    // A batch at most: a move far ahead may go past the last row.
    more = std::clamp(more, 0, kMostReserved);
    // With 10 columns, 100 cells kept and `more` = 16, room is wanted for 100 + 160 = 260 cells;
    // the reserve takes at least half again the current capacity, so repeated batches grow the
    // vectors geometrically rather than a little each time.
    const size_t cells = m_cells.size() + size_t(more) * size_t(m_columns);
    if (cells > m_cells.capacity())
        m_cells.reserve(std::max(cells, m_cells.capacity() + m_cells.capacity() / 2));
    // Texts of about 8 bytes a cell.
    const size_t bytes = m_bytes.size() + size_t(more) * size_t(m_columns) * 8;
    if (bytes > m_bytes.capacity())
        m_bytes.reserve(std::max(bytes, m_bytes.capacity() + m_bytes.capacity() / 2));
}

void RowStore::addReal(double d)
{
    quint64 bits = 0;
    // The double's exact bits go into the 64-bit payload by copy, and `value()` copies them back
    // the same way, so NaN and signed zeros survive.
    std::memcpy(&bits, &d, sizeof bits);
    m_cells.push_back(Cell{bits, 0, Kind::Real});
}

RowStore::Cell RowStore::stored(Kind kind, const char* data, qsizetype bytes)
{
    // A negative length or one past the 32-bit `bytes` field stores an empty value rather than a
    // truncated length.
    if (bytes < 0 || quint64(bytes) > std::numeric_limits<quint32>::max())
        bytes = 0;  // no field of ours holds 4 GB
    // The offset is taken before the insert; cells keep offsets rather than pointers because a
    // later insert may move the buffer.
    const quint64 at = m_bytes.size();
    m_bytes.insert(m_bytes.end(), data, data + bytes);
    return Cell{at, quint32(bytes), kind};
}

RowStore::Cell RowStore::cellOf(const QVariant& v)
{
    // An invalid QVariant and a null one of any type both become a Null cell.
    if (!v.isValid() || v.isNull())
        return Cell{0, 0, Kind::Null};
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        // A Bool becomes the integer 0 or 1, and unsigned types pass through `toLongLong()`;
        // `value()` gives all of them back as qlonglong. ULongLong is not listed here and takes
        // the text path.
        return Cell{quint64(v.toLongLong()), 0, Kind::Integer};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return Cell{bits, 0, Kind::Real};
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return stored(Kind::Blob, b.constData(), b.size());
    }
    // Every other type, dates included, is kept as the UTF-8 bytes of its string form.
    default: {
        const QByteArray t = v.toString().toUtf8();
        return stored(Kind::Text, t.constData(), t.size());
    }
    }
}

void RowStore::addValue(const QVariant& v)
{
    m_cells.push_back(cellOf(v));
}

qlonglong RowStore::integerFromDigits(const char* text, qsizetype bytes)
{
    qlonglong n = 0;
    // When no digits parse, or the number does not fit a qlonglong, `from_chars` leaves `n`
    // untouched, so the result is 0.
    std::from_chars(text, text + bytes, n);
    return n;
}

double RowStore::realFromDigits(const char* text, qsizetype bytes)
{
    double d = 0;
    if (std::from_chars(text, text + bytes, d).ec == std::errc::result_out_of_range)
        // Beyond a double: the C reader gives the infinity, or the nearest to nought.
        return std::strtod(std::string(text, size_t(bytes)).c_str(), nullptr);
    return d;  // "NaN" and "Infinity" too
}

QVariant RowStore::value(int row, int col) const
{
    // Row and column index the flat cell vector: with 4 columns, row 2 column 1 is cell 9.
    const Cell& c = m_cells[size_t(row) * size_t(m_columns) + size_t(col)];
    switch (c.kind) {
    case Kind::Integer:
        return QVariant(qlonglong(c.payload));
    case Kind::Real: {
        double d = 0;
        std::memcpy(&d, &c.payload, sizeof d);
        return QVariant(d);
    }
    case Kind::Text:
        // Text and blob cells read `bytes` bytes at their offset in the shared buffer.
        return QVariant(QString::fromUtf8(m_bytes.data() + c.payload, c.bytes));
    case Kind::Blob:
        return QVariant(QByteArray(m_bytes.data() + c.payload, c.bytes));
    case Kind::IntegerDigits:
        // Digit cells are parsed again on each call; nothing caches the number.
        return QVariant(integerFromDigits(m_bytes.data() + c.payload, c.bytes));
    case Kind::RealDigits:
        return QVariant(realFromDigits(m_bytes.data() + c.payload, c.bytes));
    case Kind::Null:
        break;
    }
    return QVariant();
}

void RowStore::appendRow(const std::vector<QVariant>& values)
{
    // Missing trailing values become nulls and values past the last column are ignored, so each
    // row adds exactly `m_columns` cells and the flat indexing stays aligned.
    for (int col = 0; col < m_columns; ++col)
        addValue(col < int(values.size()) ? values[size_t(col)] : QVariant());
}

void RowStore::setRow(int row, const std::vector<QVariant>& values)
{
    // The row's old texts stay in the buffer unused until the rows are let go.
    for (int col = 0; col < m_columns; ++col)
        m_cells[size_t(row) * size_t(m_columns) + size_t(col)] =
            cellOf(col < int(values.size()) ? values[size_t(col)] : QVariant());
}

void RowStore::removeRow(int row)
{
    // Erasing one row's cells moves the later rows up by one; their bytes stay where they are,
    // since cells refer to them by offset.
    const auto first = m_cells.begin() + qsizetype(row) * m_columns;
    m_cells.erase(first, first + m_columns);
}

}  // namespace velbrisk
