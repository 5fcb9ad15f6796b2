#pragma once
#include "platform/sldworks/Unknown.h"

#include <memory>
#include <string>

namespace kelto::sw {

// Whether an interface of the object reports rich errors: Ok or False.
class SupportErrorInfo : public virtual Unknown {
public:
    static constexpr char kInterfaceId[] = "ISupportErrorInfo";
    ~SupportErrorInfo() override;
    virtual Result InterfaceSupportsErrorInfo(const std::string& interfaceId) = 0;
};

} // namespace kelto::sw
