#include "platform/win/regsvr32/RegisterServerCommand.h"

#include <csignal>
#include <iostream>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A registration belongs to the program that started it (the installer
    // waits for it and takes it back when it fails): it ends with that program.
    const pid_t starter = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != starter)
        return 1;
    return kelto::win::RegisterServerCommand::main(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                                   std::cerr);
}
