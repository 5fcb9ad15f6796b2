/*
 * Reads the layer records into styles keyed by upper-case name when the table is built; later
 * lookups use that map alone and fall back to the plain style.
 */
#include "platform/drawkit/render/LayerTable.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ValueText.h"

#include <cstdlib>

namespace kelto::drawkit {

namespace {

constexpr std::string_view kLayerRecord = "AcDbLayerTableRecord";

LayerStyle styleOf(const Database& database, const DbObject& layer)
{
    LayerStyle style;
    const long long color = layer.integer(62, kLayerRecord).value_or(7);
    // A negative colour number counts by its size, so -3 gives index 3.
    style.color = DrawColor::index(static_cast<int>(std::llabs(color)));
    // A true colour replaces the index; the mask keeps its low 24 bits and the alpha is set to
    // opaque.
    if (const auto trueColor = layer.integer(420, kLayerRecord))
        style.color = DrawColor::rgb(static_cast<QRgb>(*trueColor & 0xFFFFFF) | 0xFF000000u);
    const std::string linetype = database.decodeText(layer.value(6, kLayerRecord));
    if (!linetype.empty())
        style.linetype = linetype;
    style.lineWeight = static_cast<int>(layer.integer(370, kLayerRecord).value_or(-3));
    return style;
}

} // namespace

LayerTable::LayerTable(const Database& database)
{
    for (ObjectId record : database.tableRecords("LAYER")) {
        // Of two records whose names differ only in case, emplace keeps the first.
        if (const DbObject* layer = database.object(record))
            m_layers.emplace(ValueText::upper(database.recordName(record)), styleOf(database, *layer));
    }
}

const LayerStyle& LayerTable::find(std::string_view name) const
{
    const auto found = m_layers.find(ValueText::upper(name));
    return found != m_layers.end() ? found->second : m_plain;
}

} // namespace kelto::drawkit
