#pragma once
#include "KeltoPlatform/Draftlink/MerrowACADPaper.h"

#include <string>

class CCadPipeClient;
struct PipeRequest;

// Serves the client's requests while a Draftlink command waits for the
// client's code 1: each request it serves (104, 108 to 112) gets exactly one
// reply of the request's code, after the request's work is done; codes it
// does not serve (1 among them, and the SolidWorks add-in's 105 and 107)
// get none. The write-backs (108 to 111) are answered with an empty text
// whatever they achieved.
class ClientRequestDispatch {
public:
    static void dispatchClientRequest(CCadPipeClient& link, const PipeRequest& request);

    // The "Root"/"Mulit" document of the current drawing, or "Error".
    static std::string onRequest104(const std::string& text);
    // Reads the write-back request's document and writes it back.
    static void onWriteBack(int code, const std::string& text);
    // "Secuss" when the drawing is open afterwards, else "Error".
    static std::string onRequest112(const std::string& path);
    // The (title, detail) pairs of {"BKOCKS": [{"title", "detail"}, ...]};
    // empty for a text that is not such a document. A member that is
    // missing or no string reads as the empty name.
    static MerrowACADPaper::Candidates parseBlockList(const std::string& text);
};
