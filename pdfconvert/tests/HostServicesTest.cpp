// The converter's and the viewer's answers to the drawing kit's file
// requests, on a temporary tree and a temporary registry.
#include "pdfconvert/MyServices.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "platform/drawkit/text/TextMetrics.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "viewer/host/ViewerHostServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using kelto::drawkit::FontFileHint;
using kelto::testing::operator<<;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStore;

// The two places an installation can be registered: the native view of the registry and the one
// that 64-bit Windows keeps for 32-bit programs.
const std::string kAutocad = "SOFTWARE\\Autodesk\\AutoCAD";
const std::string kAutocad32 = "SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD";
// The release and the product are key names as well as values: each CurVer value names the subkey
// to go into next.
const std::string kRelease = "R22.0";
const std::string kProduct = "ACAD-1001:804";

enum class Program { Converter, Viewer };

struct Tree {
    kelto::testing::TempDir folder;
    std::string path(const std::string& relative) const { return folder.file(relative); }
    std::string put(const std::string& relative) const { return folder.write(relative, "font"); }
};

// Builds the chain a lookup has to follow: CurVer under the root names the release, CurVer under
// the release names the product, and the product's key holds the folder. Passing kAutocad32 as
// `rootKey` builds the same chain in the 32-bit view.
void registerAutocad(RegistryStore& store, const std::string& rootKey, const std::string& location)
{
    store.setValue(RegistryRoot::LocalMachine, rootKey, "CurVer", kRelease);
    store.setValue(RegistryRoot::LocalMachine, rootKey + "\\" + kRelease, "CurVer", kProduct);
    store.setValue(RegistryRoot::LocalMachine, rootKey + "\\" + kRelease + "\\" + kProduct, "AcadLocation", location);
}

// The user's half of the registry has a CurVer chain of its own, so a profile can be found without
// registerAutocad. The unnamed value of Profiles holds the current profile's name, and that
// profile's General key holds the folder under `valueName`.
void registerProfile(RegistryStore& store, const std::string& valueName, const std::string& folder)
{
    const std::string product = kAutocad + "\\" + kRelease + "\\" + kProduct;
    store.setValue(RegistryRoot::CurrentUser, kAutocad, "CurVer", kRelease);
    store.setValue(RegistryRoot::CurrentUser, kAutocad + "\\" + kRelease, "CurVer", kProduct);
    store.setValue(RegistryRoot::CurrentUser, product + "\\Profiles", "", std::string("<<Unnamed Profile>>"));
    store.setValue(RegistryRoot::CurrentUser, product + "\\Profiles\\<<Unnamed Profile>>\\General", valueName, folder);
}

// CurrentVersion names the subkey whose JavaHome is the folder; the fonts of the rows lie in "bin"
// below it.
void registerJava(RegistryStore& store, const std::string& home)
{
    const std::string key = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
    store.setValue(RegistryRoot::LocalMachine, key, "CurrentVersion", std::string("1.8"));
    store.setValue(RegistryRoot::LocalMachine, key + "\\1.8", "JavaHome", home);
}

struct ServiceRow {
    std::string name;
    // Picks the class that answers: MyServices for the converter, ViewerHostServices for the
    // viewer.
    Program program;
    // Lays out files and registry entries on the tree.
    std::function<void(const Tree&, RegistryStore&)> setUp;
    std::string request;
    FontFileHint hint;
    // The answer, relative to the tree; "<substitute>" for the substitute
    // font, empty for none.
    std::string answer;
};

// AutoCAD in "acad" with its fonts, Java in "java" with its own.
void acadAndJava(const Tree& tree, RegistryStore& store)
{
    // romans.shx and isocp.shx lie in both folders, so the path that comes back tells which one a
    // program searches first. arial.ttf lies in AutoCAD's alone.
    registerAutocad(store, kAutocad, tree.path("acad"));
    registerJava(store, tree.path("java"));
    for (const char* font : {"acad/Fonts/romans.shx", "acad/Fonts/arial.ttf", "acad/Fonts/isocp.shx",
                             "java/bin/isocp.shx", "java/bin/romans.shx"})
        tree.put(font);
}

