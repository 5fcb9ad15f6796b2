#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace kelto::host {

// One line of a host program's script: the first word and the rest of the
// line, both without surrounding blanks.
struct ScriptLine {
    int number = 0;
    std::string text;
    std::string command;
    std::string argument;
};

// Runs the script of a host program, one command a line. Blank lines and
// lines starting with "#" are skipped. Every other line goes to the handler;
// a failure is recorded as {"event": "error", "line", "command", "message"},
// and then the line is acknowledged with {"event": "ack", "line", "ok"}, so
// that a program feeding the script through standard input can wait for it.
class ScriptRunner {
public:
    // Runs one line; false with the reason when it failed.
    using Handler = std::function<bool(const ScriptLine& line, std::string& error)>;
    using QuitRequested = std::function<bool()>;

    ScriptRunner(Handler handler, QuitRequested quitRequested);

    // The runner of a host's script object, which offers
    // `bool run(const ScriptLine&, std::string& error)` and `bool quitRequested()`.
    template <typename Script>
    static ScriptRunner of(Script& script)
    {
        return ScriptRunner([&script](const ScriptLine& line, std::string& error) { return script.run(line, error); },
                            [&script] { return script.quitRequested(); });
    }

    static ScriptLine split(int number, const std::string& text);

    // Runs one line and records it; false when it failed.
    bool run(int number, const std::string& text);
    // Runs the lines of the script file, or of standard input for "-", until
    // its end or a quit; whether every line ran, or nothing (with the
    // reason) when the script cannot be read.
    std::optional<bool> runScript(const std::string& path, std::string& error);

private:
    bool runLines(std::istream& input);

    Handler m_handler;
    QuitRequested m_quitRequested;
};

} // namespace kelto::host
