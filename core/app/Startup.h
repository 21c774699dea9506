#pragma once
// Finding and opening the data file at start-up.
#include "core/app/Globals.h"
#include "core/data/Failure.h"
#include "core/data/SaveResult.h"
#include "core/data/ServerAddress.h"

#include <QString>

namespace velbrisk {

class Options;
class TShareDataModule;

// ---- the installed program

// Where an installed program keeps its pictures, templates and the empty
// data file: <prefix>/share/velbrisk beside <prefix>/bin. Empty when the
// program runs from a folder of its own (dist/, a build), which holds them.
QString installedResourceDir(const QString& programDir);
// The venue folder of an installed program: $XDG_DATA_HOME/velbrisk
// (~/.local/share/velbrisk by default).
QString userVenueDir();
// The empty data file an installation ships.
QString installedTemplate(const QString& resourceDir);
// Makes the venue folder and, when it has no data file and a `templateFile`
// is given, copies that empty data file there (writable by its owner). Refused with the message to
// show when the folder cannot be made or the copy fails; a data file
// already there is never touched.
SaveResult prepareVenueFolder(const QString& venueDir, const QString& templateFile);

// The message for a missing data file, with our support telephone number.
QString missingDataFileMessage();

struct DataFileLocation {
    enum Result { Found, Missing, AskAddress, Server } result = Missing;
    QString path;
    ServerAddress server;  // for Server
};

// Where the data are: on the database server of "数据库内容"/"Server" when
// "Engine" says so; else the data file beside the program, or (network mode)
// the path of "数据库内容"/"Address" when a file is there.
DataFileLocation locateDataFile(const Globals& g, const Options& options);

// Opens the data module's connection on `path` with the fixed password.
// Refused with the message to show.
SaveResult connectDataFile(TShareDataModule& dm, const QString& path, bool network = false);

// Connects the data module to the venue's database server. Refused with the
// message to show (it names the server); `kind` says what might be done
// about it: DbError::Kind::Password (a password to ask for), Empty (our
// tables to make in the empty database: the connection stays open for
// createServerVenue), or another failure.
SaveResult connectServer(TShareDataModule& dm, const ServerAddress& server, const QString& password,
                         DbError::Kind* kind = nullptr);
// Makes our tables and a new venue's starting rows in the empty database the
// data module is connected to, and connects again.
SaveResult createServerVenue(TShareDataModule& dm);

// Keeps a server password in libpq's password file of this user
// ($PGPASSFILE, else ~/.pgpass, readable by the user alone), where every
// later connection finds it; never in the configuration file.
SaveResult rememberServerPassword(const ServerAddress& server, const QString& password);

}  // namespace velbrisk
