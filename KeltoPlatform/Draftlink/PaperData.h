#pragma once
#include "KeltoPlatform/Draftlink/AsdkDataManager.h"
#include "KeltoPlatform/Draftlink/MerrowACADPaper.h"

// The module's one paper-data manager.
AsdkDataManager<MerrowACADPaper>& paperDataManager();
