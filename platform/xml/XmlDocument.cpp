#include "platform/xml/XmlDocument.h"

#include "platform/xml/XmlError.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kelto::xml {
namespace {

// Comments are kept because readers count every child node; the declaration,
// processing instructions and the document type are skipped, and with them
// any entity a DTD declares. Reading as a fragment keeps whatever stands
// beside the root element, so that checkOneRoot can refuse it.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_fragment;

std::string readFileBytes(const std::string& path)
{
    if (path.empty())
        throw XmlError("no file was named");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw XmlError("cannot open " + path + ": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw XmlError("cannot read " + path + ": " + std::strerror(errno));
    return bytes;
}

// A well-formed document has exactly one root element and nothing but markup
// around it.
void checkOneRoot(const pugi::xml_document& content, const std::string& source)
{
    int elements = 0;
    for (const pugi::xml_node& node : content.children()) {
        if (node.type() == pugi::node_element)
            ++elements;
        else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            throw XmlError(source + ": text outside the root element");
    }
    if (elements != 1)
        throw XmlError(source + (elements ? ": more than one root element" : ": the document has no root element"));
}

} // namespace

XmlDocument::XmlDocument() = default;

void XmlDocument::load(const std::string& path)
{
    m_content.reset();
    loadBytes(readFileBytes(path), path);
}

void XmlDocument::loadBytes(std::string_view bytes, const std::string& source)
{
    m_content.reset();
    auto content = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        content->load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
    if (!result)
        throw XmlError(source + ": " + result.description() + " at offset " + std::to_string(result.offset));
    checkOneRoot(*content, source);
    m_content = std::move(content);
}

void XmlDocument::clear()
{
    m_content.reset();
}

std::optional<XmlNode> XmlDocument::documentElement() const
{
    if (!m_content)
        return std::nullopt;
    return XmlNode(m_content, m_content->document_element().internal_object());
}

} // namespace kelto::xml
