// Compiled into every program and module that links the version library, so
// that each file carries its version record where a reader finds it without
// loading the file.
#include <KeltoVersion.h>

namespace {

[[gnu::used, gnu::section(".kelto_version")]] const char kVersionRecord[] = KELTO_VERSION_RECORD;

} // namespace
