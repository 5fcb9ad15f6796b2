#include "platform/sldworks/SupportErrorInfo.h"

namespace kelto::sw {

// Out of line, so the type information lives in this library only and the
// host and every add-in agree on it.
SupportErrorInfo::~SupportErrorInfo() = default;

} // namespace kelto::sw
