// A module built without the version library, so its file carries no record.
extern "C" int moduleWithoutRecord()
{
    return 1;
}
