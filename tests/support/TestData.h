#pragma once
// Test support: a fresh venue for each test, on the data file or on the
// test run's database server (a database of its own, made from a template).
#include "core/data/Database.h"
#include "core/data/Query.h"
#include "tests/support/Doubles.h"
#include "tests/support/QtPrinters.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace velbrisk {
class TShareDataModule;
inline void PrintTo(const ServerAddress& a, std::ostream* os) { *os << a.conninfo().toStdString(); }
}

namespace velbrisk::test {

// Path of an empty data file built once per test program and copied for
// every venue (building one costs a key derivation and the schema).
QString templateDataFile();

// The test run's database server (VELBRISK_TEST_SERVER, set by tools/test.sh),
// or empty when there is none.
ServerAddress testServer();
// Why the server variants cannot run here; empty when they can.
QString serverMissing();

class TestVenue {
public:
    // A temporary folder holding Velbrisk.mdb; the connection is opened on it
    // unless `open` is false.
    explicit TestVenue(bool open = true) : TestVenue(EngineKind::File, open) {}
    // On the server: a new database with our empty venue, and the same
    // temporary folder for the settings file and whatever a test writes.
    explicit TestVenue(EngineKind engine, bool open = true);
    ~TestVenue();
    TestVenue(const TestVenue&) = delete;
    TestVenue& operator=(const TestVenue&) = delete;

    EngineKind engine() const { return m_engine; }
    QString dir() const;  // with trailing separator
    QString dataFile() const { return dir() + QStringLiteral("Velbrisk.mdb"); }
    QString iniFile() const { return dir() + QStringLiteral("Velbrisk.ini"); }
    // The venue's database on the server (empty on the data file).
    ServerAddress server() const { return m_server; }
    Connection& db() { return m_db; }

    // Opens a connection (another desk's) on the venue; `checkTables` false
    // as a desk of an earlier version that makes nothing of ours.
    void connect(Connection& c, bool checkTables = true) const;
    // Connects a data module to the venue.
    void connect(TShareDataModule& dm) const;
    // A database beside the venue's on the test server (its name and `tag`),
    // without any table.
    ServerAddress emptyDatabase(const QString& tag) const;
    // Writes the settings that make the program start on this venue.
    void pointSettingsHere() const;

    // Runs Jet SQL; fails the test on error.
    int exec(const QString& jetSql);
    // The first column of the first row of a Jet query, as text.
    QString scalar(const QString& jetSql) { return firstRow(jetSql, false); }
    // Every column of the first row, joined by '/'.
    QString row(const QString& jetSql) { return firstRow(jetSql, true); }

    ScriptedPrompter prompt;

private:
    QString firstRow(const QString& jetSql, bool allColumns);
    EngineKind m_engine;
    QTemporaryDir m_dir;
    ServerAddress m_server;
    Connection m_db;
};

// The base of the tests that run on both engines: each test of the suite
// runs once on the data file ("File") and once on the server ("Server").
class EngineTest : public ::testing::TestWithParam<EngineKind> {
protected:
    EngineKind engine() const { return GetParam(); }
    bool onServer() const { return GetParam() == EngineKind::Server; }
    void SetUp() override;
};

std::string engineTestName(const ::testing::TestParamInfo<EngineKind>& info);
std::string engineName(EngineKind engine);
// In a test's SetUp: a server variant fails (under tools/test.sh) or is
// skipped when no test server is there. True when the test may go on.
#define VELBRISK_NEED_ENGINE(engine)                                                                                   \
    do {                                                                                                             \
        if ((engine) == ::velbrisk::EngineKind::Server && !::velbrisk::test::serverMissing().isEmpty()) {            \
            if (qEnvironmentVariableIsSet("VELBRISK_TEST_SERVER_REQUIRED"))                                         \
                FAIL() << ::velbrisk::test::serverMissing().toStdString();                                           \
            GTEST_SKIP() << ::velbrisk::test::serverMissing().toStdString();                                         \
        }                                                                                                            \
    } while (false)

// Writes a file with the given bytes.
void writeFile(const QString& path, const QByteArray& bytes);
// A whole file's bytes (empty when it cannot be read).
QByteArray readFile(const QString& path);

}  // namespace velbrisk::test

// Runs every test of the suite on both engines.
#define VELBRISK_ON_BOTH_ENGINES(Suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                                         \
                             ::testing::Values(::velbrisk::EngineKind::File, ::velbrisk::EngineKind::Server),      \
                             ::velbrisk::test::engineTestName)
