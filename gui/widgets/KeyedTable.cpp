/*
 * Keeps a read-only table, one selectable row at a time, whose rows each carry an integer key held
 * in m_keys in step with the rows. clearRows and addRow change the rows and the keys together.
 * keyAt and chosenKey read a row's key back, and reloadKeepingRow chooses the former current row
 * again after a caller-supplied rebuild.
 */
#include "gui/widgets/KeyedTable.h"

#include "core/data/Platform.h"

#include <QHeaderView>

namespace velbrisk {

KeyedTable::KeyedTable(const QStringList& headers, int stretched, QWidget* parent)
    : QTableWidget(0, int(headers.size()), parent)
{
    setHorizontalHeaderLabels(headers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    // Only the `stretched` column grows with the widget; the other columns keep the header's
    // default resize mode.
    horizontalHeader()->setSectionResizeMode(stretched, QHeaderView::Stretch);
}

void KeyedTable::clearRows()
{
    setRowCount(0);
    // The keys are cleared together with the rows, so index i of m_keys is always the key of row
    // i.
    m_keys.clear();
}

int KeyedTable::addRow(int key, const QStringList& cells)
{
    const int row = rowCount();
    insertRow(row);
    for (int col = 0; col < cells.size(); ++col)
        setItem(row, col, new QTableWidgetItem(cells[col]));
    // The row was inserted at the end, so the key appended here lands at the same index as the row
    // number returned.
    m_keys << key;
    return row;
}

int KeyedTable::keyAt(int row) const { return row >= 0 && row < m_keys.size() ? m_keys[row] : 0; }

int KeyedTable::chosenKey(Prompter& prompt, const QString& nothingChosen) const
{
    // currentRow() is -1 when no row is chosen, and keyAt turns that into 0, which brings up the
    // message.
    const int key = keyAt(currentRow());
    if (key == 0)
        prompt.inform(nothingChosen);
    return key;
}

void KeyedTable::reloadKeepingRow(const std::function<void()>& reload, bool keepRow)
{
    const int keep = currentRow();
    reload();
    // The old row is chosen again only if the reload left enough rows. For example, row 5 of a
    // list that reloads to 3 rows leaves nothing chosen.
    if (keepRow && keep >= 0 && keep < rowCount())
        setCurrentCell(keep, 0);
}

}  // namespace velbrisk
