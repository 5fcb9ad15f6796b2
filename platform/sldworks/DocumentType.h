#pragma once
#include <optional>
#include <string>

namespace kelto::sw {

// Document types as the API numbers them (`ModelDoc2::GetType`).
enum class DocumentType { None = 0, Part = 1, Assembly = 2, Drawing = 3 };

// By the file's extension, in any case: ".sldprt", ".sldasm", ".slddrw";
// None for any other name.
DocumentType documentTypeOfPath(const std::string& path);
// "part", "assembly", "drawing" (the model files' names for the types).
const char* documentTypeName(DocumentType type);
std::optional<DocumentType> documentTypeNamed(const std::string& name);

} // namespace kelto::sw
