/*
 * Flushes each prompt so it shows before the wait, then reads one line, which TextInput turns into
 * a value.
 */
#include "platform/drawkit/command/StreamConsole.h"

#include "platform/drawkit/db/KitError.h"

#include <istream>
#include <ostream>

namespace kelto::drawkit {

StreamConsole::StreamConsole(std::istream& in, std::ostream& out) : m_in(in), m_out(out) {}

void StreamConsole::putString(const std::string& text)
{
    m_out << text << '\n';
}

std::string StreamConsole::readText(const std::string& prompt)
{
    m_out << prompt << ' ' << std::flush;
    std::string line;
    if (!std::getline(m_in, line))
        throw CancelledInput();
    // getline() leaves the '\r' of a CRLF line, which would make a blank answer look non-empty.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace kelto::drawkit
