#pragma once
// "交班": the figures of the current shift at this workstation, the cash
// counted in the drawer and its difference; "交班" keeps the shift and prints
// the handover slip. "交班记录" (finance right) lists the closed shifts.
#include "core/bills/Handover.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velbrisk {

struct AppContext;
class TFormHandoverList;

class TFormHandover : public QDialog {
    Q_OBJECT
public:
    TFormHandover(AppContext& ctx, TFormHandoverList& list, QWidget* parent = nullptr);

    // Reads the shift's figures up to now (also run by exec()); false when
    // they cannot be read (the person is told).
    bool prepare();
    int exec() override;
    void HandoverClick();
    void ListClick();

    // True once a shift was closed by this window's last run.
    bool Closed = false;

    QPlainTextEdit* figures() const { return m_figures; }
    QLineEdit* countedEdit() const { return m_counted; }
    QLabel* differenceLabel() const { return m_difference; }
    QPushButton* listButton() const { return m_listButton; }
    const ShiftFigures& shift() const { return m_shift; }

private:
    void updateDifference();
    AppContext& m_ctx;
    TFormHandoverList& m_list;
    ShiftFigures m_shift;
    QPlainTextEdit* m_figures;
    QLineEdit* m_counted;
    QLabel* m_difference;
    QPushButton* m_listButton;
};

// Prints a closed shift's slip (also from the list).
void showHandoverSlip(AppContext& ctx, const QStringList& lines);

}  // namespace velbrisk
