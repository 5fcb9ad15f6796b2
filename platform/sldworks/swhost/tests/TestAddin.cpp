// A small add-in that uses every call of the stand-in, so swhost is proven
// before the real add-in exists. Its methods show what they found as notices,
// which the transcript records. KELTO_TEST_ADDIN_TARGET names the model its
// open and insert methods use.
#include "platform/sldworks/AssemblyDoc.h"
#include "platform/sldworks/ClassFactory.h"
#include "platform/sldworks/Component2.h"
#include "platform/sldworks/Configuration.h"
#include "platform/sldworks/ConfigurationManager.h"
#include "platform/sldworks/CustomPropertyManager.h"
#include "platform/sldworks/Dispatch.h"
#include "platform/sldworks/Feature.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/ModelDocExtension.h"
#include "platform/sldworks/ModuleExports.h"
#include "platform/sldworks/Notice.h"
#include "platform/sldworks/SldWorks.h"
#include "platform/sldworks/SupportErrorInfo.h"
#include "platform/sldworks/SwAddin.h"
#include "platform/win/ModulePath.h"
#include "platform/win/RegistryStore.h"

#include <atomic>
#include <cstdlib>
#include <sstream>

using namespace kelto::sw;

// Declared ahead of its definition at the end of the file because setupCommandUi takes its
// address.
extern "C" int DllCanUnloadNow();

