#pragma once
#include "platform/sldworks/Result.h"

#include <memory>
#include <string>

namespace kelto::sw {

// The base of every object the host and an add-in hand each other, in place
// of COM's IUnknown: objects are shared pointers, and an object answers a
// query for an interface by its id (text; ids compare without regard to case).
// Interfaces derive virtually from it, so an object that implements several
// has one identity.
class Unknown : public std::enable_shared_from_this<Unknown> {
public:
    static constexpr char kInterfaceId[] = "IUnknown";

    virtual ~Unknown();
    // Ok with the object as that interface, or NoInterface with a null object.
    virtual Result queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object) = 0;

protected:
    // The answer of an object that implements `interfaceId`.
    Result answer(std::shared_ptr<Unknown>& object) { object = shared_from_this(); return Result::ok(); }
    static Result refuse(const std::string& interfaceId, std::shared_ptr<Unknown>& object);
};

bool sameInterfaceId(const std::string& a, const std::string& b);

// Asks `object` for `Interface` (by its kInterfaceId); Ok with the typed
// pointer, else the object's refusal (NullPointer for a null object).
template <typename Interface>
Result queryInterface(const std::shared_ptr<Unknown>& object, std::shared_ptr<Interface>& found)
{
    found.reset();
    if (!object)
        return Result::failure(Fault::NullPointer, "no object to ask");
    std::shared_ptr<Unknown> answered;
    Result result = object->queryInterface(Interface::kInterfaceId, answered);
    if (!result.isOk())
        return result;
    found = std::dynamic_pointer_cast<Interface>(answered);
    if (found)
        return Result::ok();
    return Result::failure(Fault::NoInterface, std::string("the object's answer is not ") + Interface::kInterfaceId);
}

} // namespace kelto::sw
