/*
 * Stands in for user prompts in tests: inform, ask and askPassword append every text and title
 * they get to messages and titles; ask answers from a queue of scripted answers, and askPassword
 * and the file-name calls return queued values. Tests must queue answers in the order the
 * questions will come.
 */
#include "tests/support/Doubles.h"

namespace velbrisk {

void ScriptedPrompter::inform(const QString& text, const QString& title)
{
    messages << text;
    titles << title;
}

bool ScriptedPrompter::ask(const QString& text, const QString& title)
{
    messages << text;
    titles << title;
    // Once the queue is empty every later question gets defaultAnswer.
    if (m_answers.empty())
        return defaultAnswer;
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

QString ScriptedPrompter::openFileName(const QString&, const QString&, const QString&, const QString&)
{
    if (m_files.empty())
        return QString();
    const QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QString ScriptedPrompter::saveFileName(const QString& title, const QString& filter, const QString& suffix,
                                       const QString& suggested)
{
    // Saving uses the same queue of file names as opening.
    return openFileName(title, filter, suffix, suggested);
}

QString ScriptedPrompter::askPassword(const QString& text, const QString& title)
{
    messages << text;
    titles << title;
    if (m_passwords.empty())
        return QString();
    const QString p = m_passwords.front();
    m_passwords.pop_front();
    return p;
}

}  // namespace velbrisk
