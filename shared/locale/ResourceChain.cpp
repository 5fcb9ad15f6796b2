/*
 * Answers each lookup from the language file if one is set, and otherwise from the module's own
 * resources; the three public lookups differ only in the function they pass to find.
 */
#include "shared/locale/ResourceChain.h"

namespace kelto::locale {

ResourceChain::ResourceChain(const ResourceFile& own) : m_own(own) {}

void ResourceChain::setLanguageFile(const ResourceFile* file)
{
    m_languageFile = file;
}

template <typename Lookup>
auto ResourceChain::find(Lookup lookup) const -> decltype(lookup(std::declval<const ResourceFile&>()))
{
    if (m_languageFile) {
        // Lookups return pointers, so only a missing id falls through; an empty string in the
        // language file counts as found.
        if (const auto found = lookup(*m_languageFile))
            return found;
    }
    return lookup(m_own);
}

const std::string* ResourceChain::string(unsigned id) const
{
    return find([id](const ResourceFile& file) { return file.string(id); });
}

const ResourceMenu* ResourceChain::menu(unsigned id) const
{
    return find([id](const ResourceFile& file) { return file.menu(id); });
}

const std::string* ResourceChain::bitmap(unsigned id) const
{
    return find([id](const ResourceFile& file) { return file.bitmap(id); });
}

} // namespace kelto::locale
