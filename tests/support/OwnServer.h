#pragma once
// A database server of a test's own (tools/pgcluster.sh) in a temporary
// folder, with a venue's database "venue" made in it: to be stopped as a
// crash would stop it, or to ask for a password.
#include "core/data/Database.h"
#include "core/data/Schema.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velbrisk::test {

class OwnServer {
public:
    // `password`: the server's user needs it (else any local connection may in).
    explicit OwnServer(const QString& password = QString())
        : m_dir(QDir::tempPath() + QStringLiteral("/velbrisk-server-XXXXXX")), m_password(password)
    {
        const QString info = run({QStringLiteral("start"), m_dir.path()});
        m_address = ServerAddress::parse(info);
        ServerAddress cluster = m_address;
        m_address.database = QStringLiteral("venue");
        Connection admin;
        admin.openServer(cluster, password, false);
        admin.execEngine(QStringLiteral("CREATE DATABASE venue"));
        Connection c;
        c.openServer(m_address, password, false);
        createSchema(c);
    }
    ~OwnServer() { run({QStringLiteral("remove"), m_dir.path()}); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    ServerAddress address() const { return m_address; }
    void crash() { run({QStringLiteral("stop"), m_dir.path(), QStringLiteral("immediate")}); }
    void restart() { run({QStringLiteral("restart"), m_dir.path()}); }

private:
    QString run(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!m_password.isEmpty())
            env.insert(QStringLiteral("PGCLUSTER_PASSWORD"), m_password);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral(VELBRISK_SOURCE_DIR "/tools/pgcluster.sh")} + args);
        p.waitForFinished(120000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QTemporaryDir m_dir;
    QString m_password;
    ServerAddress m_address;
};

}  // namespace velbrisk::test
