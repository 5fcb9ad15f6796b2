#include "platform/win/regsvr32/RegisterServerCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    return kelto::win::RegisterServerCommand::main(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                                   std::cerr);
}
