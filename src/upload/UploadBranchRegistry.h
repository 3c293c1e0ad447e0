#pragma once

// Provider branches by connection type. Each transport or provider registers the branch that
// takes an upload of its `uploadMethod`; the upload operation hands the prepared context to it.

#include "upload/UploadContext.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace sv {

class VXSSHUpload;

using UploadBranch = std::function<void(std::shared_ptr<VXSSHUpload>, const UploadContext&)>;

class UploadBranchRegistry {
public:
    static UploadBranchRegistry& shared();

    // "scp" also takes connections whose type is absent or empty.
    void registerBranch(const QString& uploadMethod, UploadBranch branch);
    void unregisterBranch(const QString& uploadMethod);
    std::optional<UploadBranch> branchFor(const QString& uploadMethod) const;
    // The types that have a branch, sorted.
    QStringList types() const;
    // A branch that takes every upload while set, whatever its type (dry runs, tests); an empty
    // function removes it.
    void setOverride(UploadBranch branch);

private:
    mutable std::mutex m_mutex;
    QHash<QString, UploadBranch> m_branches;
    UploadBranch m_override;
};

} // namespace sv
