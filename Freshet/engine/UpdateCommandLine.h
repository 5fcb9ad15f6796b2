#pragma once
#include "Freshet/engine/UpdateRequest.h"

#include <QString>

// The updater's command line: tagged elements ("<Cmd_Flag>1002</Cmd_Flag>")
// anywhere in the text of the whole argument vector joined with single
// blanks, program path included. The tags delimit the values; nothing is
// split again, so a value may hold blanks.
namespace UpdateCommandLine {

// The argument vector as the one searched text.
QString joinArguments(int argc, char** argv);
// The text between the first start tag and the first end tag (searched from
// the start of the text; the end of the text when missing), as it stands;
// empty without the start tag or when the end tag comes first.
QString ExtractTag(const QString& commandLine, const QString& startTag, const QString& endTag);
// Fills `request` in the order flag, CAD name, version, server, port, user,
// password, stopping at the first required value that is empty; true when
// all are there. The port is the value's leading decimal digits (0 without).
bool ParseCommandLine(const QString& commandLine, UpdateRequest& request);
// The CAD name as group names use it: any spelling of "ProE" is "ProE".
QString NormalizeCadName(const QString& cadName);
// The install root of an updater at `programPath` (either separator): the
// part in front of "\common\Update", else, when the program's file bears its
// own name "Updater", its folder; empty when neither holds.
QString GetInstallRoot(const QString& programPath);
// Overwrites with blanks the password element's value in the process's
// argument memory (also where it goes on over several arguments), so that it
// does not show in the process list; the tags stay.
void blankPasswordInArguments(int argc, char** argv);

} // namespace UpdateCommandLine
