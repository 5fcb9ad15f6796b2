// Random sequences of edits, undo records, undos (recording on and off, an
// undo of an undo being a redo), transactions ended and aborted, played on a
// drawing and on a model of what each step must leave. Seeded: a failure
// names its sequence, which replays the same way.
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kelto::drawkit::test {
namespace {

// Seeds 68 to 10067 are played, one sequence of 24 steps each. Changing the step count keeps the
// beginning of each sequence, while changing the step table gives the seeds new sequences.
constexpr int kSequences = 10000;
constexpr int kStepsPerSequence = 24;
constexpr std::uint32_t kFirstSeed = 68;

// What the test looks at: $LTSCALE and the model space's entities.
struct State {
    std::string scale;
    std::size_t entities = 0;
    bool operator==(const State& other) const { return scale == other.scale && entities == other.entities; }
};

State stateOf(const Database& drawing)
{
    return {std::string(drawing.headerValue("$LTSCALE").value_or("")), drawing.entities(drawing.modelSpace()).size()};
}

// The rules the journal promises, on snapshots: a mark remembers the state
// it was set at.
class JournalModel {
public:
    explicit JournalModel(State state) : m_state(std::move(state)) {}

    const State& state() const { return m_state; }

    // The state comes from the drawing after the edit, so the model does not judge edits
    // themselves. It judges what undo, end and abort make of them later.
    void edit(State after)
    {
        // A change that nothing records drops the undo records.
        if (!m_recording && !inTransaction())
            m_marks.clear();
        m_state = std::move(after);
    }
    // The mark holds the state before the edits that follow it. With recording off nothing is
    // pushed, and a later undo goes to an older mark or is refused.
    void startUndoRecord()
    {
        if (m_recording)
            m_marks.push_back({false, m_state});
    }
    // Only the topmost mark counts, so an open transaction blocks undo records set before it.
    // Example: record at 0.5, edit to 1.5, undo. The state returns to 0.5 and a new mark keeps
    // 1.5, so the next undo is a redo to 1.5. With recording off no such mark is pushed and the
    // step cannot be redone.
    bool undo()
    {
        if (m_marks.empty() || m_marks.back().transaction)
            return false;
        // Copied because pop_back destroys the mark.
        const State back = m_marks.back().state;
        m_marks.pop_back();
        if (m_recording)
            m_marks.push_back({false, m_state});
        m_state = back;
        return true;
    }
    void setRecording(bool on) { m_recording = on; }
    // Pushed even with recording off: a transaction can be aborted regardless of the undo setting.
    void startTransaction() { m_marks.push_back({true, m_state}); }
    // Removes just the transaction's own mark and keeps the state. Marks [undo A, transaction B,
    // undo C] become [undo A, undo C], so records set inside can be undone after the end, and A is
    // reachable again behind them.
    bool endTransaction()
    {
        const int innermost = innermostTransaction();
        if (innermost < 0)
            return false;
        m_marks.erase(m_marks.begin() + innermost);
        return true;
    }
    // Restores the state at the start and drops the transaction's mark with everything above it.
    // Marks [undo A, transaction B, undo C] give state B and marks [undo A]. The state has to be
    // copied before resize destroys its mark.
    bool abortTransaction()
    {
        const int innermost = innermostTransaction();
        if (innermost < 0)
            return false;
        m_state = m_marks[static_cast<std::size_t>(innermost)].state;
        m_marks.resize(static_cast<std::size_t>(innermost));
        return true;
    }

private:
    struct Mark {
        bool transaction;
        State state;
    };
    bool inTransaction() const { return innermostTransaction() >= 0; }
    // Gives the index of the last transaction mark, or -1 if none is open. The decrement inside
    // the condition lets the unsigned counter visit index 0 and stop without wrapping.
    int innermostTransaction() const
    {
        for (std::size_t i = m_marks.size(); i-- > 0;) {
            if (m_marks[i].transaction)
                return static_cast<int>(i);
        }
        return -1;
    }

    State m_state;
    std::vector<Mark> m_marks;
    // Has to match a newly created drawing, because a sequence may edit and undo before its first
    // on or off step.
    bool m_recording = true;
};

// The values index kStepNames, so both must keep the same order. In kSteps, Undo and
// StartUndoRecord stand twice, which gives each of them 2 chances in 12 and the other steps 1 in
// 12.
enum class Step { SetScale, AddLine, EraseLine, StartUndoRecord, Undo, RecordingOn, RecordingOff, Start, End, Abort };
constexpr Step kSteps[] = {Step::SetScale, Step::AddLine,     Step::EraseLine,    Step::StartUndoRecord,
                           Step::Undo,     Step::RecordingOn, Step::RecordingOff, Step::Start,
                           Step::End,      Step::Abort,       Step::Undo,         Step::StartUndoRecord};
constexpr const char* kStepNames[] = {"scale", "line", "erase", "record", "undo", "on", "off", "start", "end", "abort"};

// Plays one sequence; empty when drawing and model agree at every step, else
// the steps up to the first disagreement.
std::string playSequence(std::uint32_t seed)
{
    std::mt19937 random(seed);
    auto drawing = Database::createNew("AC1018");
    JournalModel model(stateOf(*drawing));
    std::ostringstream played;
    for (int index = 0; index < kStepsPerSequence; ++index) {
        // The C++ standard fixes the output of mt19937 but not that of its distributions, so
        // taking the remainder keeps a seed's sequence the same on other standard libraries.
        const Step step = kSteps[random() % std::size(kSteps)];
        played << kStepNames[static_cast<int>(step)] << ' ';
        bool done = true;
        bool expected = true;
        switch (step) {
        case Step::SetScale:
            // Each value new, so that every edit changes something.
            drawing->setHeaderValue("$LTSCALE", 40, std::to_string(index) + ".5");
            model.edit(stateOf(*drawing));
            break;
        case Step::AddLine:
            drawing->appendEntity(drawing->modelSpace(), EntityFactory::line({}, {0, 0, 0}, {1, 1, 0}));
            model.edit(stateOf(*drawing));
            break;
        case Step::EraseLine: {
            const auto lines = drawing->entities(drawing->modelSpace());
            // Nothing was changed, so the model must not hear of an edit: with recording off, that
            // would clear its marks while the drawing keeps its own.
            if (lines.empty())
                break;
            drawing->erase(lines[random() % lines.size()]);
            model.edit(stateOf(*drawing));
            break;
        }
        case Step::StartUndoRecord:
            drawing->startUndoRecord();
            model.startUndoRecord();
            break;
        case Step::Undo:
            done = drawing->undo();
            expected = model.undo();
            break;
        case Step::RecordingOn:
        case Step::RecordingOff:
            drawing->setUndoRecording(step == Step::RecordingOn);
            model.setRecording(step == Step::RecordingOn);
            break;
        case Step::Start:
            drawing->startTransaction();
            model.startTransaction();
            break;
        case Step::End:
            done = drawing->endTransaction();
            expected = model.endTransaction();
            break;
        case Step::Abort:
            done = drawing->abortTransaction();
            expected = model.abortTransaction();
            break;
        }
        // Compared after each step, refused ones included: a refused undo, end or abort must also
        // leave the state alone. Stopping at the first disagreement matters, as later steps would
        // only repeat it.
        const State now = stateOf(*drawing);
        if (done != expected || !(now == model.state())) {
            played << "-> drawing " << now.scale << '/' << now.entities << (done ? " done" : " refused") << ", model "
                   << model.state().scale << '/' << model.state().entities << (expected ? " done" : " refused");
            return played.str();
        }
    }
    return {};
}

TEST(DrawkitUndoSequences, EveryRandomSequenceEndsWhereTheModelSays)
{
    int failures = 0;
    std::string first;
    for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kSequences; ++seed) {
        const std::string failed = playSequence(seed);
        if (failed.empty())
            continue;
        if (failures++ == 0)
            first = "seed " + std::to_string(seed) + ": " + failed;
    }
    EXPECT_EQ(failures, 0) << "first: " << first;
}

// The undo is allowed because its record lies above the transaction's mark, and it leaves a redo
// record for 7.5 there. The abort has to discard that record and stay at 1.0, not play it back.
TEST(DrawkitUndoSequences, AbortAfterAnUndoRecordedInsideReturnsToTheStart)
{
    auto drawing = Database::createNew("AC1018");
    drawing->setHeaderValue("$LTSCALE", 40, "1.0");
    drawing->startTransaction();
    drawing->startUndoRecord();
    drawing->setHeaderValue("$LTSCALE", 40, "7.5");
    ASSERT_TRUE(drawing->undo());
    EXPECT_EQ(drawing->headerValue("$LTSCALE").value_or(""), "1.0");
    ASSERT_TRUE(drawing->abortTransaction());
    EXPECT_EQ(drawing->headerValue("$LTSCALE").value_or(""), "1.0");
}

} // namespace
} // namespace kelto::drawkit::test
