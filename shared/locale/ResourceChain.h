#pragma once
#include "shared/locale/ResourceFile.h"

#include <string>
#include <utility>

namespace kelto::locale {

// Where a module looks its resources up: in the language file the locale
// loaded, when there is one, then in the module's own resources. It stands
// for the resource handle and resource modules the Windows builds got from
// their class library.
class ResourceChain {
public:
    explicit ResourceChain(const ResourceFile& own);

    // The language file answers first from now on (null: the own resources
    // alone). The file must outlive its use here.
    void setLanguageFile(const ResourceFile* file);
    const ResourceFile* languageFile() const { return m_languageFile; }
    const ResourceFile& ownResources() const { return m_own; }

    // Null when neither holds the id.
    const std::string* string(unsigned id) const;
    const ResourceMenu* menu(unsigned id) const;
    const std::string* bitmap(unsigned id) const;

private:
    template <typename Lookup>
    auto find(Lookup lookup) const -> decltype(lookup(std::declval<const ResourceFile&>()));

    const ResourceFile& m_own;
    const ResourceFile* m_languageFile = nullptr;
};

} // namespace kelto::locale
