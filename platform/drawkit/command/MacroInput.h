#pragma once
#include "platform/drawkit/command/TextInput.h"

#include <cstddef>
#include <string>

namespace kelto::drawkit {

// A macro: a command line whose words answer the prompts of the commands it
// runs, one word per request. Each blank, tab, line feed or carriage return
// (a CR LF pair counts once) ends a word, so two separators in a row answer
// with an empty word (Enter). Every answer taken from the macro is echoed to
// `rest` as prompt and word; once the words are used up, requests go to
// `rest` (the view or console the macro was started from).
class MacroInput : public TextInput {
public:
    MacroInput(std::string macro, UserIO& rest);

    bool hasInput() const { return m_position < m_macro.size(); }
    // The next word; empty when the words are used up.
    std::string nextWord();

    void putString(const std::string& text) override;
    int keyState() const override;

protected:
    std::string readText(const std::string& prompt) override;
    UserIO* passOn() override;

private:
    std::string m_macro;
    std::size_t m_position = 0;
    UserIO& m_rest;
};

} // namespace kelto::drawkit
