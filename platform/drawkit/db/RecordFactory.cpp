/*
 * Builds the group pair lists of new DXF records as plain values; nothing here touches a database.
 * The functions return their pairs without handle or owner, since a caller may not know them yet,
 * and `withHandle` adds both afterwards. The table record functions start from `symbolRecord`,
 * which fixes the shared head, and append their own pairs behind it, so the order of the calls is
 * the order in the file. Names and texts are written as given, so a caller must encode them first.
 */
#include "platform/drawkit/db/RecordFactory.h"

#include "platform/drawkit/db/ValueText.h"

#include <algorithm>

namespace kelto::drawkit::RecordFactory {

namespace {
std::string text(std::string_view value)
{
    return std::string(value);
}

Pairs symbolRecord(std::string_view type, std::string_view subclass, std::string_view name)
{
    return {GroupPair(0, text(type)), GroupPair(100, "AcDbSymbolTableRecord"), GroupPair(100, text(subclass)),
            GroupPair(2, text(name)), GroupPair(70, "0")};
}
} // namespace

Pairs withHandle(Pairs pairs, std::uint64_t handle, std::uint64_t ownerHandle)
{
    // A DIMSTYLE record keeps its handle at code 105 instead of 5. The test reads the type pair's
    // value, so the type pair has to come first in the list.
    const bool dimensionStyle = !pairs.empty() && pairs.front().value == "DIMSTYLE";
    const int handleCode = dimensionStyle ? 105 : 5;
    const std::string handleText = ValueText::fromHandle(handle);
    const std::string ownerText = ValueText::fromHandle(ownerHandle);
    // The second pair tells a copy from a new record: the lists built in this namespace have code
    // 100, 2 or 8 there, not a handle.
    if (pairs.size() > 1 && pairs[1].code == handleCode) {
        // A copy of an existing object: keep its layout, set the values.
        pairs[1].value = handleText;
        std::size_t at = 2;
        // Steps over each application group, which runs from a 102 pair starting with "{" to the
        // 102 pair "}". With pairs 0, 5, 102 "{X", 330, 102 "}", 330 the walk goes from 2 to 5, so
        // the 330 inside the group is not taken for the owner.
        while (at < pairs.size() && pairs[at].code == 102 && !pairs[at].value.empty() && pairs[at].value.front() == '{') {
            while (at < pairs.size() && !(pairs[at].code == 102 && pairs[at].value == "}"))
                ++at;
            ++at;
        }
        // A group without its closing pair leaves `at` one past the end, which would be no valid
        // place to insert.
        at = std::min(at, pairs.size());
        if (at < pairs.size() && pairs[at].code == 330)
            pairs[at].value = ownerText;
        else
            pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(at), GroupPair(330, ownerText));
        return pairs;
    }
    // A table head names its table before its handle; everything else
    // starts with its handle.
    const bool tableHead = pairs.size() > 1 && pairs.front().value == "TABLE" && pairs[1].code == 2;
    // The handle goes in front of index 0 for an empty list, index 2 for a table head (behind 0
    // TABLE and 2 name) and index 1 otherwise.
    const auto at = pairs.begin() + (pairs.empty() ? 0 : tableHead ? 2 : 1);
    // The insertion may move the list's storage, so the owner's place is taken from the returned
    // iterator; `at` is no longer valid.
    const auto ownerAt = pairs.insert(at, GroupPair(handleCode, handleText));
    pairs.insert(ownerAt + 1, GroupPair(330, ownerText));
    return pairs;
}

Pairs table(std::string_view tableName)
{
    Pairs pairs = {GroupPair(0, "TABLE"), GroupPair(2, text(tableName)), GroupPair(100, "AcDbSymbolTable"),
                   GroupPair(70, "0")};
    if (tableName == "DIMSTYLE")
        pairs.emplace_back(100, "AcDbDimStyleTable");
    return pairs;
}

