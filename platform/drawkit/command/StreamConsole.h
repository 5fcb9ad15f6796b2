#pragma once
#include "platform/drawkit/command/TextInput.h"

#include <iosfwd>

namespace kelto::drawkit {

// The console of commands that run without a view: messages and prompts go
// out as text, each answer comes in as one line. The end of the input
// cancels the request.
class StreamConsole : public TextInput {
public:
    StreamConsole(std::istream& in, std::ostream& out);

    void putString(const std::string& text) override;

protected:
    std::string readText(const std::string& prompt) override;

private:
    std::istream& m_in;
    std::ostream& m_out;
};

} // namespace kelto::drawkit
