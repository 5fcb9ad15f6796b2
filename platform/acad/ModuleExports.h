#pragma once
#include "platform/acad/ActiveModule.h"

// What a module exports for the host, by name (declare each with
// KELTO_ACAD_EXPORT, so that it stays visible in a module built with hidden
// symbols):
//
//   int keltoAcadEntry(int message, int module)   required: the entry
//       function; `message` is an AppMessage, `module` the id the host gives
//       the module; returns kEntryOk, or kEntryError to refuse (an init
//       refused unloads the module, an unload refused keeps it).
//   int keltoAcadApiVersion()                      required: the interface
//       version the module was built for; supplied by the library
//       kelto_acad_module that every module links.
//   int keltoAcadAttach()                          optional: runs right
//       after the module is loaded and checked; 0 refuses the load.
//   void keltoAcadDetach()                         optional: runs right
//       before the module is unloaded.
#define KELTO_ACAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace kelto::acad {

enum class AppMessage : int { Init = 1, Unload = 2, LoadDrawing = 3 };

const char* appMessageName(AppMessage message);

constexpr int kEntryOk = 0;
constexpr int kEntryError = 3;

// Raised when the interface between the host and its modules changes.
constexpr int kModuleApiVersion = 1;

constexpr char kEntryExport[] = "keltoAcadEntry";
constexpr char kApiVersionExport[] = "keltoAcadApiVersion";
constexpr char kAttachExport[] = "keltoAcadAttach";
constexpr char kDetachExport[] = "keltoAcadDetach";

using EntryFunction = int (*)(int message, ModuleId module);
using ApiVersionFunction = int (*)();
using AttachFunction = int (*)();
using DetachFunction = void (*)();

} // namespace kelto::acad
