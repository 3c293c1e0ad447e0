// The two connection kinds that still exist in users' lists but upload nothing: the maker's
// former cloud service and the older Google Drive connection. Each tells the user and ends the
// upload the way a failure does (kept among the aborted uploads, nothing in the history).
#include "platform/AlertService.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"
#include "upload/dispatch/ProviderBranches.h"
#include "upload/dispatch/ProviderTexts.h"

namespace sv::providerbranches {

namespace {

void endWithNotice(const std::shared_ptr<VXSSHUpload>& upload, const Alert& notice) {
    AlertService::shared()->show(notice);
    upload->setAbortUpload(false);
    upload->cleanup();
}

} // namespace

void registerEndedConnectionTypes() {
    auto& registry = UploadBranchRegistry::shared();
    registry.registerBranch(QStringLiteral("svcloud"),
                            [](std::shared_ptr<VXSSHUpload> upload, const UploadContext&) {
                                endWithNotice(upload, providertexts::svcloudDiscontinued());
                            });
    registry.registerBranch(QStringLiteral("drive"),
                            [](std::shared_ptr<VXSSHUpload> upload, const UploadContext&) {
                                UploadCompletion::postStatusIcon(false);
                                endWithNotice(upload, providertexts::driveDeprecated());
                            });
}

} // namespace sv::providerbranches
