// A module that loads but exports no register function.
extern "C" int plainModuleAnswer()
{
    return 42;
}
