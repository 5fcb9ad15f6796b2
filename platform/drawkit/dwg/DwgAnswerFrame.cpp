/*
 * Collects an answer that may arrive in pieces of any size. `take` gathers the first line byte by
 * byte, `takeFirstLine` turns it into a kind and a length, and from then on the bytes go to the
 * body in one step per call. The first problem is final: later calls take nothing and return
 * false.
 */
#include "platform/drawkit/dwg/DwgAnswerFrame.h"

#include <charconv>

namespace kelto::drawkit {

namespace {

constexpr std::size_t kFirstLineBytes = 32;
constexpr const char* kDrawing = "drawing";
constexpr const char* kFailure = "failure";

} // namespace

bool DwgAnswerFrame::take(const char* bytes, std::size_t size)
{
    for (std::size_t at = 0; at < size && m_problem.empty(); ++at) {
        if (m_length) {
            // The body is never longer than the length, so the subtraction cannot wrap. After
            // "drawing 5" and three body bytes, two more are accepted and three are refused.
            if (size - at > *m_length - m_body.size()) {
                m_problem = "the DWG reader's answer is malformed: it is longer than it says";
                break;
            }
            m_body.append(bytes + at, size - at);
            break;
        }
        if (bytes[at] == '\n')
            takeFirstLine();
        else if (m_line.size() < kFirstLineBytes)
            m_line.push_back(bytes[at]);
        else
            m_problem = "the DWG reader's answer is malformed: its first line is too long";
    }
    return m_problem.empty();
}

void DwgAnswerFrame::takeFirstLine()
{
    const std::size_t space = m_line.find(' ');
    const std::string kind = m_line.substr(0, space);
    // Without a space `first` equals `last`, so a line of just a kind is refused below for its
    // missing length.
    const char* first = m_line.data() + (space == std::string::npos ? m_line.size() : space + 1);
    const char* last = m_line.data() + m_line.size();
    std::size_t length = 0;
    const auto [end, failed] = std::from_chars(first, last, length);
    if ((kind != kDrawing && kind != kFailure) || first == last || *first == '+' || failed != std::errc() ||
        end != last) {
        m_problem = "the DWG reader's answer is malformed: it does not start with its kind and length";
        return;
    }
    // The limit is checked before the length is stored, so `reserve` is not asked for more than
    // the limit.
    if (length > m_limit) {
        m_problem = "the DWG reader's output is larger than " + std::to_string(m_limit) + " bytes";
        return;
    }
    m_drawing = kind == kDrawing;
    m_length = length;
    // Only the pages written to are taken, so a length no answer fills costs nothing.
    m_body.reserve(length);
}

} // namespace kelto::drawkit
