#include "transports/s3/OstrelS3Manager.h"

#include "platform/Dispatch.h"
#include "transports/s3/S3MultipartRegistry.h"
#include "transports/s3/S3Transfer.h"

#include <mutex>
#include <vector>

namespace sv {

namespace {

// One running operation, as the cancel calls see it.
struct Running {
    CancelToken cancel;
    std::shared_ptr<std::atomic<bool>> multipart = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

struct OstrelS3Manager::Impl {
    OstrelS3RequestSerializer serializer;
    QString baseUrl;
    bool disableMultipart = false;
    QString connectionKey;
    qint64 threshold = kMultipartThreshold;
    qint64 partSize = kPartSize;
    bool onMain = false;
    HttpClient client;
    std::shared_ptr<S3MultipartRegistry> registry = std::make_shared<S3MultipartRegistry>();

    std::mutex mutex; // guards `running`
    std::vector<std::shared_ptr<Running>> running;

    std::shared_ptr<Running> begin() {
        auto op = std::make_shared<Running>();
        std::lock_guard lock(mutex);
        running.push_back(op);
        return op;
    }
    void end(const std::shared_ptr<Running>& op) {
        std::lock_guard lock(mutex);
        std::erase(running, op);
    }
    std::vector<std::shared_ptr<Running>> snapshot() {
        std::lock_guard lock(mutex);
        return running;
    }

