#pragma once
// The ways to pay of the settings window: each method and the account its
// takings go to. While only one method has an account, checkout asks
// nothing and books as it always did.
#include "gui/widgets/KeyedTable.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;

namespace velbrisk {

struct AppContext;

class PayMethodList : public QGroupBox {
    Q_OBJECT
public:
    explicit PayMethodList(AppContext& ctx, QWidget* parent = nullptr);

    // The methods, and the accounts the box offers.
    void load();
    void AddClick();
    void ChangeClick();
    void DeleteClick();

    QTableWidget* list() const { return m_list; }
    QLineEdit* nameEdit() const { return m_name; }
    QComboBox* accountCombo() const { return m_account; }

private:
    void showMethod(int row);
    void save(int index);
    AppContext& m_ctx;
    KeyedTable* m_list;
    QLineEdit* m_name;
    QComboBox* m_account;
};

}  // namespace velbrisk
