/*
 * Turns the joined argument text into an UpdateRequest and derives the install root from the
 * program's path. ParseCommandLine reads each field through ExtractTag from the one text that
 * joinArguments builds. blankPasswordInArguments works on the argument memory itself, so it has to
 * run after joinArguments has copied the text; otherwise the parsed password would be nothing but
 * blanks.
 */
#include "Freshet/engine/UpdateCommandLine.h"

#include "Freshet/trust/UpdateTree.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstring>

namespace UpdateCommandLine {

namespace {

const QString programName = QLatin1String(UpdateTree::kProgramName);

// Nine digits at most keep the value within an int. "21abc" gives 21, and "abc" gives 0 because
// toInt of an empty text is 0. The bound 0x80 is needed because isDigit also accepts the digits of
// other scripts.
int leadingNumber(const QString& text)
{
    int digits = 0;
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit() && text.at(digits).unicode() < 0x80)
        ++digits;
    return text.left(digits).toInt();
}

// One character replaces one character, so a position found in the result also holds in the
// original path.
QString withBackslashes(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Where the last occurrence of the whole components `marker` begins,
// whichever separators either uses: "\common\Updates" holds no
// "\common\Update", and an installation below a folder ".../common/Update/K"
// has its own update folder nearest the program. -1 when it does not occur.
int lastMarkerAt(const QString& path, const QString& marker)
{
    const QString text = withBackslashes(path);
    // At position 0 the search has to end here: lastIndexOf takes a start of -1 as the last
    // character and would begin again from the end.
    for (int at = text.lastIndexOf(marker); at >= 0; at = at == 0 ? -1 : text.lastIndexOf(marker, at - 1)) {
        const int end = at + marker.size();
        if (end == text.size() || text.at(end) == QLatin1Char('\\'))
            return at;
    }
    return -1;
}

} // namespace

QString joinArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(QLatin1Char(' '));
}

QString ExtractTag(const QString& commandLine, const QString& startTag, const QString& endTag)
{
    const int start = commandLine.indexOf(startTag);
    if (start < 0)
        return {};
    const int valueStart = start + startTag.size();
    // For "<A>7</A>" the value starts at 3 and the end tag at 4, which gives "7". An end tag in
    // front of the value makes `end` smaller than `valueStart`, and the result is empty.
    int end = commandLine.indexOf(endTag);
    if (end < 0)
        end = commandLine.size();
    return end < valueStart ? QString() : commandLine.mid(valueStart, end - valueStart);
}

bool ParseCommandLine(const QString& commandLine, UpdateRequest& request)
{
    const auto tag = [&](const char* name) {
        return ExtractTag(commandLine, QStringLiteral("<%1>").arg(QLatin1String(name)),
                          QStringLiteral("</%1>").arg(QLatin1String(name)));
    };
    request.commandFlag = tag("Cmd_Flag");
    // An early return leaves the later fields of `request` as they were, so its contents count
    // only when the result is true.
    if (request.commandFlag.isEmpty())
        return false;
    request.cadName = tag("CAD_Name");
    if (request.cadName.isEmpty())
        return false;
    // The version may be empty; it is the one field read here without a check.
    request.cadVersion = tag("CAD_Version");
    request.server = tag("FTP_Server");
    if (request.server.isEmpty())
        return false;
    const QString port = tag("FTP_Port");
    if (port.isEmpty())
        return false;
    request.port = leadingNumber(port);
    request.user = tag("FTP_User");
    if (request.user.isEmpty())
        return false;
    request.password = tag("FTP_Pwd");
    return !request.password.isEmpty();
}

QString NormalizeCadName(const QString& cadName)
{
    return cadName.compare(QLatin1String("ProE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ProE") : cadName;
}

QString GetInstallRoot(const QString& programPath)
{
    // With the marker "\common\Update" (14 characters), "C:\K\common\Update\Updater" has its last
    // separator at 18, and 18 - 14 leaves the first 4 characters, "C:\K".
    const QString marker = withBackslashes(QLatin1Char('/') + QLatin1String(UpdateTree::kUpdateFolder));
    const int folderAt = programPath.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]")));
    // The update folder that holds the program first, then the program's own
    // folder when the program bears its name (an installation may stand below
    // another's update folder), then the update folder nearest the program.
    if (folderAt >= 0 && withBackslashes(programPath.left(folderAt)).endsWith(marker))
        return programPath.left(folderAt - marker.size());
    // The name is compared exactly, letter case included.
    if (folderAt >= 0 && programPath.mid(folderAt + 1) == programName)
        return programPath.left(folderAt);
    const int at = lastMarkerAt(programPath, marker);
    return at < 0 ? QString() : programPath.left(at);
}

// Each value is overwritten in place at its full length, so the arguments keep their size and
// position. `inside` carries over to the next argument: "<FTP_Pwd>ab" followed by "cd</FTP_Pwd>"
// loses both "ab" and "cd".
void blankPasswordInArguments(int argc, char** argv)
{
    static const char start[] = "<FTP_Pwd>";
    static const char end[] = "</FTP_Pwd>";
    bool inside = false;
    for (int i = 0; i < argc; ++i) {
        char* at = argv[i];
        for (;;) {
            if (!inside) {
                char* found = std::strstr(at, start);
                if (!found)
                    break;
                at = found + sizeof start - 1;
                inside = true;
            }
            char* stop = std::strstr(at, end);
            // Without an end tag in this argument, the rest of it belongs to the value.
            char* valueEnd = stop ? stop : at + std::strlen(at);
            std::memset(at, ' ', static_cast<size_t>(valueEnd - at));
            if (!stop)
                break;
            // The search goes on behind the end tag, so a second element in the same argument is
            // blanked too.
            at = stop + sizeof end - 1;
            inside = false;
        }
    }
}

} // namespace UpdateCommandLine
