/*
 * Takes one program run from argument vector to exit code. The joined command line is parsed into
 * m_request; when parsing fails, the line is searched for a replacement tag and a message goes to
 * stderr.
 */
#include "Freshet/CFreshetApp.h"

#include "Freshet/UpdateCommandLine.h"

#include <cstdio>

int CFreshetApp::runProgram(int argc, char** argv)
{
    const QString commandLine = UpdateCommandLine::joinArguments(argc, argv);
    // Has to follow the join: it changes argv itself, and commandLine must still hold the password
    // for parsing.
    UpdateCommandLine::blankPasswordInArguments(argc, argv);
    CFreshetApp updater;
    updater.InitInstance(commandLine);
    return updater.ExitInstance();
}

// The plug-in mode's update run comes with the update engine; until then a
// complete command line finds nothing to do.
void CFreshetApp::InitInstance(const QString& commandLine)
{
    m_exitCode = kNothingDone;
    if (!UpdateCommandLine::ParseCommandLine(commandLine, m_request))
        runWithoutPluginElements(commandLine);
}

void CFreshetApp::runWithoutPluginElements(const QString& commandLine)
{
    const QString replaced = UpdateCommandLine::ExtractTag(commandLine, QStringLiteral("<Replace_File>"),
                                                           QStringLiteral("</Replace_File>"));
    // An absent tag and an empty one both end in the dialog message.
    if (!replaced.isEmpty())
        std::fputs("Updater: replacing the installed updater is not available in this build\n", stderr);
    else
        std::fputs("Updater: the administrator dialog is not available in this build\n", stderr);
}
