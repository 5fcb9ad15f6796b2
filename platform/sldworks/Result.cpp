/*
 * Converts results to int codes and names and back. Ok and False have fixed codes, 0 and 1, while
 * faults take code and name from one table, so both directions agree.
 */
#include "platform/sldworks/Result.h"

#include <iterator>

namespace kelto::sw {
namespace {

constexpr int kFalseCode = 1;

struct FaultEntry {
    Fault fault;
    int code;
    const char* name;
};

// Failed must stay last: entryOf falls back to the final row for a fault without one, such as
// None.
constexpr FaultEntry kFaults[] = {
    {Fault::NullPointer, -1, "null pointer"},
    {Fault::NoInterface, -2, "no interface"},
    {Fault::UnknownName, -3, "unknown name"},
    {Fault::NotFound, -4, "not found"},
    {Fault::InvalidArgument, -5, "invalid argument"},
    {Fault::Failed, -6, "failed"},
};

const FaultEntry& entryOf(Fault fault)
{
    for (const FaultEntry& entry : kFaults) {
        if (entry.fault == fault)
            return entry;
    }
    return kFaults[std::size(kFaults) - 1];
}

} // namespace

Result Result::fromCode(int code)
{
    if (code == 0)
        return ok();
    if (code == kFalseCode)
        return no();
    for (const FaultEntry& entry : kFaults) {
        if (entry.code == code)
            return failure(entry.fault);
    }
    // An unlisted code survives only in the reason: -42 becomes Failed with "result code -42", and
    // code() then gives -6.
    return failure(Fault::Failed, "result code " + std::to_string(code));
}

int Result::code() const
{
    switch (m_kind) {
    case Kind::Ok: return 0;
    case Kind::False: return kFalseCode;
    case Kind::Failure: return entryOf(m_fault).code;
    }
    return entryOf(Fault::Failed).code;
}

std::string Result::name() const
{
    switch (m_kind) {
    case Kind::Ok: return "ok";
    case Kind::False: return "false";
    case Kind::Failure: return entryOf(m_fault).name;
    }
    return "failed";
}

} // namespace kelto::sw
