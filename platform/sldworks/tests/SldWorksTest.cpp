/*
 * Runs a scripted CAD host through its interfaces, opening, walking, editing, saving and closing
 * model files, then checks the answers, the transcript and the files on disk. Every test works on
 * its own copies of the fixtures, so edits never reach the originals. Calls return a Result and
 * hand their answer back through an out parameter. The tests keep three outcomes apart: ok, false
 * when the host declines, and failure with a fault.
 */
#include "platform/sldworks/AssemblyDoc.h"
#include "platform/sldworks/Component2.h"
#include "platform/sldworks/Configuration.h"
#include "platform/sldworks/CustomPropertyManager.h"
#include "platform/sldworks/DeniedApplication.h"
#include "platform/sldworks/DocumentStore.h"
#include "platform/sldworks/Feature.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/ModelDocExtension.h"
#include "platform/sldworks/SldWorks.h"
#include "platform/hostscript/Transcript.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kelto::sw;
using kelto::testing::TempDir;
using kelto::testing::readFile;

namespace {

// A host over copies of the model fixtures, with its transcript kept.
class SldWorksTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so dir is ready for the copies, and a line written
    // while application was being constructed would not be in lines.
    SldWorksTest()
    {
        for (const auto& entry : std::filesystem::directory_iterator(KELTO_SLDWORKS_FIXTURES))
            std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
        kelto::host::Transcript::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink holds this and would outlive the test object, so it is cleared before the members
    // are destroyed; a later line would otherwise be pushed into a dead vector.
    ~SldWorksTest() override { kelto::host::Transcript::setSink(nullptr); }

    // The document type passed to the host is derived from the file name. A failed open is
    // reported here but does not stop the test, so callers assert the pointer before they depend
    // on it.
    std::shared_ptr<ModelDoc2> open(const std::string& name)
    {
        std::shared_ptr<ModelDoc2> document;
        EXPECT_TRUE(application->OpenDoc(dir.file(name), static_cast<int>(documentTypeOfPath(name)), document).isOk());
        return document;
    }
    // Looks for the fragment within single lines, over everything recorded since the test began,
    // so it proves that a call happened but not when or how often.
    bool recorded(const std::string& fragment) const
    {
        for (const std::string& line : lines) {
            if (line.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }

    TempDir dir;
    std::vector<std::string> lines;
    std::shared_ptr<SldWorks> application = std::make_shared<SldWorks>();
};

// Lists direct children only, in the order the component returns them; the expected lists depend
// on that order.
std::vector<std::string> childNames(Component2& component)
{
    std::vector<std::shared_ptr<Component2>> children;
    EXPECT_TRUE(component.IGetChildren(children).isOk());
    std::vector<std::string> names;
    for (const auto& child : children) {
        std::string name;
        child->Name2(name);
        names.push_back(name);
    }
    return names;
}

} // namespace

TEST_F(SldWorksTest, AnAssemblyIsWalkedThroughItsComponents)
{
    const auto assembly = open("housing.sldasm");
    ASSERT_TRUE(assembly);
    std::shared_ptr<Configuration> configuration;
    ASSERT_TRUE(assembly->GetActiveConfiguration(configuration).isOk());
    std::shared_ptr<Component2> root;
    ASSERT_TRUE(configuration->GetRootComponent3(true, root).isOk());
    EXPECT_EQ(childNames(*root),
              (std::vector<std::string>{"bracket-1", "bracket-2", "frame-1", "plate-1", "cover-1"}));

    // From here the children are addressed by the positions just checked: 0 and 1 are the
    // brackets, 2 the frame, 3 the plate and 4 the cover.
    std::vector<std::shared_ptr<Component2>> children;
    root->IGetChildren(children);
    std::shared_ptr<ModelDoc2> first;
    std::shared_ptr<ModelDoc2> second;
    children[0]->GetModelDoc(first);
    children[1]->GetModelDoc(second);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second) << "one model per file";
    // The two brackets share one model, so the chosen configuration has to live on the component:
    // bracket-1 uses Long while bracket-2 uses Default.
    std::string configurationName;
    children[0]->ReferencedConfiguration(configurationName);
    EXPECT_EQ(configurationName, "Long");
    children[1]->ReferencedConfiguration(configurationName);
    EXPECT_EQ(configurationName, "Default");

    // A nested component's name is prefixed with its parent's, which tells the plate inside the
    // frame from the plate-1 at the top level.
    EXPECT_EQ(childNames(*children[2]), (std::vector<std::string>{"frame-1/plate-1"}));
    bool state = false;
    std::shared_ptr<ModelDoc2> model;
    // A suppressed component still takes its place among the children, but it gives no model.
    children[3]->IsSuppressed(state);
    EXPECT_TRUE(state);
    children[3]->GetModelDoc(model);
    EXPECT_FALSE(model);
    children[4]->IsLightWeight(state);
    EXPECT_TRUE(state);
    children[4]->IsHidden(state);
    EXPECT_TRUE(state);
    children[4]->GetModelDoc(model);
    EXPECT_FALSE(model) << "a lightweight component gives no model (and its file need not exist)";
    // Starting at -1 shows that the 0 was written by the call.
    int count = -1;
    children[4]->IGetChildrenCount(count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(recorded("\"call\":\"IGetChildren\""));
}

// Reads properties through the document and then through the manager, changes them through the
// document, and finally parses the saved file separately from the open document.
TEST_F(SldWorksTest, CustomPropertiesAreReadByConfigurationAndWrittenBack)
{
    const auto part = open("bracket.sldprt");
    ASSERT_TRUE(part);
    int count = 0;
    ASSERT_TRUE(part->GetCustomInfoCount2("", count).isOk());
    EXPECT_EQ(count, 3);
    // An unknown configuration is a failure, not a count of zero.
    EXPECT_TRUE(part->GetCustomInfoCount2("Missing", count).isFailure());
    std::string value;
    // Configuration and property names both match without regard to case.
    ASSERT_TRUE(part->CustomInfo2("default", "DESCRIPTION", value).isOk());
    EXPECT_EQ(value, "Bracket, short");

    std::shared_ptr<ModelDocExtension> extension;
    std::shared_ptr<CustomPropertyManager> manager;
    part->Extension(extension);
    ASSERT_TRUE(extension->CustomPropertyManager("", manager).isOk());
    std::vector<std::string> names, values, resolved;
    std::vector<int> types;
    // GetAll2 fills four parallel lists, so index 1 means Material in each of them.
    manager->GetAll2(names, types, values, resolved);
    EXPECT_EQ(names, (std::vector<std::string>{"Code", "Material", "Weight"}));
    EXPECT_EQ(types, (std::vector<int>{PropertyTypeText, PropertyTypeText, PropertyTypeNumber}));
    EXPECT_EQ(resolved[1], "AISI 304");
    std::string raw;
    ASSERT_TRUE(manager->Get2("material", raw, value).isOk());
    EXPECT_EQ(value, "AISI 304");
    EXPECT_EQ(manager->Get2("None", raw, value).fault(), Fault::NotFound);

    // Put changes only a property that exists and answers NotFound for an unknown name; new names
    // go through AddCustomInfo2.
    EXPECT_TRUE(part->PutCustomInfo2("Long", "description", "Bracket, longer").isOk());
    EXPECT_EQ(part->PutCustomInfo2("", "Missing", "x").fault(), Fault::NotFound);
    // Adding "code" collides with the existing "Code", since names ignore case. The flag starts
    // true so that the false must come from the call.
    bool added = true;
    part->AddCustomInfo2("code", PropertyTypeText, "x", added);
    EXPECT_FALSE(added);
    part->AddCustomInfo2("Finish", PropertyTypeText, "Matte", added);
    EXPECT_TRUE(added);
    int errors = -1;
    ASSERT_TRUE(part->Save2(true, errors).isOk());
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(recorded("{\"event\":\"save\",\"path\":\"" + dir.file("bracket.sldprt") + "\"}"));
    const auto saved = ModelFile::read(dir.file("bracket.sldprt"));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved->properties("Long"))[0].value, "Bracket, longer");
    // Finish lands at index 3, after Code, Material and Weight, which also shows that the refused
    // "code" left no entry behind.
    EXPECT_EQ((*saved->properties(""))[3].name, "Finish");
}

