#include "deletion/HostDeleteMembers.h"

#include "deletion/ApiDeleteRequest.h"
#include "deletion/MemberSupport.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "providers/hosts/FlickrApiClient.h"
#include "providers/hosts/HorizonClient.h"
#include "providers/hosts/HostTransfers.h"
#include "providers/hosts/ImgurApiClient.h"

namespace sv {

namespace {

using namespace deletemember;

// ---- Flickr

DeleteResult deleteFromFlickr(const DeleteJob& job) {
    const QString token = secret(job);
    const QString tokenSecret = secret(job, SecretKind::TokenSecret);
    if (token.isEmpty() || tokenSecret.isEmpty()) {
        return failedBeforeSending(
            QStringLiteral("Flickr: the token or its secret is missing"),
            alert("delete.flickrCredentials", QStringLiteral("Required Flickr credentials missing"),
                  QStringLiteral("Please re-setup the Flickr connection in the preferences.")));
    }
    auto client = std::make_shared<FlickrApiClient>();
    client->setToken(token, tokenSecret);
    const auto [error] = await<std::optional<Error>>(
        [&](auto done) { client->deleteImageWithId(job.step.target, std::move(done)); });
    if (!error)
        return DeleteResult::succeeded();
    DeleteResult r = DeleteResult::failed(
        QStringLiteral("Flickr: Error while deleting: %1").arg(error->message));
    r.event = false;
    r.alert = DeleteFrame::errorAlert(
        QStringLiteral("The shared file could not be deleted from Flickr: %1").arg(error->message));
    return r;
}

// ---- Imgur

DeleteResult deleteFromImgur(const DeleteJob& job) {
    auto client = std::make_shared<ImgurApiClient>();
    client->setToken(secret(job), secret(job, SecretKind::Refresh));
    client->setConnectionId(job.connectionKey);
    const auto [error] = await<std::optional<Error>>(
        [&](auto done) { client->deleteFileWithHash(job.step.target, std::move(done)); });
    if (!error)
        return DeleteResult::succeeded();
    DeleteResult r = DeleteResult::failed(
        QStringLiteral("Imgur: Error while deleting %1: %2").arg(fileName(job), error->message));
    r.eventSubject = fileName(job);
    r.alert = DeleteFrame::errorAlert(
        QStringLiteral("The shared file could not be deleted from Imgur: %1").arg(error->message));
    return r;
}

// ---- Horizon

DeleteResult deleteFromHorizon(const DeleteJob& job) {
    const auto [deleted] = await<bool>(
        [&](auto done) { HorizonClient::deleteFileWithUrl(job.step.target, std::move(done)); });
    if (deleted)
        return DeleteResult::succeeded();
    DeleteResult r = DeleteResult::failed(QStringLiteral("Horizon Error: Failed to delete file"));
    r.eventSubject = fileName(job);
    return r;
}

// ---- the user-defined HTTP API

DeleteResult deleteFromApi(const DeleteJob& job) {
    const QString name = fileName(job);
    SV_LOG_INFO(QStringLiteral("Deleting %1 from custom API %2").arg(name, job.connectionKey));
    ApiDeleteSettings settings;
    settings.url = job.step.target;
    settings.method = job.step.method;
    settings.rawBody = job.step.rawBody;
    settings.deleteBody = job.step.deleteBody;
    settings.requestHeader = field(job, "requestHeader");
    settings.basicUsername = field(job, "basicUsername");
    settings.basicPassword = secret(job);
    const ApiDeleteRequest built = ApiDeleteRequest::build(settings);

    if (built.outcome == ApiDeleteRequest::Outcome::BodyNotParsed) {
        return failedBeforeSending(
            QStringLiteral("API: Error while parsing delete body JSON: %1").arg(built.problem),
            DeleteFrame::errorAlert(
                QStringLiteral("The delete body JSON could not be parsed: %1").arg(built.problem)));
    }
    if (built.outcome == ApiDeleteRequest::Outcome::HeaderRefused) {
        DeleteResult r = DeleteResult::failed(
            QStringLiteral("API: Error while deleting %1: %2").arg(name, built.problem));
        r.eventSubject = name;
        r.alert = DeleteFrame::errorAlert(
            QStringLiteral("The shared file could not be deleted from the custom API: %1")
                .arg(built.problem));
        return r;
    }

    HttpClientSettings client = HttpClientSettings::defaults();
    client.idleTimeoutSeconds = ApiDeleteRequest::kIdleTimeoutSeconds;
    const Result<HttpResponse> response = HttpClient(client).perform(built.request);
    const int status = response ? response->status : 0;
    if (status >= 100 && status <= 299)
        return DeleteResult::succeeded();
    const QString description = plainErrorDescription(QStringLiteral("API"), status);
    const QString body = response ? QString::fromUtf8(response->body) : QString();
    if (!response)
        SV_LOG_ERROR(QStringLiteral("API: the request failed: %1").arg(response.error().message));
    DeleteResult r = DeleteResult::failed(
        QStringLiteral("API: Error while deleting %1: %2, %3").arg(name, description, body));
    r.eventSubject = name;
    r.alert = DeleteFrame::errorAlert(
        QStringLiteral("The shared file could not be deleted from the custom API: %1, %2")
            .arg(description, body));
    return r;
}

} // namespace

void registerHostDeleteMembers() {
    DeleteMember flickr = member(deleteFromFlickr);
    flickr.statusFollowsOmit = true;
    add("flickr", std::move(flickr));
    add("imgur", member(deleteFromImgur));
    add("horizon", member(deleteFromHorizon));
    add("api", member(deleteFromApi));
}

} // namespace sv
