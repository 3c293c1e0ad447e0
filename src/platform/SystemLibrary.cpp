#include "platform/SystemLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <unordered_map>

namespace sv::systemlibrary {

namespace {
[[noreturn]] void missing(const char* what, const char* name) {
    const char* reason = ::dlerror();
    std::fprintf(stderr, "Skyvessel cannot continue: %s %s could not be loaded (%s)\n", what, name,
                 reason ? reason : "unknown reason");
    std::abort();
}
} // namespace

void* symbol(const char* soname, const char* symbol) {
    static std::mutex mutex;
    static std::unordered_map<std::string, void*> handles;
    void* handle = nullptr;
    {
        std::lock_guard lock(mutex);
        void*& h = handles[soname];
        if (!h)
            h = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL); // kept for the process
        handle = h;
    }
    if (!handle)
        missing("the library", soname);
    void* address = ::dlsym(handle, symbol);
    if (!address)
        missing("the function", symbol);
    return address;
}

} // namespace sv::systemlibrary