namespace {

constexpr char kClassId[] = "{5E1D3A77-0B8C-4F2E-9A41-7C3D2B1E6F90}";
constexpr char kAddinInterfaceId[] = "{0C6F1E52-3B7A-4D19-8E20-9F4A6B5C7D81}";
constexpr char kMenu[] = "Test&Menu";
constexpr int kLanguageId = 2052;
constexpr int kAllDocumentTypes = 15;

// Counts the living add-ins and factories together. Their constructors add one and their
// destructors take one away, and DllCanUnloadNow answers ok only at zero. It is atomic so that
// objects made or released on different threads cannot lose a count.
std::atomic<int> g_liveObjects{0};

// Ties a method name to the number the host calls it by. GetIDsOfNames searches these rows and
// Invoke switches on the number, so a new row also needs a case in Invoke.
struct Method {
    const char* name;
    int dispatchId;
    bool status;
};

constexpr Method kMethods[] = {
    {"ShowRevision", 1, false}, {"ReadModel", 2, false},     {"WriteProperty", 3, false},
    {"OpenTarget", 4, false},   {"OpenTarget6", 5, false},   {"InsertTarget", 6, false},
    {"StatusAlways", 7, true},  {"StatusWhenModel", 8, true},
};

void notice(const std::string& text)
{
    showNotice(Notice{text, "Test AddIn", NoticeIcon::Information, kLanguageId});
}

// Reads the environment on each call and gives an empty path when the variable is not set. The
// null test is needed because a std::string must not be built from a null pointer.
std::string target()
{
    const char* path = std::getenv("KELTO_TEST_ADDIN_TARGET");
    return path ? path : "";
}

// Puts commas between the items: "A:x" and "B:y" become "A:x,B:y". An empty text stands for "no
// item yet", which holds for readModel because its items contain at least a colon.
std::string join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

// Walks the component tree depth first, writing a parent before its children. The depth serves
// only to tell the root, which is passed with 0 and leaves no text, from the components below it.
void describeComponent(Component2& component, int depth, std::ostringstream& out)
{
    // The results of the calls below are not checked, so a call that leaves its output alone shows
    // up in the text as these starting values.
    std::string name;
    std::string configuration;
    bool suppressed = false;
    bool lightweight = false;
    bool hidden = false;
    std::shared_ptr<ModelDoc2> model;
    component.Name2(name);
    component.ReferencedConfiguration(configuration);
    component.IsSuppressed(suppressed);
    component.IsLightWeight(lightweight);
    component.IsHidden(hidden);
    component.GetModelDoc(model);
    if (depth > 0) {
        out << " component " << name << " config=" << configuration << (suppressed ? " suppressed" : "")
            << (lightweight ? " lightweight" : "") << (hidden ? " hidden" : "") << (model ? " model" : " nomodel")
            << ";";
    }
    // The count takes no part in the loop, which runs over the vector. Each entry is dereferenced,
    // so the list must not hold null pointers.
    int count = 0;
    std::vector<std::shared_ptr<Component2>> children;
    component.IGetChildrenCount(count);
    component.IGetChildren(children);
    for (const auto& child : children)
        describeComponent(*child, depth + 1, out);
}

// Lists the same properties by two routes, first through the model and then through its property
// manager. An empty configuration name means the properties of the document itself. A property
// "Code" gives "Code=" with its value from the first route and "Code->" with the evaluated text
// from the second.
void describeProperties(ModelDoc2& model, const std::string& configuration, std::ostringstream& out)
{
    int count = 0;
    std::vector<std::string> names;
    model.GetCustomInfoCount2(configuration, count);
    model.IGetCustomInfoNames2(configuration, names);
    out << " [" << configuration << "] count=" << count;
    for (const std::string& name : names) {
        std::string value;
        model.CustomInfo2(configuration, name, value);
        out << " " << name << "=" << value;
    }
    std::shared_ptr<ModelDocExtension> extension;
    std::shared_ptr<CustomPropertyManager> manager;
    model.Extension(extension);
    // Without a manager the text ends here, but what the model's own calls gave is already in the
    // stream and is kept.
    if (!extension->CustomPropertyManager(configuration, manager).isOk())
        return;
    std::vector<std::string> values;
    std::vector<std::string> resolved;
    std::vector<int> types;
    // Both calls write into the names list that the first route used, so the loop below follows
    // the manager's names. The values printed come from Get2, asked name by name, and not from
    // these lists.
    manager->GetAll(names, types, values);
    manager->GetAll2(names, types, values, resolved);
    for (size_t i = 0; i < names.size(); ++i) {
        std::string value;
        std::string evaluated;
        manager->Get2(names[i], value, evaluated);
        out << " " << names[i] << "->" << evaluated;
    }
}

// The object the host talks to. ConnectToSW has to come first, since the numbered methods work
// through m_application. The host then turns names into numbers with GetIDsOfNames and runs them
// with Invoke, until DisconnectFromSW drops the application again.
class TestAddin : public Dispatch, public SwAddin, public SupportErrorInfo {
public:
    TestAddin() { ++g_liveObjects; }
    ~TestAddin() override { --g_liveObjects; }

    // The same object answers for its four base interfaces and for the add-in's own id. An
    // interface added to the class must be added to this list too, or a caller asking for it is
    // refused.
    Result queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object) override
    {
        for (const char* id : {Unknown::kInterfaceId, Dispatch::kInterfaceId, SwAddin::kInterfaceId,
                               SupportErrorInfo::kInterfaceId, kAddinInterfaceId}) {
            if (sameInterfaceId(interfaceId, id))
                return answer(object);
        }
        return refuse(interfaceId, object);
    }

    // Only the add-in's own interface is said to give error details; even the other ids that
    // queryInterface accepts get "no" here.
    Result InterfaceSupportsErrorInfo(const std::string& interfaceId) override
    {
        return sameInterfaceId(interfaceId, kAddinInterfaceId) ? Result::ok() : Result::no();
    }

