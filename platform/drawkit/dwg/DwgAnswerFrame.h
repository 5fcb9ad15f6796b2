#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace kelto::drawkit {

// One answer of the DWG reader as its bytes arrive: a line "drawing LENGTH"
// or "failure LENGTH", then exactly that many bytes (the drawing's JSON, or
// why it was not read). Nothing else may come: a longer first line, another
// kind, a length with a sign or past the limit, or more bytes than announced
// make it malformed.
class DwgAnswerFrame {
public:
    explicit DwgAnswerFrame(std::size_t limit) : m_limit(limit) {}

    // Takes the next bytes; false, with problem() saying why, once they
    // cannot be part of an answer.
    bool take(const char* bytes, std::size_t size);

    bool complete() const { return m_length && m_body.size() == *m_length; }
    bool isDrawing() const { return m_drawing; }
    std::string& body() { return m_body; }
    const std::string& problem() const { return m_problem; }

private:
    void takeFirstLine();

    std::size_t m_limit;
    std::string m_line;
    std::optional<std::size_t> m_length;
    bool m_drawing = false;
    std::string m_body;
    std::string m_problem;
};

} // namespace kelto::drawkit
