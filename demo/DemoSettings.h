#pragma once
#include <QString>

#include <optional>

// What the demo's client process is told, in a JSON file that the environment
// variable KELTO_DEMO_SCENARIO names: which run the user plays, the server's
// address, where its transcript lines and pictures go, the folder the user
// downloads into and the document code the user searches for. It holds no
// password: the demo user's is the program's own.
struct DemoSettings {
    static constexpr char kVariable[] = "KELTO_DEMO_SCENARIO";
    static const QString kSaveAndOpen;  // save the drawing, open it again
    static const QString kEdit;         // edit the model's material and document
    static const QString kAutoCad;      // save and open as kSaveAndOpen, with Draftlink in acadhost
    static const QString kSolidWorks;   // save and open with Solidbridge in swhost

    QString scenario;
    QString serverUrl;
    QString transcript;
    QString pictures;
    QString downloadFolder;
    QString documentCode;

    bool write(const QString& path) const;
    // Nothing, with the reason, when the file is missing, is not JSON, or
    // names no known scenario or no server.
    static std::optional<DemoSettings> read(const QString& path, QString& error);
};