void styleProfile(const Tree& tree, RegistryStore& store)
{
    // No installation folder is registered here, so the style sheet can be reached through the
    // user's profile only.
    registerProfile(store, "PrinterStyleSheetDir", tree.path("styles"));
    tree.put("styles/grey.ctb");
}

void userProfilePlotters(const Tree& tree, RegistryStore& store)
{
    // The value is stored with the variable unexpanded. The test sets USERPROFILE to the tree's
    // "home", so a right answer lies in home/plotters and proves the expansion.
    registerProfile(store, "PrinterConfigDir", "%USERPROFILE%/plotters");
    tree.put("home/plotters/office.pc3");
}

void acadOnlyIn32BitView(const Tree& tree, RegistryStore& store)
{
    // The native key stays empty, so a lookup that tries just that one finds no folder.
    registerAutocad(store, kAutocad32, tree.path("acad32"));
    tree.put("acad32/Support/gbcbig.shx");
}

class HostServicesTable : public ::testing::TestWithParam<ServiceRow> {};

// Lays out a tree and a registry for the row, asks the row's program for the file and compares its
// answer with one of three kinds: the substitute font, nothing, or a path in the tree.
TEST_P(HostServicesTable, AnswersTheKitsRequest)
{
    const ServiceRow& row = GetParam();
    Tree tree;
    // Set before the store is created and, being declared between the tree and the store, restored
    // after the store is gone but before the tree is. The services thus work on the tree's
    // registry and home folder, not on the machine's.
    const kelto::testing::ScopedEnvironment environment(
        {{"KELTO_REGISTRY_DIR", tree.path("registry")}, {"USERPROFILE", tree.path("home")}});
    RegistryStore store;
    // Rows without a layout carry an empty std::function, and calling one would throw.
    if (row.setUp)
        row.setUp(tree, store);
    kelto::drawkit::FontResolver& resolver = kelto::drawkit::StandardFonts::metrics().resolver();
    std::string answer;
    if (row.program == Program::Converter)
        answer = MyServices(store, resolver).findFile(row.request, row.hint);
    else
        answer = ViewerHostServices(store, resolver).findFile(row.request, row.hint);

    // The substitute's path lies outside the tree, so it is asked from FontSearch with the same
    // resolver. The two further checks are needed because two empty strings would compare equal,
    // and a path to no file would too.
    if (row.answer == "<substitute>") {
        EXPECT_EQ(answer, FontSearch(resolver).substitute());
        EXPECT_FALSE(answer.empty());
        EXPECT_TRUE(std::filesystem::exists(answer)) << answer;
    } else if (row.answer.empty()) {
        EXPECT_EQ(answer, "");
    } else {
        // Both sides are normalised as text, so that a different spelling of the same path, such
        // as a doubled separator, does not fail the row.
        EXPECT_EQ(std::filesystem::path(answer).lexically_normal(),
                  std::filesystem::path(tree.path(row.answer)).lexically_normal());
    }
}

