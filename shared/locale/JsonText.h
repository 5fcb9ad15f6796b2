#pragma once
#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace kelto::locale {

// Parses UTF-8 JSON text into `document` without recursion (RapidJSON's
// iterative parser), refusing text nested deeper than `depthLimit` arrays and
// objects so that readers walking the result recursively stay bounded.
// False, with the reason and the offset where parsing stopped, for text that
// is not JSON, not valid UTF-8, or too deep.
bool parseJsonText(std::string_view text, int depthLimit, rapidjson::Document& document, std::string* error);

} // namespace kelto::locale
