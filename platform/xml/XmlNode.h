#pragma once
#include <memory>
#include <string>
#include <vector>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
class xml_document;
} // namespace pugi

namespace kelto::xml {

// One node of a loaded document: an element, a text ("#text"), a CDATA
// section ("#cdata-section"), a comment ("#comment") or an attribute. A node
// keeps its document alive, so it stays valid after the document is loaded
// again or destroyed. Failures are XmlError.
class XmlNode {
public:
    std::string name() const;
    // Child nodes in document order; an attribute has none.
    std::vector<XmlNode> children() const;
    // Attributes in document order; only an element has any.
    std::vector<XmlNode> attributes() const;
    // The text of the node and all its descendants in document order, with
    // white space at both ends removed.
    std::string text() const;
    // The value of an attribute, text or comment; an element has none (XmlError).
    std::string value() const;

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node_struct* node,
            pugi::xml_attribute_struct* attribute = nullptr);

    std::shared_ptr<const pugi::xml_document> m_document;
    pugi::xml_node_struct* m_node = nullptr;
    pugi::xml_attribute_struct* m_attribute = nullptr;
};

} // namespace kelto::xml
