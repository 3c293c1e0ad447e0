#pragma once

// One upload to a bucket of the S3 family: works out the connection's endpoint and links,
// stages the landing page or the temporary copy, sends the page and the file with the object
// headers, reports progress, and ends through the common upload completion. A user abort
// cancels the transfer (a multipart upload is aborted on the store, never completed) and
// leaves no record.

#include "platform/NotificationCenter.h"
#include "transports/s3family/S3FamilyAlerts.h"
#include "transports/s3family/S3FamilyLocations.h"
#include "transports/s3family/S3FamilySetup.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadContext.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

namespace sv {

class OstrelS3Manager;
struct S3Failure;
class VXSSHUpload;

class S3FamilyUpload : public std::enable_shared_from_this<S3FamilyUpload> {
public:
    // Starts the upload on the low-priority global queue and returns.
    static void start(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);

    ~S3FamilyUpload();

private:
    S3FamilyUpload(std::shared_ptr<VXSSHUpload> upload, UploadContext context);

    void run();
    void copyLinkEarly(const QString& link);
    bool stagePage();
    bool stageCopy();
    void setObjectHeaders(const QString& contentType);
    void sendPlain();
    void sendPage();
    void sendFileAfterPage();
    bool reportProgress(qint64 sent, qint64 total);
    void failed(S3FamilyAlerts::Transfer transfer, const S3Failure& failure);
    void succeeded(BranchResult result);
    // Ends the upload with an alert, once; nothing after a user abort.
    void stop(const QString& title, const QString& text);
    QString fileContentType() const;
    void watchAbort();
    void release();

    std::shared_ptr<VXSSHUpload> m_upload;
    UploadContext m_context;
    S3FamilySetup m_setup;
    S3FamilyNames m_names;
    S3FamilyLocations m_locations;
    QString m_sendPath;   // the temporary copy (or the file itself) without a landing page
    QString m_pagePath;   // the staged page
    QString m_stagedPath; // what the end of the upload removes
    std::shared_ptr<OstrelS3Manager> m_manager;
    std::atomic<bool> m_ended{false};
    std::mutex m_mutex;
    NotificationCenter::Token m_abortToken = 0;
};

} // namespace sv
