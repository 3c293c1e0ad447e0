#pragma once

// The user-defined HTTP API of a connection of type `api`: the request (URL, method, headers,
// form fields, file field) comes from the connection record, the Basic password from the
// keyring ("connection-<key>-customapi"), and the answer becomes the link and the deletion
// link through the response templates (ResponseTemplate.h), over the JSON answer ("json"
// mapping) or over its raw text ("%raw%").
//
// Only "multipart/form-data" requests are sent; another request type completes with an
// error at once. The file name in the URL is percent-encoded; header values holding CR, LF or
// NUL are refused.

#include "platform/Dict.h"
#include "providers/hosts/HostTransfers.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <memory>

namespace sv {

struct CustomApiSettings {
    QString requestUrl, requestMethod, requestContentType, requestFormField;
    QString requestHeader, requestBody; // JSON object texts
    QString responseContentType, responseUrl, deleteUrl;
    QString basicUsername, basicPassword;

    // From the connection record, the password from the keyring.
    static CustomApiSettings fromConnection(const Dict& connection);
};

class CustomApiClient final : public APIUploadClient,
                              public std::enable_shared_from_this<CustomApiClient> {
public:
    explicit CustomApiClient(CustomApiSettings settings);

    void setProgressBlock(ClientProgressBlock block) override { m_progress = std::move(block); }
    void uploadFileWithPath(const QString& path, const QString& filename,
                            std::function<void(const APIUploadResult&)> completion) override;
    void cancelAllOperations() override { m_transfers.cancelAllOperations(); }

    // The answer mapped to the result (exposed for tests).
    APIUploadResult mapAnswer(const Result<HttpResponse>& response) const;

private:
    CustomApiSettings m_settings;
    ClientProgressBlock m_progress;
    HostTransfers m_transfers;
};

} // namespace sv
