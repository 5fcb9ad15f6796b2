// Bootpad: starts the installer from the package root and ends.
#include "installer/launcher/BootpadLauncher.h"
#include "platform/win/Process.h"

#include <iostream>

int main()
{
    std::string error;
    if (launchSetwise(kelto::win::currentExecutablePath(), &error))
        return 0;
    std::cerr << "Bootpad: Setwise did not start: " << error << "\n";
    return 1;
}
