/*
 * Opens and closes the module's one connection, on a database server remembered by connectServer
 * or else on the data file of the connection text; every path closes the three scratch queries and
 * the connection before opening again.
 */
#include "core/data/ShareDM.h"

#include "core/data/PublicFunction.h"

namespace velbrisk {

TShareDataModule::TShareDataModule(Reporter* reporter)
    : ADOQueryTemp(ADOConnection1), ADOQueryTemp2(ADOConnection1), ADOQueryTemp3(ADOConnection1)
{
    ADOConnection1.setReporter(reporter);
}

void TShareDataModule::connect()
{
    // A remembered server wins over the connection text until setConnectionString clears it.
    if (!m_server.isEmpty()) {
        disconnect();
        ADOConnection1.openServer(m_server, m_serverPassword);
        return;
    }
    QString path, password;
    // The text is parsed before disconnect, so a bad connection text throws while the current
    // connection is still open.
    if (!ParseConnectionString(m_connectionString, &path, &password))
        throw DbError(QStringLiteral("数据库连接字符串有误"));
    disconnect();
    ADOConnection1.open(path, password, true, false, m_journal);
}

void TShareDataModule::connectServer(const ServerAddress& address, const QString& password, bool checkTables)
{
    disconnect();
    m_server = address;
    m_serverPassword = password;
    ADOConnection1.openServer(address, password, checkTables);
}

void TShareDataModule::disconnect()
{
    ADOQueryTemp.close();
    ADOQueryTemp2.close();
    ADOQueryTemp3.close();
    ADOConnection1.close();
}

}  // namespace velbrisk