    // Takes the application and builds the menus and the toolbar. A refused application interface
    // is told only by the notice: isConnected still becomes true, and Invoke answers with a
    // failure as long as m_application is null.
    Result ConnectToSW(const std::shared_ptr<Unknown>& application, int cookie, bool* isConnected) override
    {
        if (!isConnected)
            return Result::failure(Fault::NullPointer, "IsConnected");
        // Stored before setupCommandUi runs, because the callback, menu and toolbar calls there
        // pass it on.
        m_cookie = cookie;
        // The namespace is written out because the member queryInterface hides the free function
        // of the same name inside this class.
        if (kelto::sw::queryInterface(application, m_application).isOk())
            setupCommandUi();
        else
            notice("the application interface was refused");
        *isConnected = true;
        return Result::ok();
    }

    // Undoes setupCommandUi and then lets go of the application. With no application held, as on a
    // second call, there is nothing to remove and the answer is still true.
    Result DisconnectFromSW(bool* isDisconnected) override
    {
        if (!isDisconnected)
            return Result::failure(Fault::NullPointer, "IsDisconnected");
        if (m_application) {
            bool removed = false;
            // Covers the same types, 0 to 3, that setupCommandUi added the menu to. The two loops
            // must change together, or a menu stays behind.
            for (int type = 0; type <= 3; ++type)
                m_application->RemoveMenu(type, kMenu, "", removed);
            m_application->RemoveToolbar2(m_cookie, m_toolbarId, removed);
            // Comes last because the removals above go through this pointer. From here on Invoke
            // refuses every number.
            m_application.reset();
        }
        *isDisconnected = true;
        return Result::ok();
    }

    // Compares names exactly, case included: "ReadModel" gives 2, while "readmodel" is an unknown
    // name. On failure dispatchId keeps the value the caller gave it.
    Result GetIDsOfNames(const std::string& name, int& dispatchId) override
    {
        for (const Method& method : kMethods) {
            if (name == method.name) {
                dispatchId = method.dispatchId;
                return Result::ok();
            }
        }
        return Result::failure(Fault::UnknownName, name);
    }

    // Runs the method with the given number. Only 7 and 8 fill status; the others leave it as the
    // caller passed it and speak through their result and notices.
    Result Invoke(int dispatchId, std::optional<int>& status) override
    {
        // Guards all the cases at once, as the methods below use m_application without testing it.
        if (!m_application)
            return Result::failure(Fault::Failed, "not connected to an application");
        switch (dispatchId) {
        case 1: return showRevision();
        case 2: return readModel();
        case 3: return writeProperty();
        case 4: return openTarget();
        case 5: return openTarget6();
        case 6: return insertTarget();
        case 7: status = 1; return Result::ok();
        // Types 1 and 2 give 1. With no active document activeType returns 0, so the status is 0,
        // and type 3 gives 0 as well. The second call to activeType is made only when the first
        // did not return 1.
        case 8: status = activeType() == 1 || activeType() == 2 ? 1 : 0; return Result::ok();
        }
        return Result::failure(Fault::UnknownName, "no method has the id " + std::to_string(dispatchId));
    }

private:
    // Registers the callback object first and then the commands that name its methods. The method
    // names are plain text here and must match kMethods letter for letter, since GetIDsOfNames
    // finds nothing else.
    void setupCommandUi()
    {
        bool accepted = false;
        int result = 0;
        // The function is not called here; its address serves as a place inside this module.
        // shared_from_this needs an object already owned by a shared_ptr, which the factory's
        // make_shared provides.
        m_application->SetAddinCallbackInfo(reinterpret_cast<const void*>(&DllCanUnloadNow),
                                            std::dynamic_pointer_cast<Dispatch>(shared_from_this()), m_cookie,
                                            accepted);
        for (int type = 0; type <= 3; ++type) {
            m_application->AddMenu(type, kMenu, 5, result);
            // The text before the "@" is the item and the text after it is the menu it belongs to,
            // so kMenu must be the same text AddMenu was given. This item names no status method,
            // while the next one names StatusWhenModel.
            m_application->AddMenuItem3(type, m_cookie, std::string("Revision@") + kMenu, -1, "ShowRevision", "",
                                        "Shows the revision", "", result);
            m_application->AddMenuItem3(type, m_cookie, std::string("Read@") + kMenu, -1, "ReadModel",
                                        "StatusWhenModel", "Reads the model", "", result);
        }
        // Fills m_toolbarId, which the three commands below and the removal in DisconnectFromSW
        // need, so it has to run before them.
        m_application->AddToolbar4(m_cookie, "Test tools", "small.bmp", "large.bmp", -1, kAllDocumentTypes,
                                   m_toolbarId);
        bool added = false;
        m_application->AddToolbarCommand2(m_cookie, m_toolbarId, 0, "ShowRevision", "StatusAlways", "Test",
                                          "Revision", added);
        m_application->AddToolbarCommand2(m_cookie, m_toolbarId, 1, "ReadModel", "StatusWhenModel", "Test",
                                          "Read", added);
        m_application->AddToolbarCommand2(m_cookie, m_toolbarId, 2, "WriteProperty", "StatusWhenModel", "Test",
                                          "Write", added);
    }

