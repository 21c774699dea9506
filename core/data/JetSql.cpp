/*
 * Translates one Jet-dialect SQL statement into the SQL of the data-file engine or of the server,
 * and supplies small helpers that write literals and names in engine form. translateJet first
 * splits the text into tokens, which already rewrites text literals, #date# literals and
 * [bracketed] names and refuses constructs that have no engine equivalent. Translator then checks
 * the statement's shape; for the server only, it adds NULLS FIRST/LAST to sort items and names
 * unnamed subqueries, both by inserting tokens into its vector before rendering. render walks the
 * tokens and turns Jet function calls into engine calls through call and arguments, which render
 * their arguments recursively. On the server, a plain single-table Select finally gets an ORDER BY
 * on its table's key.
 */
#include "core/data/JetSql.h"

#include "core/data/Clock.h"
#include "core/data/DateText.h"
#include "core/data/Schema.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <vector>

namespace velbrisk {

// Holds the message both as the std::runtime_error text behind what() and, unchanged, as the
// QString in m_message.
JetSyntaxError::JetSyntaxError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

// Writes text as a single-quoted SQL literal and doubles each embedded quote, so it's becomes
// 'it''s'.
QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Jet date literal in the form #yyyy-MM-dd#; jetDateTime below adds the time of day to the second,
// in 24-hour form.
QString jetDate(const QDate& date)
{
    return QLatin1Char('#') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#');
}

QString jetDateTime(const QDateTime& dt)
{
    return QLatin1Char('#') + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('#');
}

namespace {

// Token kinds; Space stands for a whole run of whitespace, and Other for operators and any
// character that no other kind claims.
enum class Tok { Space, Word, Number, String, Date, LParen, RParen, Comma, Star, Semicolon, Other };

// One lexical unit whose text is what render writes out, so String, Date and bracketed names
// already carry their engine spelling, while words and numbers keep the input's.
struct Token {
    Tok kind;
    QString text;  // for String: the literal already in engine form
};

bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// Names may go on with digits and '$' but start only with a letter or '_'; a leading digit starts
// a Number instead.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Walks the text once, left to right, and chooses the token kind from the current character.
// Literals and bracketed names are rewritten here for the target engine, and constructs the
// translator cannot carry over throw JetSyntaxError at once.
std::vector<Token> tokenize(const QString& s, EngineKind engine)
{
    const bool server = engine == EngineKind::Server;
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && s[j].isSpace())
                ++j;
            // Any run of whitespace, newlines included, becomes one space, so the rendered SQL
            // keeps no line breaks or indentation.
            out.push_back({Tok::Space, QStringLiteral(" ")});
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Jet takes both quote characters for text; the engine wants single ones.
            QString value;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote of the same kind inside the literal stands for one quote
                    // character: 'a''b' gives the value a'b, which quoted() then doubles again for
                    // the engine.
                    if (j + 1 < n && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                value += s[j++];
            }
            // The loop also ends at the end of the text; without a closing quote the statement is
            // refused rather than taking the rest as text.
            if (!closed)
                throw JetSyntaxError(QStringLiteral("SQL语句中的文字缺少结束引号"));
            out.push_back({Tok::String, quoted(value)});
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            // The date runs to the next '#'. Its body goes through parseLooseDate and comes out in
            // stored form, as a quoted text on the data file or as a TIMESTAMP literal on the
            // server.
            const qsizetype j = s.indexOf(QLatin1Char('#'), i + 1);
            if (j < 0)
                throw JetSyntaxError(QStringLiteral("SQL语句中的日期缺少结束的#号"));
            const QString body = s.mid(i + 1, j - i - 1);
            const auto dt = parseLooseDate(body);
            if (!dt)
                throw JetSyntaxError(QStringLiteral("SQL语句中的日期无效：#%1#").arg(body));
            out.push_back({Tok::Date, (server ? QStringLiteral("TIMESTAMP '") : QStringLiteral("'")) + toStoredDate(*dt)
                                          + QLatin1Char('\'')});
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            // Everything up to the next ']' is the name. The result is a double-quoted identifier,
            // and since it starts with '"', render never takes it for a function name.
            const qsizetype j = s.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0)
                throw JetSyntaxError(QStringLiteral("SQL语句中的名称缺少结束的]号"));
            QString name = s.mid(i + 1, j - i - 1);
            if (server)
                name = name.toLower();  // the server folds the names it is not given in quotes
            // Double quotes inside the name are doubled so the quoted identifier stays closed.
            name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out.push_back({Tok::Word, QLatin1Char('"') + name + QLatin1Char('"')});
            i = j + 1;
        } else if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            out.push_back({Tok::Word, s.mid(i, j - i)});
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            // An exponent is taken only when a digit follows the 'e' and an optional sign. In 1e5
            // it is taken; in 1e it is not, and the 'e' then starts a separate Word.
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            out.push_back({Tok::Number, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('(')) {
            out.push_back({Tok::LParen, QStringLiteral("(")});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out.push_back({Tok::RParen, QStringLiteral(")")});
            ++i;
        } else if (c == QLatin1Char(',')) {
            out.push_back({Tok::Comma, QStringLiteral(",")});
            ++i;
        } else if (c == QLatin1Char('*')) {
            out.push_back({Tok::Star, QStringLiteral("*")});
            ++i;
        } else if (c == QLatin1Char(';')) {
            out.push_back({Tok::Semicolon, QStringLiteral(";")});
            ++i;
        } else if (c == QLatin1Char('&')) {
            // Jet's text concatenation turns numbers and Null into text its
            // own way; no engine operator does the same.
            throw JetSyntaxError(QStringLiteral("不支持的SQL写法：&"));
        } else if (c == QLatin1Char('?')) {
            throw JetSyntaxError(QStringLiteral("SQL语句中不能含有参数占位符“?”"));
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // Both comment forms are refused rather than skipped; a lone '-' or '/' falls through
            // to the operator branch.
            throw JetSyntaxError(QStringLiteral("SQL语句中不能含有注释"));
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            throw JetSyntaxError(QStringLiteral("SQL语句中不能含有注释"));
        } else {
            // Operators: = < > <> <= >= + - / . and the like pass unchanged.
            qsizetype j = i + 1;
            // Two-character comparisons are joined into one token (<=, >=, <>, != and the like);
            // any other character becomes a one-character Other token.
            if ((c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!'))
                && j < n && (s[j] == QLatin1Char('=') || s[j] == QLatin1Char('>')))
                ++j;
            out.push_back({Tok::Other, s.mid(i, j - i)});
            i = j;
        }
    }
    return out;
}

