#pragma once
#include "foundation/BOMInfo.h"
#include "foundation/BOMInfoNode.h"

// The hand-over point for the CAD data of the running command: the tree the
// plug-in delivered, the EBOM prepared for write-back, the EBOM the server
// accepted and the record to write back. Every transfer in or out is a full
// copy, so nobody shares a tree with the store. The three write-back records
// belong to the command that made them: they are cleared when a plug-in
// command starts and at logout, so a write-back never carries an earlier
// command's record. Created on first use, never destroyed; GUI thread only.
class CadDataStore {
public:
    static CadDataStore* instance();

    CadDataStore(const CadDataStore&) = delete;
    CadDataStore& operator=(const CadDataStore&) = delete;

    void setCadData(const BOMInfoNode& in) { m_cadData = in; }
    void getCadData(BOMInfoNode& out) const { out = m_cadData; }
    void setEbomWriteBack(const BOMInfoNode& in) { m_ebomWriteBack = in; }
    void getEbomWriteBack(BOMInfoNode& out) const { out = m_ebomWriteBack; }
    void setEbomSubmitted(const BOMInfoNode& in) { m_ebomSubmitted = in; }
    void getEbomSubmitted(BOMInfoNode& out) const { out = m_ebomSubmitted; }
    void setDocWriteBack(const BOMInfo& in) { m_docWriteBack = in; }
    void getDocWriteBack(BOMInfo& out) const { out = m_docWriteBack; }
    // Empties the EBOM write-back, the submitted EBOM and the record to write back.
    void clearWriteBacks();

private:
    CadDataStore() = default;

    BOMInfoNode m_cadData;
    BOMInfoNode m_ebomWriteBack;
    BOMInfoNode m_ebomSubmitted;
    BOMInfo m_docWriteBack;
};
