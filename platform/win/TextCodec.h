#pragma once
#include <optional>
#include <string>

namespace kelto::win {

// The byte encodings of text files. Text inside the programs is UTF-8; a file
// is GBK only where the system says so explicitly.
enum class TextCodec { Utf8, Gbk };

const char* codecName(TextCodec codec);

// File bytes in `codec` to UTF-8. Bytes that are not valid in the codec give
// nothing, with the offset of the first bad byte in `error`.
std::optional<std::string> decodeText(const std::string& bytes, TextCodec codec,
                                      std::string* error = nullptr);

// UTF-8 to file bytes in `codec`. A character the codec cannot hold gives
// nothing and a reason in `error`.
std::optional<std::string> encodeText(const std::string& text, TextCodec codec,
                                      std::string* error = nullptr);

} // namespace kelto::win
