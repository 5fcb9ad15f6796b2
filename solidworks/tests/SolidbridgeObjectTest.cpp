// The add-in object inside the test process: the module loaded as swhost
// loads it, its object made by its class factory and driven directly.
#include "platform/hostscript/Transcript.h"
#include "platform/sldworks/ClassFactory.h"
#include "platform/sldworks/Dispatch.h"
#include "platform/sldworks/ModuleExports.h"
#include "platform/sldworks/SldWorks.h"
#include "platform/sldworks/SupportErrorInfo.h"
#include "platform/sldworks/SwAddin.h"
#include "platform/win/SharedModule.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kelto::sw;

namespace {

// The id asked of the module's class object function. SetUp stops at its first assertion on the
// factory if the module does not answer for this id. SolidbridgeHostTest holds the same text for
// the tests that run in swhost, so the two change together.
constexpr char kClassId[] = "{57814ABF-87F6-4368-A947-DE0FAFD1E3C2}";
// The add-in's own interface, apart from SwAddin::kInterfaceId. The error info test depends on the
// difference: it expects yes for this id and no for the SwAddin one.
constexpr char kAddinInterfaceId[] = "{EB55D035-CD64-407E-8DAC-76A816DFC0B6}";

class SolidbridgeObjectTest : public ::testing::Test {
protected:
    // Goes from module to class factory to object, then takes two interfaces of that one object,
    // m_addin for connecting and m_dispatch for calls by name. The factory is a local and is let
    // go at the end. A failed assertion here makes gtest skip the test body, so tests may use both
    // pointers without checking them.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_module.load(KELTO_SOLIDBRIDGE_MODULE, &error)) << error;
        const auto getClassObject = m_module.function<DllGetClassObjectFunction>(kDllGetClassObject, &error);
        ASSERT_NE(getClassObject, nullptr) << error;
        std::shared_ptr<Unknown> factoryObject;
        ASSERT_EQ(getClassObject(kClassId, ClassFactory::kInterfaceId, &factoryObject), 0);
        std::shared_ptr<ClassFactory> factory;
        ASSERT_TRUE(queryInterface(factoryObject, factory).isOk());
        std::shared_ptr<Unknown> object;
        ASSERT_TRUE(factory->CreateInstance(SwAddin::kInterfaceId, object).isOk());
        ASSERT_TRUE(queryInterface(object, m_addin).isOk());
        ASSERT_TRUE(queryInterface(object, m_dispatch).isOk());
        // The sink captures this fixture, so it may not outlive it; TearDown takes it away before
        // anything else.
        kelto::host::Transcript::setSink([this](const std::string& line) { m_transcript += line + "\n"; });
    }

    void TearDown() override
    {
        kelto::host::Transcript::setSink(nullptr);
        // The object's code lies in the loaded module, so both references are dropped here, before
        // m_module is destroyed.
        m_addin.reset();
        m_dispatch.reset();
    }

    // Calls a method the way a host does, name to id to Invoke. A method that sets no status gives
    // -1, which differs from the 0 and 1 the tests expect, so a missing answer cannot pass as
    // "disabled". The checks are EXPECT because gtest's ASSERT needs a function returning void.
    int statusOf(const std::string& method)
    {
        int id = 0;
        EXPECT_TRUE(m_dispatch->GetIDsOfNames(method, id).isOk()) << method;
        std::optional<int> status;
        EXPECT_TRUE(m_dispatch->Invoke(id, status).isOk()) << method;
        return status.value_or(-1);
    }

    void connect()
    {
        // Starts false, so a connect that reports success without writing its answer still fails
        // the check below.
        bool connected = false;
        ASSERT_TRUE(m_addin->ConnectToSW(m_application, 1, &connected).isOk());
        ASSERT_TRUE(connected);
    }

