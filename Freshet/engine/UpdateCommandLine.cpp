#include "Freshet/engine/UpdateCommandLine.h"

#include "Freshet/trust/UpdateTree.h"

#include <QStringList>

#include <cstring>

namespace UpdateCommandLine {

namespace {

const QString programName = QLatin1String(UpdateTree::kProgramName);

int leadingNumber(const QString& text)
{
    int digits = 0;
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit() && text.at(digits).unicode() < 0x80)
        ++digits;
    return text.left(digits).toInt();
}

QString withBackslashes(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Where the first occurrence of the whole components `marker` begins,
// whichever separators either uses: "\common\Updates" holds no
// "\common\Update". -1 when it does not occur.
int markerAt(const QString& path, const QString& marker)
{
    const QString text = withBackslashes(path);
    for (int at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1)) {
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
    if (request.commandFlag.isEmpty())
        return false;
    request.cadName = tag("CAD_Name");
    if (request.cadName.isEmpty())
        return false;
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
    int at = markerAt(programPath, withBackslashes(QLatin1Char('/') + QLatin1String(UpdateTree::kUpdateFolder)));
    // Else the program's own folder, when the program bears its name.
    if (at < 0 && withBackslashes(programPath).endsWith(QLatin1Char('\\') + programName))
        at = programPath.size() - programName.size() - 1;
    return at < 0 ? QString() : programPath.left(at);
}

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
            char* valueEnd = stop ? stop : at + std::strlen(at);
            std::memset(at, ' ', static_cast<size_t>(valueEnd - at));
            if (!stop)
                break;
            at = stop + sizeof end - 1;
            inside = false;
        }
    }
}

} // namespace UpdateCommandLine
