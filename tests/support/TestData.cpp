/*
 * Gives each test a venue of its own, either as a copy of one data file built once per program or
 * as a new server database cloned from a shared template database. The template file and the
 * template database are each built at most once, and every venue is copied from them. The
 * cluster's own database is reached through one lazily opened admin connection, which creates and
 * drops the venues' databases. A TestVenue is created, may point the program's settings at itself,
 * opens connections for desks and data modules, and drops its server database when it is
 * destroyed.
 */
#include "tests/support/TestData.h"

#include "core/config/Options.h"
#include "core/data/Schema.h"
#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <atomic>

namespace velbrisk::test {

QString templateDataFile()
{
    // Static, so the folder holding the template lives until the program exits and every copy made
    // during the run can still read it.
    static QTemporaryDir dir;
    // The lambda runs only on the first call; later calls return the stored path. The connection
    // is closed before returning so the file is complete when copies are taken.
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/template.mdb");
        Connection c;
        c.create(p);
        createSchema(c);
        c.close();
        return p;
    }();
    return path;
}

ServerAddress testServer()
{
    const QString text = qEnvironmentVariable("VELBRISK_TEST_SERVER");
    // An unset or empty variable gives an empty address, which serverMissing reads as "no server".
    return text.isEmpty() ? ServerAddress() : ServerAddress::parse(text);
}

QString serverMissing()
{
    return testServer().isEmpty() ? QStringLiteral("no test server (tools/test.sh starts one: VELBRISK_TEST_SERVER)")
                                  : QString();
}

