#pragma once

// A made-up history for tests and benchmarks: the same rows for the same seed, with tags,
// devices, connections, Unicode names, a mix of file types, fixed-filter flags and scheduled
// deletions, written the way finished uploads are (payload dictionaries, one save).

#include "platform/Error.h"

namespace sv {

class HistoryStore;

struct HistoryGeneratorOptions {
    int rows = 1000;
    quint64 seed = 1;
};

Status generateHistory(HistoryStore& store, const HistoryGeneratorOptions& options);

} // namespace sv
