// The OrCAD plug-in's deployment on a registry fixture and temporary folders.
#include "Freshet/orcad/DeploLoftquill.h"

#include "platform/win/RegistryStore.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using kelto::testing::readFile;
using kelto::testing::TempDir;
using kelto::testing::operator<<;
using kelto::win::RegistryRoot;
namespace fs = std::filesystem;

namespace {

// Has to stay the same text as the placeholder in DeploLoftquill.cpp, or the templates written
// here would pass through unfilled.
const std::string placeholder = "[%*%]ORCAD_PLUGIN_DLL[%*%]";
// Three line shapes in one text: a line ending in "\r\n", a line with the placeholder twice, and a
// last line without placeholder or line end.
const std::string templateText =
    "set plugin \"" + placeholder + "\"\r\nload " + placeholder + " " + placeholder + "\nputs {no path here}";
const std::string templateRelative = "capMerrowPdm/capMerrowScr.tcl.tpl";

// The key of a script in a deployment's files.
QString deployed(const std::string& relative)
{
    return QString::fromStdString("/tools/capture/tclscripts/" + relative);
}

// OrCAD's folder with its capture folder, the integration's scripts, three
// plug-in folders, and the registry that an installation leaves (HKCR is
// written where installers write it, below HKLM "SOFTWARE\Classes").
class OrcadMachine {
public:
    // The registry variable points into the temporary folder, so m_dir has to be declared before
    // m_registry: it is built first and removed last.
    OrcadMachine() : m_registry({{"KELTO_REGISTRY_DIR", m_dir.file("registry")}})
    {
        // The folder stops at "capture"; "tclscripts" is left out because a deployment does not
        // need it to exist.
        fs::create_directories(m_dir.file("Cadence/SPB_16.6/tools/capture"));
        m_dir.write("Kelto10OrCad/tclscripts/" + templateRelative, templateText);
        m_dir.write("Kelto10OrCad/tclscripts/capAutoLoad/kelto_init.tcl", "new init");
        m_dir.write("Kelto10OrCad/tclscripts/top.tcl", "new top");
        // The plug-in folders are registered but not created, as the deployment just puts their
        // path into the template.
        for (const char* key : {"16x", "165", "17x"})
            set(std::string("SOFTWARE\\Kelto10OrCad") + key, "InstallDir", m_dir.file(std::string("plugin") + key));
    }