// The bytes on disk are taken before the edit and compared after the refused save, so even a
// partial write would show.
TEST_F(SldWorksTest, ASaveSetToFailChangesNothing)
{
    const auto part = open("plate.sldprt");
    const std::string before = readFile(dir.file("plate.sldprt"));
    application->documents().failSaving(dir.file("plate.sldprt"));
    bool added = false;
    // The edit gives the save something to write; without it, an unchanged file would prove
    // nothing.
    part->AddCustomInfo2("Finish", PropertyTypeText, "Matte", added);
    int errors = 0;
    const Result saved = part->Save2(true, errors);
    EXPECT_TRUE(saved.isFailure());
    EXPECT_NE(errors, 0);
    EXPECT_EQ(readFile(dir.file("plate.sldprt")), before);
}

// One running sequence: later steps depend on which documents the earlier ones left open and
// active.
TEST_F(SldWorksTest, OpeningActivatingAndClosingWindows)
{
    std::shared_ptr<ModelDoc2> document;
    // OpenDoc explains a refusal only in the Result's reason, while OpenDoc6 also gives an error
    // code that separates a missing file from one that cannot be read.
    const Result missing = application->OpenDoc(dir.file("gone.sldprt"), 1, document);
    EXPECT_TRUE(missing.isFalse());
    EXPECT_NE(missing.reason().find("does not exist"), std::string::npos);
    int errors = 0;
    int warnings = 0;
    EXPECT_TRUE(application->OpenDoc6(dir.file("gone.sldprt"), 1, 1, "", errors, warnings, document).isFalse());
    EXPECT_EQ(errors, SldWorks::OpenErrorFileNotFound);
    EXPECT_TRUE(application->OpenDoc6(dir.file("damaged.sldprt"), 1, 1, "", errors, warnings, document).isFalse());
    EXPECT_EQ(errors, SldWorks::OpenErrorGeneric);
    EXPECT_TRUE(application->OpenDoc(dir.file("plate.sldprt"), 2, document).isFalse()) << "not an assembly";

    // The type now matches the file, so this refusal can only come from the scripted failure.
    application->documents().failOpening(dir.file("plate.sldprt"));
    EXPECT_TRUE(application->OpenDoc(dir.file("plate.sldprt"), 1, document).isFalse());

    ASSERT_TRUE(application->OpenDoc6(dir.file("bracket.sldprt"), 1, 1, "", errors, warnings, document).isOk());
    ASSERT_TRUE(document);
    // Opening a document makes it the active one, hence the drawing type 3 on the next line.
    const auto drawing = open("sheet.slddrw");
    EXPECT_EQ(application->activeType(), 3);
    // A document is activated by its bare file name, in any case, without its folder.
    ASSERT_TRUE(application->ActivateDoc2("BRACKET.SLDPRT", false, errors, document).isOk());
    EXPECT_EQ(application->activeDocument()->path(), dir.file("bracket.sldprt"));
    EXPECT_TRUE(application->CloseDoc(dir.file("bracket.sldprt")).isOk());
    // Closing the active document passes activity to the one still open; closing the same path
    // again answers false.
    EXPECT_EQ(application->activeDocument(), drawing);
    EXPECT_TRUE(application->CloseDoc(dir.file("bracket.sldprt")).isFalse());
    // Activating a document that is not open still answers ok. The refusal shows in the null
    // document, which replaces the bracket held from the earlier call, and in the error code.
    EXPECT_TRUE(application->ActivateDoc2("bracket.sldprt", false, errors, document).isOk());
    EXPECT_FALSE(document);
    EXPECT_EQ(errors, SldWorks::OpenErrorNotOpen);

    // Another file of the same name cannot be opened beside it.
    std::filesystem::create_directory(dir.file("other"));
    std::filesystem::copy_file(dir.file("sheet.slddrw"), dir.file("other/sheet.slddrw"));
    // This refusal also comes back as ok with a null document, so the Result alone does not tell a
    // caller that a document was opened.
    EXPECT_TRUE(application->OpenDoc(dir.file("other/sheet.slddrw"), 3, document).isOk());
    EXPECT_FALSE(document);
    EXPECT_TRUE(recorded("{\"event\":\"close\",\"path\":\"" + dir.file("bracket.sldprt") + "\"}"));
}