// Many rows come in pairs that differ in the program alone. With acadAndJava, "ISOCP.SHX" gives
// acad/Fonts/isocp.shx to the converter and java/bin/isocp.shx to the viewer, which also shows
// that case is ignored. In the last row romans.shx exists in both folders, so the empty answer
// comes from the hint and not from a missing file.
INSTANTIATE_TEST_SUITE_P(
    Table, HostServicesTable,
    ::testing::Values(
        ServiceRow{"ConverterRomansIsAnShx", Program::Converter, acadAndJava, "romans", FontFileHint::Font,
                   "acad/Fonts/romans.shx"},
        ServiceRow{"ViewerRomansFromJava", Program::Viewer, acadAndJava, "romans", FontFileHint::Font,
                   "java/bin/romans.shx"},
        ServiceRow{"ConverterKeepsArialTtf", Program::Converter, acadAndJava, "arial.ttf", FontFileHint::TrueType,
                   "acad/Fonts/arial.ttf"},
        ServiceRow{"ViewerShxFromJavaFirst", Program::Viewer, acadAndJava, "ISOCP.SHX", FontFileHint::Font,
                   "java/bin/isocp.shx"},
        ServiceRow{"ConverterShxFromAutocad", Program::Converter, acadAndJava, "ISOCP.SHX", FontFileHint::Font,
                   "acad/Fonts/isocp.shx"},
        ServiceRow{"ConverterCtbWithProfile", Program::Converter, styleProfile, "grey.ctb", FontFileHint::Font,
                   "styles/grey.ctb"},
        ServiceRow{"ViewerCtbWithProfile", Program::Viewer, styleProfile, "grey.ctb", FontFileHint::Font,
                   "styles/grey.ctb"},
        ServiceRow{"ConverterCtbWithoutProfile", Program::Converter, {}, "grey.ctb", FontFileHint::Font, ""},
        ServiceRow{"ViewerCtbWithoutProfile", Program::Viewer, {}, "grey.ctb", FontFileHint::Font, ""},
        ServiceRow{"ConverterUserProfileFolder", Program::Converter, userProfilePlotters, "office.pc3",
                   FontFileHint::Font, "home/plotters/office.pc3"},
        ServiceRow{"ViewerUserProfileFolder", Program::Viewer, userProfilePlotters, "office.pc3", FontFileHint::Font,
                   "home/plotters/office.pc3"},
        ServiceRow{"ConverterAcadOnlyIn32BitView", Program::Converter, acadOnlyIn32BitView, "gbcbig",
                   FontFileHint::CompiledShape, "acad32/Support/gbcbig.shx"},
        ServiceRow{"ConverterSubstitute", Program::Converter, acadAndJava, "hztxt", FontFileHint::Font, "<substitute>"},
        ServiceRow{"ViewerSubstitute", Program::Viewer, acadAndJava, "hztxt", FontFileHint::Font, "<substitute>"},
        ServiceRow{"ConverterPatternNeverTheSubstitute", Program::Converter, acadAndJava, "acad.pat",
                   FontFileHint::Pattern, ""},
        ServiceRow{"ViewerPatternNeverTheSubstitute", Program::Viewer, acadAndJava, "acad.pat", FontFileHint::Pattern,
                   ""},
        ServiceRow{"OtherHintsGetNothing", Program::Converter, acadAndJava, "romans", FontFileHint(5), ""}),
    kelto::testing::CaseName());

// A folder of odd entries (a subfolder, a link to nowhere, a link to itself)
// is listed through to the font, found without regard to case.
TEST(FontSearchFolders, OddEntriesDoNotEndTheSearch)
{
    kelto::testing::TempDir folder;
    std::filesystem::create_directories(folder.file("sub/deeper"));
    // "nowhere" is never created and "loop" leads back to itself, so following either link fails.
    // A search that let such an error end its listing could miss the font.
    std::filesystem::create_symlink(folder.file("nowhere"), folder.file("dangling"));
    std::filesystem::create_symlink(folder.file("loop"), folder.file("loop"));
    const std::string font = folder.write("ROMANS.SHX", "shape");

    // The answer carries the name as it stands on disk, ROMANS.SHX, not as it was asked for. A
    // folder that does not exist gives an empty answer instead of an error.
    EXPECT_EQ(FontSearch::findInFolder(folder.path(), "romans.shx"), font);
    EXPECT_EQ(FontSearch::findInFolder(folder.file("missing"), "romans.shx"), "");
    EXPECT_TRUE(FontSearch::isReadableFile(font));
    // Existing is not enough: a folder is no readable file, and a link counts by what it leads to.
    EXPECT_FALSE(FontSearch::isReadableFile(folder.file("sub")));
    EXPECT_FALSE(FontSearch::isReadableFile(folder.file("dangling")));
}

} // namespace
