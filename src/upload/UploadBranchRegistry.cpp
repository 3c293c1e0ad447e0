#include "upload/UploadBranchRegistry.h"

namespace sv {

UploadBranchRegistry& UploadBranchRegistry::shared() {
    static UploadBranchRegistry registry;
    return registry;
}

static QString normalised(const QString& uploadMethod) {
    return uploadMethod.isEmpty() ? QStringLiteral("scp") : uploadMethod;
}

void UploadBranchRegistry::registerBranch(const QString& uploadMethod, UploadBranch branch) {
    std::lock_guard lock(m_mutex);
    m_branches.insert(normalised(uploadMethod), std::move(branch));
}

void UploadBranchRegistry::unregisterBranch(const QString& uploadMethod) {
    std::lock_guard lock(m_mutex);
    m_branches.remove(normalised(uploadMethod));
}

std::optional<UploadBranch> UploadBranchRegistry::branchFor(const QString& uploadMethod) const {
    std::lock_guard lock(m_mutex);
    if (m_override)
        return m_override;
    auto it = m_branches.constFind(normalised(uploadMethod));
    if (it == m_branches.constEnd())
        return std::nullopt;
    return *it;
}

QStringList UploadBranchRegistry::types() const {
    std::lock_guard lock(m_mutex);
    QStringList out = m_branches.keys();
    out.sort();
    return out;
}

void UploadBranchRegistry::setOverride(UploadBranch branch) {
    std::lock_guard lock(m_mutex);
    m_override = std::move(branch);
}

} // namespace sv
