#pragma once
#include <cstdint>
#include <string>

// Reads the decimal number a text starts with, as the frame data's numbers
// are read: blanks first, an optional sign, then digits; a text that does
// not start with a number reads as 0, and a number too large for 32 bits is
// held at the nearest limit.
std::int32_t leadingDecimal(const std::string& text);