TEST_F(SldWorksTest, AComponentAddedToTheAssemblyHasASelectableReferenceAndIsSaved)
{
    const auto assembly = open("frame.sldasm");
    // The plate was never opened by name: opening the assembly loaded its component into the
    // store.
    const auto plate = application->documents().find(dir.file("plate.sldprt"));
    ASSERT_TRUE(plate);
    std::shared_ptr<AssemblyDoc> assemblyDoc;
    // The same object is asked for its assembly interface; a part answers NoInterface.
    ASSERT_TRUE(queryInterface(assembly, assemblyDoc).isOk());
    std::shared_ptr<AssemblyDoc> none;
    EXPECT_EQ(queryInterface(plate, none).fault(), Fault::NoInterface);

    std::shared_ptr<Component2> component;
    EXPECT_TRUE(assemblyDoc->AddComponent4(dir.file("bracket.sldprt"), "", 0, 0, 0, component).isFalse())
        << "the model must be open first";
    // The returned pointer can be dropped because the application itself keeps the document open.
    open("bracket.sldprt");
    ASSERT_TRUE(assemblyDoc->AddComponent4(dir.file("bracket.sldprt"), "", 0, 0, 0, component).isOk());
    // Being loaded as a component of the frame is enough to count as open. The frame already has
    // plate-1, so the new instance is numbered plate-2.
    ASSERT_TRUE(assemblyDoc->AddComponent4(dir.file("plate.sldprt"), "", 1, 2, 3, component).isOk());
    std::string name;
    component->Name2(name);
    EXPECT_EQ(name, "plate-2");
    EXPECT_TRUE(assemblyDoc->AddComponent4(dir.file("frame.sldasm"), "", 0, 0, 0, component).isFalse())
        << "an assembly cannot contain itself";

    std::vector<std::string> walked;
    std::shared_ptr<Feature> feature;
    // The loop advances at the end of its body. next is a fresh null pointer on each round, and
    // the walk stops when GetNextFeature gives nothing.
    for (assembly->FirstFeature(feature); feature;) {
        std::string typeName;
        feature->Name(name);
        feature->GetTypeName(typeName);
        walked.push_back(typeName + ":" + name);
        if (name == "plate-2") {
            bool selected = false;
            ASSERT_TRUE(feature->Select2(true, 1, selected).isOk());
            EXPECT_TRUE(selected);
        }
        std::shared_ptr<Feature> next;
        feature->GetNextFeature(next);
        feature = next;
    }
    // The origin comes first, then one reference per component in the order they were added.
    EXPECT_EQ(walked, (std::vector<std::string>{"OriginProfileFeature:Origin", "Reference:plate-1",
                                                "Reference:bracket-1", "Reference:plate-2"}));
    // The selection made on the feature is kept by the assembly document.
    ASSERT_EQ(assembly->selections().size(), 1u);
    EXPECT_EQ(assembly->selections()[0].feature, "plate-2");
    EXPECT_TRUE(recorded("\"event\":\"select\""));

    int errors = 0;
    ASSERT_TRUE(assembly->Save2(true, errors).isOk());
    const auto saved = ModelFile::read(dir.file("frame.sldasm"));
    ASSERT_TRUE(saved);
    // plate-1 plus the two added components make three, and index 2 is the plate added last.
    ASSERT_EQ(saved->components().size(), 3u);
    EXPECT_EQ(saved->components()[2].path, dir.file("plate.sldprt"));
}

