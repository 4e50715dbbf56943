#include "platform/player/KeepLibrariesLoaded.h"

#include "platform/core/AddressSanitizer.h"

#if RUBBLE_ADDRESS_SANITIZER && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace rubble {

void KeepLibrariesLoadedForLeakCheck() {
#if RUBBLE_ADDRESS_SANITIZER && defined(__linux__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The main program has no name; RTLD_NOLOAD only takes a new reference to what is loaded.
        if (info->dlpi_name && info->dlpi_name[0] != '\0')
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace rubble