    // Declared before m_environment, whose initializer takes paths from it.
    kelto::testing::TempDir m_folder;
    // No installation: connecting shows that the client cannot be started
    // and goes on.
    kelto::testing::ScopedEnvironment m_environment{{{"KELTO_REGISTRY_DIR", m_folder.file("registry")},
                                                     {"XDG_RUNTIME_DIR", m_folder.file("runtime")}}};
    // Members are destroyed in reverse order, so the module stands before the pointers to objects
    // it made and goes after them.
    kelto::win::SharedModule m_module;
    std::shared_ptr<SldWorks> m_application = std::make_shared<SldWorks>();
    std::shared_ptr<SwAddin> m_addin;
    std::shared_ptr<Dispatch> m_dispatch;
    std::string m_transcript;
};

} // namespace

TEST_F(SolidbridgeObjectTest, NullOutPointersAndUnknownClassesAreRefused)
{
    EXPECT_EQ(m_addin->ConnectToSW(m_application, 1, nullptr).fault(), Fault::NullPointer);
    EXPECT_EQ(m_addin->DisconnectFromSW(nullptr).fault(), Fault::NullPointer);
    EXPECT_TRUE(m_application->commandUi().menus().empty()) << "a refused connect does nothing";
    const auto getClassObject = m_module.function<DllGetClassObjectFunction>(kDllGetClassObject);
    // A valid out pointer, so that in the last check the unknown class id is the one thing wrong
    // and the fault is NotFound, not NullPointer.
    std::shared_ptr<Unknown> object;
    EXPECT_EQ(Result::fromCode(getClassObject(kClassId, ClassFactory::kInterfaceId, nullptr)).fault(),
              Fault::NullPointer);
    EXPECT_EQ(Result::fromCode(getClassObject("{00000000-0000-0000-0000-000000000000}", ClassFactory::kInterfaceId,
                                              &object)).fault(),
              Fault::NotFound);
}

TEST_F(SolidbridgeObjectTest, ErrorInfoIsOfferedForTheAddinInterfaceOnly)
{
    std::shared_ptr<SupportErrorInfo> errorInfo;
    ASSERT_TRUE(queryInterface(std::static_pointer_cast<Unknown>(m_addin), errorInfo).isOk());
    EXPECT_TRUE(errorInfo->InterfaceSupportsErrorInfo(kAddinInterfaceId).isOk());
    // The same id in lower case: ids have to be compared without regard to case.
    EXPECT_TRUE(errorInfo->InterfaceSupportsErrorInfo("{eb55d035-cd64-407e-8dac-76a816dfc0b6}").isOk());
    EXPECT_TRUE(errorInfo->InterfaceSupportsErrorInfo(SwAddin::kInterfaceId).isFalse());
    std::shared_ptr<Unknown> asAddinInterface;
    EXPECT_TRUE(m_addin->queryInterface(kAddinInterfaceId, asAddinInterface).isOk());
    // Compares the pointers themselves: asking for the add-in's own interface must lead back to
    // the same object, not to a wrapper around it.
    EXPECT_EQ(asAddinInterface, std::static_pointer_cast<Unknown>(m_addin)) << "one identity";
}

TEST_F(SolidbridgeObjectTest, MethodsAreFoundByNameUnderTheirDispatchIds)
{
    // The position in this list is the dispatch id, counted from 1: "ToolbarUpdate" is 1,
    // "LogonSys" 12 and "ToolbarUpdateMaterialEdit" 24. A name put in the middle would shift the
    // ids after it, so new names belong at the end.
    const char* const names[] = {
        "ToolbarUpdate", "ImportComponent", "ExportStandardPart", "SaveStandardPart", "LoadStandardPart",
        "UploadDocument", "DownPartInfo", "DownloadDocument", "UploadPartInfo", "RefPartMaterial", "SetSTPartInfo",
        "LogonSys", "ExitSys", "AttriMapping", "PLMAbout", "Signature", "ToolbarUpdateUploadDrawing",
        "ToolbarUpdateUploadMaterial", "ToolbarUpdateSignDrawing", "ToolbarUpdateRefPart", "LoginPlm",
        "MatchFileMapping", "MaterialEdit", "ToolbarUpdateMaterialEdit"};
    int expected = 1;
    for (const char* name : names) {
        int id = 0;
        EXPECT_TRUE(m_dispatch->GetIDsOfNames(name, id).isOk()) << name;
        EXPECT_EQ(id, expected++) << name;
    }
    int id = 0;
    EXPECT_TRUE(m_dispatch->GetIDsOfNames("logonsys", id).isOk()) << "names compare without case";
    EXPECT_EQ(id, 12);
    // The beginning of "LogonSys" is not enough; names match whole.
    EXPECT_EQ(m_dispatch->GetIDsOfNames("Logon", id).fault(), Fault::UnknownName);
    std::optional<int> status;
    // With 24 methods, 25 is the first id past the end, and 0 below is the one just before the
    // first.
    EXPECT_EQ(m_dispatch->Invoke(25, status).fault(), Fault::UnknownName);
    EXPECT_EQ(m_dispatch->Invoke(0, status).fault(), Fault::UnknownName);
}

