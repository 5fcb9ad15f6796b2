// A "1002" run for OrCAD: the plug-in's files are updated, then deployed
// into OrCAD's script folder; a deployment that fails rolls the update back.
#include "UpdateScenario.h"

#include "platform/win/RegistryStore.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using kelto::testing::readFile;
using kelto::win::RegistryRoot;
using Item = UpdateScenario::Item;
namespace fs = std::filesystem;

namespace {

// Relative to OrCAD's folder, not the install tree. The source lies in plugin/orcad/tclscripts;
// the part from tclscripts on is the same on both sides.
const std::string templateRelative = "tools/capture/tclscripts/capMerrowPdm/capMerrowScr.tcl.tpl";

// OrCAD's folder and the registry of a machine with the integration
// installed in the scenario's tree.
class OrcadMachine {
public:
    OrcadMachine()
    {
        fs::create_directories(m_machine.file("OrCAD/tools/capture"));
        const std::string integration = scenario.install.root("plugin/orcad");
        // The placeholder stands for the plug-in's DLL path. After deployment the line is expected
        // to read "load <install root>/plugin/orcad166/Loftquill.dll".
        scenario.install.write("plugin/orcad/tclscripts/capMerrowPdm/capMerrowScr.tcl.tpl",
                               "load [%*%]ORCAD_PLUGIN_DLL[%*%]\n");
        kelto::win::RegistryStore registry(m_machine.file("registry"));
        // Of the values set here, this is the one that leads to OrCAD's folder. Capture.exe itself
        // is not created, only the folder it would lie in.
        registry.setValue(RegistryRoot::LocalMachine, "SOFTWARE\\Classes\\OrcadDesign-FileType\\DefaultIcon", "",
                          m_machine.file("OrCAD/tools/capture/Capture.exe"));
        registry.setValue(RegistryRoot::LocalMachine, "SOFTWARE\\Kelto10OrCad", "InstallDir", integration);
        registry.setValue(RegistryRoot::LocalMachine, "SOFTWARE\\Kelto10OrCad165", "InstallDir",
                          scenario.install.root("plugin/orcad166"));

        const std::vector<Item> before{Item{"GlobalCommon", "\\common\\shared\\a.lsp", UpdateScenario::kOld, "a"},
                                       Item{"OrCAD_Common", "\\plugin\\orcad\\menu.tcl", UpdateScenario::kOld, "old"},
                                       Item{"OrCAD_16.6", "\\plugin\\orcad166\\Loftquill.tcl", UpdateScenario::kOld,
                                            "old"}};
        std::vector<Item> after = before;
        // Starts at 1 so that the GlobalCommon item is the same in both lists; just the two OrCAD
        // items have something to update.
        for (std::size_t at = 1; at < after.size(); ++at) {
            after[at].time = UpdateScenario::kNew;
            after[at].content = "new";
        }
        scenario.installed(before);
        scenario.offered(after);
    }

    // Points the updater at the registry folder the constructor filled. A test's own variables,
    // such as the step counters below, are added behind that one.
    UpdaterInstall::Run run(const QStringList& environment = {}, const QString& flag = QStringLiteral("1002"))
    {
        return scenario.install.run(
            scenario.arguments(flag, QStringLiteral("OrCAD"), QStringLiteral("16.6")), {},
            QStringList{"KELTO_REGISTRY_DIR=" + QString::fromStdString(m_machine.file("registry"))} + environment);
    }
    std::string orcad(const std::string& relative) const { return m_machine.file("OrCAD/" + relative); }

    UpdateScenario scenario;
    kelto::testing::TempDir m_machine;
};

// A new machine is built for each test, so one test's deployment cannot be seen by the next.
class OrcadRun : public ::testing::Test, public OrcadMachine {};

TEST_F(OrcadRun, UpdatesThenDeploysTheScripts)
{
    EXPECT_EQ(run().exitCode, 102);
    EXPECT_EQ(readFile(scenario.install.root("plugin/orcad/menu.tcl")), "new");
    EXPECT_EQ(readFile(orcad(templateRelative)), "load " + scenario.install.root("plugin/orcad166") + "/Loftquill.dll\n");
}

// The template goes in before the script that cannot: the rollback puts
// OrCAD's own template back as well.
TEST_F(OrcadRun, ScriptThatCannotBeCopiedRollsTheUpdateBack)
{
    scenario.install.write("plugin/orcad/tclscripts/top.tcl", "top");
    m_machine.write("OrCAD/" + templateRelative, "load the earlier plug-in\n");
    // A folder with the script's name blocks its target path, so copying top.tcl there fails.
    fs::create_directories(orcad("tools/capture/tclscripts/top.tcl"));
    // Both hashes are taken after the setup above, so they include the extra script, the earlier
    // template and the blocking folder.
    const std::string before = scenario.treeHash();
    const std::string orcadBefore = UpdateScenario::hashOf(orcad(""));
    EXPECT_EQ(run().exitCode, 103);
    EXPECT_EQ(scenario.treeHash(), before);
    EXPECT_EQ(UpdateScenario::hashOf(orcad("")), orcadBefore);
    EXPECT_FALSE(fs::exists(scenario.install.updateFolder("LogUpdate.txt")));
}

// A run killed at any step, the deployment's among them, settles at the
// next start to the install tree and OrCAD's scripts both as before or both
// as after.
TEST(OrcadKill, EveryStepSettlesBothTogether)
{
    // There is no hash of OrCAD's folder after the run: the deployed template holds the install
    // root's path, which differs between machines. Its text is compared instead.
    std::string treeBefore;
    std::string orcadBefore;
    std::string treeAfter;
    int steps = 0;
    {
        OrcadMachine reference;
        treeBefore = reference.scenario.treeHash();
        orcadBefore = UpdateScenario::hashOf(reference.orcad(""));
        kelto::testing::TempDir counted;
        ASSERT_EQ(reference.run({QStringLiteral("KELTO_UPDATER_STEPS=") + QString::fromStdString(counted.file("steps"))})
                      .exitCode,
                  102);
        treeAfter = reference.scenario.treeHash();
        // An undisturbed run writes its number of steps to this file, which sets how many kills
        // the loop tries.
        steps = std::stoi(readFile(counted.file("steps")));
    }
    for (int step = 1; step <= steps && !::testing::Test::HasFailure(); ++step) {
        OrcadMachine machine;
        ASSERT_EQ(machine.run({QStringLiteral("KELTO_UPDATER_KILL_AT_STEP=%1").arg(step)}).exitCode, -1) << step;
        // The exit code is ignored because it depends on which side the tree settled: updates may
        // still be offered or already be in place.
        machine.run({}, QStringLiteral("1001"));
        // A half-updated tree equals neither hash, so it falls through to the comparison with
        // treeAfter and fails there.
        if (machine.scenario.treeHash() == treeBefore) {
            EXPECT_EQ(UpdateScenario::hashOf(machine.orcad("")), orcadBefore) << "step " << step;
            continue;
        }
        EXPECT_EQ(machine.scenario.treeHash(), treeAfter) << "step " << step;
        EXPECT_EQ(readFile(machine.orcad(templateRelative)),
                  "load " + machine.scenario.install.root("plugin/orcad166") + "/Loftquill.dll\n")
            << "step " << step;
    }
}

} // namespace