    S3Transfer::Setup setup(const std::shared_ptr<Running>& op) const {
        S3Transfer::Setup s;
        s.signer = serializer;
        s.client = client;
        s.baseUrl = baseUrl.isEmpty() ? serializer.endpointURL() : baseUrl;
        s.registry = registry;
        s.cancel = op->cancel;
        s.multipartRunning = op->multipart;
        s.disableMultipart = disableMultipart;
        s.connectionKey = connectionKey;
        s.multipartThreshold = threshold;
        s.partSize = partSize;
        s.maximumParts = kMaximumPartCount;
        return s;
    }
};

namespace {

void deliver(bool onMain, S3Outcome outcome, const OstrelS3Manager::Success& success,
             const OstrelS3Manager::Failure& failure) {
    auto call = [outcome = std::move(outcome), success, failure] {
        if (const auto* response = std::get_if<S3Response>(&outcome)) {
            if (success)
                success(*response);
        } else if (failure) {
            failure(std::get<S3Failure>(outcome));
        }
    };
    if (onMain)
        dispatch::main(std::move(call));
    else
        call();
}

} // namespace

OstrelS3Manager::OstrelS3Manager()
    : m_impl(std::make_shared<Impl>()) {}

OstrelS3Manager::OstrelS3Manager(const QString& accessKey, const QString& secret)
    : OstrelS3Manager() {
    m_impl->serializer.setAccessKeyID(accessKey, secret);
}

OstrelS3Manager::~OstrelS3Manager() = default;

OstrelS3RequestSerializer& OstrelS3Manager::requestSerializer() {
    return m_impl->serializer;
}

const OstrelS3RequestSerializer& OstrelS3Manager::requestSerializer() const {
    return m_impl->serializer;
}

QString OstrelS3Manager::baseURL() const {
    return m_impl->baseUrl.isEmpty() ? m_impl->serializer.endpointURL() : m_impl->baseUrl;
}

void OstrelS3Manager::setBaseURL(const QString& url) {
    m_impl->baseUrl = url;
}

bool OstrelS3Manager::disableMultipart() const {
    return m_impl->disableMultipart;
}

void OstrelS3Manager::setDisableMultipart(bool disable) {
    m_impl->disableMultipart = disable;
}

QString OstrelS3Manager::connectionKey() const {
    return m_impl->connectionKey;
}

void OstrelS3Manager::setConnectionKey(const QString& key) {
    m_impl->connectionKey = key;
}

qint64 OstrelS3Manager::multipartThreshold() const {
    return m_impl->threshold;
}

void OstrelS3Manager::setMultipartThreshold(qint64 bytes) {
    if (bytes > 0)
        m_impl->threshold = bytes;
}

qint64 OstrelS3Manager::partSize() const {
    return m_impl->partSize;
}

void OstrelS3Manager::setPartSize(qint64 bytes) {
    if (bytes > 0)
        m_impl->partSize = bytes;
}

void OstrelS3Manager::setDeliverOnMainQueue(bool onMain) {
    m_impl->onMain = onMain;
}

void OstrelS3Manager::setHttpClient(const HttpClient& client) {
    m_impl->client = client;
}

QString OstrelS3Manager::objectURL(const QString& destinationPath) const {
    return S3Transfer::objectUrl(baseURL(), destinationPath);
}

void OstrelS3Manager::putObject(const QString& file, const QString& destinationPath,
                                const S3Headers& parameters, Progress progress, Success success,
                                Failure failure) {
    setObject("PUT", file, destinationPath, parameters, std::move(progress), std::move(success),
              std::move(failure));
}

void OstrelS3Manager::postObject(const QString& file, const QString& destinationPath,
                                 const S3Headers& parameters, Progress progress, Success success,
                                 Failure failure) {
    setObject("POST", file, destinationPath, parameters, std::move(progress), std::move(success),
              std::move(failure));
}

void OstrelS3Manager::setObject(const QByteArray& method, const QString& file,
                                const QString& destinationPath, const S3Headers& parameters,
                                Progress progress, Success success, Failure failure) {
    auto op = m_impl->begin();
    dispatch::global(dispatch::QoS::Default,
                     [impl = m_impl, op, setup = m_impl->setup(op), onMain = m_impl->onMain, method,
                      file, destinationPath, parameters, progress = std::move(progress),
                      success = std::move(success), failure = std::move(failure)]() mutable {
                         S3Transfer transfer(std::move(setup));
                         S3Outcome outcome = transfer.writeObject(method, file, destinationPath,
                                                                  parameters, progress);
                         impl->end(op);
                         deliver(onMain, std::move(outcome), success, failure);
                     });
}

void OstrelS3Manager::enqueueS3RequestOperation(const QByteArray& method, const QString& path,
                                                Success success, Failure failure) {
    auto op = m_impl->begin();
    dispatch::global(dispatch::QoS::Default,
                     [impl = m_impl, op, setup = m_impl->setup(op), onMain = m_impl->onMain, method,
                      path, success = std::move(success), failure = std::move(failure)]() mutable {
                         S3Transfer transfer(std::move(setup));
                         S3Outcome outcome = transfer.plainRequest(method, path);
                         impl->end(op);
                         deliver(onMain, std::move(outcome), success, failure);
                     });
}

void OstrelS3Manager::getService(Success success, Failure failure) {
    enqueueS3RequestOperation("GET", QStringLiteral("/"), std::move(success), std::move(failure));
}

void OstrelS3Manager::getBucket(const QString& path, Success success, Failure failure) {
    enqueueS3RequestOperation("GET", path, std::move(success), std::move(failure));
}

void OstrelS3Manager::putBucket(const QString& path, Success success, Failure failure) {
    enqueueS3RequestOperation("PUT", path, std::move(success), std::move(failure));
}

void OstrelS3Manager::deleteBucket(const QString& path, Success success, Failure failure) {
    enqueueS3RequestOperation("DELETE", path, std::move(success), std::move(failure));
}

void OstrelS3Manager::headObject(const QString& path, Success success, Failure failure) {
    enqueueS3RequestOperation("HEAD", path, std::move(success), std::move(failure));
}

void OstrelS3Manager::getObject(const QString& path, Success success, Failure failure) {
    enqueueS3RequestOperation("GET", path, std::move(success), std::move(failure));
}

void OstrelS3Manager::deleteObject(const QString& path, Success success, Failure failure) {
    enqueueS3RequestOperation("DELETE", path, std::move(success), std::move(failure));
}

void OstrelS3Manager::abortMultipart(const QString& destinationPath, const QString& uploadId) {
    auto op = m_impl->begin();
    dispatch::global(dispatch::QoS::Default, [impl = m_impl, op, setup = m_impl->setup(op),
                                              destinationPath, uploadId]() mutable {
        S3Transfer(std::move(setup)).abortMultipart(destinationPath, uploadId);
        impl->end(op);
    });
}

void OstrelS3Manager::cancelAllMultipartUploads() {
    // A running upload aborts itself once its request has stopped, so no part lands after the
    // abort; uploads whose earlier abort failed are aborted again here.
    for (const auto& op : m_impl->snapshot())
        if (op->multipart->load())
            op->cancel.cancel();
    const QMap<QString, QString> leftovers = m_impl->registry->leftovers();
    for (auto it = leftovers.cbegin(); it != leftovers.cend(); ++it)
        abortMultipart(it.value(), it.key());
}

void OstrelS3Manager::cancelAllOperations() {
    for (const auto& op : m_impl->snapshot())
        op->cancel.cancel();
}

void OstrelS3Manager::cancel() {
    cancelAllMultipartUploads();
    cancelAllOperations();
}

QMap<QString, QString> OstrelS3Manager::multipartUploads() const {
    return m_impl->registry->snapshot();
}

} // namespace sv
