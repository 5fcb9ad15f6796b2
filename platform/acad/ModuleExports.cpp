/*
 * Gives each AppMessage the name used for it in the transcript; a value outside the enum gives
 * "unknown".
 */
#include "platform/acad/ModuleExports.h"

namespace kelto::acad {

const char* appMessageName(AppMessage message)
{
    switch (message) {
    case AppMessage::Init: return "init";
    case AppMessage::Unload: return "unload";
    case AppMessage::LoadDrawing: return "load-drawing";
    }
    return "unknown";
}

} // namespace kelto::acad
