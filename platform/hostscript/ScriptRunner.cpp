/*
 * Reads a script line by line, splits each line into command and argument, and passes it to the
 * handler given at construction. Every handled line ends with an "ack" record, preceded by an
 * "error" record if it failed.
 */
#include "platform/hostscript/ScriptRunner.h"

#include "platform/hostscript/TranscriptEvent.h"

#include <fstream>
#include <iostream>

namespace kelto::host {
namespace {

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // For " a b " the first index is 1 and the last 3, so three characters are kept.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

ScriptRunner::ScriptRunner(Handler handler, QuitRequested quitRequested)
    : m_handler(std::move(handler))
    , m_quitRequested(std::move(quitRequested))
{
}

ScriptLine ScriptRunner::split(int number, const std::string& text)
{
    ScriptLine line;
    line.number = number;
    line.text = trimmed(text);
    const size_t space = line.text.find_first_of(" \t");
    // Without a blank the position is npos and the whole line becomes the command.
    line.command = line.text.substr(0, space);
    if (space != std::string::npos)
        line.argument = trimmed(line.text.substr(space + 1));
    return line;
}

bool ScriptRunner::run(int number, const std::string& text)
{
    const ScriptLine line = split(number, text);
    if (line.text.empty() || line.text[0] == '#')
        return true;
    std::string error;
    const bool ok = m_handler(line, error);
    if (!ok)
        TranscriptEvent("error").set("line", number).set("command", line.text).set("message", error).emit();
    TranscriptEvent("ack").set("line", number).set("ok", ok).emit();
    return ok;
}

bool ScriptRunner::runLines(std::istream& input)
{
    bool allRan = true;
    std::string text;
    // Quit is asked before reading, so a quit does not wait for further input. `run` stands left
    // of &&, so lines after a failure still run; skipped lines count in the numbering.
    for (int number = 1; !m_quitRequested() && std::getline(input, text); ++number)
        allRan = run(number, text) && allRan;
    return allRan;
}

std::optional<bool> ScriptRunner::runScript(const std::string& path, std::string& error)
{
    if (path == "-")
        return runLines(std::cin);
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    return runLines(file);
}

} // namespace kelto::host
