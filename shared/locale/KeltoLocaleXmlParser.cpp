/*
 * Walks the locale file from its root to one language element and one CAD element, and writes what
 * it finds into the KeltoLocale and the module's shared language record. The language name has to
 * be settled first, because it is also the name of the element to look for. Attributes are applied
 * before the CAD element's children, so a value given for the CAD program replaces the general
 * one. Entries take effect one by one as they are read, and the first unknown one ends the
 * reading.
 */
#include "shared/locale/KeltoLocaleXmlParser.h"

#include "shared/locale/KeltoLocale.h"
#include "shared/locale/LocaleLanguage.h"

#include "platform/win/CaseInsensitive.h"
#include "platform/win/PathResolver.h"
#include "platform/win/UserFolders.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>

namespace {

using kelto::win::equalsIgnoringCase;
using kelto::xml::XmlNode;

// An empty folder also gets the separator and becomes "/".
std::string withTrailingSeparator(std::string folder)
{
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    return folder;
}

// Every occurrence, exact case; text put in is not searched again.
std::string replaceAll(const std::string& text, const std::string& macro, const std::string& replacement)
{
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, from)) {
        result.append(text, from, at - from).append(replacement);
        from = at + macro.size();
    }
    return result.append(text, from, std::string::npos);
}

std::string expandPathMacros(KeltoLocale& locale, const std::string& value)
{
    // The install folder goes in as it is because GetInstallDir already ends it with a separator;
    // the two Windows folders get theirs here.
    std::string path = replaceAll(value, "$(%Install%)", locale.GetInstallDir());
    path = replaceAll(path, "$(%Windows%)", withTrailingSeparator(kelto::win::windowsDir()));
    return replaceAll(path, "$(%System32%)", withTrailingSeparator(kelto::win::systemDir()));
}

// Hexadecimal as the Windows wide-string reader takes it: leading blanks, a
// sign and "0x" allowed, reading stops at the first other character, a value
// beyond 32 bits saturates.
int hexNumber(const std::string& text)
{
    // A value beyond 64 bits is clamped by strtoll first and then by the tests below, so
    // "FFFFFFFFFF" and "80000000" both give INT32_MAX. Text without a leading number gives 0.
    const long long value = std::strtoll(text.c_str(), nullptr, 16);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}

std::optional<XmlNode> firstChildNamed(const XmlNode& parent, const std::string& name)
{
    for (const XmlNode& child : parent.children()) {
        if (equalsIgnoringCase(child.name(), name))
            return child;
    }
    return std::nullopt;
}

} // namespace

bool KeltoLocaleXmlParser::Parse(KeltoLocale& locale)
{
    // Nothing from the XML layer may reach the host program.
    try {
        return parseDocument(locale);
    } catch (const std::exception&) {
        return false;
    }
}

bool KeltoLocaleXmlParser::parseDocument(KeltoLocale& locale)
{
    if (!Load(kelto::win::resolvePathIgnoringCase(locale.GetLocaleFile())))
        return false;
    const std::optional<XmlNode> root = documentElement();
    if (!root || !equalsIgnoringCase(root->name(), "local"))
        return false;
    // This refers to the shared record, so the name outlives this parser and stays set even when a
    // later step fails.
    std::string& languageName = kelto::locale::localeLanguage().currentLanguageName;
    if (const auto language = firstChildNamed(*root, "language"))
        languageName = language->text();
    if (languageName.empty())
        return false;
    // A file without an element for the chosen language is valid: nothing is applied and the
    // locale keeps its paths as they were.
    const std::optional<XmlNode> languageElement = firstChildNamed(*root, languageName);
    if (!languageElement)
        return true;
    for (const XmlNode& attribute : languageElement->attributes()) {
        if (!ApplyEntry(locale, attribute.name(), attribute.value()))
            return false;
    }
    if (const auto cadElement = firstChildNamed(*languageElement, locale.m_cadName)) {
        // Text and comment nodes are children too. Their names match no entry, so either of them
        // ends the reading as invalid.
        for (const XmlNode& entry : cadElement->children()) {
            if (!ApplyEntry(locale, entry.name(), entry.text()))
                return false;
        }
    }
    return true;
}

bool KeltoLocaleXmlParser::ApplyEntry(KeltoLocale& locale, const std::string& name, const std::string& value)
{
    kelto::locale::LocaleLanguage& language = kelto::locale::localeLanguage();
    if (equalsIgnoringCase(name, "resdll"))
        locale.m_resourceDllPath = expandPathMacros(locale, value);
    else if (equalsIgnoringCase(name, "configpath"))
        locale.m_configPath = expandPathMacros(locale, value);
    else if (equalsIgnoringCase(name, "win_langid"))
        language.languageId = hexNumber(value);
    else if (equalsIgnoringCase(name, "win_sublangid"))
        language.subLanguageId = hexNumber(value);
    else
        return false;
    return true;
}
