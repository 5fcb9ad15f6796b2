/*
 * Makes one change at a time to a drawing and checks that undo records, transactions and reactors
 * all account for it. The first part runs a table of changes three ways: undone, aborted and kept,
 * comparing the drawing's full text or asking an outside checker for the differences. The second
 * part steps one drawing through numbered states to pin down how undo records and transactions
 * nest. The last part attaches listeners and compares what they hear with the changes made.
 * Recording or a transaction has to be started before the change it is meant to cover.
 */
#include "DrawkitFixtures.h"
#include "EzdxfCheck.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DatabaseReactor.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/text/TextEntity.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::CaseName;

namespace {

using kelto::testing::operator<<;

// A failed read is reported but does not stop the caller, which gets null. Tests that go on to use
// the drawing in several steps assert on it first.
std::unique_ptr<Database> readFixture(const std::string& name)
{
    DrawingError error;
    auto database = Database::readFile(fixturePath(name), &error);
    EXPECT_TRUE(database) << error.message;
    return database;
}

// The id must belong to an object that can be looked up; the result is dereferenced without a
// check.
std::string handleText(const Database& database, ObjectId id)
{
    return ValueText::fromHandle(database.object(id)->handle());
}

// Searches model space in its own order and gives a null id when nothing matches.
ObjectId firstOfType(const Database& database, std::string_view type)
{
    for (ObjectId entity : database.entities(database.modelSpace())) {
        if (database.object(entity)->isType(type))
            return entity;
    }
    return {};
}

// "added TYPE HANDLE" for every live object with a handle from `seed` on, in
// handle order, as the checker prints objects a change brought.
std::string addedSince(const Database& database, std::uint64_t seed)
{
    std::vector<const DbObject*> added;
    // Ids run from 1 up to and including objectCount(). Lookups that give null and erased objects
    // are skipped, so what remains is what a written file would be expected to hold.
    for (std::uint32_t index = 1; index <= database.objectCount(); ++index) {
        const DbObject* found = database.object(ObjectId(index));
        if (found && !found->isErased() && found->handle() >= seed)
            added.push_back(found);
    }
    // Id order need not be handle order, and the expected text is compared as a whole, so the
    // lines must be sorted.
    std::sort(added.begin(), added.end(), [](const DbObject* a, const DbObject* b) { return a->handle() < b->handle(); });
    std::string lines;
    for (const DbObject* object : added)
        lines += "added " + std::string(object->type()) + " " + ValueText::fromHandle(object->handle()) + "\n";
    return lines;
}

// Has to be read before the change, since new objects take handles from this seed on. A missing or
// unreadable value becomes 0, and addedSince would then list every live object that has a handle.
std::uint64_t handleSeed(const Database& database)
{
    return ValueText::toHandle(database.headerValue("$HANDSEED", 5).value_or("0")).value_or(0);
}

// One change of the table: makes it and returns what the checker sees of it.
struct ChangeCase {
    const char* name;
    // A plain function pointer, so a change cannot carry state: whatever the expected text needs
    // is worked out inside the function from the drawing it gets.
    std::string (*change)(Database& database);
};

std::string appendLine(Database& database)
{
    // Taken first, so that the line and anything else the append brings have handles at or above
    // it.
    const std::uint64_t seed = handleSeed(database);
    database.appendEntity(database.modelSpace(), EntityFactory::line({}, {0, 0, 0}, {10, 5, 0}));
    return addedSince(database, seed);
}

std::string editAttribute(Database& database)
{
    const ObjectId title = firstReference(database, database.modelSpace(), "MW_TITLE");
    const ObjectId number = BlockReference(database, title).findAttribute("图号");
    TextEntity(database, number).setText("KP-200-002");
    // The old value is written out here, so this text has to be kept in step with the fixture. The
    // handle is looked up because it is not fixed in the test.
    return "changed ATTRIB " + handleText(database, number) + " text: 'KP-100-001' -> 'KP-200-002'\n";
}

std::string eraseCircle(Database& database)
{
    const ObjectId circle = firstOfType(database, "CIRCLE");
    // The handle is read while the circle is still live, because the expected line names an object
    // that will be gone.
    const std::string handle = handleText(database, circle);
    database.erase(circle);
    return "missing CIRCLE " + handle + "\n";
}

std::string moveInsertionBase(Database& database)
{
    database.setHeaderPoint("$INSBASE", {5, 7, 0});
    return "changed HEADER $INSBASE: (0.0, 0.0, 0.0) -> (5.0, 7.0, 0.0)\n";
}

std::string addMarkupLayer(Database& database)
{
    // The expected text is built from the objects found after the change, not from a fixed list,
    // so objects added along with the layer are covered too.
    const std::uint64_t seed = handleSeed(database);
    database.addLayer("MACKUPFROMQOX_李四", 1);
    return addedSince(database, seed);
}

std::string switchToSecondSheet(Database& database)
{
    const ObjectId sheet = database.findLayout("A3 图纸");
    const ObjectId record = database.layoutBlock(sheet);
    // The paper space block is asked for before the switch, since afterwards another block holds
    // that role. The ids stay valid across the switch; what changes is the names.
    const ObjectId first = database.paperSpace();
    EXPECT_TRUE(database.setCurrentLayout(sheet));
    EXPECT_EQ(Layout(database, database.currentLayout()).name(), "A3 图纸");
    const std::string to = handleText(database, record);
    const std::string from = handleText(database, first);
    const std::string toBlock = handleText(database, database.blockBegin(record));
    const std::string fromBlock = handleText(database, database.blockBegin(first));
    // The current sheet's block carries the name *Paper_Space. The two blocks therefore trade
    // names, and each name stands both in the block record and in the block's beginning, which
    // gives four lines. $TILEMODE goes from 1 to 0 because the drawing was showing model space and
    // now shows a sheet.
    return "changed BLOCK_RECORD " + from + " name: '*Paper_Space' -> '*Paper_Space0'\n" +
           "changed BLOCK " + fromBlock + " name: '*Paper_Space' -> '*Paper_Space0'\n" +
           "changed BLOCK_RECORD " + to + " name: '*Paper_Space0' -> '*Paper_Space'\n" +
           "changed BLOCK " + toBlock + " name: '*Paper_Space0' -> '*Paper_Space'\n" +
           "changed HEADER $TILEMODE: 1 -> 0\n";
}

std::string cloneFromOtherDrawing(Database& database)
{
    const auto other = readFixture("title_blocks_r2000_gbk.dxf");
    // The seed comes from the receiving drawing, as the clones get their handles there. The source
    // drawing is a local and has to live until the clone call has finished.
    const std::uint64_t seed = handleSeed(database);
    const ObjectId title = firstReference(*other, other->modelSpace(), "MW_TITLE");
    EntityCloner(*other, database, DuplicateRecords::KeepExisting).clone({title}, database.modelSpace());
    return addedSince(database, seed);
}

class DrawkitChangeTracking : public ::testing::TestWithParam<ChangeCase> {
protected:
    void SetUp() override
    {
        drawing = readFixture("title_blocks_r2018.dxf");
        ASSERT_TRUE(drawing);
        // The complete text is the reference: any leftover of a change, in any object or header
        // variable, makes a later comparison fail.
        before = drawing->writeText();
    }

