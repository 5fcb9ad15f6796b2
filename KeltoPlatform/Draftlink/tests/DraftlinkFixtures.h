#pragma once
#include <string>

namespace draftlink::test {

// A committed test drawing (tests/fixtures, made by make_fixtures.py).
std::string fixturePath(const std::string& name);
// Copies a committed drawing to `target`, creating its folder.
void copyFixture(const std::string& name, const std::string& target);

} // namespace draftlink::test
