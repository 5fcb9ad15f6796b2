#pragma once
#include <rapidjson/document.h>

#include <string>

namespace kelto::plmsim {

class FixtureStore;

// The row with "id" `id` of a recorded reference ("ref-data/<reference>.json"):
// a node of a tree ("data" an array of nodes with "children") or a row of a
// grid ("data"."recordList"); null when there is none.
const rapidjson::Value* referenceRow(const FixtureStore& fixtures, const char* reference, const std::string& id);

} // namespace kelto::plmsim