    // Returns 0 when no document is active, so callers need no null test of their own.
    int activeType()
    {
        std::shared_ptr<ModelDoc2> active;
        int type = 0;
        m_application->ActiveDoc(active);
        if (active)
            active->GetType(type);
        return type;
    }

    Result showRevision()
    {
        std::string revision;
        m_application->RevisionNumber(revision);
        notice("revision " + revision);
        return Result::ok();
    }

    // Gathers everything into one text and shows it as a single notice: type and configurations,
    // properties, component tree, then features. Without an active document it says so and answers
    // "no".
    Result readModel()
    {
        std::shared_ptr<ModelDoc2> model;
        m_application->ActiveDoc(model);
        if (!model) {
            notice("no active document");
            return Result::no();
        }
        std::ostringstream out;
        int type = 0;
        int configurations = 0;
        std::string path;
        std::string active;
        std::shared_ptr<kelto::sw::ConfigurationManager> manager;
        std::shared_ptr<Configuration> configuration;
        std::shared_ptr<Configuration> sameConfiguration;
        model->GetType(type);
        model->GetPathName(path);
        model->GetConfigurationCount(configurations);
        model->ConfigurationManager(manager);
        // The active configuration is asked for by two routes, and the lines below use the one
        // from the manager. If that one is null, the name stays empty and the component tree is
        // left out.
        manager->ActiveConfiguration(configuration);
        model->GetActiveConfiguration(sameConfiguration);
        if (configuration)
            configuration->Name(active);
        out << "type=" << type << " configurations=" << configurations << " active=" << active;
        describeProperties(*model, "", out);
        // An empty name would list the document's own properties a second time.
        if (!active.empty())
            describeProperties(*model, active, out);
        if (configuration) {
            std::shared_ptr<Component2> root;
            configuration->GetRootComponent3(true, root);
            describeComponent(*root, 0, out);
        }
        std::vector<std::string> features;
        std::shared_ptr<Feature> feature;
        for (model->FirstFeature(feature); feature;) {
            std::string name;
            std::string typeName;
            feature->Name(name);
            feature->GetTypeName(typeName);
            features.push_back(typeName + ":" + name);
            // A new pointer, null in every round, takes the next feature. A call that sets nothing
            // therefore ends the loop instead of repeating the current feature.
            std::shared_ptr<Feature> next;
            feature->GetNextFeature(next);
            feature = next;
        }
        out << " features=" << join(features);
        notice(out.str());
        return Result::ok();
    }

