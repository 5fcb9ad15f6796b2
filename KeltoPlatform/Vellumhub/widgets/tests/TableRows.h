#pragma once
#include "testing/TableRow.h"

namespace widgets_tests {
// The table rows of each test file live in its unnamed namespace, where the
// printer has to be for the test listings to find it.
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

} // namespace
} // namespace widgets_tests
