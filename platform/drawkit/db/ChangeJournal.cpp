#include "platform/drawkit/db/ChangeJournal.h"

#include <algorithm>

namespace kelto::drawkit {

std::uint64_t ChangeJournal::keyOf(Part part)
{
    return (static_cast<std::uint64_t>(part.kind) << 32) | part.index;
}

bool ChangeJournal::isRecording() const
{
    return m_undoRecording || innermostTransaction() >= 0;
}

std::size_t ChangeJournal::spanStart() const
{
    return m_marks.empty() ? 0 : m_marks.back().position;
}

std::ptrdiff_t ChangeJournal::innermostTransaction() const
{
    for (std::size_t i = m_marks.size(); i-- > 0;) {
        if (m_marks[i].transaction)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

bool ChangeJournal::needs(Part part)
{
    if (m_replaying || m_marks.empty())
        return false;
    if (!isRecording()) {
        m_marks.clear();
        forgetIfUnmarked();
        return false;
    }
    if (part.kind == Part::Presence)
        return true;
    const auto saved = m_lastSaved.find(keyOf(part));
    // The remembered position may be stale after a takeback; it counts only
    // when it still holds this part within the current span.
    const bool savedInSpan = saved != m_lastSaved.end() && saved->second >= spanStart() &&
                             saved->second < m_entries.size() && keyOf(m_entries[saved->second].part) == keyOf(part);
    return !savedInSpan;
}

void ChangeJournal::record(Part part, Toggle toggle)
{
    m_lastSaved[keyOf(part)] = m_entries.size();
    m_entries.push_back(Entry{part, std::move(toggle)});
}

void ChangeJournal::startUndoRecord()
{
    if (m_undoRecording && !m_replaying)
        m_marks.push_back(Mark{false, m_entries.size()});
}

bool ChangeJournal::undo()
{
    if (m_replaying || m_marks.empty() || m_marks.back().transaction)
        return false;
    const std::size_t position = m_marks.back().position;
    m_marks.pop_back();
    if (!m_undoRecording) {
        takeBack(position);
        forgetIfUnmarked();
        return true;
    }
    // The record's entries stay where they are: a transaction or an older
    // undo record around them takes back the change they hold. The undo
    // itself is recorded on top, as an undo record of its own, by a copy of
    // each toggle: run, the copy holds what the undo replaced.
    const bool enclosed = !m_marks.empty();
    const std::size_t end = m_entries.size();
    m_marks.push_back(Mark{false, end});
    m_replaying = true;
    for (std::size_t i = end; i-- > position;) {
        Entry undoing = m_entries[i];
        undoing.toggle();
        m_entries.push_back(std::move(undoing));
    }
    m_replaying = false;
    if (!enclosed) {
        // Nothing can reach below the new record: what lies there goes.
        m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(end));
        m_marks.back().position = 0;
        m_lastSaved.clear();
    }
    return true;
}

void ChangeJournal::startTransaction()
{
    m_marks.push_back(Mark{true, m_entries.size()});
}

bool ChangeJournal::endTransaction()
{
    const std::ptrdiff_t innermost = innermostTransaction();
    if (innermost < 0)
        return false;
    m_marks.erase(m_marks.begin() + innermost);
    forgetIfUnmarked();
    return true;
}

bool ChangeJournal::abortTransaction()
{
    const std::ptrdiff_t innermost = innermostTransaction();
    if (innermost < 0)
        return false;
    const std::size_t position = m_marks[static_cast<std::size_t>(innermost)].position;
    m_marks.resize(static_cast<std::size_t>(innermost));
    takeBack(position);
    forgetIfUnmarked();
    return true;
}

int ChangeJournal::transactionDepth() const
{
    return static_cast<int>(std::count_if(m_marks.begin(), m_marks.end(), [](const Mark& mark) {
        return mark.transaction;
    }));
}

void ChangeJournal::takeBack(std::size_t position)
{
    m_replaying = true;
    while (m_entries.size() > position) {
        m_entries.back().toggle();
        m_entries.pop_back();
    }
    m_replaying = false;
}

// With no undo record or transaction left, nothing can be taken back.
void ChangeJournal::forgetIfUnmarked()
{
    if (m_marks.empty()) {
        m_entries.clear();
        m_lastSaved.clear();
    }
}

} // namespace kelto::drawkit