    void set(const std::string& key, const std::string& name, const std::string& value) const
    {
        kelto::win::RegistryStore().setValue(RegistryRoot::LocalMachine, key, name, value);
    }
    // The empty name stands for the key's default value, which is where the icon and CurVer are
    // read from.
    void setClass(const std::string& key, const std::string& value) const
    {
        set("SOFTWARE\\Classes\\" + key, "", value);
    }
    void integrationAt(const std::string& folder) const { set("SOFTWARE\\Kelto10OrCad", "InstallDir", folder); }
    std::string orcad() const { return m_dir.file("Cadence/SPB_16.6"); }
    std::string scripts(const std::string& relative) const
    {
        return orcad() + "/tools/capture/tclscripts/" + relative;
    }
    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
    kelto::testing::ScopedEnvironment m_registry;
};

struct DeployRow {
    const char* name;
    const char* icon;     // below the machine folder ("@" = OrCAD's folder); nullptr: no value
    const char* curVer;   // nullptr: no value
    const char* cadVersion;
    const char* plugin;   // the plug-in folder filled in; "" when the deployment fails
};

class DeployCases : public ::testing::TestWithParam<DeployRow> {};

// Runs one registry state through the whole deployment. The plug-in folder that ends up in the
// template shows which version key was chosen.
TEST_P(DeployCases, FindFoldersAndFillTheTemplate)
{
    const DeployRow& row = GetParam();
    OrcadMachine machine;
    // The stored folder ends in a separator here, while DeployScripts stores it without one; both
    // have to lead to the same scripts.
    machine.integrationAt(machine.dir().file("Kelto10OrCad") + "\\");
    if (row.icon) {
        std::string icon = row.icon;
        // rfind with position 0 looks at the start alone, so this asks whether the text begins
        // with '@'.
        if (icon.rfind('@', 0) == 0)
            icon = machine.orcad() + icon.substr(1);
        machine.setClass("OrcadDesign-FileType\\DefaultIcon", icon);
    }
    if (row.curVer)
        machine.setClass("OrCAD.SimObj\\CurVer", row.curVer);

    const auto deployment = DeploLoftquill(QString::fromUtf8(row.cadVersion));
    // An empty plug-in name in the row means that no deployment is expected, and there is nothing
    // further to compare then.
    ASSERT_EQ(deployment.has_value(), *row.plugin != 0);
    if (!*row.plugin)
        return;
    EXPECT_EQ(deployment->orcadFolder.toStdString(), machine.orcad());
    const std::string library = machine.dir().file(row.plugin) + "/Loftquill.dll";
    // The "\r" of the first line survives, both placeholders of the second line are filled, and
    // the last line gains the line end it lacked.
    EXPECT_EQ(deployment->files.at(deployed(templateRelative)).toStdString(),
              "set plugin \"" + library + "\"\r\nload " + library + " " + library + "\nputs {no path here}\n");
}

// "@/" has no "tools" and is taken as OrCAD's folder itself, once its separator is removed.
// "@/mytools" is also kept whole, but has no "tools/capture" below it and fails.
// "tools\capture\Capture.exe" leaves an empty folder. CurVer 18.1 leads to the key ending in
// "18x", which is not registered; the row's 16.6 does not help, as CurVer could be read. Without
// CurVer, 16.5 and 16.6 both lead to "plugin165", and 17.2 leads nowhere.
INSTANTIATE_TEST_SUITE_P(
    Registry, DeployCases,
    ::testing::Values(
        DeployRow{"IconOfCaptureBelowTools", "@/tools/capture/Capture.exe", "OrCAD.SimObj.16.6", "", "plugin16x"},
        DeployRow{"IconWithBackslashes", "@\\tools\\capture\\Capture.exe", "OrCAD.SimObj.16.6", "", "plugin16x"},
        DeployRow{"IconWithoutTools", "@/", "OrCAD.SimObj.16.6", "", "plugin16x"},
        DeployRow{"ToolsOnlyInsideAName", "@/mytools", "OrCAD.SimObj.16.6", "", ""},
        DeployRow{"NothingBeforeTools", "tools\\capture\\Capture.exe", "OrCAD.SimObj.16.6", "", ""},
        DeployRow{"NoIcon", nullptr, "OrCAD.SimObj.16.6", "", ""},
        DeployRow{"EmptyIcon", "", "OrCAD.SimObj.16.6", "", ""},
        DeployRow{"CurVerWithoutMinorVersion", "@/tools/capture/Capture.exe", "OrCAD.SimObj.17", "", "plugin17x"},
        DeployRow{"CurVerOfAVersionWithoutPlugin", "@/tools/capture/Capture.exe", "OrCAD.SimObj.18.1", "16.6", ""},
        DeployRow{"NoCurVerVersion166", "@/tools/capture/Capture.exe", nullptr, "16.6", "plugin165"},
        DeployRow{"NoCurVerVersion165", "@/tools/capture/Capture.exe", nullptr, "16.5", "plugin165"},
        DeployRow{"NoCurVerOtherVersion", "@/tools/capture/Capture.exe", nullptr, "17.2", ""}),
    kelto::testing::CaseName());

class DeployScripts : public ::testing::Test {
protected:
    // A machine on which the deployment succeeds; a test then takes away or adds the one thing it
    // is about. CurVer is set, so the tests can pass an empty CAD version.
    DeployScripts()
    {
        machine.integrationAt(machine.dir().file("Kelto10OrCad"));
        machine.setClass("OrcadDesign-FileType\\DefaultIcon", machine.orcad() + "/tools/capture/Capture.exe");
        machine.setClass("OrCAD.SimObj\\CurVer", "OrCAD.SimObj.16.6");
    }
    OrcadMachine machine;
};

TEST_F(DeployScripts, TakesEveryScriptOfTheIntegrationAndNothingElse)
{
    // The same name stands on both sides with different bytes, so the comparison shows whose
    // content is taken. The second file exists in OrCAD's folder alone and must not turn up in the
    // deployment.
    machine.dir().write("Cadence/SPB_16.6/tools/capture/tclscripts/top.tcl", "old top");
    machine.dir().write("Cadence/SPB_16.6/tools/capture/tclscripts/orcad_own.tcl", "theirs");
    const auto deployment = DeploLoftquill(QString());
    ASSERT_TRUE(deployment);
    std::map<QString, QByteArray> expected{{deployed("top.tcl"), "new top"},
                                           {deployed("capAutoLoad/kelto_init.tcl"), "new init"}};
    // Taken from the result itself: this test is about which files are there, and DeployCases
    // checks how the template is filled.
    expected[deployed(templateRelative)] = deployment->files.at(deployed(templateRelative));
    EXPECT_EQ(deployment->files, expected);
    // Nothing is written until the update installs the deployment.
    EXPECT_EQ(readFile(machine.scripts("top.tcl")), "old top");
}

TEST_F(DeployScripts, TemplateOfOrcadsFolderIsFilledWhenTheScriptsBringNone)
{
    // Without this file the lookup among the collected scripts finds nothing, and the copy in
    // OrCAD's folder, written next, is read instead.
    fs::remove(machine.dir().file("Kelto10OrCad/tclscripts/" + templateRelative));
    machine.dir().write("Cadence/SPB_16.6/tools/capture/tclscripts/" + templateRelative, "load " + placeholder);
    const auto deployment = DeploLoftquill(QString());
    ASSERT_TRUE(deployment);
    EXPECT_EQ(deployment->files.at(deployed(templateRelative)).toStdString(),
              "load " + machine.dir().file("plugin16x") + "/Loftquill.dll\n");
}

TEST_F(DeployScripts, ScriptThatCannotBeReadFailsTheDeployment)
{
    // A link to nowhere is listed like a file but cannot be opened, which works for any user,
    // unlike a file with its read permission removed.
    fs::create_symlink(machine.dir().file("nowhere"), machine.dir().file("Kelto10OrCad/tclscripts/gone.tcl"));
    EXPECT_FALSE(DeploLoftquill(QString()));
}

TEST_F(DeployScripts, MissingScriptFolderFailsTheDeployment)
{
    fs::remove_all(machine.dir().file("Kelto10OrCad/tclscripts"));
    EXPECT_FALSE(DeploLoftquill(QString()));
    // The failed run must not have created OrCAD's script folder either.
    EXPECT_FALSE(fs::exists(machine.scripts("")));
}

TEST_F(DeployScripts, MissingIntegrationFolderFailsTheDeployment)
{
    // The version's own plug-in folder is still registered, so the failure comes from the
    // integration's missing value.
    kelto::win::RegistryStore().deleteValue(RegistryRoot::LocalMachine, "SOFTWARE\\Kelto10OrCad", "InstallDir");
    EXPECT_FALSE(DeploLoftquill(QString()));
}

} // namespace
