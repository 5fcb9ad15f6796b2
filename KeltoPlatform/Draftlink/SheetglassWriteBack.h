#pragma once
#include <chrono>
#include <string>
#include <vector>

// One title-block value for the viewer to write: an attribute tag and its text.
struct WriteBackRecord {
    std::string tag;
    std::string value;
};

// Has the viewer Sheetglass write title-block values into a drawing that is
// not open: the values go into an ini file beside the drawing (the working
// copy's path with ".ini" appended, a name no file had before; section "CADWriteDwgData", one tag=value line
// each, and section "CADWriteDwgBlock" with the title block's name under
// "Title", so that only that block's references are written), the viewer
// runs in its write-back mode with the argument vector ["flag_writedata",
// working copy, ini], and the ini is deleted once it has ended. The viewer
// writes the working copy the caller laid beside the drawing
// (ClosedDrawingWrite), never the drawing itself.
//
// The viewer is "common/writedwg/Sheetglass" below the parent of the
// plug-in's own folder. Its exit code tells: 0 written and saved, anything
// else failed. A run that outlasts the time-out is ended.
class SheetglassWriteBack {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout = std::chrono::minutes(10);
    // Milliseconds; shortens the time-out (tests).
    static constexpr char kTimeoutVariable[] = "KELTO_WRITE_BACK_TIMEOUT_MS";
    static constexpr char kDataSection[] = "CADWriteDwgData";
    static constexpr char kBlockSection[] = "CADWriteDwgBlock";
    static constexpr char kTitleKey[] = "Title";
    static constexpr char kModeWord[] = "flag_writedata";

    // True when the viewer wrote and saved the working copy. A record the
    // ini refuses, a missing viewer, a failed run or one that timed out
    // prints message 890, then 894 with the drawing and the cause; the ini
    // is removed in every case (it is named after the working copy, which
    // goes too).
    static bool runSheetglassWriteBack(const std::vector<WriteBackRecord>& records, const std::string& title,
                                       const std::string& drawingPath, const std::string& workingCopy);

    enum class IniOutcome { Written, NotCreated, Refused };
    // Writes the ini anew; records with an empty tag are left out, and a tag
    // that comes twice keeps its last value. Refused, with the reason, at the
    // first record the ini refuses (a tag no ini line can hold) or when the
    // file cannot be filled; NotCreated when it cannot be created.
    static IniOutcome writeWriteBackIni(const std::vector<WriteBackRecord>& records, const std::string& title,
                                        const std::string& iniPath, std::string* error = nullptr);
    // A value as one ini line holds it: "=" as "\u003d" (which the viewer
    // turns back), a line break as a blank.
    static std::string iniValue(const std::string& value);
    // Empty when the plug-in's own folder cannot be told.
    static std::string viewerProgram();
    static std::chrono::milliseconds timeout();

private:
    // The records and the title into the (new, empty) ini.
    static bool fillWriteBackIni(const std::vector<WriteBackRecord>& records, const std::string& title,
                                 const std::string& iniPath, std::string* error);
};
