#pragma once

// The identities of the add-in's type library, its creatable class and its
// automation interface, as SolidWorks and the registry know them.
namespace SOLIDBRIDGELib {

inline constexpr char kLibraryId[] = "{C95515A1-2802-4BE2-9412-6363D1136437}";
// The registration script spells the library id in lower case where the
// class key points at it; ids compare without regard to case.
inline constexpr char kLibraryIdAsRegistered[] = "{C95515A1-2802-4be2-9412-6363D1136437}";
inline constexpr char kLibraryVersion[] = "1.0";
inline constexpr int kLibraryLocale = 0x409;
inline constexpr char kLibraryHelpString[] = "Solidbridge 1.0 Type Library";

inline constexpr char kClassId[] = "{57814ABF-87F6-4368-A947-DE0FAFD1E3C2}";
inline constexpr char kClassName[] = "QoxSldObj Class";
inline constexpr char kProgId[] = "Solidbridge.QoxSldObj.1";
inline constexpr char kVersionIndependentProgId[] = "Solidbridge.QoxSldObj";

inline constexpr char kInterfaceId[] = "{EB55D035-CD64-407E-8DAC-76A816DFC0B6}";
inline constexpr char kInterfaceName[] = "IQoxSldObj Interface";

} // namespace SOLIDBRIDGELib
