/*
 * Builds the module's own resources and the lookup chain over them once each, on first use.
 */
#include "shared/locale/ModuleResources.h"

namespace kelto::locale {

const ResourceFile& moduleOwnResources()
{
    static const ResourceFile own = ResourceFile::parse(moduleResourceText()).value_or(ResourceFile());
    return own;
}

ResourceChain& moduleResourceChain()
{
    // The chain keeps a reference to the own resources, which are complete before it and therefore
    // destroyed after it.
    static ResourceChain chain(moduleOwnResources());
    return chain;
}

} // namespace kelto::locale