    std::unique_ptr<Database> drawing;
    std::string before;
};

} // namespace

TEST_P(DrawkitChangeTracking, UndoToTheRecordGivesBackTheTextBeforeIt)
{
    drawing->startUndoRecord();
    GetParam().change(*drawing);
    // Without this check a change that did nothing would pass, because undoing it would trivially
    // give the same text.
    ASSERT_NE(drawing->writeText(), before);
    EXPECT_TRUE(drawing->undo());
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole drawings.
    EXPECT_TRUE(drawing->writeText() == before);
}

TEST_P(DrawkitChangeTracking, AbortGivesBackTheTextBeforeTheTransaction)
{
    drawing->startTransaction();
    GetParam().change(*drawing);
    // The abort alone has to restore the text; no undo record was started here.
    EXPECT_TRUE(drawing->abortTransaction());
    EXPECT_TRUE(drawing->writeText() == before);
    EXPECT_EQ(drawing->transactionDepth(), 0);
}

TEST_P(DrawkitChangeTracking, EndKeepsExactlyTheChange)
{
    kelto::testing::TempDir folder;
    const std::string beforePath = folder.file("before.dwg");
    const std::string afterPath = folder.file("after.dwg");
    DrawingError error;
    // Both files are written from the same drawing, one before the transaction and one after it
    // ends, so differences that come from writing as such do not enter the comparison.
    ASSERT_TRUE(drawing->writeFile(beforePath, &error)) << error.message;
    drawing->startTransaction();
    const std::string expected = GetParam().change(*drawing);
    EXPECT_TRUE(drawing->endTransaction());
    ASSERT_TRUE(drawing->writeFile(afterPath, &error)) << error.message;
    // The whole report is compared, so a side effect that the change did not announce fails as
    // well as a missing one.
    EXPECT_EQ(ezdxfCheck({"changes", beforePath, afterPath}), expected);
}

