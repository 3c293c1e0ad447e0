#include "store/services/ZipArchiveWriter.h"

#include "platform/Modules.h"
#include "store/services/RandomString.h"
#include "store/services/ZipArchiveWriterModule.h"

#include <QFileInfo>

namespace sv {

Result<std::unique_ptr<ZipArchiveWriter>> ZipArchiveWriter::create(const QString& path) {
    if (const auto* zip = modules::load<ZipArchiveWriterModule>("zip"))
        return zip->create(path, &randomAlphanumericString);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return makeError(kArchiveErrorDomain, archiveerror::kCreateFailed,
                     QStringLiteral("The archive “%1” cannot be created: %2.")
                         .arg(absolute, QStringLiteral("the ZIP writer is not installed")),
                     {{QStringLiteral("path"), absolute}});
}

} // namespace sv
