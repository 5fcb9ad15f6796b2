#include "EzdxfCheck.h"

#include "DrawkitFixtures.h"

#include "testing/HelperProcess.h"

#include <chrono>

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
    if (python.exitCode() != 0)
        output += "checker exit code " + std::to_string(python.exitCode());
    return output;
}

} // namespace kelto::drawkit::test
