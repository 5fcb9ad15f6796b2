// A module that tells its interface version but has no entry function.
extern "C" int keltoAcadHelperValue()
{
    return 7;
}
