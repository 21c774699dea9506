#pragma once
// "交班记录": the closed shifts, newest first, searched by date span and user,
// exported and printed; a shift's slip printed again.
#include <QDialog>
#include <memory>

class QDateEdit;
class QLineEdit;

namespace velbrisk {

struct AppContext;
class DataGrid;
class Query;

class TFormHandoverList : public QDialog {
    Q_OBJECT
public:
    explicit TFormHandoverList(AppContext& ctx, QWidget* parent = nullptr);
    ~TFormHandoverList() override;

    int exec() override;
    void SearchClick();
    void ExportClick();
    void PrintClick();  // the chosen shift's slip

    DataGrid* grid() const { return m_grid; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QLineEdit* userEdit() const { return m_user; }

private:
    AppContext& m_ctx;
    std::unique_ptr<Query> m_query;
    DataGrid* m_grid;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_user;
};

}  // namespace velbrisk
