#pragma once

// One client for ImgBB, vgy and Lensdump: the same multipart upload with the host's endpoint,
// key field, file field and answer keys taken from a table. An HTTP 401 completes with the
// error ("imgbb", 401) for all three; another status of 300 or more with the application's
// domain and the status; a 2xx answer without a link, or with one that is no http(s) link (see
// platform/ServiceLink.h), with an error saying the host returned no link (never an upload
// recorded with an empty or foreign link).

#include "providers/hosts/HostTransfers.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <memory>

namespace sv {

struct ImageHostSpec {
    QString uploadMethod; // "imgbb", "vgy", "lensdump"
    QString displayName;  // in the log line and the no-link error
    QString path;         // on the host's address
    QString fileField;
    QString linksMember;                   // the object holding the keys; empty: top level
    QString pageKey, directKey, deleteKey; // deleteKey empty: none
};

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
