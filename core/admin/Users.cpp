/*
 * Keeps user accounts in the Power table: passwords are stored as "sha256$", a hex salt, "$" and a
 * hex digest, and rights as one joined text. Each add, edit or delete runs through writeAll and
 * leaves an entry in the record of changes. checkLogin reads a user back and tests the typed
 * password with passwordMatches, which accepts both the hashed form made here and a stored text
 * compared as it stands.
 */
#include "core/admin/Users.h"

#include "core/data/Audit.h"
#include "core/data/JetSql.h"
#include "core/data/Query.h"
#include "core/data/SaveResult.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace velbrisk {

namespace {
const QString kPrefix = QStringLiteral("sha256$");

// The salt, a '$' and the password are hashed together as UTF-8 with SHA-256 and hex-encoded. The
// check must pass the same salt text, so the salt's hex text is what gets stored and hashed, not
// its raw bytes.
QString digest(const QString& salt, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char('$') + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}
}  // namespace

QString hashPassword(const QString& password)
{
    if (password.isEmpty())
        return QString();
    // Twelve bytes from the system generator give a 24-character hex salt, so saving the same
    // password twice stores two different texts. A full key is "sha256$" + 24 hex + "$" + 64 hex.
    QByteArray salt(12, Qt::Uninitialized);
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QString s = QString::fromLatin1(salt.toHex());
    return kPrefix + s + QLatin1Char('$') + digest(s, password);
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    // An empty stored key matches only an empty typed password, the same rule hashPassword keeps
    // by returning empty for an empty password.
    if (stored.isEmpty())
        return typed.isEmpty();
    if (stored.startsWith(kPrefix)) {
        // After the prefix there must be exactly two '$'-separated parts, salt and digest. A
        // prefixed text with any other count falls through to the plain comparison below.
        const QStringList parts = stored.mid(kPrefix.size()).split(QLatin1Char('$'));
        if (parts.size() == 2)
            return digest(parts[0], typed) == parts[1];
    }
    return stored == typed;
}

QString rightsText(bool reports, bool finance, bool settings)
{
    QStringList words;
    // Words are added in a fixed order and joined with the full-width comma, so all three boxes
    // give exactly the text of kAllRights.
    if (reports)
        words << QStringLiteral("经营报表");
    if (finance)
        words << QStringLiteral("财务管理");
    if (settings)
        words << QStringLiteral("参数设置");
    return words.join(QStringLiteral("，"));
}

SaveResult saveUser(Query& q, const UserInput& in)
{
    const QString manager = QString::fromUtf8(kManager);
    if (in.name.isEmpty())
        return SaveResult::refused(QStringLiteral("用户名称不能为空"), QStringLiteral("Name"));
    return writeAll(q, [&] {
        if (in.isNew) {
            if (nameTaken(q, QStringLiteral("Power"), QStringLiteral("PowerName"), in.name))
                return SaveResult::refused(QStringLiteral("该用户名称已经存在，请重新操作"), QStringLiteral("Name"));
            q.setSql(QStringLiteral("Select * From Power"));
            q.open();
            q.insert();
            q.setValue(QStringLiteral("PowerName"), in.name);
            q.setValue(QStringLiteral("PowerKey"), hashPassword(in.password));
            q.setValue(QStringLiteral("PowerRange"), in.rights);
            q.post();
            q.close();
            writeAuditEntry(q.connection(), audit::userChanged(), QStringLiteral("Power"), QString(), QString(),
                            QStringLiteral("PowerName=%1\nPowerRange=%2").arg(in.name, in.rights));
            return SaveResult::done(QStringLiteral("用户　") + in.name + QStringLiteral("　新增成功"));
        }
        // Editing: the row is fetched by its index. A row that is gone is refused with an empty
        // message.
        const QString byIndex = QStringLiteral("Select * From Power Where PowerIndex = ") + QString::number(in.editIndex);
        q.setSql(byIndex);
        q.open();
        if (q.eof())
            return SaveResult::refused(QString());
        const QString stored = q.str(QStringLiteral("PowerName"));
        // The manager row can be saved under its own name, but then only its password may change,
        // because its rights are skipped below.
        if (stored == manager && in.name != manager)
            return SaveResult::refused(QStringLiteral("经营主管帐号不能修改"));
        if (in.name != stored && nameTaken(q, QStringLiteral("Power"), QStringLiteral("PowerName"), in.name, in.editIndex))
            return SaveResult::refused(QStringLiteral("该用户名称已经存在，请重新操作"), QStringLiteral("Name"));
        // AuditRows is made over the same PowerIndex row before the change and recorded only after
        // post.
        AuditRows audit(q.connection(), QStringLiteral("Power"), QStringLiteral("PowerIndex"),
                        QStringLiteral("PowerIndex = %1").arg(in.editIndex));
        // The row is opened again because nameTaken uses the same query and replaces its open
        // result.
        q.setSql(byIndex);
        q.open();
        if (q.eof())
            return SaveResult::refused(QStringLiteral("找不到要修改的用户"));
        q.edit();
        q.setValue(QStringLiteral("PowerName"), in.name);
        if (!in.keepPassword)
            q.setValue(QStringLiteral("PowerKey"), hashPassword(in.password));
        if (in.name != manager)
            q.setValue(QStringLiteral("PowerRange"), in.rights);
        q.post();
        q.close();
        audit.record(audit::userChanged());
        return SaveResult::done(QStringLiteral("用户权限修改成功"));
    }, QStringLiteral("数据库打开失败："));
}

SaveResult deleteUser(Query& q, int index)
{
    return writeAll(q, [&] {
        AuditRows audit(q.connection(), QStringLiteral("Power"), QStringLiteral("PowerIndex"), QStringLiteral("PowerIndex = %1").arg(index));
        q.setSql(QStringLiteral("Delete * From Power Where PowerIndex = %1").arg(index));
        q.execSql();
        audit.record(audit::userChanged());
        return SaveResult::done();
    }, QStringLiteral("删除失败："));
}

}  // namespace velbrisk

namespace velbrisk {

LoginCheck checkLogin(Query& q, const QString& name, const QString& typed)
{
    LoginCheck c;
    QueryLease lease(q);
    try {
        lease.open(QStringLiteral("Select * From Power Where PowerName = ") + quoted(name));
        // Names compare exactly here: the login list offers them as stored.
        for (q.first(); !q.eof(); q.next())
            if (q.str(QStringLiteral("PowerName")) == name) {
                c.found = true;
                c.name = name;
                const QString stored = q.str(QStringLiteral("PowerKey"));
                // emptyPassword tells the caller that the stored key is empty, whatever was typed.
                c.emptyPassword = stored.isEmpty();
                c.matches = passwordMatches(stored, typed);
                c.rights = q.str(QStringLiteral("PowerRange"));
                break;
            }
    } catch (const Failure&) {
        // Unreadable: no such user, the login refuses.
    }
    return c;
}

}  // namespace velbrisk
