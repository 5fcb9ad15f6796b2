/*
 * Finds, merges, removes and switches the entities and layers that carry reviewers' markup, told
 * apart from the rest of a drawing by their layer names alone. A merge gathers the marks from all
 * blocks of the markup drawing, clones them into the space the target shows, and reports both the
 * clones and the table records that appeared meanwhile. Those two lists are what a caller needs to
 * undo the merge, and the records go back in through removeAllMarkup() when the drawing is
 * stripped. Nothing is kept between calls: the state lives in the databases passed in.
 */
#include "viewer/markup/MarkupLayers.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityCloner.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>

using kelto::drawkit::Database;
using kelto::drawkit::DbObject;
using kelto::drawkit::DuplicateRecords;
using kelto::drawkit::ObjectId;

namespace MarkupLayers {

QString layerName(const QString& reviewer)
{
    return QLatin1String(kPrefix) + reviewer;
}

bool isMarkupLayer(const std::string& name)
{
    // The marker counts wherever it stands in the name and case matters: "A_MACKUPFROMQOX" is a
    // markup layer, "mackupfromqox_A" is not.
    return name.find(kMarker) != std::string::npos;
}

std::string layerOf(const Database& database, ObjectId entity)
{
    const DbObject* object = database.object(entity);
    // An id without an object gives an empty name, which isMarkupLayer() refuses, so callers need
    // no check of their own.
    return object ? database.decodeText(object->value(8)) : std::string();
}

std::vector<ObjectId> marksOn(const Database& database, const std::string& layer)
{
    std::vector<ObjectId> marks;
    for (const ObjectId record : database.tableRecords("BLOCK_RECORD")) {
        for (const ObjectId entity : database.entities(record)) {
            if (layerOf(database, entity) == layer)
                marks.push_back(entity);
        }
    }
    return marks;
}

ObjectId currentSpace(const Database& database)
{
    const ObjectId space = database.layoutBlock(database.currentLayout());
    // A missing $CVPORT is read as 1, the sheet itself. With paper space current, a value of 2 or
    // more means a viewport is active, so new entities belong in model space.
    if (space == database.paperSpace() && std::atoi(database.headerValue("$CVPORT", 70).value_or("1").c_str()) > 1)
        return database.modelSpace();
    // A current layout without a block falls back to model space.
    return space ? space : database.modelSpace();
}

kelto::drawkit::DuplicateRecordChoice duplicateChoice()
{
    return [](std::string_view table, std::string_view name) {
        return table == "LAYER" && isMarkupLayer(std::string(name)) ? DuplicateRecords::ReplaceExisting
                                                                    : DuplicateRecords::KeepExisting;
    };
}

namespace {

const char* const kRecordTables[] = {"LAYER", "LTYPE", "STYLE", "DIMSTYLE", "APPID", "BLOCK_RECORD"};

// Taken before and after cloning. The set keeps the ids sorted, as std::set_difference needs both
// its inputs.
std::set<ObjectId> recordsOf(const Database& drawing)
{
    std::set<ObjectId> records;
    for (const char* table : kRecordTables) {
        for (const ObjectId record : drawing.tableRecords(table))
            records.insert(record);
    }
    return records;
}

} // namespace

bool mergeMarkupFile(const Database& markup, Database& drawing, std::vector<ObjectId>& clones,
                     std::vector<ObjectId>& records, kelto::drawkit::DrawingError* error)
{
    clones.clear();
    records.clear();
    std::vector<ObjectId> found;
    for (const ObjectId record : markup.tableRecords("BLOCK_RECORD")) {
        for (const ObjectId entity : markup.entities(record)) {
            if (isMarkupLayer(layerOf(markup, entity)))
                found.push_back(entity);
        }
    }
    // Without marks the drawing is not touched: success, with both output lists empty.
    if (found.empty())
        return true;
    // This must come before the cloner runs, as the records added are those in the later set but
    // not in this one: {A, B} before and {A, B, C} after gives {C}.
    const std::set<ObjectId> before = recordsOf(drawing);
    kelto::drawkit::EntityCloner cloner(markup, drawing, duplicateChoice());
    kelto::drawkit::DrawingError failure;
    const std::vector<ObjectId> cloned = cloner.clone(found, currentSpace(drawing), &failure);
    const std::set<ObjectId> after = recordsOf(drawing);
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(records));
    // Every clone made is listed, also after a failed one, so that a caller
    // can take a failed merge back whole.
    std::copy_if(cloned.begin(), cloned.end(), std::back_inserter(clones), [](ObjectId clone) { return bool(clone); });
    // A failure deep in what a mark owns still leaves the mark's clone.
    if (clones.size() == cloned.size() && failure.message.empty())
        return true;
    // The caller's error is written on failure alone, and its lists are filled by then, so it can
    // erase what was added.
    if (error)
        *error = failure;
    return false;
}

void makeCurrent(Database& drawing, ObjectId layer)
{
    const std::string name = drawing.recordName(layer);
    // The header holds encoded text, so the name is encoded before comparing. A layer that is
    // current already causes no write.
    if (drawing.headerValue("$CLAYER", 8) != drawing.encodeText(name))
        drawing.setHeaderValue("$CLAYER", 8, drawing.encodeText(name));
}

void makeLayerZeroCurrent(Database& drawing)
{
    if (const ObjectId zero = drawing.findRecord("LAYER", "0"))
        makeCurrent(drawing, zero);
}

void removeAllMarkup(Database& drawing, const std::vector<ObjectId>& mergedRecords)
{
    // The order is marks, current layer, markup layers, merged records. Things that are used go
    // after what uses them, and the current layer is moved to "0" before the layer it may name is
    // erased.
    for (const ObjectId record : drawing.tableRecords("BLOCK_RECORD")) {
        for (const ObjectId entity : drawing.entities(record)) {
            if (isMarkupLayer(layerOf(drawing, entity)))
                drawing.erase(entity);
        }
    }
    makeLayerZeroCurrent(drawing);
    for (const ObjectId layer : drawing.tableRecords("LAYER")) {
        if (isMarkupLayer(drawing.recordName(layer)))
            drawing.erase(layer);
    }
    for (const ObjectId record : mergedRecords)
        drawing.erase(record);
}

std::vector<ObjectId> layersNamed(const Database& drawing, const QString& name)
{
    std::vector<ObjectId> layers;
    // Whole names are compared, with case, unlike the marker search in isMarkupLayer(): another
    // reviewer's layer that merely begins the same way is not returned.
    const std::string wanted = name.toStdString();
    for (const ObjectId layer : drawing.tableRecords("LAYER")) {
        if (drawing.recordName(layer) == wanted)
            layers.push_back(layer);
    }
    return layers;
}

void setLayerOn(Database& drawing, ObjectId layer, bool on)
{
    const DbObject* record = drawing.object(layer);
    if (!record)
        return;
    // A negative colour means the layer is off, and a missing one counts as 7. Switching off a
    // layer of colour 3 stores -3, and switching it on again gives 3 back, so the colour itself
    // survives.
    const long long color = record->integer(62).value_or(7);
    const long long wanted = on ? std::llabs(color) : -std::llabs(color);
    // The layer is opened for change just when the sign has to flip.
    if (wanted != color)
        drawing.openForChange(layer)->setInteger(62, wanted);
}

} // namespace MarkupLayers
