#pragma once
#include <stdexcept>
#include <string>

namespace kelto::drawkit {

// What went wrong in a kit command or a request for user input.
enum class KitErrorCode {
    Cancelled = 1,
    EmptyInput,
    OtherInput,
    UnknownCommand,
    InvalidInput,
    NotApplicable,
};

// An error of the kit, raised through commands to whoever runs them. The
// description is the text shown to the user.
class KitError : public std::runtime_error {
public:
    KitError(KitErrorCode code, const std::string& description) : std::runtime_error(description), m_code(code) {}

    KitErrorCode code() const { return m_code; }
    std::string description() const { return what(); }

private:
    KitErrorCode m_code;
};

// The user cancelled an input request (Escape): it ends the running command.
class CancelledInput : public KitError {
public:
    CancelledInput() : KitError(KitErrorCode::Cancelled, "*Cancel*") {}
};

// The user answered a request with nothing (Enter on an empty line).
class EmptyInput : public KitError {
public:
    EmptyInput() : KitError(KitErrorCode::EmptyInput, "Empty input") {}
};

// The user answered with text where the request wanted something else (a
// keyword, or coordinates that the request could not read); `text()` holds it.
class OtherInput : public KitError {
public:
    explicit OtherInput(std::string text) : KitError(KitErrorCode::OtherInput, "Other input"), m_text(std::move(text)) {}

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace kelto::drawkit
