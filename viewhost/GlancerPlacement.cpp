/*
 * Keeps the window's rectangle and maximised state as five decimal text values under one per-user
 * registry key. load() first asks whether the key exists and then reads each value by itself,
 * while save() writes them in turn; the dialog loads before showing the window and saves as it
 * closes.
 */
#include "viewhost/GlancerPlacement.h"

#include <glog/logging.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;

constexpr char kKey[] = "SOFTWARE\\Ostrel\\Glancer";
// A value longer than this is read up to it, as the window's own reader
// takes at most so many characters.
constexpr std::size_t kMaxText = 63;

} // namespace

GlancerPlacement::GlancerPlacement(kelto::win::RegistryStore store) : m_store(std::move(store)) {}

int GlancerPlacement::readNumber(const char* name) const
{
    RegistryData data;
    // A missing value reads as 0, like one that is not text. For CX or CY that gives an empty
    // rectangle, which the dialog does not restore.
    if (m_store.readValue(RegistryRoot::CurrentUser, kKey, name, data) != RegistryStatus::Ok)
        return 0;
    const std::string* text = std::get_if<std::string>(&data);
    if (!text)
        return 0;
    const std::string digits = text->substr(0, kMaxText);
    // Text without leading digits gives 0, and "12ab" gives 12. Where long is wider than int, the
    // clamp turns 3000000000 into 2147483647 instead of letting the cast wrap.
    return int(std::clamp<long>(std::strtol(digits.c_str(), nullptr, 10), INT_MIN, INT_MAX));
}

GlancerPlacement::Saved GlancerPlacement::load() const
{
    std::string error;
    const RegistryStatus found = m_store.keyExists(RegistryRoot::CurrentUser, kKey, &error);
    if (found != RegistryStatus::Ok) {
        // A key that is merely absent, as on a first run, yields the defaults silently.
        if (found == RegistryStatus::Failed)
            LOG(WARNING) << "the window's placement cannot be read: " << error;
        return {};
    }
    Saved saved;
    saved.window = QRect(readNumber("X"), readNumber("Y"), readNumber("CX"), readNumber("CY"));
    saved.status = readNumber("Status");
    return saved;
}

bool GlancerPlacement::save(const QRect& window, bool maximised)
{
    const std::pair<const char*, int> values[] = {{"X", window.x()},
                                                  {"Y", window.y()},
                                                  {"CX", window.width()},
                                                  {"CY", window.height()},
                                                  {"Status", maximised ? Maximised : Normal}};
    for (const auto& [name, number] : values) {
        std::string error;
        if (m_store.setValue(RegistryRoot::CurrentUser, kKey, name, std::to_string(number), &error)
            != RegistryStatus::Ok) {
            LOG(WARNING) << "the window's placement is not saved: " << error;
            // Stops at the first failure; values already written stay in the store.
            return false;
        }
    }
    return true;
}
