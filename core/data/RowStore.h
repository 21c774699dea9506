#pragma once
// The rows a query has read, kept as the engine gave them: numbers as they
// are, texts as their UTF-8 bytes, all in a few buffers. A value is made when
// it is asked for, so reading a month's bills costs little more than the
// engine's own stepping, and a grid that shows 30 of them decodes 30.
#include <QVariant>
#include <QtGlobal>
#include <vector>

namespace velbrisk {

class RowStore {
public:
    void setColumns(int columns)
    {
        clear();
        m_columns = columns;
    }
    int columns() const { return m_columns; }
    int rowCount() const { return m_columns > 0 ? int(m_cells.size() / size_t(m_columns)) : 0; }
    bool empty() const { return m_cells.empty(); }
    void clear();
    // Room for this many more rows (a batch of up to kMostReserved), so that
    // a batch is read without moving the rows already kept (the room grows
    // by half at least each time).
    static constexpr int kMostReserved = 8192;
    void reserveRows(int more);

    // Building the next row, cell by cell, in column order.
    void addNull() { m_cells.push_back(Cell{0, 0, Kind::Null}); }
    void addInteger(qint64 n) { m_cells.push_back(Cell{quint64(n), 0, Kind::Integer}); }
    void addReal(double d);
    void addText(const char* utf8, qsizetype bytes) { m_cells.push_back(stored(Kind::Text, utf8, bytes)); }
    void addBlob(const char* data, qsizetype bytes) { m_cells.push_back(stored(Kind::Blob, data, bytes)); }
    // A number as an engine writes it in text ("-12", "3.5", "NaN",
    // "-Infinity"), read when the value is asked for.
    void addIntegerDigits(const char* text, qsizetype bytes) { m_cells.push_back(stored(Kind::IntegerDigits, text, bytes)); }
    void addRealDigits(const char* text, qsizetype bytes) { m_cells.push_back(stored(Kind::RealDigits, text, bytes)); }
    // The value of a number an engine wrote in text, whatever the locale.
    static qlonglong integerFromDigits(const char* text, qsizetype bytes);
    static double realFromDigits(const char* text, qsizetype bytes);
    // A raw value (qlonglong, double, QString, QByteArray or null).
    void addValue(const QVariant& v);

    QVariant value(int row, int col) const;
    void appendRow(const std::vector<QVariant>& values);
    void setRow(int row, const std::vector<QVariant>& values);
    void removeRow(int row);

private:
    enum class Kind : quint8 { Null, Integer, Real, Text, Blob, IntegerDigits, RealDigits };
    struct Cell {
        quint64 payload;  // the number's bits, or where the bytes start
        quint32 bytes;
        Kind kind;
    };
    Cell stored(Kind kind, const char* data, qsizetype bytes);
    Cell cellOf(const QVariant& v);

    int m_columns = 0;
    std::vector<Cell> m_cells;  // row after row
    std::vector<char> m_bytes;  // the texts' bytes
};

}  // namespace velbrisk
