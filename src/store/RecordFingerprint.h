#pragma once

// A history record's state in two hashes: its attributes and its links (an upload's tags). The
// store keeps this of what it last read or saved, and finds a record changed in memory when its
// fingerprint differs. Equal values give equal fingerprints (a null and an empty string alike,
// as they compare equal); the hashes are seeded per process and never stored.

#include "store/Tag.h"
#include "store/TagRule.h"
#include "store/Upload.h"

#include <cstddef>

namespace sv {

struct RecordFingerprint {
    size_t attributes = 0;
    size_t links = 0;
    bool operator==(const RecordFingerprint&) const = default;
};

RecordFingerprint fingerprint(const Upload& upload);
RecordFingerprint fingerprint(const Tag& tag);
RecordFingerprint fingerprint(const TagRule& rule);

} // namespace sv
