#pragma once
// A read-only table of records, a row each, that keeps each row's key: the
// list above the fields of the small list windows (ways to pay, time-slot
// prices), with their "修改" and "删除" asking for a chosen row.
#include <QList>
#include <QStringList>
#include <QTableWidget>
#include <functional>

namespace velbrisk {

class Prompter;

class KeyedTable : public QTableWidget {
    Q_OBJECT
public:
    // `stretched` is the column that takes the room left.
    KeyedTable(const QStringList& headers, int stretched, QWidget* parent = nullptr);

    void clearRows();
    // A row for the record keyed `key`; its number.
    int addRow(int key, const QStringList& cells);
    // The key of `row`; 0 for no such row.
    int keyAt(int row) const;
    // The key of the chosen row; 0 after telling the person `nothingChosen`.
    int chosenKey(Prompter& prompt, const QString& nothingChosen) const;
    // Runs `reload` and, when `keepRow`, chooses again the row chosen before.
    void reloadKeepingRow(const std::function<void()>& reload, bool keepRow);

private:
    QList<int> m_keys;
};

}  // namespace velbrisk
