#pragma once
// "时段价格": a room's prices by the time of day. The list of its rules, and
// below it the days, the range and the price of the rule chosen or to add.
#include "gui/widgets/KeyedTable.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QTimeEdit;

namespace velbrisk {

struct AppContext;
struct PriceRule;

class TFormPriceRule : public QDialog {
    Q_OBJECT
public:
    explicit TFormPriceRule(AppContext& ctx, QWidget* parent = nullptr);

    int RoomIndex = 0;
    QString RoomName;

    // Loads the room's rules (also run by exec()).
    void prepare();
    int exec() override;
    void AddClick();
    void ChangeClick();
    void DeleteClick();
    // Every day ticked.
    void EveryDayClick();

    QTableWidget* list() const { return m_list; }
    QCheckBox* dayBox(int dayOfWeek) const { return m_days[dayOfWeek - 1]; }
    QTimeEdit* beginEdit() const { return m_begin; }
    QTimeEdit* endEdit() const { return m_end; }
    QLineEdit* priceEdit() const { return m_price; }

private:
    PriceRule fields() const;
    void showRule(int row);
    void save(int index);
    AppContext& m_ctx;
    KeyedTable* m_list;
    QList<QCheckBox*> m_days;
    QTimeEdit* m_begin;
    QTimeEdit* m_end;
    QLineEdit* m_price;
};

}  // namespace velbrisk
