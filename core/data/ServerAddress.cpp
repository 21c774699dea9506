/*
 * Turns a ServerAddress into a libpq keyword text and reads such a text back. `conninfoValue`
 * leaves a plain value as it is and otherwise quotes it, escaping quotes and backslashes. `parse`
 * walks the `key=value` pairs and undoes that quoting. It files the known keywords into fields,
 * drops a password and keeps any other keyword, quoted again, in `other`.
 */
#include "core/data/ServerAddress.h"

#include <QStringList>

namespace velbrisk {

QString conninfoValue(const QString& value)
{
    // An empty value is never plain, so it is written as two quotes. For example `my db` becomes
    // `'my db'` and `a'b` becomes `'a\'b'`.
    bool plain = !value.isEmpty();
    for (const QChar c : value)
        if (c.isSpace() || c == QLatin1Char('\'') || c == QLatin1Char('\\') || c == QLatin1Char('='))
            plain = false;
    if (plain)
        return value;
    QString out = QStringLiteral("'");
    for (const QChar c : value) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('\'');
}

QString ServerAddress::conninfo(const QString& password) const
{
    QStringList parts;
    // Host, port, database and user are always written; sslmode only when set; `other` is appended
    // as typed; the password comes last and only when given.
    parts << QStringLiteral("host=") + conninfoValue(host) << QStringLiteral("port=%1").arg(port)
          << QStringLiteral("dbname=") + conninfoValue(database) << QStringLiteral("user=") + conninfoValue(user);
    if (!sslmode.isEmpty())
        parts << QStringLiteral("sslmode=") + conninfoValue(sslmode);
    if (!other.trimmed().isEmpty())
        parts << other.trimmed();
    if (!password.isEmpty())
        parts << QStringLiteral("password=") + conninfoValue(password);
    return parts.join(QLatin1Char(' '));
}

ServerAddress ServerAddress::parse(const QString& text)
{
    ServerAddress a;
    // Cleared so that the end can tell whether the text named a mode; a text without one ends with
    // "prefer".
    a.sslmode.clear();
    QStringList rest;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        qsizetype eq = i;
        // A key ends at `=` or a blank, so `port = 5432` with spaces reads the same as
        // `port=5432`.
        while (eq < n && text[eq] != QLatin1Char('=') && !text[eq].isSpace())
            ++eq;
        const QString key = text.mid(i, eq - i).toLower();
        while (eq < n && text[eq].isSpace())
            ++eq;
        // A word without an `=` after it stops the reading; the pairs read before it are kept.
        if (eq >= n || text[eq] != QLatin1Char('='))
            break;  // not a keyword text
        i = eq + 1;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        // In a quoted value a backslash takes the next character as it is and the closing quote is
        // skipped; an unclosed quote takes the rest of the text.
        if (i < n && text[i] == QLatin1Char('\'')) {
            ++i;
            while (i < n && text[i] != QLatin1Char('\'')) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text[i++];
            }
            ++i;
        } else {
            while (i < n && !text[i].isSpace()) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text[i++];
            }
        }
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            a.host = value;
        else if (key == QLatin1String("port"))
            a.port = value.toInt() > 0 ? value.toInt() : 5432;
        else if (key == QLatin1String("dbname"))
            a.database = value;
        else if (key == QLatin1String("user"))
            a.user = value;
        else if (key == QLatin1String("sslmode"))
            a.sslmode = value;
        else if (key != QLatin1String("password"))
            rest << key + QLatin1Char('=') + conninfoValue(value);
    }
    if (a.sslmode.isEmpty())
        a.sslmode = QStringLiteral("prefer");
    a.other = rest.join(QLatin1Char(' '));
    return a;
}

QString ServerAddress::describe() const
{
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

}  // namespace velbrisk