// Keywords that may stand right before an opening bracket without being a call.
const QSet<QString>& keywordsBeforeParen()
{
    // Built once on first use; render looks words up in upper case, so the entries are upper case
    // too.
    static const QSet<QString> words = {
        QStringLiteral("IN"),     QStringLiteral("EXISTS"), QStringLiteral("FROM"),
        QStringLiteral("JOIN"),   QStringLiteral("AND"),    QStringLiteral("OR"),
        QStringLiteral("NOT"),    QStringLiteral("WHERE"),  QStringLiteral("ON"),
        QStringLiteral("SELECT"), QStringLiteral("AS"),     QStringLiteral("BETWEEN"),
        QStringLiteral("VALUES"), QStringLiteral("SET"),    QStringLiteral("HAVING"),
        QStringLiteral("BY"),     QStringLiteral("WHEN"),   QStringLiteral("THEN"),
        QStringLiteral("ELSE"),   QStringLiteral("IS"),     QStringLiteral("ALL"),
        QStringLiteral("ANY"),    QStringLiteral("SOME"),   QStringLiteral("DISTINCT"),
        QStringLiteral("UNION"),  QStringLiteral("LIKE"),   QStringLiteral("ASC"),
        QStringLiteral("DESC"),
    };
    return words;
}

// Rewrites a token vector into engine SQL. run is the only entry point, and it must see the whole
// statement, because the passes search for keywords across it and two of them insert tokens in
// place.
class Translator {
public:
    // m_server is fixed at construction; every engine other than Server gets the data-file
    // spellings.
    Translator(std::vector<Token> tokens, EngineKind engine) : m_t(std::move(tokens)), m_server(engine == EngineKind::Server) {}

