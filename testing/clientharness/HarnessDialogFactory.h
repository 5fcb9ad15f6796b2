#pragma once
#include "foundation/BOMInfoNode.h"
#include "shell/CloudDialogFactory.h"

#include <QString>
#include <QVector>

#include <optional>

// Stands in for the dialogs of the save, open and edit commands when the
// client runs in the harness. Each run notes the CAD data the command left in
// the CAD data store (what a real dialog would work on) and does what the
// real dialog does towards the main window: the save and edit runs hand the
// configured write-back codes to slot_WriteBack, the open run sends the
// configured file through slot_WorkCommad (request 112) and keeps the answer.
// Set to unavailable, it behaves as a build without these dialogs.
class HarnessDialogFactory : public CloudDialogFactory {
public:
    struct Run {
        QString dialog;         // "DlgSaveToCloud", "DlgOpenFromCloud" or "DlgSingleMatAndDocEdit"
        BOMInfoNode cadData;    // the store's current CAD record when the dialog opened
        QString openAnswer;     // the plug-in's answer to 112
    };

    void setWriteBacks(const QVector<int>& codes) { m_writeBacks = codes; }
    // What the save and edit runs leave in the CAD data store for their
    // write-backs (the EBOM prepared, the EBOM accepted, the record), as the
    // real dialogs do before they hand over the codes.
    void setWriteBackRecords(const BOMInfoNode& ebom, const BOMInfoNode& submitted, const BOMInfo& record);
    void setOpenFile(const QString& path) { m_openFile = path; }
    void setAvailable(bool available) { m_available = available; }
    const QVector<Run>& runs() const { return m_runs; }

    std::optional<int> runSaveToCloud(Vellumhub& hub) override;
    std::optional<int> runOpenFromCloud(Vellumhub& hub) override;
    std::optional<int> runSingleMatAndDocEdit(Vellumhub& hub, const BOMInfo& record) override;

private:
    // Notes the run; false when the dialogs are to be missing.
    bool note(const QString& dialog);
    void writeBack(Vellumhub& hub) const;

    struct WriteBackRecords {
        BOMInfoNode ebom;
        BOMInfoNode submitted;
        BOMInfo record;
    };

    QVector<int> m_writeBacks;
    std::optional<WriteBackRecords> m_writeBackRecords;
    QString m_openFile;
    bool m_available = true;
    QVector<Run> m_runs;
};
