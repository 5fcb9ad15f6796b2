// A module that starts the plug-ins' locale as a plug-in does when its host
// loads it, and reports what it found. Built twice, once with each plug-in's
// own resources; the CAD name tells the two apart.
#include "shared/locale/KeltoLocale.h"
#include "shared/locale/KeltoLocaleEx.h"
#include "shared/locale/LocaleLanguage.h"
#include "shared/locale/ModuleResources.h"

#include "platform/win/ModulePath.h"
#include "platform/win/VersionInfo.h"

#include <cstdio>
#include <string>

namespace {

// The test splits each line at the first ": ", so a key must not contain that pair of characters
// itself.
std::string line(const std::string& key, const std::string& value)
{
    return key + ": " + value + "\n";
}

// Turns a failed lookup into a visible "(none)", which keeps a missing string apart from an empty
// one in the report.
std::string text(const std::string* value)
{
    return value ? *value : "(none)";
}

std::string bitmapSize(const std::string* bytes)
{
    // The height is the last field read and covers bytes 22 to 25, so 26 bytes are the least that
    // can be read without leaving the buffer.
    if (!bytes || bytes->size() < 26)
        return "(none)";
    const auto word = [bytes](std::size_t at) {
        unsigned value = 0;
        // Runs from index 3 down to 0, because the highest byte is stored last: 9C 00 00 00 in hex
        // ends up as 156.
        for (std::size_t index = 4; index-- > 0;)
            value = value << 8 | static_cast<unsigned char>((*bytes)[at + index]);
        return std::to_string(value);
    };
    return word(18) + "x" + word(22);
}

// Shows only the first entry and its first item, as in "QOXPLM Common Commands / 32773 Read Detail
// Table". The guard covers a missing menu, an empty one and a first entry without items, so both
// front() calls have an element.
std::string menuOutline(const kelto::locale::ResourceMenu* menu)
{
    if (!menu || menu->empty() || menu->front().items.empty())
        return "(none)";
    const kelto::locale::ResourceMenuItem& item = menu->front().items.front();
    return menu->front().text + " / " + std::to_string(item.id) + " " + item.text;
}

// Holds the lines both plug-ins share. Callers run Init first and pass its result in, since the
// paths and the language are read from the locale as it stands at this call.
std::string moduleReport(KeltoLocale& locale, bool initialised)
{
    // The address of a function inside this module leads to the module's own file, not to the host
    // program that loaded it.
    const std::string module = kelto::win::modulePath(reinterpret_cast<const void*>(&line));
    return line("module folder", module.substr(0, module.rfind('/') + 1))
           + line("version", kelto::win::moduleFileVersion(module)) + line("init", initialised ? "true" : "false")
           + line("install folder", locale.GetInstallDir()) + line("locale file", locale.GetLocaleFile())
           + line("language file", locale.resourceDllPath())
           + line("language file loaded", locale.resourceDll() ? "true" : "false")
           + line("language", kelto::locale::localeLanguage().currentLanguageName);
}

// Draftlink's start: the process-wide locale, whose language file the entry
// then puts first in the module's resource chain.
std::string draftlinkReport()
{
    KeltoLocaleEx& locale = KeltoLocaleEx::Instance();
    const bool initialised = locale.Init("autocad", 1);
    kelto::locale::ResourceChain& chain = kelto::locale::moduleResourceChain();
    // Comes after Init, which has to run before resourceDll() can give the language file. Without
    // this step the chain would not look there for menu 241.
    chain.setLanguageFile(locale.resourceDll());
    // These values must be collected before the language file is freed, as the same ids are asked
    // again afterwards to show the module's own texts.
    std::string report = moduleReport(locale, initialised) + line("string 829", locale.GetString(829))
                         + line("menu 241", menuOutline(chain.menu(241)));
    locale.FreeResourceDll();
    // The chain was given the freed file, so it is cleared before the next lookup goes through it.
    chain.setLanguageFile(nullptr);
    return report + line("own string 829", locale.GetString(829))
           + line("own menu 241", menuOutline(chain.menu(241)));
}

// Solidbridge's start: the application object's locale, which points the
// module's resource chain at the language file.
std::string solidbridgeReport()
{
    KeltoLocale locale;
    const bool initialised = locale.Init("solidworks", 1);
    // Only read here: Init and FreeResourceDll on the locale change what the chain finds, with no
    // setLanguageFile call as in Draftlink's start.
    const kelto::locale::ResourceChain& chain = kelto::locale::moduleResourceChain();
    char notice[8];
    // Pads to four hex digits, so 409 is written as "0409". The buffer has room for those and the
    // closing zero.
    std::snprintf(notice, sizeof notice, "%04x", kelto::locale::noticeLanguage());
    // String 103 is asked of the own resources directly, past the language file, while the other
    // lookups go through the whole chain.
    std::string report = moduleReport(locale, initialised) + line("string 259", text(chain.string(259)))
                         + line("string 210", text(chain.string(210))) + line("notice language", notice)
                         + line("own string 103", text(chain.ownResources().string(103)))
                         + line("bitmap 113", bitmapSize(chain.bitmap(113)))
                         + line("bitmap 112", bitmapSize(chain.bitmap(112)));
    locale.FreeResourceDll();
    // Asks for 259 a second time after the release, so the report shows the change from the
    // language file's text to the module's own.
    return report + line("after free string 259", text(chain.string(259)));
}

} // namespace

// C linkage and default visibility keep the name plain and exported, which the host needs to find
// it with dlsym.
extern "C" __attribute__((visibility("default"))) const char* localeProbeReport()
{
    // The report is built on the first call only, so the locale is started once per loaded module.
    // Being static, the string keeps the returned pointer valid after the function returns, and
    // callers must not free it.
    static const std::string report = std::string(KELTO_PROBE_CAD) == "autocad" ? draftlinkReport()
                                                                                  : solidbridgeReport();
    return report.c_str();
}
