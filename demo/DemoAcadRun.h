#pragma once
#include "demo/DemoCadRun.h"

// The AutoCAD run: acadhost loads Draftlink, which starts the client; the
// user opens the drawing (DemoAcadDrawing), logs in, saves it with its EBOM
// and document (the server's values are written back into the drawing),
// opens it again from the server, asks for the about box, logs out and quits.
class DemoAcadRun : public DemoCadRun {
public:
    using DemoCadRun::DemoCadRun;

private:
    bool placeFiles(QString& error) override;
    QString documentCode() const override;
    bool startHost() override;
    QString cadName() const override;
    void checkResults() override;

    void checkSave();
    // The drawing as the write-backs left it on disk, read by ezdxf.
    void checkDrawingOnDisk();
    void checkOpen();
    QString drawing() const;
};