    // Changes or adds a property, adds a second one and saves. The results of the adds are not
    // looked at; the notice depends on the save alone, and a failed save still returns ok.
    Result writeProperty()
    {
        std::shared_ptr<ModelDoc2> model;
        m_application->ActiveDoc(model);
        if (!model)
            return Result::no();
        std::vector<std::string> names;
        model->IGetCustomInfoNames2("", names);
        bool added = false;
        // The put asks for "code" and the fallback adds "Code", so an existing "Code" is changed
        // in place only where names match without regard to case. The add runs only after a failed
        // put.
        if (model->PutCustomInfo2("", "code", "NEW-1").isFailure())
            model->AddCustomInfo2("Code", 30, "NEW-1", added);
        model->AddCustomInfo2("Added", 30, "yes", added);
        int errors = 0;
        const Result saved = model->Save2(true, errors);
        notice(saved.isOk() ? "saved" : "save failed: errors=" + std::to_string(errors));
        return Result::ok();
    }

    // Returns ok even when the document does not open, because the outcome is what the notice is
    // there to show. The type passed is worked out from the path of the target.
    Result openTarget()
    {
        std::shared_ptr<ModelDoc2> model;
        const Result opened = m_application->OpenDoc(target(), static_cast<int>(documentTypeOfPath(target())), model);
        notice("OpenDoc " + opened.name() + (model ? " " + model->path() : ""));
        return Result::ok();
    }

    // Like openTarget, but through the call that also reports errors and warnings. Only the errors
    // go into the notice.
    Result openTarget6()
    {
        std::shared_ptr<ModelDoc2> model;
        int errors = 0;
        int warnings = 0;
        const Result opened = m_application->OpenDoc6(target(), static_cast<int>(documentTypeOfPath(target())), 1,
                                                      "", errors, warnings, model);
        notice("OpenDoc6 " + opened.name() + " errors=" + std::to_string(errors) + (model ? " " + model->path() : ""));
        return Result::ok();
    }

    // Opens the target, adds it to the active assembly, goes back to the assembly, closes the
    // target and selects the new component in the feature list. The order matters, as the steps
    // below explain.
    Result insertTarget()
    {
        std::shared_ptr<ModelDoc2> assembly;
        m_application->ActiveDoc(assembly);
        std::shared_ptr<AssemblyDoc> assemblyDoc;
        // The null test comes first so that the query is made only on a real document. A document
        // that does not answer as an assembly ends the method here.
        if (!assembly || !kelto::sw::queryInterface(assembly, assemblyDoc).isOk()) {
            notice("no active assembly");
            return Result::no();
        }
        // Kept before the target is opened, since ActivateDoc2 needs it afterwards to return to
        // this assembly.
        std::string assemblyPath;
        assembly->GetPathName(assemblyPath);
        std::shared_ptr<ModelDoc2> model;
        int errors = 0;
        int warnings = 0;
        // AddComponent4 expects the model to be loaded, so it is opened first. The outcome is not
        // tested here; the component pointer below decides whether the insert worked.
        m_application->OpenDoc6(target(), static_cast<int>(documentTypeOfPath(target())), 1, "", errors, warnings,
                                model);
        std::shared_ptr<Component2> component;
        assemblyDoc->AddComponent4(target(), "", 0, 0, 0, component);
        if (!component) {
            notice("the component was not added");
            return Result::no();
        }
        std::shared_ptr<ModelDoc2> activated;
        // The assembly is made active again before the target's own document is closed.
        m_application->ActivateDoc2(assemblyPath, false, errors, activated);
        m_application->CloseDoc(target());
        std::string componentName;
        component->Name2(componentName);
        std::shared_ptr<Feature> feature;
        // Looks for the feature that stands for the new component. Type and name must both match,
        // so a feature of another type with the same name is passed over. If none matches, nothing
        // is selected and the notice is still shown.
        for (assembly->FirstFeature(feature); feature;) {
            std::string name;
            std::string typeName;
            feature->GetTypeName(typeName);
            feature->Name(name);
            if (typeName == "Reference" && name == componentName) {
                bool selected = false;
                feature->Select2(true, 1, selected);
                break;
            }
            std::shared_ptr<Feature> next;
            feature->GetNextFeature(next);
            feature = next;
        }
        notice("inserted " + componentName);
        return Result::ok();
    }

