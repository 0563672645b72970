#pragma once

// Fixed identifiers of the control library. Hosts record the class and
// interface identifiers in their stored designs and check them at load, so
// these values never change once released.

namespace QVcmd {

inline constexpr char kTypeLibName[] = "Projet1";
inline constexpr int kTypeLibMajor = 3;
inline constexpr int kTypeLibMinor = 0;
inline constexpr int kTypeLibLocale = 0x409;

inline constexpr char kClassName[] = "Qorvancmd";
inline constexpr char kProgId[] = "Projet1.Qorvancmd";

inline constexpr char kClassId[] = "{6F1C2A53-8D4E-4B7A-9C21-5E3D7A40B912}";     // Qorvancmd
inline constexpr char kInterfaceId[] = "{6F1C2A54-8D4E-4B7A-9C21-5E3D7A40B912}"; // _Qorvancmd
inline constexpr char kEventsId[] = "{6F1C2A55-8D4E-4B7A-9C21-5E3D7A40B912}";    // __Qorvancmd
inline constexpr char kStateEnumId[] = "{6F1C2A56-8D4E-4B7A-9C21-5E3D7A40B912}"; // State_b
inline constexpr char kTypeLibId[] = "{6F1C2A50-8D4E-4B7A-9C21-5E3D7A40B912}";   // Projet1
// The interface every class object handed out by GetClassObject offers.
inline constexpr char kClassFactoryId[] = "{6F1C2A5F-8D4E-4B7A-9C21-5E3D7A40B912}";

// Version block of the library file.
inline constexpr char kFileVersion[] = "2.00";
inline constexpr char kInternalName[] = "QVcmd";

// Resources carried by the library (Qt resource paths).
inline constexpr char kSkinResource[] = ":/qvcmd/skin.pic";       // picture stream of the skin
inline constexpr char kToolboxResource[] = ":/qvcmd/toolbox.bmp"; // 16 x 15 toolbox picture
inline constexpr int kToolboxBitmapId = 30000;                    // its id in the Windows resources

} // namespace QVcmd
