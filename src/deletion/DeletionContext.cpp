#include "deletion/DeletionContext.h"

#include "platform/Dispatch.h"
#include "platform/NotificationNames.h"

namespace sv {

std::shared_ptr<DeletionContext> DeletionContext::create() {
    std::shared_ptr<DeletionContext> context(new DeletionContext());
    std::weak_ptr<DeletionContext> weak = context;
    context->m_abortObserver =
        std::make_unique<ScopedObserver>(notes::abortUpload, [weak](const Notification&) {
            if (auto self = weak.lock())
                self->m_aborted = true;
        });
    return context;
}

void DeletionContext::setDeletionFilename(const QString& name) {
    std::lock_guard lock(m_mutex);
    m_deletionFilename = name;
}

QString DeletionContext::deletionFilename() const {
    std::lock_guard lock(m_mutex);
    return m_deletionFilename;
}

void DeletionContext::finish() {
    if (m_finished.exchange(true))
        return;
    dispatch::main([] {
        auto& center = NotificationCenter::defaultCenter();
        center.post(notes::reloadPopover);
        center.post(notes::updateMenuBarIcon);
    });
}

} // namespace sv
