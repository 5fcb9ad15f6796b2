/*
 * Runs the locale probe host as a separate process and checks what two plug-in modules report
 * about their locale. The test fills a registry in a temporary folder, spawns the host with a
 * report path and both modules, and waits for it to end. The host's report file is then read back,
 * split by module and key, and compared with paths under the staged tree and with known texts. The
 * registry values have to be in place before the host starts, because the modules look up their
 * locale while the host runs.
 */
#include "platform/win/Process.h"
#include "platform/win/RegistryStore.h"

#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <KeltoVersion.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

using kelto::win::RegistryRoot;

// The report of each module: key to value, by module.
using Report = std::map<std::string, std::map<std::string, std::string>>;

// Splits the host's text at its "[path]" header lines and files each following line under that
// module's bare file name. A line such as "language: english" is cut at its first ": ", so a value
// may itself contain ": ".
Report readReport(const std::string& text)
{
    Report report;
    std::istringstream lines(text);
    std::string module;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '[') {
            module = std::filesystem::path(line.substr(1, line.size() - 2)).filename().string();
            continue;
        }
        const std::size_t colon = line.find(": ");
        // A key that comes twice in one module keeps its last value. A line without ": " is the
        // rest of a multi-line value; such lines gather under one shared key, so they no longer
        // tell which key they belong to.
        if (colon != std::string::npos)
            report[module][line.substr(0, colon)] = line.substr(colon + 2);
        else
            report[module]["(continued)"] += line + "\n";
    }
    return report;
}

// Keeps the trailing slash, as the probe does for its own "module folder" line: "/a/b.so" gives
// "/a/". A name without a slash gives an empty string, since npos + 1 wraps to 0.
std::string folderOf(const std::string& file)
{
    return file.substr(0, file.rfind('/') + 1);
}

// Both plug-ins start in one host process from the staged tree, with the
// registry values the installer writes.
TEST(LocaleProbe, PluginsStartTheirLocaleFromTheStagedTree)
{
    const kelto::testing::TempDir folder;
    const kelto::testing::ScopedEnvironment environment({{"KELTO_REGISTRY_DIR", folder.file("registry")}});
    // canonical() resolves links and throws if the stage does not exist. The slash is added here
    // because the expected paths below are built by plain concatenation.
    const std::string stage = std::filesystem::canonical(kelto::testing::stageDir()).string() + "/";
    kelto::win::RegistryStore store;
    ASSERT_EQ(store.setValue(RegistryRoot::LocalMachine, "Software\\Kelto", "InstallDir", stage),
              kelto::win::RegistryStatus::Ok);
    ASSERT_EQ(store.setValue(RegistryRoot::LocalMachine, "Software\\Kelto", "LocaleFile", stage + "Local/Local.xml"),
              kelto::win::RegistryStatus::Ok);

    const std::string reportFile = folder.file("report.txt");
    std::string error;
    const auto host = kelto::win::spawnProcess(
        {KELTO_LOCALE_PROBE_HOST, reportFile, KELTO_DRAFTLINK_PROBE, KELTO_SOLIDBRIDGE_PROBE}, {}, &error);
    ASSERT_TRUE(host) << error;
    const kelto::win::ProcessEnd end = kelto::win::waitForProcess(*host, std::chrono::seconds(30));
    // The exit code is looked at only once the process is known to have ended. Zero means that
    // both modules loaded, had the report function and were written out without a stream error.
    ASSERT_TRUE(end.ended);
    ASSERT_EQ(end.exitCode, 0);
    const std::string text = kelto::testing::readFile(reportFile);
    Report report = readReport(text);

    // operator[] makes an empty entry for a module or key that was not reported, so a gap shows up
    // as a failed comparison with "" and not as a crash.
    auto& draftlink = report["libdraftlink_locale_probe.so"];
    EXPECT_EQ(draftlink["module folder"], folderOf(KELTO_DRAFTLINK_PROBE)) << text;
    EXPECT_EQ(draftlink["version"], KELTO_VERSION_STRING);
    EXPECT_EQ(draftlink["init"], "true");
    EXPECT_EQ(draftlink["install folder"], stage);
    EXPECT_EQ(draftlink["locale file"], stage + "Local/Local.xml");
    EXPECT_EQ(draftlink["language file"], stage + "plugin/acad/common/lang/Draftlink.en.json");
    EXPECT_EQ(draftlink["language file loaded"], "true");
    EXPECT_EQ(draftlink["language"], "english");
    EXPECT_EQ(draftlink["menu 241"], "QOXPLM Common Commands / 32773 Read Detail Table");
    // Taken after the probe dropped the language file, so the same menu id now gives the module's
    // own text.
    EXPECT_EQ(draftlink["own menu 241"], "QOXPLM常用命令 / 32773 读取明细信息");

    auto& solidbridge = report["libsolidbridge_locale_probe.so"];
    EXPECT_EQ(solidbridge["module folder"], folderOf(KELTO_SOLIDBRIDGE_PROBE)) << text;
    EXPECT_EQ(solidbridge["version"], KELTO_VERSION_STRING);
    EXPECT_EQ(solidbridge["init"], "true");
    EXPECT_EQ(solidbridge["language file"], stage + "plugin/solidworks/lang/Solidbridge.en.json");
    EXPECT_EQ(solidbridge["language file loaded"], "true");
    EXPECT_EQ(solidbridge["string 259"], "Notice");
    EXPECT_EQ(solidbridge["string 210"], "The platform interface could not be initialised!");
    EXPECT_EQ(solidbridge["notice language"], "0409");
    EXPECT_EQ(solidbridge["own string 103"], "研发管理(&M)");
    EXPECT_EQ(solidbridge["bitmap 113"], "96x16");
    EXPECT_EQ(solidbridge["bitmap 112"], "156x26");
    EXPECT_EQ(solidbridge["after free string 259"], "提示");

    // Each module kept its own locale: Draftlink's strings span two lines.
    EXPECT_NE(text.find("string 829: \nNo block reference named %s was found\n"), std::string::npos) << text;
    EXPECT_NE(text.find("own string 829: \n没有找到名称为%s的块引用\n"), std::string::npos) << text;
}

} // namespace
