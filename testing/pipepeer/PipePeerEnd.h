#pragma once
#include "shared/pipe/CDraxelPipe.h"
#include "testing/pipepeer/PipePeerScript.h"

#include <ostream>
#include <string>

// What both roles of pipepeer share: running a script step by step, the
// steps that mean the same at either end of the CAD pipe (send, expect, raw,
// wait-closed, close), and the record of every frame read. Progress goes to
// `log` one line per step, the frames read to `record` (when given), flushed
// at once so that a test can follow.
class PipePeerEnd {
public:
    virtual ~PipePeerEnd() = default;

    // Runs every step; false with the failing line and reason in `error`. A
    // step that the role does not play fails before anything runs.
    bool run(const PipePeerScript& script, std::string& error);

protected:
    PipePeerEnd(const char* role, std::ostream& log, std::ostream* record);

    // Whether this role plays steps of that kind.
    virtual bool plays(PipePeerStep::Kind kind) const = 0;
    virtual bool runRoleStep(const PipePeerStep& step, std::string& reason) = 0;

    bool readFrame(int& code, std::string& text, std::string& reason);
    // Reads frames until one with the code `code` (any code: -1) that is not
    // skipped; code-10 frames (one-way messages) are skipped when `skipMessages`.
    bool readUntil(int code, bool skipMessages, int& read, std::string& text, std::string& reason);
    void closePipes();

    std::ostream& m_log;
    CDraxelPipe m_plantPipe;
    CDraxelPipe m_cadPipe;

private:
    bool runStep(const PipePeerStep& step, std::string& reason);
    bool expect(const PipePeerStep& step, std::string& reason);
    bool waitClosed();
    static bool waitForFile(const std::string& path, std::string& reason);

    const char* m_role;
    std::ostream* m_record;
};
