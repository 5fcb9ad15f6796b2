/*
 * Reads one registry value and turns it into text ready for joining to a name; `text` stays
 * untouched unless the result is true.
 */
#include "Freshet/orcad/ReadRegistryString.h"

#include "platform/win/RegistryStore.h"

#include <glog/logging.h>

namespace {

constexpr int kLongestText = 259;

} // namespace

bool ReadRegistryString(kelto::win::RegistryRoot root, const QString& key, const QString& valueName, QString& text)
{
    kelto::win::RegistryData data;
    std::string error;
    const auto status =
        kelto::win::RegistryStore().readValue(root, key.toStdString(), valueName.toStdString(), data, &error);
    if (status == kelto::win::RegistryStatus::Failed)
        LOG(WARNING) << "registry value " << key.toStdString() << " not read: " << error;
    // Null when the value holds another type than a string, which counts as not read.
    const auto* value = std::get_if<std::string>(&data);
    if (status != kelto::win::RegistryStatus::Ok || !value)
        return false;
    const QString read = QString::fromStdString(*value);
    // Measured before the separator is added, so a text of 259 characters can come back with 260.
    if (read.size() > kLongestText)
        return false;
    text = read;
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\\')))
        text += QLatin1Char('\\');
    return true;
}
