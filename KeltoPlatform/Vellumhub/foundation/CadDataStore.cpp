#include "foundation/CadDataStore.h"

CadDataStore* CadDataStore::instance()
{
    static CadDataStore* store = new CadDataStore;
    return store;
}