// Each row runs through all three tests above. A new change has to work on a freshly read fixture
// and return the checker's exact wording, line breaks included.
INSTANTIATE_TEST_SUITE_P(Changes, DrawkitChangeTracking,
                         ::testing::Values(ChangeCase{"Append", appendLine},
                                           ChangeCase{"AttributeEdit", editAttribute},
                                           ChangeCase{"Erase", eraseCircle},
                                           ChangeCase{"HeaderVariable", moveInsertionBase},
                                           ChangeCase{"NewLayer", addMarkupLayer},
                                           ChangeCase{"CurrentLayout", switchToSecondSheet},
                                           ChangeCase{"CloneFromOtherDrawing", cloneFromOtherDrawing}),
                         CaseName());

namespace {

// Three states of one drawing: as read, after a first and after a second
// change, each with its text.
class DrawkitUndoSteps : public ::testing::Test {
protected:
    // State 0 is the drawing as read. Each change method adds the next text, so an index into
    // `texts` counts the changes made up to then.
    void SetUp() override
    {
        drawing = readFixture("title_blocks_r2018.dxf");
        ASSERT_TRUE(drawing);
        texts.push_back(drawing->writeText());
    }

    void firstChange()
    {
        drawing->appendEntity(drawing->modelSpace(), EntityFactory::circle({}, {1, 2, 0}, 3));
        texts.push_back(drawing->writeText());
    }

    void secondChange()
    {
        // A header value and an erased entity change together, so that one step back has to
        // restore both kinds.
        drawing->setHeaderValue("$LTSCALE", 40, "2.0");
        drawing->erase(firstOfType(*drawing, "LINE"));
        texts.push_back(drawing->writeText());
    }

    // Leaves the drawing in state 2, with one record leading back to state 1 and another from
    // there to state 0.
    void twoUndoRecords()
    {
        drawing->startUndoRecord();
        firstChange();
        drawing->startUndoRecord();
        secondChange();
    }

    // The index must be one already reached; at() throws for a later state.
    bool textIs(std::size_t state) const { return drawing->writeText() == texts.at(state); }

    std::unique_ptr<Database> drawing;
    std::vector<std::string> texts;
};

} // namespace

TEST_F(DrawkitUndoSteps, UndoWithRecordingOffRecordsNothing)
{
    twoUndoRecords();
    // With recording off, the undo uses up a record and leaves none in its place. Two records
    // allow two steps, 2 to 1 to 0, and the third call returns false without touching the drawing.
    drawing->setUndoRecording(false);
    EXPECT_TRUE(drawing->undo());
    EXPECT_TRUE(textIs(1));
    EXPECT_TRUE(drawing->undo());
    EXPECT_TRUE(textIs(0));
    EXPECT_FALSE(drawing->undo());
    EXPECT_TRUE(textIs(0));
}

