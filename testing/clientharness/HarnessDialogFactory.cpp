/*
 * Replaces dialog runs with a note of the CAD data and a direct call into the main window. Each
 * run first calls note; when that says the dialogs are unavailable, the base class answers
 * instead, otherwise the configured codes or file go to the hub and the run reports 1.
 */
#include "testing/clientharness/HarnessDialogFactory.h"

#include "foundation/CadDataStore.h"
#include "shell/Vellumhub.h"

bool HarnessDialogFactory::note(const QString& dialog)
{
    Run run;
    run.dialog = dialog;
    CadDataStore::instance()->getCadData(run.cadData);
    m_runs.append(run);
    // The run is listed even when the dialogs are unavailable.
    return m_available;
}

void HarnessDialogFactory::setWriteBackRecords(const BOMInfoNode& ebom, const BOMInfoNode& submitted,
                                               const BOMInfo& record)
{
    m_writeBackRecords = WriteBackRecords{ebom, submitted, record};
}

void HarnessDialogFactory::writeBack(Vellumhub& hub) const
{
    // Stored before the codes are handed over, since the write-backs take their data from the
    // store. Without configured records the store stays as the command left it.
    if (m_writeBackRecords) {
        CadDataStore* store = CadDataStore::instance();
        store->setEbomWriteBack(m_writeBackRecords->ebom);
        store->setEbomSubmitted(m_writeBackRecords->submitted);
        store->setDocWriteBack(m_writeBackRecords->record);
    }
    for (const int code : m_writeBacks)
        hub.slot_WriteBack(code);
}

std::optional<int> HarnessDialogFactory::runSaveToCloud(Vellumhub& hub)
{
    if (!note(QStringLiteral("DlgSaveToCloud")))
        return CloudDialogFactory::runSaveToCloud(hub);
    writeBack(hub);
    return 1;
}

std::optional<int> HarnessDialogFactory::runOpenFromCloud(Vellumhub& hub)
{
    if (!note(QStringLiteral("DlgOpenFromCloud")))
        return CloudDialogFactory::runOpenFromCloud(hub);
    m_runs.last().openAnswer = hub.slot_WorkCommad(PipeCmd_OpenFile, m_openFile);
    return 1;
}

std::optional<int> HarnessDialogFactory::runSingleMatAndDocEdit(Vellumhub& hub, const BOMInfo& record)
{
    if (!note(QStringLiteral("DlgSingleMatAndDocEdit")))
        return CloudDialogFactory::runSingleMatAndDocEdit(hub, record);
    // The root record is replaced by the one being edited; its children still come from the store.
    m_runs.last().cadData.record = record;
    writeBack(hub);
    return 1;
}
