#pragma once
// "结帐方式": how a bill is paid, when the venue has more than one way to pay
// in use: one method, or the total split between two (the second takes the
// rest).
#include "core/rooms/PayMethods.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace velbrisk {

struct AppContext;

class TFormPay : public QDialog {
    Q_OBJECT
public:
    explicit TFormPay(AppContext& ctx, QWidget* parent = nullptr);

    // The bill's total; the methods offered (in use).
    double Total = 0;
    QList<PayMethod> Methods;
    // The parts chosen, when the window closes with OK.
    QList<PaymentPart> Payments;

    void prepare();
    int exec() override;
    void OkClick();

    QComboBox* methodCombo() const { return m_method; }
    QCheckBox* splitBox() const { return m_split; }
    QLineEdit* firstAmountEdit() const { return m_first; }
    QComboBox* secondMethodCombo() const { return m_second; }
    QLabel* restLabel() const { return m_rest; }

private:
    void updateRest();
    AppContext& m_ctx;
    QLabel* m_total;
    QComboBox* m_method;
    QCheckBox* m_split;
    QLineEdit* m_first;
    QComboBox* m_second;
    QLabel* m_rest;
};

}  // namespace velbrisk
