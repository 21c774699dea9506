#pragma once
// "操作日志": the record of changes, newest first, searched by date span,
// user, kind and text, exported to a spreadsheet and printed. Nothing in it
// can be changed or removed from here.
#include <QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace velbrisk {

struct AppContext;
class DataGrid;
class Query;

class TFormAuditLog : public QDialog {
    Q_OBJECT
public:
    explicit TFormAuditLog(AppContext& ctx, QWidget* parent = nullptr);
    ~TFormAuditLog() override;

    int exec() override;
    void SearchClick();
    void ExportClick();
    void PrintClick();

    DataGrid* grid() const { return m_grid; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QLineEdit* userEdit() const { return m_user; }
    QComboBox* kindCombo() const { return m_kind; }
    QLineEdit* textEdit() const { return m_text; }

private:
    AppContext& m_ctx;
    std::unique_ptr<Query> m_query;
    DataGrid* m_grid;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_user;
    QComboBox* m_kind;
    QLineEdit* m_text;
};

}  // namespace velbrisk
