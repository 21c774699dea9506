/*
 * Connects the data module to a server in a loop. While the server reports a password error, it
 * asks for a password and retries. When the database is empty, it offers to create the program's
 * tables there.
 */
#include "gui/app/ServerConnect.h"

#include "core/app/Startup.h"
#include "core/data/ShareDM.h"
#include "gui/context/AppContext.h"

namespace velbrisk {

bool connectToServer(AppContext& ctx, const ServerAddress& server, QString password, QString* passwordUsed)
{
    for (;;) {
        DbError::Kind kind = DbError::Kind::Generic;
        const SaveResult r = connectServer(ctx.dm, server, password, &kind);
        if (r.saved) {
            if (passwordUsed)
                *passwordUsed = password;
            return true;
        }
        // The loop repeats only after a new password is entered; an empty answer, including
        // cancelling, ends it with false.
        if (kind == DbError::Kind::Password) {
            password = ctx.prompt().askPassword(r.message + QStringLiteral("\n请输入密码："), QStringLiteral("数据库服务器密码"));
            if (password.isEmpty())
                return false;
            continue;
        }
        // While the question is asked, the data module remains connected to the empty database. A
        // refusal, or a failed createServerVenue, disconnects it before returning false, so no
        // half-made venue stays in use.
        if (kind == DbError::Kind::Empty) {
            if (!ctx.prompt().ask(r.message + QStringLiteral("。\n要在其中建立本软件的数据表，作为一个新的场馆开始使用吗？"),
                                  QStringLiteral("操作确认"))) {
                ctx.dm.disconnect();
                return false;
            }
            if (const SaveResult made = createServerVenue(ctx.dm); !made.saved) {
                ctx.dm.disconnect();
                ctx.prompt().inform(made.message, QStringLiteral("错误"));
                return false;
            }
            if (passwordUsed)
                *passwordUsed = password;
            return true;
        }
        ctx.prompt().inform(r.message, QStringLiteral("错误"));
        return false;
    }
}

}  // namespace velbrisk
