/*
 * Finds the locale file and installation directory, has the XML parser read the locale, and puts
 * the language file it names at the module's resource chain. Paths come from the registry or from
 * the module's own location and are kept once found. The chain holds a plain pointer to a file
 * this object owns, so the previous entry is saved on Init and put back before the file is freed.
 */
#include "shared/locale/KeltoLocale.h"

#include "shared/locale/KeltoLocaleXmlParser.h"
#include "shared/locale/ModuleResources.h"

#include "platform/win/ModulePath.h"
#include "platform/win/PathResolver.h"
#include "platform/win/RegistryStore.h"

#include <utility>

namespace {

using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;

// Characters as the Windows buffer counts them: UTF-16 units.
std::size_t utf16Length(const std::string& text)
{
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) count nothing, and a four-byte sequence needs a surrogate
        // pair. A text of one 1-byte, one 2-byte and one 4-byte character is 7 bytes long but
        // counts 1 + 1 + 2 = 4 units.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool readPathValue(const kelto::win::RegistryStore& store, const char* name, std::string& value)
{
    RegistryData data;
    if (store.readValue(RegistryRoot::LocalMachine, KeltoLocale::kRegistryKey, name, data) != RegistryStatus::Ok)
        return false;
    const std::string* text = std::get_if<std::string>(&data);
    // A value of another type or beyond the limit counts as missing, and the caller's string stays
    // untouched.
    if (!text || utf16Length(*text) > KeltoLocale::kMaxPathCharacters)
        return false;
    value = *text;
    return true;
}

bool endsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Any function of this file lies in the module that links the locale.
void addressInThisModule() {}

} // namespace

KeltoLocale::KeltoLocale() = default;

KeltoLocale::~KeltoLocale()
{
    KeltoLocale::FreeResourceDll();
}

bool KeltoLocale::Init(const std::string& cadName, int useRegistry)
{
    m_useRegistry = useRegistry;
    // With a language file already loaded, the locale is not read again and the new cadName is not
    // stored.
    if (!m_resourceDll && !readLocaleAndLoadLanguage(cadName))
        return false;
    if (m_resourceDll) {
        kelto::locale::ResourceChain& chain = kelto::locale::moduleResourceChain();
        // Saved once: a second Init must not save the language file as the
        // state to go back to.
        if (!m_resourceHandleSaved) {
            m_savedResourceHandle = chain.languageFile();
            m_resourceHandleSaved = true;
        }
        chain.setLanguageFile(m_resourceDll.get());
    }
    return true;
}

bool KeltoLocale::readLocaleAndLoadLanguage(const std::string& cadName)
{
    m_cadName = cadName;
    KeltoLocaleXmlParser parser;
    if (!parser.Parse(*this))
        return false;
    // A language file that cannot be loaded is no failure: m_resourceDll stays null, and Init
    // succeeds without touching the chain.
    if (auto file = kelto::locale::ResourceFile::load(kelto::win::resolvePathIgnoringCase(m_resourceDllPath)))
        m_resourceDll = std::make_unique<kelto::locale::ResourceFile>(std::move(*file));
    return true;
}

void KeltoLocale::RestoreResourceHandle()
{
    if (!m_resourceHandleSaved)
        return;
    kelto::locale::moduleResourceChain().setLanguageFile(m_savedResourceHandle);
    m_savedResourceHandle = nullptr;
    // Clearing the flag makes a repeated call do nothing and lets the next Init save afresh.
    m_resourceHandleSaved = false;
}

void KeltoLocale::FreeResourceDll()
{
    if (!m_resourceDll)
        return;
    // The chain must not keep answering from the freed file.
    kelto::locale::ResourceChain& chain = kelto::locale::moduleResourceChain();
    // A language file that someone else has set in the meantime is left in place.
    if (chain.languageFile() == m_resourceDll.get())
        KeltoLocale::RestoreResourceHandle();
    // Still true when no state was saved, because the restore then returns without changing the
    // chain.
    if (chain.languageFile() == m_resourceDll.get())
        chain.setLanguageFile(nullptr);
    m_resourceDll.reset();
}

bool KeltoLocale::LoadFromFile(std::string path)
{
    // Set before parsing, so GetLocaleFile answers with this path instead of looking one up.
    m_localeFile = std::move(path);
    KeltoLocaleXmlParser parser;
    return parser.Parse(*this);
}

std::string KeltoLocale::GetLocaleFile()
{
    // Empty means not found yet, so a failed lookup is tried again on the next call.
    if (m_localeFile.empty() && !lookUpPaths())
        return {};
    return m_localeFile;
}

std::string KeltoLocale::GetInstallDir()
{
    if (m_installDir.empty() && !lookUpPaths())
        return {};
    return m_installDir;
}

bool KeltoLocale::lookUpPaths()
{
    // Only the value 1 selects the registry; any other number selects the module's location.
    return m_useRegistry == 1 ? ReadPathsFromRegistry() : ReadPathsFromModule();
}

bool KeltoLocale::ReadPathsFromRegistry()
{
    const kelto::win::RegistryStore store;
    std::string localeFile;
    std::string installDir;
    // Both or neither: a locale file without its installation is no answer.
    if (!readPathValue(store, "LocaleFile", localeFile) || !readPathValue(store, "InstallDir", installDir))
        return false;
    if (!endsWithSeparator(installDir))
        installDir += '/';
    // The members change only after both values were read, so a failure leaves them as they were.
    m_localeFile = std::move(localeFile);
    m_installDir = std::move(installDir);
    return true;
}

bool KeltoLocale::ReadPathsFromModule()
{
    const std::string module = kelto::win::modulePath(reinterpret_cast<const void*>(&addressInThisModule));
    if (module.empty())
        return false;
    // The slash is kept: "/opt/x/bin/m.so" gives "/opt/x/bin/" and the locale file
    // "/opt/x/bin/local/local.xml".
    m_installDir = module.substr(0, module.find_last_of('/') + 1);
    m_localeFile = m_installDir + "local/local.xml";
    return true;
}