    QString run()
    {
        // The shape checks come first so the later passes can rely on balanced brackets and a
        // single statement; placeNulls and nameSubqueries both edit m_t before render reads it.
        checkStatementShape();
        if (m_server) {
            placeNulls();
            nameSubqueries();
        }
        QString out = render(0, m_t.size());
        // render drops a closing ';', so the ORDER BY can go at the very end: Select * From Parts
        // Where Qty > 0; ends as ... Where Qty > 0 ORDER BY followed by the table's key column.
        if (m_server)
            out += keyOrder();
        return out;
    }

private:
    std::vector<Token> m_t;
    bool m_server;

    // The rows of one of our tables, read without an order, come in the
    // order of their keys on the data file; the server gives them in the
    // order they lie in, which an update changes. Such a query gets the
    // key order there (only a plain Select of one table, without grouping,
    // sums or Distinct).
    QString keyOrder() const
    {
        // Scans with bracket depth. At depth 0 the first word must be SELECT, a comma after From
        // means a list of tables, and grouping or sum words rule the order out; from keeps the
        // index of the first From found.
        int depth = 0;
        size_t from = m_t.size();
        bool first = true;
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token& t = m_t[i];
            if (t.kind == Tok::LParen)
                ++depth;
            else if (t.kind == Tok::RParen)
                --depth;
            if (t.kind == Tok::Space)
                continue;
            if (depth > 0) {
                // A sum inside a call ("Round(Sum(...), 2)") makes one row.
                if (t.kind == Tok::Word && aggregate(upper(t)))
                    return {};
                continue;
            }
            if (first) {
                if (t.kind != Tok::Word || upper(t) != QLatin1String("SELECT"))
                    return {};
                first = false;
                continue;
            }
            if (t.kind == Tok::Comma && from < m_t.size())
                return {};  // several tables
            if (t.kind != Tok::Word)
                continue;
            const QString w = upper(t);
            static const QSet<QString> ordered = {
                QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("DISTINCT"),
                QStringLiteral("UNION"), QStringLiteral("JOIN"),  QStringLiteral("HAVING"),
            };
            if (ordered.contains(w) || aggregate(w))
                return {};
            if (w == QLatin1String("FROM") && from == m_t.size())
                from = i;
        }
        // The table must be the word right after From and be followed by nothing, Where or ';', so
        // an alias or a subquery in From leaves the order alone. With no From at all, from is
        // m_t.size() and the search starts past the end.
        const size_t table = nextSignificant(from + 1, m_t.size());
        if (table >= m_t.size() || m_t[table].kind != Tok::Word)
            return {};
        const size_t after = nextSignificant(table + 1, m_t.size());
        if (after < m_t.size() && !isWord(after, "WHERE") && m_t[after].kind != Tok::Semicolon)
            return {};
        // The key comes from the schema's table list; a name that matches no table adds nothing.
        const TableDef* def = findTable(m_t[table].text);
        return def ? QStringLiteral(" ORDER BY %1").arg(QLatin1String(def->key)) : QString();
    }

    static bool isKeyColumn(const QString& name)
    {
        // The set of every table's key column, upper-cased, is built once and shared; the lookup
        // also upper-cases, so a key written in any case matches.
        static const QSet<QString> keys = [] {
            QSet<QString> k;
            for (const TableDef& t : allTables())
                k.insert(QString::fromLatin1(t.key).toUpper());
            return k;
        }();
        return keys.contains(name.toUpper());
    }

    // Expects an upper-cased word; these five names decide that a query yields summed rows.
    static bool aggregate(const QString& word)
    {
        return word == QLatin1String("COUNT") || word == QLatin1String("SUM") || word == QLatin1String("MAX")
               || word == QLatin1String("MIN") || word == QLatin1String("AVG");
    }

    // A query in brackets after From or Join needs a name on the server.
    void nameSubqueries()
    {
        // Words that may follow a closing bracket without being its alias; any other word there,
        // AS included, is taken as the subquery's name.
        static const QSet<QString> notAnAlias = {
            QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("HAVING"),
            QStringLiteral("UNION"), QStringLiteral("INNER"), QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
            QStringLiteral("JOIN"),  QStringLiteral("ON"),    QStringLiteral("FULL"),  QStringLiteral("CROSS"),
        };
        // Names are numbered per statement: the first unnamed subquery gets subquery1, the next
        // one subquery2.
        int named = 0;
        for (size_t i = 0; i < m_t.size(); ++i) {
            if (m_t[i].kind != Tok::LParen)
                continue;
            const size_t before = previousSignificant(i);
            if (!isWord(before, "FROM") && !isWord(before, "JOIN")
                && !(before < m_t.size() && m_t[before].kind == Tok::Comma && inFromList(before)))
                continue;
            if (!isWord(nextSignificant(i + 1, m_t.size()), "SELECT"))
                continue;
            const size_t close = matchingParen(i, m_t.size());
            const size_t after = nextSignificant(close + 1, m_t.size());
            const bool hasName = after < m_t.size() && m_t[after].kind == Tok::Word && !notAnAlias.contains(upper(m_t[after]));
            // The alias goes in right after the closing bracket. The loop index stays valid
            // because the insertion lies beyond it, and the loop later steps over the new Other
            // token because it is not a bracket.
            if (!hasName)
                m_t.insert(m_t.begin() + qsizetype(close + 1), Token{Tok::Other, QStringLiteral(" AS subquery%1").arg(++named)});
        }
    }

    // Whether the comma at `i` separates the tables of a From clause.
    bool inFromList(size_t i) const
    {
        // Walks back from the comma. A closing bracket adds to depth, and an opening one at depth
        // 0 means the comma lies inside brackets; at depth 0, the first From, Select or Where met
        // decides.
        int depth = 0;
        while (i > 0) {
            --i;
            if (m_t[i].kind == Tok::RParen)
                ++depth;
            else if (m_t[i].kind == Tok::LParen && depth-- == 0)
                return false;
            else if (depth == 0 && m_t[i].kind == Tok::Word) {
                const QString w = upper(m_t[i]);
                if (w == QLatin1String("FROM"))
                    return true;
                if (w == QLatin1String("SELECT") || w == QLatin1String("WHERE"))
                    return false;
            }
        }
        return false;
    }

    // Jet sorts empty values before all others; the server after them,
    // unless told.
    void placeNulls()
    {
        // Every ORDER BY is handled, including those inside subqueries. Its list ends at a ';', at
        // the end of the tokens, or at a closing bracket that belongs to an enclosing subquery.
        for (size_t i = 0; i < m_t.size(); ++i) {
            if (m_t[i].kind != Tok::Word || upper(m_t[i]) != QLatin1String("ORDER"))
                continue;
            const size_t by = nextSignificant(i + 1, m_t.size());
            if (by >= m_t.size() || m_t[by].kind != Tok::Word || upper(m_t[by]) != QLatin1String("BY"))
                continue;
            int depth = 0;
            QString lastWord;
            bool any = false;
            int words = 0;     // significant tokens of the item
            bool keyOnly = false;  // the item is one of our keys, never empty
            // Ends one sort item at `at`. It inserts NULLS LAST after a DESC item and NULLS FIRST
            // after any other, and returns how many tokens it inserted so the caller can step past
            // them. An item that is only a key column, with or without ASC or DESC, is left as is.
            auto close = [&](size_t at) {
                if (!any)
                    return size_t(0);
                if (keyOnly && (words == 1 || (words == 2 && (lastWord == QLatin1String("DESC") || lastWord == QLatin1String("ASC"))))) {
                    any = false;
                    words = 0;
                    return size_t(0);
                }
                words = 0;
                const QString nulls = lastWord == QLatin1String("DESC") ? QStringLiteral(" NULLS LAST")
                                                                        : QStringLiteral(" NULLS FIRST");
                m_t.insert(m_t.begin() + qsizetype(at), Token{Tok::Other, nulls});
                any = false;
                return size_t(1);
            };
            size_t j = by + 1;
            for (; j < m_t.size(); ++j) {
                const Token& t = m_t[j];
                if (t.kind == Tok::LParen) {
                    ++depth;
                } else if (t.kind == Tok::RParen) {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (t.kind == Tok::Comma && depth == 0) {
                    // Inserting at the comma moves it one place on; adding the count makes j point
                    // at the comma again, and the loop's ++j passes it. With no key columns, ORDER
                    // BY Name DESC, Qty becomes Name DESC NULLS LAST, Qty NULLS FIRST.
                    j += close(j);
                    continue;
                } else if (t.kind == Tok::Semicolon && depth == 0) {
                    break;
                }
                if (t.kind != Tok::Space) {
                    if (!any)
                        keyOnly = t.kind == Tok::Word && isKeyColumn(t.text);
                    any = true;
                    ++words;
                    // lastWord is read only at depth 0, so a DESC inside a call does not count,
                    // and any non-word token there clears it.
                    if (depth == 0)
                        lastWord = t.kind == Tok::Word ? upper(t) : QString();
                }
            }
            // The last item closes at the token that ended the list, and the outer loop resumes
            // after it.
            j += close(j);
            i = j;
        }
    }

    static QString upper(const Token& t) { return t.text.toUpper(); }

    // Returns the index of the first non-space token from i, or end when there is none.
    size_t nextSignificant(size_t i, size_t end) const
    {
        while (i < end && m_t[i].kind == Tok::Space)
            ++i;
        return i;
    }

    // Searches backwards from just before i. m_t.size() stands for none, which isWord and the
    // bound checks of the callers reject.
    size_t previousSignificant(size_t i) const
    {
        while (i > 0) {
            --i;
            if (m_t[i].kind != Tok::Space)
                return i;
        }
        return m_t.size();  // none
    }

    // Compares in upper case; an index out of range gives false, so results of nextSignificant and
    // previousSignificant can be passed in directly.
    bool isWord(size_t i, const char* word) const
    {
        return i < m_t.size() && m_t[i].kind == Tok::Word && upper(m_t[i]) == QLatin1String(word);
    }

    // Whether the call from `name` to `close` stands where Jet reads a
    // condition: after Where, And, Or, Not, On, Having, When or an opening
    // bracket, and before And, Or, a closing bracket or the clause's end; or
    // as the first argument of IIF.
    bool standsAsCondition(size_t name, size_t close) const
    {
        // When the call starts the statement, before is m_t.size() and open stays false; when
        // close is the last token, after lies past the end and counts as shut.
        const size_t before = previousSignificant(name);
        const size_t after = nextSignificant(close + 1, m_t.size());
        static const char* const opening[] = {"WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN"};
        static const char* const closing[] = {"AND", "OR", "ORDER", "GROUP", "HAVING", "THEN", "UNION"};
        bool open = before < m_t.size() && m_t[before].kind == Tok::LParen;
        for (const char* w : opening)
            open = open || isWord(before, w);
        bool shut = after >= m_t.size() || m_t[after].kind == Tok::RParen || m_t[after].kind == Tok::Semicolon;
        for (const char* w : closing)
            shut = shut || isWord(after, w);
        if (open && shut)
            return true;
        // IIF(InStr(...), ...)
        return before < m_t.size() && m_t[before].kind == Tok::LParen && isWord(previousSignificant(before), "IIF")
               && after < m_t.size() && m_t[after].kind == Tok::Comma;
    }

    // Counts depth from the opening bracket itself and returns the bracket that brings depth back
    // to 0; if none lies before end, it throws JetSyntaxError.
    size_t matchingParen(size_t open, size_t end) const
    {
        int depth = 0;
        for (size_t i = open; i < end; ++i) {
            if (m_t[i].kind == Tok::LParen)
                ++depth;
            else if (m_t[i].kind == Tok::RParen && --depth == 0)
                return i;
        }
        throw JetSyntaxError(QStringLiteral("SQL语句中的括号不配对"));
    }

    // Refuses tokens after a ';', unbalanced brackets, the words TOP, TRANSFORM, PIVOT and
    // PARAMETERS, Select ... Into, and a statement with no tokens. first holds the upper-cased
    // first token, so a statement that opens with a bracket is not a Select for the Into check.
    void checkStatementShape()
    {
        int depth = 0;
        bool sawSemicolon = false;
        QString first;
        bool isSelect = false;
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token& t = m_t[i];
            if (t.kind == Tok::Space)
                continue;
            if (sawSemicolon)
                throw JetSyntaxError(QStringLiteral("一次只能执行一条SQL语句"));
            if (first.isEmpty()) {
                first = upper(t);
                isSelect = first == QLatin1String("SELECT");
            }
            if (t.kind == Tok::LParen)
                ++depth;
            else if (t.kind == Tok::RParen && --depth < 0)
                throw JetSyntaxError(QStringLiteral("SQL语句中的括号不配对"));
            else if (t.kind == Tok::Semicolon)
                sawSemicolon = true;
            else if (t.kind == Tok::Word) {
                const QString w = upper(t);
                if (w == QLatin1String("TOP") || w == QLatin1String("TRANSFORM")
                    || w == QLatin1String("PIVOT") || w == QLatin1String("PARAMETERS"))
                    throw JetSyntaxError(QStringLiteral("不支持的SQL写法：%1").arg(t.text));
                if (isSelect && w == QLatin1String("INTO"))
                    throw JetSyntaxError(QStringLiteral("不支持的SQL写法：Select ... Into"));
            }
        }
        if (depth != 0)
            throw JetSyntaxError(QStringLiteral("SQL语句中的括号不配对"));
        if (first.isEmpty())
            throw JetSyntaxError(QStringLiteral("SQL语句为空"));
    }

    // Splits the tokens between the brackets at top-level commas and renders each part, so nested
    // calls are translated first; the const_cast is there because render is not const. Empty
    // brackets give no arguments, while (a,) gives a and an empty one.
    std::vector<QString> arguments(size_t open, size_t close) const
    {
        std::vector<QString> args;
        int depth = 0;
        size_t start = open + 1;
        for (size_t i = open + 1; i < close; ++i) {
            if (m_t[i].kind == Tok::LParen)
                ++depth;
            else if (m_t[i].kind == Tok::RParen)
                --depth;
            else if (m_t[i].kind == Tok::Comma && depth == 0) {
                args.push_back(const_cast<Translator*>(this)->render(start, i).trimmed());
                start = i + 1;
            }
        }
        const QString last = const_cast<Translator*>(this)->render(start, close).trimmed();
        if (!last.isEmpty() || !args.empty())
            args.push_back(last);
        return args;
    }

    // lo and hi are inclusive bounds on the argument count.
    static void wantArgs(const QString& name, const std::vector<QString>& args, size_t lo, size_t hi)
    {
        if (args.size() < lo || args.size() > hi)
            throw JetSyntaxError(QStringLiteral("SQL函数 %1 的参数个数不对").arg(name));
    }

    // Maps one Jet function, matched by its upper-cased name, onto an engine expression built from
    // arguments that are already rendered. The argument count is checked for each name, and an
    // unknown name throws.
    QString call(const QString& name, const std::vector<QString>& a)
    {
        const QString n = name.toUpper();
        // Checks the count, then writes the engine function with the arguments joined by commas,
        // unchanged.
        auto plain = [&](const char* engine, size_t lo, size_t hi) -> QString {
            wantArgs(name, a, lo, hi);
            QStringList parts(a.begin(), a.end());
            return QLatin1String(engine) + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        };
        if (n == QLatin1String("IIF")) {
            wantArgs(name, a, 3, 3);
            if (m_server) {
                // Jet's IIF gives either value as it is (a text or a date); the
                // server wants one type: a text beside a literal text.
                static const QRegularExpression literal(QStringLiteral("^'(?:[^']|'')*'$"));
                // A value counts as literal text only when the whole argument is one single-quoted
                // string, so IIF(x, 'yes', Qty) becomes CASE WHEN (x) THEN 'yes' ELSE CAST((Qty)
                // AS text) END. When both values or neither are literals, the plain form below is
                // used.
                const bool text1 = literal.match(a[1]).hasMatch(), text2 = literal.match(a[2]).hasMatch();
                if (text1 != text2) {
                    const QString v1 = text1 ? a[1] : QStringLiteral("CAST((%1) AS text)").arg(a[1]);
                    const QString v2 = text2 ? a[2] : QStringLiteral("CAST((%1) AS text)").arg(a[2]);
                    return QStringLiteral("(CASE WHEN (%1) THEN %2 ELSE %3 END)").arg(a[0], v1, v2);
                }
            }
            return QStringLiteral("(CASE WHEN (%1) THEN (%2) ELSE (%3) END)").arg(a[0], a[1], a[2]);
        }
        if (n == QLatin1String("INSTR")) {
            wantArgs(name, a, 2, 3);
            // The two- and three-argument forms go to two engine functions with different names.
            return a.size() == 2 ? plain("jet_instr", 2, 2) : plain("jet_instr3", 3, 3);
        }
        if (n == QLatin1String("ROUND")) {
            wantArgs(name, a, 1, 2);
            // Round without a digit count rounds to 0 places: Round(x) becomes jet_round(x,0).
            return QStringLiteral("jet_round(%1,%2)").arg(a[0], a.size() == 2 ? a[1] : QStringLiteral("0"));
        }
        if (n == QLatin1String("COUNT")) {
            // Count takes exactly one argument, and Count(*) passes its star through as that
            // argument.
            wantArgs(name, a, 1, 1);
            return QStringLiteral("COUNT(%1)").arg(a[0]);
        }
        // Functions that take exactly one argument, each mapped onto the engine function named in
        // its value.
        static const QHash<QString, QString> same = {
            {QStringLiteral("ABS"), QStringLiteral("abs")},   {QStringLiteral("SUM"), QStringLiteral("SUM")},
            {QStringLiteral("MAX"), QStringLiteral("MAX")},   {QStringLiteral("MIN"), QStringLiteral("MIN")},
            {QStringLiteral("AVG"), QStringLiteral("AVG")},   {QStringLiteral("LEN"), QStringLiteral("length")},
            {QStringLiteral("TRIM"), QStringLiteral("trim")}, {QStringLiteral("LTRIM"), QStringLiteral("ltrim")},
            {QStringLiteral("RTRIM"), QStringLiteral("rtrim")}, {QStringLiteral("UCASE"), QStringLiteral("upper")},
            {QStringLiteral("LCASE"), QStringLiteral("lower")}, {QStringLiteral("YEAR"), QStringLiteral("jet_year")},
            {QStringLiteral("MONTH"), QStringLiteral("jet_month")}, {QStringLiteral("DAY"), QStringLiteral("jet_day")},
            {QStringLiteral("HOUR"), QStringLiteral("jet_hour")}, {QStringLiteral("MINUTE"), QStringLiteral("jet_minute")},
            {QStringLiteral("SECOND"), QStringLiteral("jet_second")},
        };
        if (auto it = same.find(n); it != same.end()) {
            wantArgs(name, a, 1, 1);
            return it.value() + QLatin1Char('(') + a[0] + QLatin1Char(')');
        }
        // On the data file, Now and Date become engine functions evaluated when the query runs. On
        // the server, the time is read from Clock while translating and written in as a TIMESTAMP
        // literal.
        if (n == QLatin1String("NOW")) {
            if (!m_server)
                return plain("jet_now", 0, 0);
            wantArgs(name, a, 0, 0);
            return QStringLiteral("TIMESTAMP '%1'").arg(toStoredDate(Clock::now()));
        }
        if (n == QLatin1String("DATE")) {
            if (!m_server)
                return plain("jet_date", 0, 0);
            wantArgs(name, a, 0, 0);
            return QStringLiteral("TIMESTAMP '%1'").arg(toStoredDate(Clock::today()));
        }
        if (n == QLatin1String("LEFT")) {
            wantArgs(name, a, 2, 2);
            // Left(s, n) becomes substr(s,1,n), which takes n characters starting from the first.
            return QStringLiteral("substr(%1,1,%2)").arg(a[0], a[1]);
        }
        if (n == QLatin1String("RIGHT"))
            return plain("jet_right", 2, 2);
        // Mid keeps its arguments in the same order, with the length optional.
        if (n == QLatin1String("MID"))
            return plain("substr", 2, 3);
        throw JetSyntaxError(QStringLiteral("不支持的SQL函数：%1").arg(name));
    }

    // Writes the tokens in [begin, end) as engine SQL. A function call consumes its whole
    // bracketed range, so i jumps to the closing bracket, and previousWord keeps a bracket after
    // INTO as a column list, as in Insert Into T (a, b).
    QString render(size_t begin, size_t end)
    {
        QString out;
        QString previousWord;  // upper-cased last significant word
        for (size_t i = begin; i < end; ++i) {
            const Token& t = m_t[i];
            switch (t.kind) {
            case Tok::Space:
                out += t.text;
                continue;
            case Tok::Semicolon:
                continue;  // a closing ';' is dropped; a second statement was refused earlier
            case Tok::Word: {
                const QString w = upper(t);
                const size_t next = nextSignificant(i + 1, end);
                // A word counts as a call only when the next non-space token is '(' and the word
                // is not a quoted name, so Sum (x) with a space is also a call.
                if (next < end && m_t[next].kind == Tok::LParen && !t.text.startsWith(QLatin1Char('"'))) {
                    if (keywordsBeforeParen().contains(w) || previousWord == QLatin1String("INTO")) {
                        out += t.text;
                    } else {
                        const size_t close = matchingParen(next, end);
                        QString called = call(t.text, arguments(next, close));
                        // Jet takes a number as a condition (not 0 is true); the
                        // server wants a truth value.
                        if (m_server && w == QLatin1String("INSTR") && standsAsCondition(i, close))
                            called = QStringLiteral("(%1 <> 0)").arg(called);
                        out += called;
                        i = close;
                    }
                } else if (w == QLatin1String("TRUE")) {
                    // On the data file, truth values are written as 1 and 0.
                    out += m_server ? QStringLiteral("TRUE") : QStringLiteral("1");
                } else if (w == QLatin1String("FALSE")) {
                    out += m_server ? QStringLiteral("FALSE") : QStringLiteral("0");
                } else if (m_server && w == QLatin1String("LIKE")) {
                    // Jet compares without regard to case, and knows no escape character.
                    out += QStringLiteral("ILIKE");
                    // When the pattern is a literal, it is written right after ILIKE, followed by
                    // ESCAPE '' to turn escaping off, and i skips to it so it is not written
                    // twice. A pattern that is not a literal gets ILIKE alone.
                    const size_t pattern = nextSignificant(i + 1, end);
                    if (pattern < end && m_t[pattern].kind == Tok::String) {
                        out += QLatin1Char(' ') + m_t[pattern].text + QStringLiteral(" ESCAPE ''");
                        i = pattern;
                    }
                } else if (w == QLatin1String("MOD")) {
                    // Jet's Mod operator becomes the engine's % remainder operator.
                    out += QStringLiteral("%");
                } else if (w == QLatin1String("DELETE")) {
                    out += QStringLiteral("DELETE");
                    // Jet writes "Delete * From"; the engine has no star there.
                    const size_t star = nextSignificant(i + 1, end);
                    if (star < end && m_t[star].kind == Tok::Star)
                        i = star;
                } else {
                    out += t.text;
                }
                previousWord = w;
                continue;
            }
            default:
                // Any other token is written as it is and clears previousWord, so a bracket keeps
                // its column-list reading only right after INTO.
                out += t.text;
                previousWord.clear();
                continue;
            }
        }
        return out;
    }
};

}  // namespace

// Builds tokens for the target engine, translates them and trims the result, since a whitespace
// run at either end survives as a single space token.
QString translateJet(const QString& jet, EngineKind engine)
{
    return Translator(tokenize(jet, engine), engine).run().trimmed();
}

// On the server SUM over no rows gives NULL, which COALESCE turns into 0; on the data file
// SQLite's TOTAL already gives 0.0 for no rows.
QString sumOrZero(EngineKind engine, const QString& expr)
{
    return engine == EngineKind::Server ? QStringLiteral("COALESCE(SUM(%1), 0)").arg(expr)
                                        : QStringLiteral("TOTAL(%1)").arg(expr);
}

// Writes a name as a double-quoted identifier and doubles any quotes inside; unlike bracketed
// names in tokenize, it always keeps the case given.
QString quotedName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

}  // namespace velbrisk
