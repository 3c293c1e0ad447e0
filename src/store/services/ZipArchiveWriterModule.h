#pragma once

// The table of the ZIP module (libsv_zip.so, on libzip): see ZipArchiveWriter.

#include "store/services/ZipArchiveWriter.h"

namespace sv {

struct ZipArchiveWriterModule {
    // ZipArchiveWriter::create, the archive built under a hidden name made with `randomName`.
    Result<std::unique_ptr<ZipArchiveWriter>> (*create)(const QString& path,
                                                        QString (*randomName)(qsizetype length));
};

} // namespace sv
