#pragma once
// The five routines every model stores in slots 0 to 4.
#include <cstdint>

#include "catalogue/routine_table.h"

namespace brelix {

DeviceHook BindLibraries_Norvak;        // slot 0: 0 bound, 18 no library, 19 none usable
DeviceHook CheckLibraryVersion_Norvak;  // slot 1: 0 or 19 (library too old)
DeviceHook SearchCard_Norvak;           // slot 2: 0 opened, else 11
DeviceHook CloseCard_Norvak;            // slot 3: always 0
ErrorTextHook ErrorMsg_Norvak;          // slot 4: 0, writes nothing

}  // namespace brelix