Pairs layer(std::string_view name, int color, std::string_view linetype, std::string_view plotStyleHandle)
{
    Pairs pairs = symbolRecord("LAYER", "AcDbLayerTableRecord", name);
    pairs.emplace_back(62, ValueText::fromInteger(color));
    pairs.emplace_back(6, text(linetype));
    pairs.emplace_back(370, "-3");
    // An empty handle means no plot style is known, and a 390 pair with an empty value would name
    // no object.
    if (!plotStyleHandle.empty())
        pairs.emplace_back(390, text(plotStyleHandle));
    return pairs;
}

Pairs linetype(std::string_view name, std::string_view description)
{
    Pairs pairs = symbolRecord("LTYPE", "AcDbLinetypeTableRecord", name);
    pairs.emplace_back(3, text(description));
    pairs.emplace_back(72, "65");
    pairs.emplace_back(73, "0");
    pairs.emplace_back(40, "0.0");
    return pairs;
}

Pairs textStyle(std::string_view name, std::string_view fontFile, std::string_view bigFontFile, double height,
                double widthFactor)
{
    Pairs pairs = symbolRecord("STYLE", "AcDbTextStyleTableRecord", name);
    pairs.emplace_back(40, ValueText::fromReal(height));
    pairs.emplace_back(41, ValueText::fromReal(widthFactor));
    pairs.emplace_back(50, "0.0");
    pairs.emplace_back(71, "0");
    pairs.emplace_back(42, "0.2");
    pairs.emplace_back(3, text(fontFile));
    pairs.emplace_back(4, text(bigFontFile));
    return pairs;
}

Pairs applicationId(std::string_view name)
{
    return symbolRecord("APPID", "AcDbRegAppTableRecord", name);
}

Pairs dimensionStyle(std::string_view name)
{
    return symbolRecord("DIMSTYLE", "AcDbDimStyleTableRecord", name);
}

Pairs blockRecord(std::string_view name)
{
    return {GroupPair(0, "BLOCK_RECORD"), GroupPair(100, "AcDbSymbolTableRecord"),
            GroupPair(100, "AcDbBlockTableRecord"), GroupPair(2, text(name)), GroupPair(340, "0")};
}

Pairs blockBegin(std::string_view name, const Point3& basePoint)
{
    return {GroupPair(0, "BLOCK"),
            GroupPair(100, "AcDbEntity"),
            GroupPair(8, "0"),
            GroupPair(100, "AcDbBlockBegin"),
            GroupPair(2, text(name)),
            GroupPair(70, "0"),
            GroupPair(10, ValueText::fromReal(basePoint.x)),
            GroupPair(20, ValueText::fromReal(basePoint.y)),
            GroupPair(30, ValueText::fromReal(basePoint.z)),
            GroupPair(3, text(name)),
            GroupPair(1, "")};
}

Pairs blockEnd()
{
    return {GroupPair(0, "ENDBLK"), GroupPair(100, "AcDbEntity"), GroupPair(8, "0"), GroupPair(100, "AcDbBlockEnd")};
}

Pairs sequenceEnd(std::string_view layer)
{
    // An entity needs a layer, so an empty name becomes layer "0".
    return {GroupPair(0, "SEQEND"), GroupPair(100, "AcDbEntity"), GroupPair(8, layer.empty() ? "0" : text(layer))};
}

Pairs dictionary(bool hardOwner)
{
    Pairs pairs = {GroupPair(0, "DICTIONARY"), GroupPair(100, "AcDbDictionary")};
    if (hardOwner)
        pairs.emplace_back(280, "1");
    pairs.emplace_back(281, "1");
    return pairs;
}

Pairs xrecord(const Pairs& data)
{
    Pairs pairs = {GroupPair(0, "XRECORD"), GroupPair(100, "AcDbXrecord"), GroupPair(280, "1")};
    // The data follows the 280 pair written here, which is the one `Xrecord::dataStart` steps over
    // when it looks for the first data pair.
    pairs.insert(pairs.end(), data.begin(), data.end());
    return pairs;
}

} // namespace kelto::drawkit::RecordFactory
