#pragma once
#include "platform/sldworks/Unknown.h"

#include <memory>
#include <string>

namespace kelto::sw {

// The add-in side of loading: connect with the application object and the
// cookie that names this add-in in the host's menu and toolbar calls, and
// disconnect. A null out-pointer is a NullPointer failure.
class SwAddin : public virtual Unknown {
public:
    static constexpr char kInterfaceId[] = "ISwAddin";
    ~SwAddin() override;
    virtual Result ConnectToSW(const std::shared_ptr<Unknown>& application, int cookie, bool* isConnected) = 0;
    virtual Result DisconnectFromSW(bool* isDisconnected) = 0;
};

} // namespace kelto::sw
