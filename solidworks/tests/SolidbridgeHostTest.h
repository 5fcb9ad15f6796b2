#pragma once
#include "platform/win/RegistryStore.h"
#include "testing/HostRun.h"
#include "testing/TempDir.h"
#include "testing/pipepeer/ClientStandIn.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs Solidbridge in swhost, SolidWorks' stand-in, as a real process, with
// its own registry and pipe folder, and with the client played by pipepeer
// (ClientStandIn) at "bin/Vellumhub" of a temporary installation.
class SolidbridgeHostTest : public ::testing::Test {
public:
    static constexpr char kClassId[] = "{57814ABF-87F6-4368-A947-DE0FAFD1E3C2}";

protected:
    // A frame the client stand-in read.
    struct Frame {
        int code = 0;
        std::string text;

        bool operator==(const Frame& other) const { return code == other.code && text == other.text; }
        friend void PrintTo(const Frame& frame, std::ostream* out) { *out << frame.code << " \"" << frame.text << '"'; }
    };
    using Frames = std::vector<Frame>;

    SolidbridgeHostTest();

    QStringList environment() const;
    // swhost with the add-in of the command line (or, without it, the
    // registered ones) running `script`; a crash or a fault event fails the test.
    kelto::testing::HostRun runHost(const QString& script, bool fromCommandLine = true);
    // The client stand-in with its script; the installation is registered.
    void installClient(const std::string& script);
    // The frames the client read, in order.
    std::vector<Frame> clientFrames() const;
    // The committed model files, copied into "models/"; their paths there.
    std::string copyModels();
    std::string model(const std::string& name) const { return m_folder.file("models/" + name); }

    kelto::testing::TempDir m_folder;
    kelto::win::RegistryStore m_store{m_folder.file("registry")};
    ClientStandIn m_client{m_folder.file("tree")};
};
