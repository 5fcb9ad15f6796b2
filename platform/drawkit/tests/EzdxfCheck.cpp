/*
 * Runs the Python checker as a child process and turns what happens into one string. An empty
 * result means success, so a checker that can't start, doesn't end in time or exits with an error
 * yields text of its own and fails a test that expects "".
 */
#include "EzdxfCheck.h"

#include "DrawkitFixtures.h"

#include "testing/HelperProcess.h"

#include <chrono>
#include <sstream>

namespace kelto::drawkit::test {

std::string ezdxfCheck(const std::vector<std::string>& arguments)
{
    QStringList list{QString::fromStdString(fixturePath("check_drawing.py"))};
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    kelto::testing::HelperProcess python;
    if (!python.start("/usr/bin/python3", list))
        return "checker did not start";
    if (!python.waitForExit(std::chrono::seconds(120)))
        return "checker did not end";
    std::string output = python.output().toStdString();
    // Added even when nothing was printed, so a silent failure is not taken for a clean result.
    if (python.exitCode() != 0)
        output += "checker exit code " + std::to_string(python.exitCode());
    return output;
}

std::string changesBesideAttributeTexts(const std::string& command, const std::string& before,
                                        const std::string& after)
{
    std::string other;
    std::istringstream lines(ezdxfCheck({command, before, after}));
    for (std::string line; std::getline(lines, line);) {
        // A line such as "changed ATTRIB ... text: ..." is dropped, while a change to another
        // property of an ATTRIB is kept. Messages about a failed checker lack the prefix and pass
        // through too.
        const bool attributeText = line.rfind("changed ATTRIB ", 0) == 0
            && (line.find(" text: ") != std::string::npos || line.find(" width: ") != std::string::npos);
        if (!attributeText)
            other += line + "\n";
    }
    return other;
}

} // namespace kelto::drawkit::test
