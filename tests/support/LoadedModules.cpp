#include "LoadedModules.h"

#include <dlfcn.h>
#include <link.h>

void pinLoadedModules()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            if (info->dlpi_name && info->dlpi_name[0]) {
                // RTLD_NOLOAD loads nothing new; RTLD_NODELETE marks the object as never to be unloaded.
                if (void *handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(handle);
            }
            return 0;
        },
        nullptr);
}
