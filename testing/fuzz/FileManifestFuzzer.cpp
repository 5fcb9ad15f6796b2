// Update manifests: whatever a manifest holds, what it loads names only
// paths below the install root and usable group names.
#include "FuzzCheck.h"

#include "Freshet/manifest/FileManifest.h"
#include "Freshet/manifest/ManifestPath.h"
#include "platform/win/IniDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    FileManifest manifest;
    manifest.loadText(QStringLiteral("settings.ini"), kelto::win::IniDocument::parse(text));
    for (const QString& group : manifest.groups()) {
        fuzzCheck(ManifestPath::isUsableGroupName(group), "loaded group names are usable");
        for (const QString& key : manifest.groupItems(group)) {
            fuzzCheck(ManifestPath::isSafeRelativePath(manifest.itemPath(key).value_or(QString())),
                      "loaded paths stay below the install root");
            fuzzCheck(manifest.itemTime(key).has_value(), "every loaded item has its time");
        }
    }
    return 0;
}
