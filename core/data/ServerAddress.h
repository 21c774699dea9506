#pragma once
// Where a venue's database server is: the keywords of a libpq connection
// text ("host=192.168.1.10 port=5432 dbname=velbrisk user=velbrisk
// sslmode=prefer"), as the configuration keeps them. A password is never
// part of it: libpq's password file (~/.pgpass) or a question at start-up
// supplies one.
#include <QString>

namespace velbrisk {

struct ServerAddress {
    QString host;  // name or address; a folder for a local socket
    int port = 5432;
    QString database = QStringLiteral("velbrisk");
    QString user = QStringLiteral("velbrisk");
    QString sslmode = QStringLiteral("prefer");  // "prefer" or "require" (any mode libpq knows)
    QString other;  // further keywords, kept as written

    bool isEmpty() const { return host.isEmpty(); }
    // The connection text; `password` is added only for the connection
    // itself, never for keeping.
    QString conninfo(const QString& password = QString()) const;
    // Reads a connection text; a password in it is dropped.
    static ServerAddress parse(const QString& conninfo);
    // "192.168.1.10:5432/velbrisk" (a local socket's folder stands for the host).
    QString describe() const;
    bool operator==(const ServerAddress&) const = default;
};

// A keyword value as libpq reads it: quoted when it holds blanks, quotes or
// backslashes, or is empty.
QString conninfoValue(const QString& value);

}  // namespace velbrisk
