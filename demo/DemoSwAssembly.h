#pragma once
#include <QString>

// The assembly the demo saves from SolidWorks: the committed model files of
// "fixtures/pump_unit" (swhost's model format, written by
// fixtures/make_demo_fixtures.py), laid into a folder of the run. The pump
// unit holds the drive shaft twice, the bearing housing as a sub-assembly
// with the cover plate, and a suppressed spacer. The unit's material is new
// (the server codes it); the other models name materials plmsim holds and
// Every model names a new document. Beside them lies the cover plate's
// variant "cover_b.sldprt", no component of the unit, which the user saves
// alone through the single model edit and inserts later from the server.
class DemoSwAssembly {
public:
    static const QString kAssembly;        // the file opened in SolidWorks
    static const QString kName;            // the new material's name
    static const QString kDownloadedCode;  // the document opened again from the server
    static const QString kDownloadedFile;  // its model file

    // Copies the model files into `folder`; false, with the reason, when not.
    static bool place(const QString& folder, QString& error);
    // The value of a document-level custom property of a model file; empty
    // when the file or the property is missing.
    static QString property(const QString& model, const QString& name);
};
