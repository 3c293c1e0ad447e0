// The one source of a header-precompiling target (cmake/SvPrecompiledHeaders.cmake): the
// precompiled headers are built with this file's flags and reused by the targets of their kind.
