#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace kelto::drawkit {

// What a drawing needs to take changes back: a list of toggles since the
// oldest open undo record or transaction. A toggle swaps the current state of
// one part of the drawing with the state it holds, so running it takes its
// change back and running it again brings the change back. Within the span
// since the latest undo record or transaction start, one saved state per part
// is enough.
//
// Changes are kept while a transaction is open, or while undo recording is on
// and an undo record exists. A change that nothing records drops the undo
// records: they could no longer be taken back soundly.
class ChangeJournal {
public:
    // A part of the drawing whose state a toggle saves. Parts of kind Presence
    // (an object appended or taken out) are saved at every change.
    struct Part {
        enum Kind : std::uint8_t { Presence, Object, Sections, Tables, Block, HandleSeed };
        Kind kind = Presence;
        std::uint32_t index = 0;
    };
    using Toggle = std::function<void()>;

    // Whether a change of `part` about to happen must be recorded.
    bool needs(Part part);
    void record(Part part, Toggle toggle);

    void startUndoRecord();
    // Takes the changes back to the last undo record. With undo recording on,
    // the undo is itself recorded as an undo record (a further undo brings
    // the changes back) and the record's changes stay recorded beneath it,
    // so an enclosing transaction's abort still returns to where it began;
    // with it off nothing is recorded and the next undo reaches the record
    // before. False, with nothing changed, when there is no
    // undo record inside the innermost open transaction.
    bool undo();
    void setUndoRecording(bool on) { m_undoRecording = on; }
    bool undoRecording() const { return m_undoRecording; }

    void startTransaction();
    // Keeps the innermost transaction's changes (they belong to what encloses
    // it now). False when no transaction is open.
    bool endTransaction();
    // Takes back exactly what the innermost transaction changed, undo records
    // started inside it included. False when no transaction is open.
    bool abortTransaction();
    int transactionDepth() const;

private:
    struct Mark {
        bool transaction;
        std::size_t position;
    };
    struct Entry {
        Part part;
        Toggle toggle;
    };
    static std::uint64_t keyOf(Part part);
    bool isRecording() const;
    std::size_t spanStart() const;
    std::ptrdiff_t innermostTransaction() const;
    void takeBack(std::size_t position);
    void forgetIfUnmarked();

    std::vector<Entry> m_entries;
    std::vector<Mark> m_marks;
    std::unordered_map<std::uint64_t, std::size_t> m_lastSaved;
    bool m_undoRecording = true;
    bool m_replaying = false;
};

} // namespace kelto::drawkit