TEST_F(DrawkitUndoSteps, UndoWithRecordingOnIsItselfAnUndoRecord)
{
    twoUndoRecords();
    EXPECT_TRUE(drawing->undo());
    EXPECT_TRUE(textIs(1));
    // The first undo was recorded as a change of its own, so this one takes that back and returns
    // to state 2, not to state 0. Switching recording off afterwards makes the steps run back
    // through 1 to 0.
    EXPECT_TRUE(drawing->undo());
    EXPECT_TRUE(textIs(2));
    drawing->setUndoRecording(false);
    EXPECT_TRUE(drawing->undo());
    EXPECT_TRUE(textIs(1));
    EXPECT_TRUE(drawing->undo());
    EXPECT_TRUE(textIs(0));
}

TEST_F(DrawkitUndoSteps, NestedTransactionsEndOrAbortInnermostFirst)
{
    drawing->startTransaction();
    firstChange();
    drawing->startTransaction();
    secondChange();
    EXPECT_EQ(drawing->transactionDepth(), 2);
    // Takes back the second change alone; the outer transaction stays open with the first change
    // in it.
    EXPECT_TRUE(drawing->abortTransaction());
    EXPECT_TRUE(textIs(1));
    drawing->startTransaction();
    drawing->setHeaderValue("$LTSCALE", 40, "3.0");
    EXPECT_TRUE(drawing->endTransaction());
    EXPECT_FALSE(textIs(1));
    // The inner transaction has ended, but its header change now belongs to the outer one and goes
    // with it. At depth 0 a further abort or end has nothing to act on and returns false.
    EXPECT_TRUE(drawing->abortTransaction());
    EXPECT_TRUE(textIs(0));
    EXPECT_FALSE(drawing->abortTransaction());
    EXPECT_FALSE(drawing->endTransaction());
}

TEST_F(DrawkitUndoSteps, TransactionInsideAnUndoRecord)
{
    drawing->startUndoRecord();
    firstChange();
    drawing->startTransaction();
    secondChange();
    EXPECT_TRUE(drawing->abortTransaction());
    EXPECT_TRUE(textIs(1));
    drawing->startTransaction();
    drawing->setHeaderValue("$LTSCALE", 40, "3.0");
    EXPECT_TRUE(drawing->endTransaction());
    // The aborted transaction left nothing behind, while the ended one became part of the
    // surrounding record. One undo therefore takes back both the first change and the header
    // value.
    EXPECT_TRUE(drawing->undo());
    EXPECT_TRUE(textIs(0));
}

TEST_F(DrawkitUndoSteps, UndoRecordInsideATransaction)
{
    drawing->startTransaction();
    firstChange();
    drawing->startUndoRecord();
    secondChange();
    drawing->setUndoRecording(false);
    EXPECT_TRUE(drawing->undo());
    EXPECT_TRUE(textIs(1));
    // The undo does not reach past the transaction it is in.
    EXPECT_FALSE(drawing->undo());
    // The first change was made before the undo record but inside the transaction, so undo could
    // not reach it and the abort does.
    EXPECT_TRUE(drawing->abortTransaction());
    EXPECT_TRUE(textIs(0));
}

TEST_F(DrawkitUndoSteps, ChangesThatNothingRecordsDropTheUndoRecords)
{
    drawing->startUndoRecord();
    firstChange();
    drawing->setUndoRecording(false);
    // Neither a record nor a transaction takes this change in. The earlier record no longer leads
    // back from the drawing's present state, so it is dropped, undo returns false and state 2
    // stays.
    secondChange();
    EXPECT_FALSE(drawing->undo());
    EXPECT_TRUE(textIs(2));
}