// The components are named by bare file name and looked up beside the assembly, which is how
// loop.sldasm is recognised as itself. A single component that cannot be loaded refuses the whole
// assembly.
TEST_F(SldWorksTest, AnAssemblyThatUsesItselfOrAMissingComponentIsRefused)
{
    dir.write("loop.sldasm", "{\"type\": \"assembly\", \"components\": [{\"name\": \"loop-1\", \"path\": \"loop.sldasm\"}]}");
    dir.write("holes.sldasm", "{\"type\": \"assembly\", \"components\": [{\"name\": \"gone-1\", \"path\": \"gone.sldprt\"}]}");
    std::string error;
    EXPECT_FALSE(application->open(dir.file("loop.sldasm"), error));
    EXPECT_NE(error.find("uses itself"), std::string::npos) << error;
    EXPECT_FALSE(application->open(dir.file("holes.sldasm"), error));
    EXPECT_NE(error.find("the component gone-1 cannot be loaded"), std::string::npos) << error;
}

TEST_F(SldWorksTest, TheApplicationInterfaceIsAnsweredOrRefused)
{
    std::shared_ptr<SldWorks> found;
    EXPECT_TRUE(queryInterface(application, found).isOk());
    EXPECT_EQ(found, application);
    const std::shared_ptr<Unknown> denied = std::make_shared<DeniedApplication>();
    // found still holds the application from the query above, so the next check shows that a
    // refused query clears its out parameter.
    EXPECT_EQ(queryInterface(denied, found).fault(), Fault::NoInterface);
    EXPECT_FALSE(found);
    std::string revision;
    application->setRevision("21.0");
    application->RevisionNumber(revision);
    EXPECT_EQ(revision, "21.0");
    // The whole line is compared, so the order of the keys and the recorded value are both part of
    // what is checked.
    EXPECT_TRUE(recorded("{\"event\":\"call\",\"object\":\"SldWorks\",\"call\":\"RevisionNumber\",\"value\":\"21.0\",\"result\":\"ok\"}"));
}
