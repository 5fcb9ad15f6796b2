#pragma once
#include <string>

// Draftlink's user commands, group "QOXPDM": each brings the link to the
// client up, sends its code and serves the client's requests until the
// client's code 1. A body gives 1 when it ran and 0 when the link could not
// be brought up, or when another plug-in command is still running (the
// window messages served inside request 104 can start one): that command is
// refused with a message, so that two commands' frames never mix.
class DraftlinkCommands {
public:
    static constexpr char kGroup[] = "QOXPDM";

    static void registerCommands();
    static void removeCommands();

    static int runLoginCloud();
    static int runExitCloud();
    static int runUploadToCloud();
    static int runDownloadFromCloud();
    static int runAbout();
    // {"SOFT_Company":"Merrow Soft","SOFT_Name":...,"SOFT_Version":...} from
    // the application context.
    static std::string aboutText();

    // The current drawing's paper data is read once per drawing load: at
    // the load when AutoCAD's window is visible, else at the next upload.
    static void onDrawingLoaded();
    static void ensureDocumentInitialized();
    static void initCurrentDocumentData();

private:
    static int runClientCommand(int code, const std::string* text = nullptr);
};
