#pragma once
// Connecting the program to its database server as a person would: a
// password the server wants is asked for, and an empty database is offered
// our tables.
#include "core/data/ServerAddress.h"

#include <QString>

namespace velbrisk {

struct AppContext;

// Connects the data module to `server`. Asks for a password when the server
// wants one (again, when it refuses the one given), and, for an empty
// database, whether to make a new venue in it. False after the message when
// it did not connect (or the person cancelled). `passwordUsed` gets the
// password that worked.
bool connectToServer(AppContext& ctx, const ServerAddress& server, QString password = QString(),
                     QString* passwordUsed = nullptr);

}  // namespace velbrisk
