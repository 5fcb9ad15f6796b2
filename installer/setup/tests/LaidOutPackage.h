#pragma once
// The installation package laid out from the staged tree by the package
// target's own script, into a folder of the test's.
#include "testing/HelperProcess.h"
#include "testing/TestPaths.h"

#include <QString>
#include <QStringList>

#include <string>

// Runs the layout script; empty when it succeeded, else what it said.
inline QString layOutPackage(const std::string& folder, bool credentials)
{
    auto q = [](const std::string& text) { return QString::fromStdString(text); };
    kelto::testing::HelperProcess cmake;
    const QStringList arguments{q("-DSTAGE_DIR=" + kelto::testing::stageDir()),
                                q("-DSOURCE_DIR=" + kelto::testing::sourceDir() + "/installer/package"),
                                q("-DPACKAGE_DIR=" + folder), credentials ? "-DWITH_CREDENTIALS=ON" : "-DWITH_CREDENTIALS=OFF",
                                q("-P"), q(kelto::testing::sourceDir() + "/installer/package/LayOutPackage.cmake")};
    if (!cmake.start(KELTO_CMAKE_PROGRAM, arguments) || !cmake.waitForExit(std::chrono::seconds(120)))
        return "did not run";
    return cmake.exitCode() == 0 ? QString() : cmake.output();
}
