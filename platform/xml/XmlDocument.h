#pragma once
#include "platform/xml/XmlNode.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelto::xml {

// One XML document read from a file, for readers that walk it by child and
// attribute. Reading accepts UTF-8 and UTF-16 (either byte order), with or
// without byte-order mark and declaration. It processes no DTD: a document
// type declaration is skipped, and no entity it declares is fetched or
// expanded (a reference to one stays in the text as written). Text made only
// of white space is dropped; comments stay as nodes.
class XmlDocument {
public:
    XmlDocument();

    // Replaces the content with the file's. XmlError names the file and, for
    // a document that is not well formed, the offset where reading stopped;
    // the document is then empty.
    void load(const std::string& path);
    // The same for bytes held in memory; `source` names them in errors.
    void loadBytes(std::string_view bytes, const std::string& source);
    void clear();

    // The root element; none while the document is empty.
    std::optional<XmlNode> documentElement() const;

private:
    std::shared_ptr<const pugi::xml_document> m_content;
};

} // namespace kelto::xml
