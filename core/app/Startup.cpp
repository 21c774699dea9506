/*
 * Start-up steps: finding installed resources and the user's venue folder, and copying a template
 * when the data file is missing. Then it decides from the options where the data live and connects
 * the shared data module to a file or a server. A server password can be kept in libpq's password
 * file. Each step returns a SaveResult whose refusal carries the message to show, and database
 * errors are caught into it rather than passed on.
 */
#include "core/app/Startup.h"

#include "core/config/Options.h"
#include "core/data/PublicFunction.h"
#include "core/data/Schema.h"
#include "core/data/ShareDM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velbrisk {

QString installedResourceDir(const QString& programDir)
{
    // A Frf folder beside the executable means the program carries its own resources, so no
    // installed folder is used.
    if (QFileInfo(QDir(programDir).filePath(QStringLiteral("Frf"))).isDir())
        return QString();
    // cleanPath resolves the "..": "/usr/bin" gives "/usr/share/velbrisk". That folder is used
    // only if it holds a Frf folder.
    const QString share = QDir::cleanPath(programDir + QStringLiteral("/../share/velbrisk"));
    return QFileInfo(share + QStringLiteral("/Frf")).isDir() ? share : QString();
}

QString userVenueDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velbrisk");
}

QString installedTemplate(const QString& resourceDir)
{
    return resourceDir + QStringLiteral("/template/Velbrisk.mdb");
}

SaveResult prepareVenueFolder(const QString& venueDir, const QString& templateFile)
{
    if (!QDir().mkpath(venueDir))
        return SaveResult::refused(QStringLiteral("无法建立数据文件夹：%1").arg(QDir::toNativeSeparators(venueDir)));
    const QString data = QDir(venueDir).filePath(QStringLiteral("Velbrisk.mdb"));
    // Nothing is copied without a template or when a data file already exists.
    if (templateFile.isEmpty() || QFileInfo::exists(data))
        return SaveResult::done();
    // Copied under another name first, so that an interrupted copy never
    // passes for a data file.
    const QString part = data + QStringLiteral(".part");
    // A part file left by an earlier interrupted copy is removed first, because QFile::copy
    // refuses an existing target.
    QFile::remove(part);
    // A template copied from installed folders can arrive read-only, so owner read and write are
    // added before the rename. If any step fails, the part file is removed.
    if (!QFile::copy(templateFile, part)
        || !QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner | QFileDevice::ReadOwner)
        || !QFile::rename(part, data)) {
        QFile::remove(part);
        return SaveResult::refused(QStringLiteral("无法在 %1 建立新的数据文件，请检查该文件夹的权限").arg(QDir::toNativeSeparators(venueDir)));
    }
    return SaveResult::done();
}

QString missingDataFileMessage()
{
    return QStringLiteral("数据库文件找不到，请联系澄岳软件有限公司 技术支持电话：0571-8896-2026");
}

DataFileLocation locateDataFile(const Globals& g, const Options& options)
{
    DataFileLocation loc;
    // The server setting wins over network mode; path then holds the server's description for
    // display.
    if (options.onServer()) {
        loc.result = DataFileLocation::Server;
        loc.server = ServerAddress::parse(options.read(opt::Server));
        loc.path = loc.server.describe();
        return loc;
    }
    if (g.NetworkMode) {
        loc.path = options.read(opt::Address);
        // In network mode an empty address, or one that names no file, asks for an address rather
        // than reporting a missing file.
        loc.result = !loc.path.isEmpty() && QFileInfo(loc.path).isFile() ? DataFileLocation::Found
                                                                          : DataFileLocation::AskAddress;
        return loc;
    }
    loc.path = g.dataFilePath();
    loc.result = QFileInfo(loc.path).isFile() ? DataFileLocation::Found : DataFileLocation::Missing;
    return loc;
}

SaveResult connectDataFile(TShareDataModule& dm, const QString& path, bool network)
{
    // Workstations sharing a file over the network share no memory: the
    // engine keeps a rollback journal there.
    dm.setJournal(network ? Connection::Journal::Rollback : Connection::Journal::Auto);
    // The connection string joins the path with the fixed password taken from
    // Connection::kPassword.
    dm.setConnectionString(BuildConnectionString(path, QString::fromLatin1(Connection::kPassword)));
    try {
        dm.connect();
    } catch (const DbError& e) {
        return SaveResult::refused(e.message());
    }
    return SaveResult::done();
}

SaveResult connectServer(TShareDataModule& dm, const ServerAddress& server, const QString& password, DbError::Kind* kind)
{
    // kind is set to Generic first, so the caller sees a defined value even for the empty-address
    // refusal.
    if (kind)
        *kind = DbError::Kind::Generic;
    if (server.isEmpty())
        return SaveResult::refused(QStringLiteral("没有设置数据库服务器的地址"));
    try {
        dm.connectServer(server, password);
    } catch (const DbError& e) {
        if (kind)
            *kind = e.kind();
        return SaveResult::refused(e.message());
    }
    return SaveResult::done();
}

SaveResult createServerVenue(TShareDataModule& dm)
{
    try {
        // The tables are made over the current connection, and then the module connects again.
        createSchema(dm.ADOConnection1);
        dm.connect();
    } catch (const DbError& e) {
        return SaveResult::refused(QStringLiteral("无法在数据库服务器上建立本软件的数据表：") + e.message());
    }
    return SaveResult::done();
}

namespace {

// A field of a password file line: ':' and '\' escaped.
QString passFileField(const QString& v)
{
    // Backslashes are escaped before colons, so the backslash added for a colon is not doubled:
    // "a:b\c" becomes "a\:b\\c".
    QString out = v;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return out;
}

}  // namespace

SaveResult rememberServerPassword(const ServerAddress& server, const QString& password)
{
    const QString file = qEnvironmentVariableIsSet("PGPASSFILE") ? qEnvironmentVariable("PGPASSFILE")
                                                                 : QDir::homePath() + QStringLiteral("/.pgpass");
    // The key is host:port:database:user, each field escaped, and the password follows it as a
    // fifth field.
    const QString key = QStringList{passFileField(server.host), QString::number(server.port), passFileField(server.database),
                                    passFileField(server.user)}
                            .join(QLatin1Char(':'));
    QStringList lines;
    {
        QFile in(file);
        // A missing or unreadable file just starts an empty list. Blank lines and any line for the
        // same key are dropped, so exactly one entry for this server remains.
        if (in.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n')))
                if (!line.isEmpty() && !line.startsWith(key + QLatin1Char(':')))
                    lines << line;
    }
    lines << key + QLatin1Char(':') + passFileField(password);
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file in place.
    // Owner-only permissions are set before anything is written.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !out.commit())
        return SaveResult::refused(QStringLiteral("无法写入密码文件：%1").arg(QDir::toNativeSeparators(file)));
    return SaveResult::done();
}

}  // namespace velbrisk
