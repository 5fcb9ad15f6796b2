#pragma once
#include <string>

namespace draftlink::test {

// The write-back texts (108, 109, 110) the client sends after saving the
// drawings of DraftlinkSession::layOutFolderTree, recorded from the client
// (WriteBackTextsTest) into tests/fixtures/writeback_CODE.json with the
// drawings' folder as "@DIR@".
std::string writeBackFixtureName(int code);
// The recorded text with the drawings' folder put back (escaped for JSON).
std::string writeBackText(int code, const std::string& drawingsFolder);

} // namespace draftlink::test
