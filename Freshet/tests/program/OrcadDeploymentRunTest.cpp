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

const std::string templateRelative = "tools/capture/tclscripts/capMerrowPdm/capMerrowScr.tcl.tpl";

// OrCAD's folder and the registry of a machine with the integration
// installed in the scenario's tree.
class OrcadRun : public ::testing::Test {
protected:
    OrcadRun()
    {
        fs::create_directories(m_machine.file("OrCAD/tools/capture"));
        const std::string integration = scenario.install.root("plugin/orcad");
        scenario.install.write("plugin/orcad/tclscripts/capMerrowPdm/capMerrowScr.tcl.tpl",
                               "load [%*%]ORCAD_PLUGIN_DLL[%*%]\n");
        kelto::win::RegistryStore registry(m_machine.file("registry"));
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
        for (std::size_t at = 1; at < after.size(); ++at) {
            after[at].time = UpdateScenario::kNew;
            after[at].content = "new";
        }
        scenario.installed(before);
        scenario.offered(after);
    }

    UpdaterInstall::Run run()
    {
        return scenario.install.run(scenario.arguments(QStringLiteral("1002"), QStringLiteral("OrCAD"),
                                                       QStringLiteral("16.6")),
                                    {}, {"KELTO_REGISTRY_DIR=" + QString::fromStdString(m_machine.file("registry"))});
    }
    std::string orcad(const std::string& relative) const { return m_machine.file("OrCAD/" + relative); }

    UpdateScenario scenario;
    kelto::testing::TempDir m_machine;
};

TEST_F(OrcadRun, UpdatesThenDeploysTheScripts)
{
    EXPECT_EQ(run().exitCode, 102);
    EXPECT_EQ(readFile(scenario.install.root("plugin/orcad/menu.tcl")), "new");
    EXPECT_EQ(readFile(orcad(templateRelative)), "load " + scenario.install.root("plugin/orcad166") + "/Loftquill.dll\n");
}

TEST_F(OrcadRun, ScriptThatCannotBeCopiedRollsTheUpdateBack)
{
    scenario.install.write("plugin/orcad/tclscripts/top.tcl", "top");
    fs::create_directories(orcad("tools/capture/tclscripts/top.tcl"));
    const std::string before = scenario.treeHash();
    EXPECT_EQ(run().exitCode, 103);
    EXPECT_EQ(scenario.treeHash(), before);
}

} // namespace
