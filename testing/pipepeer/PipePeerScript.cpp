/*
 * Turns script text into a list of steps and converts between plain text and its one-line escaped
 * form. load reads a file and passes its folder to parse, which makes a LineReader for each line
 * that is neither blank nor a comment. That reader takes words off the front of the line, checks
 * them and fills one step. Parsing stops at the first bad line, whose number and reason reach the
 * caller through `error`. Only the form of a step is checked here, not whether a role plays it.
 */
#include "testing/pipepeer/PipePeerScript.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

using Kind = PipePeerStep::Kind;

// Splits off the first word of `rest`; `rest` keeps what follows one space.
std::string takeWord(std::string& rest)
{
    // "expect 8 CAD" gives "expect" and leaves "8 CAD". Only one space is removed, so a second one
    // makes the next word empty.
    const std::size_t end = rest.find(' ');
    std::string word = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    return word;
}

std::optional<int> number(const std::string& word, int highest)
{
    // At most nine digits keep the value below 1000000000, so it cannot overflow a 32-bit int
    // before it is compared with `highest`. A minus sign is refused as a non-digit.
    if (word.empty() || word.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > highest)
        return std::nullopt;
    return value;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Both "F" and "f" give 5 + 10 = 15; -1 marks a character that is no hex digit.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::optional<std::string> hexBytes(const std::string& text)
{
    std::string digits;
    // Spaces are dropped wherever they stand, so "0a FF" becomes "0aFF" and gives the bytes 10 and
    // 255. The even count required below keeps digits[i + 1] in range.
    for (const char c : text) {
        if (c != ' ')
            digits += c;
    }
    if (digits.empty() || digits.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexValue(digits[i]);
        const int low = hexValue(digits[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are, and a final newline in the file becomes part of the
    // text.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Reads a single line into a step. It holds the folder by reference, so the folder must outlive
// it; parse creates and uses it within one expression.
class LineReader {
public:
    LineReader(const std::string& folder, int line) : m_folder(folder), m_line(line) {}

    std::optional<PipePeerStep> read(const std::string& text, std::string& error)
    {
        std::string rest = text;
        PipePeerStep step;
        step.line = m_line;
        step.keyword = takeWord(rest);
        const bool read = readStep(step, rest);
        if (!read)
            error = "line " + std::to_string(m_line) + ": " + m_reason;
        return read ? std::optional<PipePeerStep>(step) : std::nullopt;
    }

private:
    bool readStep(PipePeerStep& step, std::string& rest)
    {
        const std::string& keyword = step.keyword;
        if (keyword == "retries") {
            step.kind = Kind::Retries;
            const auto tries = number(takeWord(rest), 100000);
            const auto interval = number(takeWord(rest), 600000);
            // With a count of 0, openWithRetries would fail without a try and without a reason of
            // its own.
            if (!tries || *tries == 0 || !interval)
                return fail("retries takes a count of tries and an interval in milliseconds");
            step.tries = *tries;
            step.intervalMs = *interval;
            // fail returns false, so this is true when the line is used up and otherwise stores
            // the reason; other steps use the same form.
            return rest.empty() || fail("retries takes two numbers");
        }
        if (keyword == "register") {
            step.kind = Kind::Register;
            step.cadName = takeWord(rest);
            step.cadPid = takeWord(rest);
            return !step.cadName.empty() || fail("register takes the CAD name");
        }
        if (keyword == "pause") {
            step.kind = Kind::Pause;
            const auto interval = number(takeWord(rest), 600000);
            if (!interval)
                return fail("pause takes milliseconds up to 600000");
            step.intervalMs = *interval;
            return rest.empty() || fail("pause takes one number");
        }
        if (keyword == "accept-register") {
            step.kind = Kind::AcceptRegister;
            step.cadName = takeWord(rest);
            return rest.empty() || fail("accept-register takes at most the CAD name");
        }
        const struct {
            const char* keyword;
            Kind kind;
        } framedSteps[] = {{"send", Kind::Send}, {"answer", Kind::Answer}, {"expect", Kind::Expect},
                           {"await", Kind::Await}, {"request", Kind::Request}};
        for (const auto& framed : framedSteps) {
            if (keyword != framed.keyword)
                continue;
            step.kind = framed.kind;
            const auto code = number(takeWord(rest), 255);
            if (!code)
                return fail(keyword + " takes a command code from 0 to 255");
            step.code = *code;
            // The expect and await steps compare texts only when this is set: "expect 8" accepts
            // any text, while "expect 8 @none.txt" with an empty file demands an empty one.
            step.hasText = !rest.empty();
            return readText(rest, step.text);
        }
        if (keyword == "wait-file") {
            step.kind = Kind::WaitFile;
            if (rest.empty())
                return fail("wait-file takes a path");
            // The whole rest of the line is the path, so it may contain spaces. With the folder
            // "/tmp/t", "done" becomes "/tmp/t/done".
            step.text = rest[0] == '/' ? rest : m_folder + "/" + rest;
            return true;
        }
        if (keyword == "raw") {
            step.kind = Kind::Raw;
            const auto bytes = hexBytes(rest);
            if (!bytes)
                return fail("raw takes pairs of hex digits");
            step.text = *bytes;
            return true;
        }
        const struct {
            const char* keyword;
            Kind kind;
        } bareSteps[] = {{"connect", Kind::Connect}, {"serve", Kind::Serve}, {"wait-closed", Kind::WaitClosed},
                       {"close", Kind::Close}, {"listen", Kind::Listen}};
        for (const auto& bare : bareSteps) {
            if (keyword == bare.keyword) {
                step.kind = bare.kind;
                return rest.empty() || fail(keyword + " takes nothing more");
            }
        }
        return fail("unknown step \"" + keyword + "\"");
    }

    bool readText(const std::string& written, std::string& text)
    {
        if (!written.empty() && written[0] == '@') {
            // For a lone "@", written[1] is the terminating null character, which a std::string
            // allows to be read.
            const std::string path = written[1] == '/' ? written.substr(1) : m_folder + "/" + written.substr(1);
            const auto content = readWholeFile(path);
            if (!content)
                return fail("cannot read the text file " + path);
            text = *content;
            return true;
        }
        const auto unescaped = PipePeerScript::unescape(written);
        if (!unescaped)
            return fail("a malformed escape in the text");
        text = *unescaped;
        return true;
    }

    bool fail(const std::string& reason)
    {
        m_reason = reason;
        return false;
    }

    const std::string& m_folder;
    int m_line;
    std::string m_reason;
};

} // namespace

std::optional<PipePeerScript> PipePeerScript::parse(const std::string& content, const std::string& folder,
                                                    std::string& error)
{
    PipePeerScript script;
    std::istringstream lines(content);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Skipped lines are counted too, so the number in an error matches the line in the file.
        ++number;
        // getline leaves the carriage return of a Windows line ending, which would otherwise
        // become part of the last word or text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const auto step = LineReader(folder, number).read(line, error);
        if (!step)
            return std::nullopt;
        script.m_steps.push_back(*step);
    }
    return script;
}

std::optional<PipePeerScript> PipePeerScript::load(const std::string& path, std::string& error)
{
    const auto content = readWholeFile(path);
    if (!content) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    const std::size_t slash = path.rfind('/');
    // "a/b.txt" gives the folder "a", and "b.txt" gives ".". "/b.txt" gives an empty folder, and
    // the "/" added before a relative name then leads to the root.
    return parse(*content, slash == std::string::npos ? "." : path.substr(0, slash), error);
}

std::string PipePeerScript::escape(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default:
            // The byte 0x1B is written as \x1b: the high half is 1 and the low half 11, the digit
            // b. The comparison uses the unsigned value, so bytes from 0x80 up are not taken for
            // control characters and UTF-8 text stays as it is.
            if (byte < 0x20 || byte == 0x7F) {
                escaped += "\\x";
                escaped += hex[byte >> 4];
                escaped += hex[byte & 0x0F];
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

std::optional<std::string> PipePeerScript::unescape(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        // Moves on to the character after the backslash; a backslash at the very end has none and
        // is malformed.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': plain += '\\'; break;
        case 'n': plain += '\n'; break;
        case 'r': plain += '\r'; break;
        case 't': plain += '\t'; break;
        case 'x': {
            // In "\x41" the x is at index 1 and the size is 4, so 1 + 2 < 4 leaves room for both
            // digits, which give the byte 65, "A". Adding 2 to i then puts it on the last digit,
            // and the loop steps past it.
            const auto byte = i + 2 < text.size() ? hexBytes(text.substr(i + 1, 2)) : std::nullopt;
            if (!byte || text.substr(i + 1, 2).find(' ') != std::string::npos)
                return std::nullopt;
            plain += *byte;
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return plain;
}
