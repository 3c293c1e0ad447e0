#pragma once

// System libraries that only some runs need (libcurl for HTTP and FTP, libssh2 for SFTP and SCP),
// loaded with their first call rather than at every start: the program calls their functions as
// always, and the entry points of ours (CurlLibrary.cpp, Ssh2Library.cpp) load the library by
// its name and hand each call on. A library that cannot be loaded ends the program with a message,
// as it would have refused to start before.

namespace sv::systemlibrary {

// The address of `symbol` in the library `soname` ("libcurl.so.4"), loaded once.
void* symbol(const char* soname, const char* symbol);

} // namespace sv::systemlibrary

// The library's own function `name`, looked up once.
#define SV_SYSTEM_FUNCTION(soname, name)                                                           \
    (*[] {                                                                                         \
        static const auto function =                                                               \
            reinterpret_cast<decltype(&::name)>(::sv::systemlibrary::symbol(soname, #name));       \
        return function;                                                                           \
    }())
