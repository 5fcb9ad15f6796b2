#pragma once
#include <string>
#include <vector>

// The messages Draftlink prints on AutoCAD's command line, found by id in
// the language file the locale loaded, else in the module's own string
// table (which carries every id).
enum DraftlinkMessage : unsigned {
    Message_NotABlock = 820,
    Message_ObjectOpenFailed = 826,
    Message_NoBlockReference = 829,        // %s: the block name
    Message_TitleWriteBackFailed = 890,
    Message_DetailWriteBackFailed = 891,
    Message_CommandStillRunning = 892,
    Message_FolderScanLimit = 893,         // %d levels, %d folders, %d files
    Message_DrawingWriteFailed = 894,      // %s: the drawing, %s: the cause
    Message_SavedAsDxf = 895,              // %s: the drawing
    Message_LinkBroken = 896,              // %s: the link's last error
};

class DraftlinkMessages {
public:
    // Prints the message with its "%s" and "%d" places filled from `values`
    // in order ("%%" stands for "%"). The text is data, never a format
    // string: a place without a value stays empty, and nothing else in it
    // is interpreted.
    static void print(DraftlinkMessage id, const std::vector<std::string>& values = {});
    static std::string format(const std::string& text, const std::vector<std::string>& values);
};
