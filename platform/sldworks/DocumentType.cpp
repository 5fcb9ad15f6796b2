/*
 * Maps document types to file extensions and to the words model files use for them. One table
 * serves three linear searches, so a type added there is known to each of them.
 */
#include "platform/sldworks/DocumentType.h"

#include "platform/win/CaseInsensitive.h"

namespace kelto::sw {
namespace {

struct TypeEntry {
    DocumentType type;
    const char* extension;
    const char* name;
};

constexpr TypeEntry kTypes[] = {
    {DocumentType::Part, ".sldprt", "part"},
    {DocumentType::Assembly, ".sldasm", "assembly"},
    {DocumentType::Drawing, ".slddrw", "drawing"},
};

// The length test comes first because the subtraction would wrap for a shorter text: "a.prt" has 5
// characters, ".sldprt" has 7. For "Bolt.SLDPRT", the last 7 characters are compared.
bool endsWithIgnoringCase(const std::string& text, const std::string& end)
{
    return text.size() >= end.size()
        && win::equalsIgnoringCase(std::string_view(text).substr(text.size() - end.size()), end);
}

} // namespace

DocumentType documentTypeOfPath(const std::string& path)
{
    for (const TypeEntry& entry : kTypes) {
        if (endsWithIgnoringCase(path, entry.extension))
            return entry.type;
    }
    return DocumentType::None;
}

const char* documentTypeName(DocumentType type)
{
    for (const TypeEntry& entry : kTypes) {
        if (entry.type == type)
            return entry.name;
    }
    return "none";
}

std::optional<DocumentType> documentTypeNamed(const std::string& name)
{
    for (const TypeEntry& entry : kTypes) {
        if (name == entry.name)
            return entry.type;
    }
    return std::nullopt;
}

} // namespace kelto::sw
