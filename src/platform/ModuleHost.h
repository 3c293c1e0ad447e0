#pragma once

// What the program hands one of its modules when it loads it, and what a module gives back: the
// table of its functions. A module (libsv_<name>.so) carries what needs a large library of its
// own (PDF pages, HEIC pictures, mail, markup, ZIP archives, movies, video playback, the local
// endpoint's HTTP), so that a start that needs none of them loads none of them. Modules are built
// with this program and speak plain C++ over Qt and standard types; they call nothing of the
// program but `log`.

#include <QString>

namespace sv::modules {

// Changes whenever this structure or any module's table changes.
inline constexpr int kHostVersion = 1;

struct Host {
    int version = kHostVersion;
    // The program's logger (sv::log::write), levels as sv::log::Level.
    void (*log)(int level, const char* file, const char* function, int line,
                const QString& message) = nullptr;
};

// The name of every module's entry point, `extern "C" const void* sv_module_entry(const Host*)`;
// it returns the module's table, or nothing when `host` does not match the module.
inline constexpr const char* kEntryName = "sv_module_entry";

// In a module: its table, which the entry point hands back (each module defines it).
const void* table();

} // namespace sv::modules
