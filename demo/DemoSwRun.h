#pragma once
#include "demo/DemoCadRun.h"

// The SolidWorks run: swhost loads the add-ins regsvr32 registered, and
// Solidbridge starts the client; the user logs in, saves a variant part alone
// through the single model edit, opens the assembly (DemoSwAssembly), saves
// it with its EBOM and documents (the server's values are written back into
// the models), inserts the saved part from the server into the assembly,
// asks for the about box, logs out and quits.
class DemoSwRun : public DemoCadRun {
public:
    using DemoCadRun::DemoCadRun;

private:
    bool placeFiles(QString& error) override;
    QString documentCode() const override;
    bool startHost() override;
    QString cadName() const override;
    void checkResults() override;

    void checkSave();
    void checkOpen();
    QString model(const QString& file) const;
};
