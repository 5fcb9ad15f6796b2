#pragma once
#include "platform/drawkit/db/GroupPair.h"
#include "platform/drawkit/geometry/Point3.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

// The group pairs of new table records, block parts and dictionaries, in the
// order AutoCAD writes them. Names are raw value texts (already encoded for the
// drawing). Handle and owner are left out; `withHandle` puts them where they
// belong, right behind the type pair, or sets them in a copy of an existing
// object that has them (after its application groups, as the file has them).
namespace RecordFactory {

using Pairs = std::vector<GroupPair>;

Pairs withHandle(Pairs pairs, std::uint64_t handle, std::uint64_t ownerHandle);

Pairs table(std::string_view tableName);
Pairs layer(std::string_view name, int color, std::string_view linetype, std::string_view plotStyleHandle);
Pairs linetype(std::string_view name, std::string_view description);
Pairs textStyle(std::string_view name, std::string_view fontFile, std::string_view bigFontFile, double height,
                double widthFactor);
Pairs applicationId(std::string_view name);
Pairs dimensionStyle(std::string_view name);
Pairs blockRecord(std::string_view name);
Pairs blockBegin(std::string_view name, const Point3& basePoint);
Pairs blockEnd();
Pairs sequenceEnd(std::string_view layer);
Pairs dictionary(bool hardOwner);
Pairs xrecord(const Pairs& data);

} // namespace RecordFactory
} // namespace kelto::drawkit
