#pragma once
#include <stdexcept>
#include <string>

namespace kelto::drawkit {

// Thrown inside the reader only; the public entry points turn it into a
// DrawingError value.
class DxfSyntaxError : public std::runtime_error {
public:
    DxfSyntaxError(long line, const std::string& what) : std::runtime_error(what), m_line(line) {}
    long line() const { return m_line; }

private:
    long m_line;
};

} // namespace kelto::drawkit
