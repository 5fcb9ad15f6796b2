#pragma once
#include "platform/sldworks/Unknown.h"

#include <memory>

// Marks an exported function of an add-in module: C linkage, and visible
// also when the module hides its other symbols.
#define KELTO_SW_EXPORT extern "C" __attribute__((visibility("default")))

namespace kelto::sw {

// The functions an add-in module exports with C linkage under these names,
// in place of an in-process COM server's entry points. Each returns a
// Result code (Result::code): 0 for success.
//
//   int DllCanUnloadNow();            0: the module may go; 1: objects are still in use
//   int DllGetClassObject(const char* classId, const char* interfaceId,
//                         std::shared_ptr<kelto::sw::Unknown>* object);
//                                     the class factory of `classId`
//   int DllRegisterServer();          writes the module's registration
//   int DllUnregisterServer();        removes it
//   const char* DllRegisterErrorText();
//                                     the cause of the last failed (un)registration
//                                     ("" after a success); optional, read by regsvr32
using DllCanUnloadNowFunction = int (*)();
using DllGetClassObjectFunction = int (*)(const char* classId, const char* interfaceId,
                                          std::shared_ptr<Unknown>* object);
using DllRegisterServerFunction = int (*)();
using DllUnregisterServerFunction = int (*)();

inline constexpr char kDllCanUnloadNow[] = "DllCanUnloadNow";
inline constexpr char kDllGetClassObject[] = "DllGetClassObject";
inline constexpr char kDllRegisterServer[] = "DllRegisterServer";
inline constexpr char kDllUnregisterServer[] = "DllUnregisterServer";
inline constexpr char kDllRegisterErrorText[] = "DllRegisterErrorText";
using DllRegisterErrorTextFunction = const char* (*)();

} // namespace kelto::sw
