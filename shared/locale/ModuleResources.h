#pragma once
#include "shared/locale/ResourceChain.h"
#include "shared/locale/ResourceFile.h"

#include <string_view>

// What belongs to one module (a plug-in, or a program) stays inside it: the
// locale library is linked into each module, and these are bound within the
// module that calls them, never to another module's copy.
#define KELTO_MODULE_LOCAL __attribute__((visibility("hidden")))

namespace kelto::locale {

// The text of the module's own resource file, embedded when the module is
// built (cmake: kelto_embed_resources). Each module that links the locale
// library defines it that way.
KELTO_MODULE_LOCAL std::string_view moduleResourceText();

// The module's own resources, read from that text on first use (empty when
// the text is not a resource file; the build's tests read every one).
KELTO_MODULE_LOCAL const ResourceFile& moduleOwnResources();

// The chain the module looks its resources up through; it starts with the
// own resources alone.
KELTO_MODULE_LOCAL ResourceChain& moduleResourceChain();

} // namespace kelto::locale
