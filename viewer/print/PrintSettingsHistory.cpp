/*
 * Reads and writes single values in one section of an INI file. The object keeps just the path and
 * opens the profile anew for each call, so copies with the same path work on the same settings.
 */
#include "viewer/print/PrintSettingsHistory.h"

#include "platform/win/IniProfile.h"
#include "platform/win/Process.h"

#include <QFileInfo>

#include <filesystem>

namespace {

constexpr char kHistorySection[] = "HistoryPrintSettings";
constexpr int kValueLength = 255;

} // namespace

PrintSettingsHistory::PrintSettingsHistory(QString path) : m_path(std::move(path)) {}

PrintSettingsHistory PrintSettingsHistory::besideProgram()
{
    // Goes by the executable's folder, so the working directory plays no part.
    const std::filesystem::path program(kelto::win::currentExecutablePath());
    return PrintSettingsHistory(QString::fromStdString((program.parent_path() / kFileName).string()));
}

std::optional<QString> PrintSettingsHistory::read(const char* key) const
{
    if (!QFileInfo(m_path).isFile())
        return std::nullopt;
    const std::string value = kelto::win::IniProfile(m_path.toStdString()).readString(kHistorySection, key);
    if (value.empty())
        return std::nullopt;
    // The cut is made after decoding: of 300 characters the first 255 are returned, counted in
    // QString units and not in bytes.
    return QString::fromStdString(value).left(kValueLength);
}

bool PrintSettingsHistory::write(const char* key, const QString& value, QString* error) const
{
    // On failure the reason is stored through error, which must therefore not be null.
    std::string reason;
    if (kelto::win::IniProfile(m_path.toStdString()).writeString(kHistorySection, key, value.toStdString(), &reason))
        return true;
    *error = QString::fromStdString(reason);
    return false;
}
