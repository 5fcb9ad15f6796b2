/*
 * Creates the one store on first use and clears write-backs by assigning fresh records, leaving
 * m_cadData untouched.
 */
#include "foundation/CadDataStore.h"

CadDataStore* CadDataStore::instance()
{
    static CadDataStore* store = new CadDataStore;
    return store;
}

void CadDataStore::clearWriteBacks()
{
    m_ebomWriteBack = BOMInfoNode();
    m_ebomSubmitted = BOMInfoNode();
    m_docWriteBack = BOMInfo();
}
