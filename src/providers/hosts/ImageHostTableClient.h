#pragma once

// One client for ImgBB, vgy and Lensdump: the same multipart upload with the host's endpoint,
// key field, file field and answer keys taken from a table. The answer is read as
// ImageHostAnswer.h says: never an upload recorded with an empty or foreign link.

#include "providers/hosts/HostTransfers.h"
#include "providers/hosts/ImageHostAnswer.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <memory>

namespace sv {

// The table's row of a type, or nullptr for a type that is none of the three.
const ImageHostSpec* imageHostSpec(const QString& uploadMethod);

class ImageHostTableClient final : public ImageHostClient,
                                   public std::enable_shared_from_this<ImageHostTableClient> {
public:
    ImageHostTableClient(const ImageHostSpec& spec, QString apiKey);

    void setProgressBlock(ClientProgressBlock block) override { m_progress = std::move(block); }
    void uploadFileWithPath(const QString& path, const QString& filename,
                            ImageHostUploadCompletion completion) override;
    void cancelAllOperations() override { m_transfers.cancelAllOperations(); }

private:
    void answer(const Result<HttpResponse>& response,
                const ImageHostUploadCompletion& completion) const;

    ImageHostSpec m_spec;
    QString m_apiKey;
    ClientProgressBlock m_progress;
    HostTransfers m_transfers;
};

} // namespace sv
