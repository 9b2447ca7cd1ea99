// Loaded ahead of the saver in the leak-checked soak only: keeps every shared library
// mapped to the end, so LeakSanitizer can name the GL driver's own allocations (and
// suppress them) instead of reporting frames of an unloaded module.
#include <dlfcn.h>
int dlclose(void* h){(void)h;return 0;}
