/*
 * Builds the manager on the first call; later calls share it.
 */
#include "KeltoPlatform/Draftlink/PaperData.h"

AsdkDataManager<MerrowACADPaper>& paperDataManager()
{
    static AsdkDataManager<MerrowACADPaper> manager;
    return manager;
}
