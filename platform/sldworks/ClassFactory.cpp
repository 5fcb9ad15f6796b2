#include "platform/sldworks/ClassFactory.h"

namespace kelto::sw {

// Out of line, so the type information lives in this library only and the
// host and every add-in agree on it.
ClassFactory::~ClassFactory() = default;

} // namespace kelto::sw
