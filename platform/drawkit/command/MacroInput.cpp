/*
 * Cuts a macro into words from front to back, with m_position as the only state that moves.
 * readText() takes one word and echoes it, while passOn() names the other input once the position
 * reaches the end.
 */
#include "platform/drawkit/command/MacroInput.h"

namespace kelto::drawkit {

namespace {

bool separates(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

MacroInput::MacroInput(std::string macro, UserIO& rest) : m_macro(std::move(macro)), m_rest(rest) {}

std::string MacroInput::nextWord()
{
    const std::size_t start = m_position;
    while (m_position < m_macro.size() && !separates(m_macro[m_position]))
        ++m_position;
    std::string word = m_macro.substr(start, m_position - start);
    // Exactly one separator is used up. "A  B" therefore gives "A", "" and "B", while "A " gives
    // just "A", because the position is then at the end and hasInput() is false.
    if (m_position < m_macro.size()) {
        const bool crlf = m_macro[m_position] == '\r' && m_position + 1 < m_macro.size() && m_macro[m_position + 1] == '\n';
        m_position += crlf ? 2 : 1;
    }
    return word;
}

std::string MacroInput::readText(const std::string& prompt)
{
    std::string word = nextWord();
    m_rest.putString(prompt + " " + word);
    return word;
}

UserIO* MacroInput::passOn()
{
    return hasInput() ? nullptr : &m_rest;
}

void MacroInput::putString(const std::string& text)
{
    m_rest.putString(text);
}

int MacroInput::keyState() const
{
    return m_rest.keyState();
}

} // namespace kelto::drawkit