    // Null means not connected: ConnectToSW fills it and DisconnectFromSW clears it.
    std::shared_ptr<SldWorks> m_application;
    int m_cookie = 0;
    int m_toolbarId = 0;
};

// Makes the add-in objects. It is counted like them, so the module also stays loaded while a host
// holds nothing but the factory.
class TestAddinFactory : public ClassFactory {
public:
    TestAddinFactory() { ++g_liveObjects; }
    ~TestAddinFactory() override { --g_liveObjects; }

    Result queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object) override
    {
        if (sameInterfaceId(interfaceId, ClassFactory::kInterfaceId)
            || sameInterfaceId(interfaceId, Unknown::kInterfaceId))
            return answer(object);
        return refuse(interfaceId, object);
    }

    // The new add-in lives on only if its queryInterface puts it into object. When the interface
    // is refused, the temporary pointer is the last owner, and the add-in is destroyed and
    // uncounted at the end of the statement.
    Result CreateInstance(const std::string& interfaceId, std::shared_ptr<Unknown>& object) override
    {
        return std::make_shared<TestAddin>()->queryInterface(interfaceId, object);
    }
};

// Registering and unregistering both build the key here, so they cannot drift apart.
std::string classKey()
{
    return std::string("CLSID\\") + kClassId;
}

std::string addinKey()
{
    return std::string("SOFTWARE\\SolidWorks\\AddIns\\") + kClassId;
}

} // namespace

extern "C" int DllCanUnloadNow()
{
    return g_liveObjects == 0 ? Result::ok().code() : Result::no().code();
}

// The way in for the host: it gets a factory here and asks that for the add-in. Null arguments are
// turned away before the ids are compared, and kClassId is the only class known.
extern "C" int DllGetClassObject(const char* classId, const char* interfaceId, std::shared_ptr<Unknown>* object)
{
    if (!classId || !interfaceId || !object)
        return Result::failure(Fault::NullPointer).code();
    if (!sameInterfaceId(classId, kClassId))
        return Result::failure(Fault::NotFound).code();
    return std::make_shared<TestAddinFactory>()->queryInterface(interfaceId, *object).code();
}

// Writes the class with the path of its module, then the add-in's entry and title. The chain stops
// at the first value that cannot be written, and values written before it stay in place.
extern "C" int DllRegisterServer()
{
    using kelto::win::RegistryRoot;
    using kelto::win::RegistryStatus;
    kelto::win::RegistryStore store;
    // An address inside this module is passed so that the path is that of the library itself and
    // not of the program that loaded it.
    const std::string module = kelto::win::modulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    const bool written =
        store.setValue(RegistryRoot::ClassesRoot, classKey(), "", std::string("Test AddIn")) == RegistryStatus::Ok
        && store.setValue(RegistryRoot::ClassesRoot, classKey() + "\\InprocServer32", "", module) == RegistryStatus::Ok
        && store.setValue(RegistryRoot::LocalMachine, addinKey(), "", std::uint32_t{0}) == RegistryStatus::Ok
        && store.setValue(RegistryRoot::LocalMachine, addinKey(), "Title", std::string("Test AddIn"))
            == RegistryStatus::Ok;
    return written ? Result::ok().code() : Result::failure(Fault::Failed).code();
}

extern "C" int DllUnregisterServer()
{
    using kelto::win::RegistryRoot;
    using kelto::win::RegistryStatus;
    kelto::win::RegistryStore store;
    // Any status but Failed counts as done. If the class key cannot be deleted, the add-in key is
    // not tried.
    const bool removed = store.deleteKey(RegistryRoot::ClassesRoot, classKey()) != RegistryStatus::Failed
        && store.deleteKey(RegistryRoot::LocalMachine, addinKey()) != RegistryStatus::Failed;
    return removed ? Result::ok().code() : Result::failure(Fault::Failed).code();
}
