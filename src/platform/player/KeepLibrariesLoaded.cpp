#include "platform/player/KeepLibrariesLoaded.h"

#if defined(__SANITIZE_ADDRESS__)
#define RUBBLE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUBBLE_LEAK_CHECK 1
#endif
#endif

#if defined(RUBBLE_LEAK_CHECK) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace rubble {

void KeepLibrariesLoadedForLeakCheck() {
#if defined(RUBBLE_LEAK_CHECK) && defined(__linux__)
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
