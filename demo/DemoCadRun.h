#pragma once
#include "demo/DemoRunner.h"
#include "testing/HelperProcess.h"

#include <QJsonObject>

#include <vector>

// The runs inside a CAD host program, as a user has them: the host loads the
// plug-in from the installation through the registry, and the plug-in starts
// the client from the platform's "InstallDir". Both wait for the host to run
// its script to its end and then for the client to end on its own, and check
// that the client's log names the host's registration; what the run left is
// each run's own check.
class DemoCadRun : public DemoRunner {
public:
    using DemoRunner::DemoRunner;

protected:
    // Starts the host program on the run's script; false when it could not.
    virtual bool startHost() = 0;
    // The CAD name the plug-in registers with.
    virtual QString cadName() const = 0;
    // Checks what the run left on the server, on disk and in the host.
    virtual void checkResults() = 0;

    // Starts the host program `name` on `script`; `plays` says what for.
    bool startHostProgram(const QString& name, const QString& program, const QString& script, const QString& plays);
    // What the host's transcript tells.
    std::vector<QJsonObject> hostEvents();

private:
    bool play() override;
    // Waits for the host's end, then for the end of the client it started.
    void waitForHostAndClient();

    kelto::testing::HelperProcess m_host;
    QString m_hostName;
    qint64 m_hostPid = 0;
};
