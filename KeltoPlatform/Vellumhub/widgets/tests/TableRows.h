#pragma once
#include "foundation/tests/TableRow.h"

namespace widgets_tests {
// The table rows of each test file live in its unnamed namespace, where the
// printer has to be for the test listings to find it.
namespace {

// Rows of test tables show their name in test listings, the same in every run.
using foundation_tests::operator<<;

} // namespace
} // namespace widgets_tests
