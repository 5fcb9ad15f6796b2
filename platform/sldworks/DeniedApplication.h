#pragma once
#include "platform/sldworks/Unknown.h"

namespace kelto::sw {

// An application object that answers only IUnknown and IDispatch and refuses
// the application interface, as a host that an add-in cannot drive would.
// The host hands it to an add-in's next connect when a test asks for it.
class DeniedApplication : public Unknown {
public:
    Result queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object) override;
};

} // namespace kelto::sw
