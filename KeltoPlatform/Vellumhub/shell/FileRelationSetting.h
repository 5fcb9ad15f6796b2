#pragma once
#include "foundation/FileRelationRule.h"

#include <QString>

#include <optional>

// The tenant's system setting "CAD_FileRelation": which files travel with a
// CAD file. Its form is the name parts separated by ";", then "(", then the
// extensions separated by ";", each optionally followed by "[" and a mode of
// which only the first character counts ("pdf[0];dxf[3])"). Mode "0" gives
// the file type "0", any other mode (or none, which counts as "3") type "3".
class FileRelationSetting {
public:
    // The rule the value describes; nothing unless the value has exactly one "(".
    // Empty items are dropped; an extension item with more than one "[" is skipped.
    static std::optional<FileRelationRule> parse(const QString& value);

private:
    FileRelationSetting() = delete;
};
