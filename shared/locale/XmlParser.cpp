/*
 * Loads one XML file and turns the XML layer's load error into a false result with a stored
 * reason; the two public forms differ in how they treat an empty path and in whether the user is
 * told.
 */
#include "shared/locale/XmlParser.h"

#include "platform/xml/XmlError.h"

namespace {

const char* const kNoticeCaption = "提示";
const char* const kNoticeText = "请检测XML配置格式与路径是否正确，XML加载器无法加载该文件。\n文件：";

} // namespace

XmlParser::XmlParser() = default;

XmlParser::~XmlParser() = default;

bool XmlParser::Load(const std::string& path)
{
    if (path.empty())
        return false;
    return loadDocument(path);
}

bool XmlParser::Load(const std::string& path, const Notice& notice)
{
    if (loadDocument(path))
        return true;
    notice(kNoticeCaption, kNoticeText + path);
    return false;
}

std::optional<kelto::xml::XmlNode> XmlParser::documentElement() const
{
    return m_document.documentElement();
}

bool XmlParser::loadDocument(const std::string& path)
{
    // Set before loading, so that path() also names a file that failed.
    m_path = path;
    m_loadError.clear();
    try {
        m_document.load(path);
        return true;
    } catch (const kelto::xml::XmlError& error) {
        m_loadError = error.what();
        return false;
    }
}
