#pragma once
#include "demo/DemoRunner.h"
#include "testing/HelperProcess.h"

// The runs with pipepeer playing a plug-in, the client started by the run:
// - save and open (DemoSettings::kSaveAndOpen, as AutoCAD's plug-in):
//   register, log in, save the drawing (DemoDrawing) with its material, EBOM,
//   document and files; plmsim stops and restarts from its saved state; open
//   the document again and download it; about; log out.
// - edit (DemoSettings::kEdit, as SolidWorks' add-in): register, log in, edit
//   the model's material and document in the combined editor; about; log out.
class DemoPeerRun : public DemoRunner {
public:
    using DemoRunner::DemoRunner;

private:
    bool placeFiles(QString& error) override;
    QString documentCode() const override;
    bool play() override;

    bool saveAndOpen() const;
    bool startProcesses(const QString& peerScript);
    QString saveAndOpenScript() const;
    // The SolidWorks model and the node document with which the add-in answers 105.
    QString editScript();
    // Waits until the plug-in has read `count` finish frames; false, after
    // saying why, when the client or the plug-in ended first.
    bool waitForFinishFrames(int count);
    bool restartServer();
    // Read after the restart: what the save left on the server.
    void checkSave();
    void checkOpen();
    void checkEdit();
    void waitForEnd();

    kelto::testing::HelperProcess m_client;
    kelto::testing::HelperProcess m_peer;
};
