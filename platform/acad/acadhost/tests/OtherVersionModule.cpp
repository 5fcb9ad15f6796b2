// A module built for an interface version this host does not offer.
extern "C" int keltoAcadApiVersion()
{
    return 99;
}

extern "C" int keltoAcadEntry(int, int)
{
    return 0;
}
