/*
 * Answers questions about one node by wrapping its raw pugixml pointers again in each call. Every
 * method first looks at m_attribute, which, when set, makes the object stand for that attribute
 * and not for the element in m_node. Children and attributes receive the same shared document
 * pointer, so each keeps the whole tree alive on its own.
 */
#include "platform/xml/XmlNode.h"

#include "platform/xml/XmlError.h"

#include <pugixml.hpp>

#include <utility>

namespace kelto::xml {
namespace {

bool holdsText(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

std::string trimmed(const std::string& text)
{
    const char* const blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // The second search cannot fail, since a non-blank character was found above. For " a b " the
    // first is at 1 and the last at 3, so 3 characters are kept.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Text and CDATA below `top` in document order. The walk follows sibling and
// parent links instead of recursing, so deep documents cannot exhaust the stack.
std::string descendantText(const pugi::xml_node& top)
{
    std::string text;
    pugi::xml_node node = top.first_child();
    while (node) {
        // Comments fail this test, so their text is left out of an element's text.
        if (holdsText(node))
            text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until a node has a next sibling, but never past `top`, whose own siblings are not
        // part of its text. In <a><b>x</b>y</a> the walk climbs from x to b, steps to y, then
        // climbs to a and stops.
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
    return text;
}

} // namespace

XmlNode::XmlNode(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node_struct* node,
                 pugi::xml_attribute_struct* attribute)
    : m_document(std::move(document)), m_node(node), m_attribute(attribute)
{
}

std::string XmlNode::name() const
{
    if (m_attribute)
        return pugi::xml_attribute(m_attribute).name();
    switch (pugi::xml_node(m_node).type()) {
    case pugi::node_pcdata:
        return "#text";
    case pugi::node_cdata:
        return "#cdata-section";
    case pugi::node_comment:
        return "#comment";
    default:
        return pugi::xml_node(m_node).name();
    }
}

std::vector<XmlNode> XmlNode::children() const
{
    std::vector<XmlNode> children;
    if (m_attribute)
        return children;
    for (const pugi::xml_node& child : pugi::xml_node(m_node).children())
        children.push_back(XmlNode(m_document, child.internal_object()));
    return children;
}

std::vector<XmlNode> XmlNode::attributes() const
{
    std::vector<XmlNode> attributes;
    if (m_attribute)
        return attributes;
    for (const pugi::xml_attribute& attribute : pugi::xml_node(m_node).attributes())
        attributes.push_back(XmlNode(m_document, m_node, attribute.internal_object()));
    return attributes;
}

std::string XmlNode::text() const
{
    if (m_attribute)
        return trimmed(pugi::xml_attribute(m_attribute).value());
    const pugi::xml_node node(m_node);
    if (node.type() == pugi::node_element)
        return trimmed(descendantText(node));
    // A comment asked directly does give its own text, although it adds nothing to its parent's.
    return trimmed(node.value());
}

std::string XmlNode::value() const
{
    if (m_attribute)
        return pugi::xml_attribute(m_attribute).value();
    const pugi::xml_node node(m_node);
    if (node.type() == pugi::node_element)
        throw XmlError("the element \"" + std::string(node.name()) + "\" has no value");
    return node.value();
}

} // namespace kelto::xml
