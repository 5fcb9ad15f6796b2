// The interface version every module of the AutoCAD stand-in exports; linked
// into each module from the library kelto_acad_module, so that a module
// always reports the version of the headers it was built with.
#include "platform/acad/ModuleExports.h"

KELTO_ACAD_EXPORT int keltoAcadApiVersion()
{
    return kelto::acad::kModuleApiVersion;
}
