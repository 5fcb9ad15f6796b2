// A module for acadhost's tests that makes every call of the AutoCAD
// stand-in, each from a command, and prints what it gets back, so that the
// tests read the stand-in's answers in the transcript. Drawings and names it
// works on come from the environment:
//   KELTO_TEST_DRAWING   the drawing "_tread" and "_tappopen" open
//   KELTO_TEST_TAG       the attribute "_tedit" changes (of the first
//   KELTO_TEST_TEXT      "MW_TITLE" reference in model space) and its text
#include "platform/acad/Application.h"
#include "platform/acad/Attribute.h"
#include "platform/acad/AttributeDefinition.h"
#include "platform/acad/BlockReference.h"
#include "platform/acad/BlockTableRecord.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/ContextMenu.h"
#include "platform/acad/ContextMenus.h"
#include "platform/acad/Database.h"
#include "platform/acad/DocumentManager.h"
#include "platform/acad/DocumentReactor.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Entity.h"
#include "platform/acad/MessagePump.h"
#include "platform/acad/ModuleExports.h"
#include "platform/acad/NoticeBoxes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

using namespace kelto::acad;

namespace {

// The commands are split over two groups so that "_tremove" can take the spare one away while the
// others go on working.
constexpr char kGroup[] = "KELTOTEST";
constexpr char kSpareGroup[] = "KELTOSPARE";
// These ids come back in onCommand() and are the numbers that "menu" lines in the scripts use.
constexpr unsigned kPrintItem = 101;
constexpr unsigned kUnknownItem = 102;

ModuleId g_module = 0;

Application& app()
{
    return Application::instance();
}

DocumentManager& documents()
{
    return app().documentManager();
}

void print(const std::string& text)
{
    app().print(text);
}

// An unset variable gives an empty string, so unset and empty mean the same to the callers. The
// check is needed because a std::string must not be built from a null pointer.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Four fixed decimals let the tests compare numbers as text: 0.63 becomes "0.6300".
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The block record of that name, looked up in the database's block table.
ObjectId blockNamed(Database& database, const std::string& name)
{
    ObjectId id;
    // The status decides, so a failed lookup gives a null id whatever findBlock() has left in
    // "id".
    return database.findBlock(name, id) == Status::Ok ? id : ObjectId();
}

// The first reference of the block named exactly `name` in model space.
ObjectId firstReference(Database& database, const std::string& name)
{
    // The objects opened here are closed again on return, since only the id is handed back. A
    // caller may therefore open the reference for writing, which would be refused while it was
    // still open for reading.
    const auto space = BlockTableRecord::open(blockNamed(database, "*Model_Space"), OpenMode::ForRead);
    if (!space)
        return {};
    for (ObjectId entity : space->entities()) {
        const auto reference = BlockReference::open(entity, OpenMode::ForRead);
        // Opening an entity as a class it does not have gives null, so lines, texts and other
        // kinds are passed over here.
        if (!reference)
            continue;
        const auto block = BlockTableRecord::open(reference->blockTableRecord(), OpenMode::ForRead);
        if (block && block->name() == name)
            return entity;
    }
    return {};
}

// Prints the reason itself when there is no database, so callers can simply return on null.
Database* workingDatabase()
{
    Database* database = documents().workingDatabase();
    if (!database)
        print("no working database");
    return database;
}

// The first title block of the working drawing, opened for reading.
std::unique_ptr<BlockReference> openTitle()
{
    // Null means either no working database or no title block. In the first case two lines are
    // printed: one by workingDatabase() and then the caller's "no title block".
    Database* database = workingDatabase();
    return database ? BlockReference::open(firstReference(*database, "MW_TITLE"), OpenMode::ForRead) : nullptr;
}

class TestMenu : public ContextMenu {
public:
    MenuPopup menuContext() override
    {
        return MenuPopup{"Test commands", {{kPrintItem, "Print"}, {kUnknownItem, "Read detail"}}};
    }
    // Sends command text instead of calling printHello() directly, so the command runs later as
    // input of the document and goes through the command lookup. "_readbom" is registered nowhere
    // in this module and ends as an unknown command. Other ids do nothing.
    void onCommand(unsigned itemId) override
    {
        Document* document = documents().curDocument();
        if (itemId == kPrintItem)
            documents().sendStringToExecute(document, "_tprint\n", false, false, true);
        else if (itemId == kUnknownItem)
            documents().sendStringToExecute(document, "_readbom\n", false, false, true);
    }
};

class TestReactor : public DocumentReactor {
public:
    // Needs the document to be still alive, since it reads the file name from it.
    void documentToBeDestroyed(Document& document) override { print("destroying " + document.fileName()); }
};

// The host is given plain pointers to these two objects, and the module stays their owner. They
// are made in initialise() and must outlive their registrations.
std::unique_ptr<TestMenu> g_menu;
std::unique_ptr<TestReactor> g_reactor;

void printHello()
{
    print("hello from the test module");
}

void askNotice()
{
    const NoticeAnswer answer = app().notices().show({"Go on?", "Test", NoticeButtons::YesNo, NoticeIcon::Question});
    print(std::string("answer ") + noticeAnswerName(answer));
}

// Prints the status of the sending, not of the command that is sent. That command runs only after
// this one has ended, so its greeting comes after "send: ok".
void sendPrint()
{
    print("send: " + std::string(statusName(documents().sendStringToExecute(documents().curDocument(),
                                                                            "_tprint\n", false, false, true))));
}

// Work queued for the pump runs inside pump(), so whatever it prints appears between the two
// lines.
void pumpOnce()
{
    print("before pump");
    app().messagePump().pump();
    print("after pump");
}

// Reads the file into a database of its own without opening a document, so it also works before
// any drawing is open. The reason is added only when there is one, and a good read therefore
// prints exactly "side read: ok".
void readSide()
{
    Status status = Status::Ok;
    std::string reason;
    const auto database = Database::readFile(environment("KELTO_TEST_DRAWING"), ShareMode::DenyNone, &status,
                                             &reason);
    print("side read: " + std::string(statusName(status)) + (reason.empty() ? "" : " " + reason));
    if (database)
        print("side blocks: " + std::to_string(database->blocks().size()));
}

void printClasses()
{
    Database* database = workingDatabase();
    if (!database)
        return;
    const auto space = BlockTableRecord::open(blockNamed(*database, "*Model_Space"), OpenMode::ForRead);
    for (ObjectId id : space->entities()) {
        const auto entity = Entity::open(id, OpenMode::ForRead);
        print("class " + entity->className());
    }
}

// Blocks without a layout are skipped, which leaves model space and the paper spaces. The handle
// is printed as two decimal numbers, the low word first: handle 1A gives "26 0".
void printLayouts()
{
    Database* database = workingDatabase();
    if (!database)
        return;
    for (ObjectId id : database->blocks()) {
        const auto record = BlockTableRecord::open(id, OpenMode::ForRead);
        const ObjectId layout = record->layoutId();
        if (layout.isNull())
            continue;
        const Handle handle = layout.handle();
        print("layout " + record->name() + " " + std::to_string(handle.lowWord()) + " "
              + std::to_string(handle.highWord()));
    }
}

// The test splits the attribute lines at spaces and counts the parts, so a change to the order or
// the spacing here has to be made there too. The extents come as left, bottom, right and top.
void printTitle()
{
    const auto reference = openTitle();
    if (!reference)
        return print("no title block");
    const Point position = reference->position();
    const Point scale = reference->scaleFactors();
    print("title at " + number(position.x) + " " + number(position.y) + " scale " + number(scale.x));
    const auto block = BlockTableRecord::open(reference->blockTableRecord(), OpenMode::ForRead);
    print("title origin " + number(block->origin().x) + " " + number(block->origin().y));
    for (ObjectId id : reference->attributes()) {
        const auto attribute = Attribute::open(id, OpenMode::ForRead);
        const Box box = attribute->geomExtents();
        print("attribute " + attribute->tag() + "=" + attribute->textString() + " height "
              + number(attribute->height()) + " field " + std::to_string(attribute->fieldLength()) + " width "
              + number(attribute->widthFactor()) + " extents " + number(box.minimum.x) + " "
              + number(box.minimum.y) + " " + number(box.maximum.x) + " " + number(box.maximum.y));
    }
}

void printDefinitions()
{
    Database* database = workingDatabase();
    if (!database)
        return;
    const auto block = BlockTableRecord::open(blockNamed(*database, "MW_BASEINFO"), OpenMode::ForRead);
    if (!block)
        return print("no base information block");
    for (ObjectId id : block->entities()) {
        const auto definition = AttributeDefinition::open(id, OpenMode::ForRead);
        // Entities that are no attribute definition give null and are passed over. The ending "
        // constant" appears only for constant definitions, and the test expects none.
        if (definition)
            print("definition " + definition->tag() + "=" + definition->textString()
                  + (definition->isConstant() ? " constant" : ""));
    }
}

// Narrows the first attribute of the title block, without saving.
void narrow()
{
    const auto reference = openTitle();
    if (!reference)
        return print("no title block");
    const auto attribute = Attribute::open(reference->attributes().front(), OpenMode::ForWrite);
    // Has to be measured before the width factor changes. The text is as wide as its factor makes
    // it, so twice the width afterwards should equal this one, within 1e-6 for rounding.
    const double before = attribute->geomExtents().maximum.x - attribute->geomExtents().minimum.x;
    print("narrow: " + std::string(statusName(attribute->setWidthFactor(attribute->widthFactor() / 2))));
    const double after = attribute->geomExtents().maximum.x - attribute->geomExtents().minimum.x;
    // The comparison is printed as 1 or 0, because std::to_string turns a bool into an int.
    print("width " + number(attribute->widthFactor()) + " half as wide "
          + std::to_string(std::abs(after * 2 - before) < 1e-6)
          + (attribute->isConstant() ? " constant" : " variable"));
}

void editAndSave()
{
    Document* document = documents().curDocument();
    if (!document)
        return print("no document");
    Database& database = document->database();
    {
        // The block around this closes the reference before saveAs() runs, and each attribute is
        // closed at the end of its turn in the loop, so nothing opened here is still open while
        // the file is written.
        const auto reference = BlockReference::open(firstReference(database, "MW_TITLE"), OpenMode::ForRead);
        if (!reference)
            return print("no title block");
        // The loop does not stop at the first match: each attribute with that tag is changed and
        // prints a line of its own.
        for (ObjectId id : reference->attributes()) {
            const auto attribute = Attribute::open(id, OpenMode::ForWrite);
            if (attribute && attribute->tag() == environment("KELTO_TEST_TAG"))
                print("set: " + std::string(statusName(attribute->setTextString(environment("KELTO_TEST_TEXT")))));
        }
    }
    // Saves under the document's own name, and does so even when no attribute had the tag. With
    // "true" the old file is kept as a backup beside it.
    print("save: " + std::string(statusName(database.saveAs(document->fileName(), true, kDrawingFormat2018))));
}

// Calls the stand-in the wrong way; each refusal is printed.
void misuse()
{
    Database* database = workingDatabase();
    if (!database)
        return;
    const ObjectId title = firstReference(*database, "MW_TITLE");
    Status status = Status::Ok;
    // The comma makes sure that open() has filled "status" before statusName() reads it. The
    // object returned by open() is dropped at the end of the statement, so it would not stay open
    // for the lines below.
    print("as attribute: " + std::string((Attribute::open(title, OpenMode::ForRead, &status), statusName(status))));
    print("null id: " + std::string((Entity::open(ObjectId(), OpenMode::ForRead, &status), statusName(status))));
    {
        // Held open for writing until the end of the block, so that the second open, for reading,
        // meets a conflict. The next block tries it the other way round, and needs this one closed
        // first.
        const auto writing = Entity::open(title, OpenMode::ForWrite);
        print("again: " + std::string((Entity::open(title, OpenMode::ForRead, &status), statusName(status))));
    }
    {
        const auto reading = Entity::open(title, OpenMode::ForRead);
        print("for write: " + std::string((Entity::open(title, OpenMode::ForWrite, &status), statusName(status))));
    }
    const auto reference = BlockReference::open(title, OpenMode::ForRead);
    const auto attribute = Attribute::open(reference->attributes().front(), OpenMode::ForRead);
    // The attribute was opened for reading, so the text stays as it is and the status says why.
    print("change read: " + std::string(statusName(attribute->setTextString("x"))));
    ObjectId none;
    print("lookup: " + std::string(statusName(database->findBlock("NO_SUCH_BLOCK", none))));
    // A command runs outside the application context, where this call is refused.
    // openInApplicationContext() makes the same call the permitted way.
    print("app open outside: " + std::string(statusName(documents().appContextOpenDocument("x.dwg"))));
}

void openInApplicationContext()
{
    const std::string path = environment("KELTO_TEST_DRAWING");
    // The path is captured by value, so the function does not depend on this one's local variable.
    // The look through the documents below tells whether the drawing was already open when the
    // call returned.
    documents().executeInApplicationContext([path] {
        print("open: " + std::string(statusName(documents().appContextOpenDocument(path))));
    });
    bool open = false;
    for (Document* document : documents().documents())
        open = open || document->fileName() == path;
    print(open ? "open afterwards" : "not open afterwards");
}

void switchDocuments()
{
    // Remembered so that the command leaves the current document as it found it. With two
    // documents open this makes three calls: one for each and one to go back.
    Document* remembered = documents().curDocument();
    for (Document* document : documents().documents()) {
        documents().setCurDocument(document, LockMode::Write, false);
        print("current " + documents().curDocument()->fileName());
    }
    documents().setCurDocument(remembered, LockMode::Write, false);
}

void useLinker()
{
    DynamicLinker& linker = app().dynamicLinker();
    print("load " + std::to_string(linker.loadModule("acISMobj21.dbx", true, false)));
    // Asks with the name in capitals, to see that the linker finds the module whatever the case.
    print("loaded " + std::to_string(linker.isLoaded("ACISMOBJ21.DBX")));
    print("unload " + std::to_string(linker.unloadModule("acISMobj21.dbx", false)));
    print("unload again " + std::to_string(linker.unloadModule("acISMobj21.dbx", false)));
}

void removeSpareGroup()
{
    print("remove: " + std::string(statusName(app().commandStack().removeGroup(kSpareGroup))));
}

void throwSomething()
{
    // Nothing in the module catches this. It leaves the command's body and reaches the host, which
    // has to turn it into a fault.
    throw std::runtime_error("the test module gave up");
}

void addCommands()
{
    CommandStack& stack = app().commandStack();
    // The bodies are plain function pointers, so a command here can use only the globals and the
    // host, not captured values.
    const struct {
        const char* global;
        const char* local;
        void (*body)();
    } commands[] = {
        {"_tprint", "tprint", printHello},      {"_tnotice", "tnotice", askNotice},
        {"_tsend", "tsend", sendPrint},          {"_tpump", "tpump", pumpOnce},
        {"_tread", "tread", readSide},           {"_tclasses", "tclasses", printClasses},
        {"_tlayouts", "tlayouts", printLayouts}, {"_ttitle", "ttitle", printTitle},
        {"_tdefs", "tdefs", printDefinitions},   {"_tedit", "tedit", editAndSave},
        {"_tmisuse", "tmisuse", misuse},         {"_tappopen", "tappopen", openInApplicationContext},
        {"_tswitch", "tswitch", switchDocuments}, {"_tlinker", "tlinker", useLinker},
        {"_tnarrow", "tnarrow", narrow},
        {"_tremove", "tremove", removeSpareGroup}, {"_tthrow", "tthrow", throwSomething},
    };
    for (const auto& command : commands)
        stack.addCommand(kGroup, command.global, command.local, 0, command.body);
    // Kept out of the table because it belongs to the spare group, the one that "_tremove" takes
    // away.
    stack.addCommand(kSpareGroup, "_tspare", "tspare", 0, [] { print("spare command"); });
    // The global name is already taken in this group, so the new local name does not help and the
    // call is refused. The first "_tprint" stays in place.
    print("duplicate: " + std::string(statusName(stack.addCommand(kGroup, "_tprint", "other", 0, printHello))));
}

// The menu and the reactor are made before their pointers are handed to the host. What is
// registered here has its counterpart in unload(), so an addition to one needs the matching line
// in the other.
void initialise(ModuleId module)
{
    g_module = module;
    app().unlockApplication(module);
    app().registerAppMdiAware(module);
    addCommands();
    g_menu = std::make_unique<TestMenu>();
    app().contextMenus().addDefault(g_menu.get(), module, "Test menu");
    g_reactor = std::make_unique<TestReactor>();
    documents().addReactor(g_reactor.get());
}

// Each object is taken off the host's list before it is destroyed; the other way round the host
// would hold a pointer to a dead object. The spare group may be gone already after "_tremove", and
// the status is not looked at.
void unload()
{
    app().commandStack().removeGroup(kGroup);
    app().commandStack().removeGroup(kSpareGroup);
    app().contextMenus().removeDefault(g_menu.get());
    g_menu.reset();
    documents().removeReactor(g_reactor.get());
    g_reactor.reset();
}

// Relies on the new drawing being the current document when the message arrives. It prints "none"
// when there is no document at all.
void drawingLoaded()
{
    Document* document = documents().curDocument();
    print("load-drawing " + (document ? document->fileName() : std::string("none")) + " visible "
          + std::to_string(app().isMainWindowVisible()));
}

} // namespace

// Returning 0 refuses the attachment, and the host then reports the module as failed. Any value of
// the variable that is not empty has this effect.
KELTO_ACAD_EXPORT int keltoAcadAttach()
{
    return environment("KELTO_TEST_REFUSE_ATTACH").empty() ? 1 : 0;
}

KELTO_ACAD_EXPORT void keltoAcadDetach()
{
    print("detached");
}

// The host's messages arrive here, and Init has to come before Unload, since unload() works on
// what initialise() made. Messages without a case are ignored and answered with kEntryOk like the
// others.
KELTO_ACAD_EXPORT int keltoAcadEntry(int message, ModuleId module)
{
    switch (static_cast<AppMessage>(message)) {
    case AppMessage::Init:
        initialise(module);
        break;
    case AppMessage::Unload:
        // Asked to, the module leaves its registrations behind for the host
        // to take back.
        if (environment("KELTO_TEST_LEAVE_BEHIND").empty())
            unload();
        break;
    case AppMessage::LoadDrawing:
        drawingLoaded();
        break;
    }
    return kEntryOk;
}
