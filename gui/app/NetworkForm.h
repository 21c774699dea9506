#pragma once
// Where the venue's data are: a data file elsewhere (the path asked when the
// program works on a shared folder), or a database server with its address,
// a connection test, and the moves of a venue onto the server and back.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace velbrisk {

struct AppContext;
struct ServerAddress;

class TFormNetwork : public QDialog {
    Q_OBJECT
public:
    explicit TFormNetwork(AppContext& ctx, QWidget* parent = nullptr);

    // The data file's page.
    QLineEdit* addressEdit() const { return m_address; }
    // The server's page.
    QRadioButton* fileChoice() const { return m_file; }
    QRadioButton* serverChoice() const { return m_server; }
    QLineEdit* hostEdit() const { return m_host; }
    QSpinBox* portEdit() const { return m_port; }
    QLineEdit* databaseEdit() const { return m_database; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QComboBox* sslChoice() const { return m_ssl; }
    QCheckBox* rememberChoice() const { return m_remember; }

    void ChooseButtonClick();
    void OkButtonClick();
    // "测试连接": says whether the server answers and what its database holds.
    void TestButtonClick();
    // "导入数据文件": a data file into the server's (empty) database.
    void ImportButtonClick();
    // "导出到数据文件": the server's data into a new data file.
    void ExportButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ServerAddress address() const;
    void showPage();
    bool fileOk();
    bool serverOk();
    AppContext& m_ctx;
    QRadioButton* m_file;
    QRadioButton* m_server;
    QStackedWidget* m_pages;
    QLineEdit* m_address;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QComboBox* m_ssl;
    QCheckBox* m_remember;
};

}  // namespace velbrisk
