/*
 * Collects typed characters and decides at each one whether the line is finished. type() tests the
 * endings before add() stores the character, so the ending character is not part of the line.
 */
#include "viewer/view/TypedLine.h"

std::optional<QString> TypedLine::type(QChar character)
{
    const QChar quote = QLatin1Char('"');
    if (character == QLatin1Char('\r') || character == QLatin1Char('\n'))
        return finish(m_text);
    if ((character == QLatin1Char(' ') || character == QLatin1Char('\t')) && !m_quoting && m_depth == 0)
        return finish(m_text);
    // Typing "a b" in quotes yields a b: the blank is kept while quoting, and mid(1) drops the
    // opening quote.
    if (character == quote && m_quoting && m_text.startsWith(quote))
        return finish(m_text.mid(1));
    add(character);
    return std::nullopt;
}

void TypedLine::add(QChar character)
{
    m_text += character;
    if (character == QLatin1Char('"'))
        m_quoting = !m_quoting;
    else if (!m_quoting && character == QLatin1Char('('))
        ++m_depth;
    else if (!m_quoting && character == QLatin1Char(')'))
        --m_depth;
}

QString TypedLine::finish(const QString& line)
{
    // Copied first because the argument may be m_text itself, which clear() empties.
    const QString finished = line;
    clear();
    return finished;
}

void TypedLine::backspace()
{
    // Replays the kept characters, since the removed one may have been a quote or a bracket.
    const QString kept = m_text.left(m_text.size() - 1);
    clear();
    for (const QChar character : kept)
        add(character);
}

void TypedLine::clear()
{
    m_text.clear();
    m_quoting = false;
    m_depth = 0;
}