TEST_F(SolidbridgeObjectTest, TheToolbarIsMadeOnlyWhileNoneExistsAndAgainAfterItWasRemoved)
{
    connect();
    // A second connect with no disconnect between must find the toolbar of the first and leave it
    // alone.
    connect();
    EXPECT_EQ(m_application->commandUi().toolbars().size(), 1u);
    bool disconnected = false;
    ASSERT_TRUE(m_addin->DisconnectFromSW(&disconnected).isOk());
    EXPECT_TRUE(disconnected);
    EXPECT_TRUE(m_application->commandUi().toolbars().empty());
    EXPECT_TRUE(m_application->commandUi().menus().empty());
    // After the removal the toolbar has to come back complete, which fails if the add-in merely
    // remembers having made one.
    connect();
    ASSERT_EQ(m_application->commandUi().toolbars().size(), 1u);
    EXPECT_EQ(m_application->commandUi().toolbars().front().buttons.size(), 6u);
}

namespace {

struct StatusRow {
    std::string name;
    std::string model;  // empty: no document open
    std::vector<int> statuses;
};

// The order here gives the columns of StatusRow::statuses; the two are matched by position.
const char* const kStatusMethods[] = {"ToolbarUpdate", "ToolbarUpdateRefPart", "ToolbarUpdateUploadMaterial",
                                      "ToolbarUpdateMaterialEdit", "ToolbarUpdateUploadDrawing",
                                      "ToolbarUpdateSignDrawing"};

} // namespace

TEST_F(SolidbridgeObjectTest, ButtonsAreEnabledByTheActiveDocumentsType)
{
    // The rows run in order in one application and no document is closed between them, so
    // "NoDocument" has to come first. Each later row relies on the newly opened model becoming the
    // active one. For the drawing, {1, 1, 0, 0, 1, 1} means that both material buttons are off
    // while uploading and signing a drawing are on.
    const std::vector<StatusRow> rows = {
        {"NoDocument", "", {1, 1, 0, 0, 0, 0}},
        {"Part", "plate.sldprt", {1, 1, 1, 1, 1, 0}},
        {"Assembly", "housing.sldasm", {1, 1, 1, 1, 1, 0}},
        {"Drawing", "sheet.slddrw", {1, 1, 0, 0, 1, 1}},
    };
    // The assembly's components lie beside it.
    for (const auto& entry : std::filesystem::directory_iterator(KELTO_SLDWORKS_FIXTURES))
        std::filesystem::copy_file(entry.path(), m_folder.file(entry.path().filename().string()));
    connect();
    for (const StatusRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.model.empty()) {
            const std::string path = m_folder.file(row.model);
            std::string error;
            ASSERT_TRUE(m_application->open(path, error)) << error;
        }
        std::vector<int> statuses;
        for (const char* method : kStatusMethods)
            statuses.push_back(statusOf(method));
        EXPECT_EQ(statuses, row.statuses);
    }
}

// ConnectToSW is not called here, so the add-in has no application to ask for a document. The
// answers must equal those of the "NoDocument" row, without a fault.
TEST_F(SolidbridgeObjectTest, WithoutAnApplicationOnlyTheUnconditionalButtonsAreEnabled)
{
    std::vector<int> statuses;
    for (const char* method : kStatusMethods)
        statuses.push_back(statusOf(method));
    EXPECT_EQ(statuses, (std::vector<int>{1, 1, 0, 0, 0, 0}));
}