namespace {

constexpr const char* kTemplate = "velbrisk_template";

ServerAddress onDatabase(const QString& name)
{
    ServerAddress a = testServer();
    a.database = name;
    return a;
}

// The cluster's own database, for making and dropping the venues' ones.
Connection& admin()
{
    // One connection for the whole test program, reopened if it was ever closed; it goes to the
    // "postgres" database with no password.
    static Connection c;
    if (!c.isOpen())
        c.openServer(onDatabase(QStringLiteral("postgres")), QString(), false);
    return c;
}

bool databaseExists(const QString& name)
{
    // Counts rows rather than fetching one, so a missing database reads as 0 instead of as an
    // empty result.
    Statement st = admin().prepareEngine(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?1"));
    st.bind(1, name);
    st.step();
    return st.column(0).toInt() > 0;
}

// The empty venue every test database is copied from: made once per test
// run by whichever test program gets there first.
void ensureTemplate()
{
    // Set only after a successful pass, so a throw leaves later calls free to try again.
    static bool done = false;
    if (done)
        return;
    Connection& a = admin();
    // A fixed lock key shared by every test program on the server, so two programs never build the
    // template at the same time; the second waits and then finds it made.
    a.execEngine(QStringLiteral("SELECT pg_advisory_lock(4711)"));
    try {
        if (!databaseExists(QLatin1String(kTemplate))) {
            // The schema is built under a name carrying this process's id and renamed only when
            // complete, so no other program ever finds a template without its tables. A leftover
            // of the same name from an earlier run with the same id is dropped first.
            const QString building = QStringLiteral("velbrisk_template_%1").arg(QCoreApplication::applicationPid());
            a.execEngine(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
            a.execEngine(QStringLiteral("CREATE DATABASE %1").arg(building));
            {
                Connection c;
                c.openServer(onDatabase(building), QString(), false);
                createSchema(c);
            }
            a.execEngine(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, QLatin1String(kTemplate)));
        }
    } catch (...) {
        // The lock belongs to the admin session, which stays open, so it must be released on
        // failure too or every later program would wait forever.
        a.execEngine(QStringLiteral("SELECT pg_advisory_unlock(4711)"));
        throw;
    }
    a.execEngine(QStringLiteral("SELECT pg_advisory_unlock(4711)"));
    done = true;
}

// A name no other test database has had in this run: process numbers come
// round again, and a database a test left behind stays.
QString newDatabaseName()
{
    // The counter keeps names apart within one process; the random part covers a process id reused
    // by a later run. For example, pid 1234, the first call and a random value of 0x3a give
    // "venue_1234_1_0000003a".
    static std::atomic<int> counter{0};
    return QStringLiteral("venue_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

}  // namespace

ServerAddress TestVenue::emptyDatabase(const QString& tag) const
{
    ServerAddress a = m_server;
    // The tag is appended to the venue's own name, so "_x" on venue_1234_1_0000003a makes
    // venue_1234_1_0000003a_x. This only means something on the server, where m_server is set.
    a.database += tag;
    admin().execEngine(QStringLiteral("CREATE DATABASE %1").arg(a.database));
    return a;
}

TestVenue::TestVenue(EngineKind engine, bool open) : m_engine(engine)
{
    // Errors met by the venue's connection go to the venue's scripted prompter, where a test can
    // read them in prompt.messages.
    m_db.setReporter(&prompt);
    if (engine == EngineKind::Server) {
        if (!serverMissing().isEmpty())
            return;  // EngineTest skips the test (or fails it where a server is required)
        ensureTemplate();
        m_server = onDatabase(newDatabaseName());
        // The new database is cloned from the template, so it already holds the full empty schema
        // without running createSchema again.
        admin().execEngine(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_server.database, QLatin1String(kTemplate)));
        if (open)
            m_db.openServer(m_server);
        return;
    }
    const QString file = dataFile();
    // Copying fails if the target already exists, for example; the venue then throws rather than
    // let a test run on a missing file.
    if (!QFile::copy(templateDataFile(), file))
        throw DbError(QStringLiteral("cannot copy template"));
    // Makes the copy writable by its owner, whatever permissions it brought along.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    if (open)
        m_db.open(file);
}

TestVenue::~TestVenue()
{
    // The venue's own connection is closed first; FORCE then ends any other sessions still on the
    // database, such as a desk's connection a test left open.
    m_db.close();
    if (m_engine == EngineKind::Server && !m_server.database.isEmpty()) {
        try {
            admin().execEngine(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_server.database));
        } catch (const Failure&) {
        }
    }
}

QString TestVenue::dir() const { return m_dir.path() + QLatin1Char('/'); }

void TestVenue::connect(Connection& c, bool checkTables) const
{
    if (m_engine == EngineKind::Server)
        c.openServer(m_server, QString(), checkTables);
    else
        c.open(dataFile(), QString::fromLatin1(Connection::kPassword), checkTables);
}

void TestVenue::connect(TShareDataModule& dm) const
{
    if (m_engine == EngineKind::Server) {
        dm.connectServer(m_server);
    } else {
        dm.setConnectionString(BuildConnectionString(dataFile(), QString::fromLatin1(Connection::kPassword)));
        dm.connect();
    }
}

void TestVenue::pointSettingsHere() const
{
    // On the data file nothing is written; settings are written only for the server.
    if (m_engine != EngineKind::Server)
        return;
    const Options o(iniFile(), dir());
    o.write(opt::Engine, QStringLiteral("数据库服务器"));
    o.write(opt::Server, m_server.conninfo());
}

int TestVenue::exec(const QString& jetSql)
{
    try {
        return m_db.exec(jetSql);
    } catch (const Failure& e) {
        ADD_FAILURE() << "exec failed: " << jetSql.toStdString() << ": " << e.message().toStdString();
        // -1 marks the failure to the caller, and the test carries on with the failure recorded.
        return -1;
    }
}

QString TestVenue::firstRow(const QString& jetSql, bool allColumns)
{
    Query q(m_db);
    q.setSql(jetSql);
    try {
        q.open();
        // No rows gives an empty string, the same as a failed query, which is reported as a test
        // failure instead.
        if (q.eof())
            return QString();
        QStringList cols;
        // Only row 0 is read; with allColumns a row of 3 and "x" becomes "3/x".
        for (int i = 0; i < (allColumns ? q.fieldCount() : 1); ++i)
            cols << q.textAt(0, i);
        return cols.join(QLatin1Char('/'));
    } catch (const Failure& e) {
        ADD_FAILURE() << "query failed: " << jetSql.toStdString() << ": " << e.message().toStdString();
        return QString();
    }
}

// A skip or failure in SetUp stops the test before its body runs.
void EngineTest::SetUp() { VELBRISK_NEED_ENGINE(GetParam()); }

// Used as the parameter suffix in test names, for example Engines/Suite.Test/Server.
std::string engineName(EngineKind engine) { return engine == EngineKind::Server ? "Server" : "File"; }

std::string engineTestName(const ::testing::TestParamInfo<EngineKind>& info) { return engineName(info.param); }

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE returns from this function on failure, so nothing is written and the calling
    // test is marked failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace velbrisk::test
