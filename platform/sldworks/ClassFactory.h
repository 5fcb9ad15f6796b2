#pragma once
#include "platform/sldworks/Unknown.h"

#include <memory>
#include <string>

namespace kelto::sw {

// Makes the objects of one class.
class ClassFactory : public virtual Unknown {
public:
    static constexpr char kInterfaceId[] = "IClassFactory";
    ~ClassFactory() override;
    virtual Result CreateInstance(const std::string& interfaceId, std::shared_ptr<Unknown>& object) = 0;
};

} // namespace kelto::sw
