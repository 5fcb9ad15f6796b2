/*
 * Builds a complete small machine on disk and points the installer's shared file table at it, so
 * that installer code can run against temporary folders. The constructor writes the package, then
 * the files already present outside it, then the registry, and finally sets the roots in
 * QFileTool::instance(). Package and outside files share some names but differ in content, which
 * lets a test tell a replaced file from an untouched one. The table is shared state that no
 * destructor here resets, so it keeps the paths of the machine built last.
 */
#pragma once
// A workstation for the installer in a temporary folder: an installation
// package, the system and Windows folders, two AutoCAD installations and a
// registry store holding what a real machine has, with the regsvr32 stand-in.
#include "installer/setup/files/QFileTool.h"
#include "platform/win/RegistryStore.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"

#include <QString>

class SetupMachine {
public:
    SetupMachine()
    {
        makePackage();
        makeOutsideFolders();
        makeRegistry();
        QFileTool& table = QFileTool::instance();
        // The root is assigned before initSourceTable(), which takes no argument, and the two
        // system folders before initTargetTable(), which is handed only the install folder. Keep
        // this order when adding a root.
        table.packageRoot = path("pkg/");
        table.initSourceTable();
        table.systemDir = path("system32/");
        table.windowsDir = path("windows/");
        table.initTargetTable(path("Kelto/"));
    }

    QString path(const std::string& relative) const { return QString::fromStdString(m_dir.file(relative)); }
    std::string file(const std::string& relative) const { return m_dir.file(relative); }
    const kelto::testing::TempDir& dir() const { return m_dir; }

    static constexpr char kAcad2017Key[] = "SOFTWARE\\Autodesk\\AutoCAD\\R21.0\\ACAD-0001:804";
    static constexpr char kAcad2018Key[] = "SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-1001:804";

    // Being static, it knows no machine folder: a test should call it while a SetupMachine lives,
    // so that KELTO_REGISTRY_DIR names the temporary registry.
    static void setString(const std::string& key, const std::string& name, const std::string& value)
    {
        kelto::win::RegistryStore().setValue(kelto::win::RegistryRoot::LocalMachine, key, name, value);
    }

private:
    void makePackage()
    {
        m_dir.write("pkg/Bootpad", "launcher");
        m_dir.write("pkg/Local/Local.xml", "<locale/>");
        // The text is exactly 27 bytes long, with no newline, so its wording and its length have
        // to change together.
        m_dir.write("pkg/doc/manual.txt", "manual of 27 bytes in total");
        m_dir.write("pkg/common/platform/bin/Vellumhub", "client");
        m_dir.write("pkg/common/menu_icon/save.bmp", "icon");
        m_dir.write("pkg/common/system32/kelto_sys.dll", "new sys");
        m_dir.write("pkg/common/system32/backup/replaced.dll", "new replaced");
        // Unlike the short texts around it, this is the content of a really built module, for the
        // registration step to work on.
        m_dir.write("pkg/common/register/module.so", kelto::testing::readFile(KELTO_TEST_REGISTERING_MODULE));
        m_dir.write("pkg/plugin/acad/common/menu/KELTO.MNU.TPL", "***MENUGROUP=KELTO\nicons=%Install.MenuDir%\n");
        m_dir.write("pkg/plugin/acad/common/fonts/kelto.shx", "kelto font");
        for (const char* year : {"2017", "2018"}) {
            const std::string folder = std::string("pkg/plugin/acad/acad") + year + "/";
            m_dir.write(folder + "Draftlink" + year + ".arx", "module");
            m_dir.write(folder + "Acad" + year + "doc.lsp.tpl", "(load \"%ACAD_MENU_PATH%\")\n; %KELTO_MENU_PATH%\n");
        }
        m_dir.write("pkg/plugin/solidworks/Solidbridge.so", "add-in");
    }

    void makeOutsideFolders()
    {
        m_dir.write("system32/kelto_sys.dll", "old sys");
        m_dir.write("system32/replaced.dll", "old replaced");
        // Has no counterpart in the package, unlike the two files above, so its content should
        // survive an install and a removal.
        m_dir.write("system32/other.dll", "not ours");
        m_dir.write("windows/win.ini", "[windows]\n");
        // Only the 2017 installation already has a doc.lsp of the name the package's template
        // yields; 2018 has just acad.lsp, so both the occupied and the free target are covered.
        m_dir.write("acad2017/Support/Acad2017doc.lsp", "; AutoCAD's own 2017 file\n");
        m_dir.write("acad2017/fonts/kelto.shx", "AutoCAD 2017's own font");
        m_dir.write("acad2018/fonts/kelto.shx", "AutoCAD 2018's own font");
        m_dir.write("acad2018/Support/acad.lsp", "; other support file\n");
    }

    void makeRegistry()
    {
        kelto::win::RegistryStore store;
        store.createKey(kelto::win::RegistryRoot::LocalMachine,
                        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
        setString("SOFTWARE\\SolidWorks\\SolidWorks 2017", "Version", "25.0");
        // One location is stored without a trailing slash and the other with one, so code joining
        // paths to AcadLocation meets both forms.
        setString(kAcad2017Key, "AcadLocation", file("acad2017"));
        setString(kAcad2018Key, "AcadLocation", file("acad2018/"));
        store.createKey(kelto::win::RegistryRoot::LocalMachine, std::string(kAcad2017Key) + "\\Applications");
        store.createKey(kelto::win::RegistryRoot::LocalMachine, std::string(kAcad2018Key) + "\\Applications");
    }

    // Must stay declared before m_environment, whose initializer calls m_dir.file(). Both are
    // ready before the constructor body runs, so makeRegistry() already works under the redirected
    // environment.
    kelto::testing::TempDir m_dir;
    kelto::testing::ScopedEnvironment m_environment{
        {{"KELTO_REGISTRY_DIR", m_dir.file("registry")},
         {"KELTO_REGSVR32", std::string(KELTO_REGSVR32_PROGRAM)},
         {"KELTO_TEST_MODULE_RESULT", std::nullopt},
         {"KELTO_TEST_MODULE_HANG", std::nullopt},
         {"KELTO_TEST_MODULE_WRITE_FIRST", std::nullopt}}};
};
