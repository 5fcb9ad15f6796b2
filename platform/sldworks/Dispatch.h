#pragma once
#include "platform/sldworks/Unknown.h"

#include <memory>
#include <optional>
#include <string>

namespace kelto::sw {

// An object whose methods are called by name, as the host calls an add-in
// from its menus and toolbar: the name is turned into an id once, then the
// method is called by id. Command methods leave `status` empty; status
// methods (which enable buttons) give an int.
class Dispatch : public virtual Unknown {
public:
    static constexpr char kInterfaceId[] = "IDispatch";
    ~Dispatch() override;
    virtual Result GetIDsOfNames(const std::string& name, int& dispatchId) = 0;
    virtual Result Invoke(int dispatchId, std::optional<int>& status) = 0;
};

} // namespace kelto::sw
