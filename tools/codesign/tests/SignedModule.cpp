// A shared object that the signature tests sign and then load.
extern "C" __attribute__((visibility("default"))) int signedModuleAnswer()
{
    return 42;
}
