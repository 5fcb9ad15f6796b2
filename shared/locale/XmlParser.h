#pragma once
#include "platform/xml/XmlDocument.h"

#include <functional>
#include <optional>
#include <string>

// Owns one XML document loaded from a file, for the readers that walk it (the
// plug-ins' locale, the updater's configuration). It lives for one reading
// on one thread. Walking a node may throw kelto::xml::XmlError; the readers
// catch it, so that no error of the XML layer reaches the host program.
class XmlParser {
public:
    // Shows a message to the user: caption, text.
    using Notice = std::function<void(const std::string& caption, const std::string& text)>;

    XmlParser();
    virtual ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // The plug-ins' form: an empty path fails at once and keeps the path of
    // the last load; otherwise the path is kept and the file loaded. True when
    // it loaded; nothing is shown either way.
    bool Load(const std::string& path);
    // The updater's form: keeps the path and loads the file; when it does not
    // load, `notice` tells the user with the path.
    bool Load(const std::string& path, const Notice& notice);

    const std::string& path() const { return m_path; }
    // Why the last load failed; empty after a successful one.
    const std::string& loadError() const { return m_loadError; }

protected:
    // The root element; none when no file is loaded.
    std::optional<kelto::xml::XmlNode> documentElement() const;

private:
    bool loadDocument(const std::string& path);

    std::string m_path;
    std::string m_loadError;
    kelto::xml::XmlDocument m_document;
};
