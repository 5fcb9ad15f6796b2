/*
 * Runs the add-in inside a host program against a scripted client and hands the tests what that
 * client recorded. Settings, runtime files, scripts and models lie in the test's own folder, which
 * the host learns through its environment. A test copies the models and installs the client first,
 * then runs the host, and reads the frames last, since the record is filled during the run.
 */
#include "solidworks/tests/SolidbridgeHostTest.h"

#include "testing/pipepeer/PipePeerScript.h"

#include <filesystem>
#include <sstream>

SolidbridgeHostTest::SolidbridgeHostTest()
{
    // The environment names this folder as the runtime directory, so it has to exist before a host
    // is started.
    std::filesystem::create_directories(m_folder.file("runtime"));
}

QStringList SolidbridgeHostTest::environment() const
{
    // The last two settings allow 500 tries 20 ms apart, about 10 seconds in all.
    return {QString::fromStdString("KELTO_REGISTRY_DIR=" + m_folder.file("registry")),
            QString::fromStdString("XDG_RUNTIME_DIR=" + m_folder.file("runtime")),
            // Room for a slow start of the client on a busy machine.
            QStringLiteral("KELTO_CAD_LINK_OPEN_TRIES=500"), QStringLiteral("KELTO_CAD_LINK_OPEN_INTERVAL_MS=20")};
}

// Writes the script to a file and passes its path as the last argument, after the options that
// name the add-in when it is to be loaded from the command line.
kelto::testing::HostRun SolidbridgeHostTest::runHost(const QString& script, bool fromCommandLine)
{
    const std::string scriptPath = m_folder.write("script.txt", script.toStdString());
    QStringList options;
    if (fromCommandLine)
        options << "--addin" << KELTO_SOLIDBRIDGE_MODULE << "--class" << QString(kClassId);
    kelto::testing::HostRun run = kelto::testing::HostRun::of(
        KELTO_SWHOST_PROGRAM, options << QString::fromStdString(scriptPath), environment());
    // Whatever a test expects of the run, the add-in's code must not have thrown.
    EXPECT_FALSE(run.crashed) << run.output.toStdString();
    // These are EXPECT checks, so the run is still returned after a failure and the test can judge
    // its exit code and output as well.
    EXPECT_EQ(run.faults(), "");
    return run;
}

// Returns nothing because ASSERT macros need a void function. They leave only this function, so
// the calling test carries on after a failure here.
void SolidbridgeHostTest::installClient(const std::string& script)
{
    std::string error;
    ASSERT_TRUE(m_client.install(script, &error)) << error;
    // Set after the install, when the client's folder is known.
    ASSERT_EQ(m_store.setValue(kelto::win::RegistryRoot::LocalMachine, "SOFTWARE\\MerrowKelto\\KeltoPlatform",
                               "InstallDir", m_client.installDir()),
              kelto::win::RegistryStatus::Ok);
}

// Gives one frame for each line of the client's record, in recorded order, so the last frame is
// the latest.
std::vector<SolidbridgeHostTest::Frame> SolidbridgeHostTest::clientFrames() const
{
    std::vector<Frame> frames;
    std::istringstream lines(m_client.record());
    for (std::string line; std::getline(lines, line);) {
        // CODE FLAG LENGTH TEXT
        std::istringstream fields(line);
        Frame frame;
        int flag = 0;
        long length = 0;
        fields >> frame.code >> flag >> length;
        // Finds the third space, since the text may contain spaces itself. In "107 0 5 hello" the
        // spaces are at 3, 5 and 7, and the text starts at 8.
        const std::size_t textStart = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
        const auto text = PipePeerScript::unescape(textStart == std::string::npos ? "" : line.substr(textStart + 1));
        // A text that cannot be unescaped becomes a visible marker, so a comparison in the test
        // fails with a readable value.
        frame.text = text.value_or("(malformed)");
        frames.push_back(frame);
    }
    return frames;
}

// Tests open and save these copies, which leaves the fixtures unchanged. Call it once per test:
// copy_file does not overwrite, so a second call would throw.
std::string SolidbridgeHostTest::copyModels()
{
    std::filesystem::create_directories(m_folder.file("models"));
    for (const auto& entry : std::filesystem::directory_iterator(KELTO_SLDWORKS_FIXTURES))
        std::filesystem::copy_file(entry.path(), model(entry.path().filename().string()));
    return m_folder.file("models");
}