namespace {

// Writes down what it hears as "kind TYPE" lines.
class Listener : public DatabaseReactor {
public:
    void objectAppended(const Database& database, ObjectId id) override { hear(database, "appended", id); }
    void objectUnappended(const Database& database, ObjectId id) override { hear(database, "unappended", id); }
    void objectReappended(const Database& database, ObjectId id) override { hear(database, "reappended", id); }
    void objectOpenedForChange(const Database& database, ObjectId id) override { hear(database, "opened", id); }
    void objectErased(const Database& database, ObjectId id, bool erased) override
    {
        hear(database, erased ? "erased" : "unerased", id);
    }
    // Does not go through hear(), so a subclass that overrides hear() is not told of header
    // changes.
    void headerValueWillChange(const Database&, std::string_view name) override
    {
        heard.push_back("header " + std::string(name));
    }

    std::vector<std::string> heard;

protected:
    // The object events all pass through here, which lets a subclass react to them in one place.
    virtual void hear(const Database& database, const char* kind, ObjectId id)
    {
        // An unappended object is no longer in the drawing to be looked at.
        const DbObject* found = database.object(id);
        heard.push_back(std::string(kind) + " " + (found ? std::string(found->type()) : std::string("-")));
    }
};

// Stops listening on the first change it hears, as a command's reactor does.
class OneShotListener : public Listener {
public:
    explicit OneShotListener(Database& database) : m_database(database) {}

protected:
    void hear(const Database& database, const char* kind, ObjectId id) override
    {
        Listener::hear(database, kind, id);
        // Happens while the drawing is still telling its reactors. The line is written down first,
        // so the one event that was heard stays on record.
        m_database.removeReactor(this);
    }

private:
    Database& m_database;
};

// The tests below depend on this order and on there being exactly four events: append, open,
// erase, header.
void makeOneOfEachChange(Database& drawing)
{
    const ObjectId line = drawing.appendEntity(drawing.modelSpace(), EntityFactory::line({}, {0, 0, 0}, {1, 1, 0}));
    const ObjectId title = firstReference(drawing, drawing.modelSpace(), "MW_TITLE");
    TextEntity(drawing, BlockReference(drawing, title).findAttribute("图号")).setText("KP-9");
    drawing.erase(line);
    drawing.setHeaderPoint("$INSBASE", {1, 1, 0});
}

} // namespace

TEST(DrawkitReactors, EachChangeReachesAReactorOnceInOrder)
{
    const auto drawing = readFixture("title_blocks_r2018.dxf");
    Listener listener;
    drawing->addReactor(&listener);
    drawing->startUndoRecord();
    makeOneOfEachChange(*drawing);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"appended LINE", "opened ATTRIB", "erased LINE",
                                                        "header $INSBASE"}));
    listener.heard.clear();
    drawing->setUndoRecording(false);
    drawing->undo();
    // Counts single entries because the order of events during an undo is not fixed here. The
    // appended line is taken out again, and the attribute is opened once more to get its old text
    // back.
    EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), "unappended -"), 1) << listener.heard.size();
    EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), "opened ATTRIB"), 1);
}

TEST(DrawkitReactors, ARemovedReactorHearsNothing)
{
    const auto drawing = readFixture("title_blocks_r2018.dxf");
    Listener listener;
    drawing->addReactor(&listener);
    drawing->removeReactor(&listener);
    makeOneOfEachChange(*drawing);
    EXPECT_TRUE(listener.heard.empty());
}

TEST(DrawkitReactors, AReactorThatRemovesItselfDoesNotDisturbTheSender)
{
    const auto drawing = readFixture("title_blocks_r2018.dxf");
    OneShotListener oneShot(*drawing);
    Listener steady;
    // Added before the steady listener, so a sender that lost its place when the first one left
    // would skip the second.
    drawing->addReactor(&oneShot);
    drawing->addReactor(&steady);
    makeOneOfEachChange(*drawing);
    EXPECT_EQ(oneShot.heard, (std::vector<std::string>{"appended LINE"}));
    // Appended, opened, erased and header: the steady listener misses nothing, and the changes
    // themselves still arrive in the drawing.
    EXPECT_EQ(steady.heard.size(), 4u);
    const ObjectId title = firstReference(*drawing, drawing->modelSpace(), "MW_TITLE");
    EXPECT_EQ(TextEntity(*drawing, BlockReference(*drawing, title).findAttribute("图号")).text(), "KP-9");
}
