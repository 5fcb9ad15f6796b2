#include "Freshet/DeploLoftquill.h"

#include <cstdio>

bool DeploLoftquill()
{
    std::fputs("Updater: the OrCAD plug-in deployment is not available in this build\n", stderr);
    return false;
}
