// A module whose version record is damaged: its translation list is cut off
// after the language.
namespace {

[[gnu::used, gnu::section(".kelto_version")]] const char kVersionRecord[] =
    "KeltoVersionRecord 1\n"
    "\\VarFileInfo\\Translation=0409\n"
    "\\StringFileInfo\\040904b0\\FileVersion=9.9.9\n";

} // namespace

extern "C" int moduleWithDamagedRecord()
{
    return 1;
}
