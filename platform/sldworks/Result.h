#pragma once
#include <string>

namespace kelto::sw {

// What went wrong in a call that failed.
enum class Fault {
    None,
    NullPointer,      // an out-pointer the call needs was null
    NoInterface,      // the object does not answer the interface asked for
    UnknownName,      // no method of that name or id
    NotFound,         // the document, property or item named is not there
    InvalidArgument,  // an argument the call cannot use
    Failed,           // the work itself failed (a file, a save)
};

// The outcome of a call between the host and an add-in, in place of an
// HRESULT: ok, "false" (the call ran and answers no, like S_FALSE) or a
// failure with its fault and reason. As an int (what the exported module
// functions return): 0 ok, 1 false, a negative number for each fault.
class Result {
public:
    static Result ok() { return Result(Kind::Ok, Fault::None, {}); }
    static Result no(std::string reason = {}) { return Result(Kind::False, Fault::None, std::move(reason)); }
    static Result failure(Fault fault, std::string reason = {})
    {
        return Result(Kind::Failure, fault == Fault::None ? Fault::Failed : fault, std::move(reason));
    }
    static Result fromCode(int code);

    bool isOk() const { return m_kind == Kind::Ok; }
    bool isFalse() const { return m_kind == Kind::False; }
    bool isFailure() const { return m_kind == Kind::Failure; }
    Fault fault() const { return m_fault; }
    const std::string& reason() const { return m_reason; }

    int code() const;
    // "ok", "false" or the fault's name, for transcripts and messages.
    std::string name() const;

private:
    enum class Kind { Ok, False, Failure };
    Result(Kind kind, Fault fault, std::string reason)
        : m_kind(kind), m_fault(fault), m_reason(std::move(reason))
    {
    }

    Kind m_kind;
    Fault m_fault;
    std::string m_reason;
};

} // namespace kelto::sw
