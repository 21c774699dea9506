#pragma once
// The record of changes: who changed or removed what, when and at which
// workstation, with each field's value before and after. Entries are written
// in the same transaction as the change they record, so there is never a
// change without its entry nor an entry without its change; the program has
// no way to alter or remove one.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velbrisk {

class Connection;

// The kinds of entries, as the log window lists them.
namespace audit {
inline QString billCorrected() { return QStringLiteral("修改帐单"); }
inline QString billEntryChanged() { return QStringLiteral("修改帐单消费"); }
inline QString billEntryDeleted() { return QStringLiteral("删除帐单消费"); }
inline QString voucherChanged() { return QStringLiteral("修改凭证"); }
inline QString voucherDeleted() { return QStringLiteral("删除凭证"); }
inline QString transferDeleted() { return QStringLiteral("删除转帐"); }
inline QString accountChanged() { return QStringLiteral("修改帐户"); }
inline QString accountDeleted() { return QStringLiteral("删除帐户"); }
inline QString getPayChanged() { return QStringLiteral("修改应收应付"); }
inline QString getPayDeleted() { return QStringLiteral("删除应收应付"); }
inline QString taskCancelled() { return QStringLiteral("取消任务"); }
inline QString dataRestored() { return QStringLiteral("恢复数据"); }
inline QString dataCleared() { return QStringLiteral("清空数据"); }
inline QString userChanged() { return QStringLiteral("修改用户"); }
inline QString loginFailed() { return QStringLiteral("登录失败"); }
// Every kind, in the order the log window offers them.
QStringList kinds();
}  // namespace audit

// The rows of one table that a change is about to touch, read before it:
// record() reads them again afterwards and writes one entry for each row
// changed (its changed fields) or gone (every field). Throws DbError.
class AuditRows {
public:
    AuditRows(Connection& c, const QString& table, const QString& keyColumn, const QString& where);
    // Entries of `kind`; the number written.
    int record(const QString& kind);

private:
    using Row = QList<QPair<QString, QString>>;  // field, value as text
    QList<QPair<QString, Row>> read() const;     // by key
    Connection& m_c;
    QString m_table, m_key, m_where;
    QList<QPair<QString, Row>> m_before;
};

// One entry of its own (a failed login, a restore): `before` and `after` as
// "Field=value" lines. Throws DbError.
void writeAuditEntry(Connection& c, const QString& kind, const QString& table, const QString& key,
                     const QString& before = QString(), const QString& after = QString());
// A login refused for its password: the name tried as the entry's user.
void recordFailedLogin(Connection& c, const QString& name);

// A timing task's cancellation is worth an entry when consumption was
// served or it ran longer than this.
inline constexpr int kCancelWorthRecordingMinutes = 5;

}  // namespace velbrisk
