#pragma once
// The twelve tables of the data file, their indexes and the rows a new venue
// starts with.
#include "core/data/Engine.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace velbrisk {

class Connection;

enum class ColumnType { Integer, Number, Text, DateTime, YesNo };

struct ColumnDef {
    const char* name;
    ColumnType type;
};

struct TableDef {
    const char* name;
    const char* key;  // auto-numbered key column
    QList<ColumnDef> columns;  // key excluded
};

// The twelve tables every data file of ours holds.
const QList<TableDef>& schemaTables();
// Tables of later versions (time-slot prices, a bill's fee lines, payment
// methods, a bill's payments): made when a store lacks them, at its first
// open by this version; a store without them is still ours.
const QList<TableDef>& laterTables();
// Both, the twelve first.
const QList<TableDef>& allTables();
// Whether the open store holds the table.
bool hasTable(Connection& c, const QString& table);
// How a table of ours declares a column of that type on the engine.
const char* columnTypeSql(EngineKind engine, ColumnType type);
// How a query sees a column of that type.
FieldType fieldTypeOf(ColumnType type);
const TableDef* findTable(const QString& name);  // case-insensitive
// Key column of a table ("RoomIndex" for Room), empty for an unknown table.
QString keyColumnOf(const QString& table);

// Creates every table and index in an empty, open data file and writes the
// reserved and starting rows. One transaction.
void createSchema(Connection& c);

// Adds the indexes of this version that an older data file lacks (the first
// start after an update may take a few seconds on a large file).
void ensureIndexes(Connection& c);
// What an older database of ours gains at its first start with this
// version: the later tables, the indexes, and on a server the Jet functions
// its SQL calls.
void upgradeSchema(Connection& c);

// The spelling of one of our columns (or tables) in any case: "moneysum" ->
// "MoneySum"; empty for a name that is not ours.
QString canonicalColumnName(const QString& name);

// The highest key each table ever handed out (deleted rows included), by
// table name in lower case; a key is never handed out twice.
QHash<QString, qint64> keyCounters(Connection& c);
// After rows were written with their keys: each table hands out its next
// keys after the highest one, or after its counter in `counters` when that
// is higher (a store copied from another keeps its counters).
void followKeys(Connection& c, const QHash<QString, qint64>& counters = {});

// Name of the first of our tables that the open file lacks, or empty.
QString missingTable(Connection& c);

// How many scratch rows a new data file ships (the monthly statement adds
// rows as it needs them).
constexpr int kPrintTableRows = 200;

// Gives the connection its own PrintTable and PrintDay: temporary tables of
// the same names, which its statements find before the file's own, so that
// workstations printing at once never write into each other's lines.
void useOwnScratchTables(Connection& c);

}  // namespace velbrisk
