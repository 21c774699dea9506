#pragma once
// Moving a venue onto a database server and back: a data file's tables
// copied into the server's database in one transaction, and the server's
// data written into a new data file from one consistent snapshot. Both
// compare what they copied (rows of every table, the balance of every
// account) before they say it is done.
#include "core/data/SaveResult.h"

#include <QString>

namespace velbrisk {

class Connection;

// Whether a server database holds a venue's records: rooms, bills,
// bookings, consumption, money records, receivables or payables, or users
// other than the manager (a new venue's starting rows do not count).
bool holdsRecords(Connection& server);

// "导入数据文件": every table of the data file `file` into the server's
// database (our tables are made first in a database without any), replacing
// the starting rows, in one transaction; then the row counts and each
// account's balance are compared on both sides, and a difference undoes it
// all. Refused, with nothing written, when the database already holds
// records unless `replace` (a restore, after its questions). The message of
// a save says what was copied and checked. A restore records itself in the
// record of changes (with `replacedCopy`, where the replaced data were kept),
// in the same transaction.
SaveResult importDataFile(Connection& server, const QString& file, bool replace = false, const QString& replacedCopy = QString());

// "导出到数据文件": the server's data into a new keyed data file at `target`
// (written beside it first, then put in its place), from one snapshot that
// the other desks' writes do not tear; row counts compared.
SaveResult exportToDataFile(Connection& server, const QString& target);

}  // namespace velbrisk
