#pragma once
#include "Freshet/UpdateSteps.h"

#include <QString>

#include <cstdint>

// The test build's kill hook: the process ends itself with SIGKILL at its
// k-th file-system or transfer step, or once a download has received n
// bytes, as a crash or a power cut would end it. With a steps file named,
// the number of steps taken so far is kept there.
class KillHook : public UpdateSteps::Observer {
public:
    // 0: never.
    KillHook(std::int64_t killAtStep, std::int64_t killAfterBytes, QString stepsFile);

    void onStep() override;
    void onBytes(std::int64_t total) override;

private:
    std::int64_t m_killAtStep;
    std::int64_t m_killAfterBytes;
    QString m_stepsFile;
    std::int64_t m_steps = 0;
};
