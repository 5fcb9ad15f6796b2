#pragma once
#include "Freshet/engine/UpdateSteps.h"

#include <QString>

#include <cstdint>

// The test build's kill hook: the process ends itself with SIGKILL at its
// k-th file-system or transfer step, or once a download has received n
// bytes, as a crash or a power cut would end it. With a steps file named,
// the number of steps taken so far is kept there. A hold stops the process
// (SIGSTOP) at its k-th step, once it has written the hold's mark file, so
// that a test acts while the run stands there and lets it go on (SIGCONT).
class KillHook : public UpdateSteps::Observer {
public:
    struct Hold {
        std::int64_t atStep = 0;   // 0: never
        QString markFile;
    };

    // 0: never.
    KillHook(std::int64_t killAtStep, std::int64_t killAfterBytes, QString stepsFile, Hold hold);

    void onStep() override;
    void onBytes(std::int64_t total) override;

private:
    std::int64_t m_killAtStep;
    std::int64_t m_killAfterBytes;
    QString m_stepsFile;
    Hold m_hold;
    std::int64_t m_steps = 0;
};
