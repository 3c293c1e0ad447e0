#include "app/AppUploadEnvironment.h"

#include "app/VXAppDelegate.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "popover/ConnectionChooserModel.h"

namespace sv {

AppUploadEnvironment::AppUploadEnvironment(VXAppDelegate& delegate, ChooserPresenter presenter, ZippingStatus zipping)
    : m_delegate(delegate), m_presenter(std::move(presenter)), m_zipping(std::move(zipping)) {
    m_closeObserver = std::make_unique<ScopedObserver>(notes::CloseConnectionChooser,
                                                       [this](const Notification&) { hideConnectionChooserWindow(); });
}

AppUploadEnvironment::~AppUploadEnvironment() {
    // Nothing may answer into a torn-down application.
    m_callback = nullptr;
    closeOpening();
}

void AppUploadEnvironment::closeOpening() {
    if (auto hide = std::exchange(m_hide, nullptr))
        hide();
}

void AppUploadEnvironment::hideConnectionChooserWindow() {
    if (!dispatch::isMainThread()) {
        dispatch::main([this] { hideConnectionChooserWindow(); });
        return;
    }
    closeOpening();
    // The caller of a chooser closed from outside hears once that nothing was chosen.
    if (auto callback = std::exchange(m_callback, nullptr))
        dispatch::main([callback] { callback({}); });
}

void AppUploadEnvironment::showConnectionChooser(ConnectionChooserCallback callback, const QString& filename,
                                                 qint64 numberOfFiles) {
    if (!dispatch::isMainThread()) {
        dispatch::main([this, callback, filename, numberOfFiles] { showConnectionChooser(callback, filename, numberOfFiles); });
        return;
    }
    if (m_hide)
        hideConnectionChooserWindow();
    auto* model = new ConnectionChooserModel(ConnectionChooserModel::chooserRecords(), filename, numberOfFiles);
    m_callback = callback;
    QObject::connect(model, &ConnectionChooserModel::connectionSelected, model,
                     [this, model](const ConnectionChooserSelection& selection) {
                         auto answer = std::exchange(m_callback, nullptr);
                         closeOpening();
                         // After the hide, so that the caller may open the next chooser.
                         if (answer)
                             dispatch::main([answer, selection] { answer(selection); });
                         Q_UNUSED(model);
                     });
    QObject::connect(model, &ConnectionChooserModel::cancelled, model, [this, filename] {
        SV_LOG_INFO(QStringLiteral("The connection chooser was dismissed for %1").arg(filename));
        auto answer = std::exchange(m_callback, nullptr);
        NotificationCenter::defaultCenter().post(notes::uploadQueue);
        closeOpening();
        if (answer)
            dispatch::main([answer] { answer({}); });
    });
    m_hide = m_presenter(model);
}

void AppUploadEnvironment::setUploadInProgress(const Dict& record) {
    dispatch::mainOrNow([this, record] { m_delegate.setUploadInProgress(record); });
}

void AppUploadEnvironment::openConnectionSettings() {
    dispatch::mainOrNow([this] { m_delegate.openConnectionSettings(); });
}

void AppUploadEnvironment::setZippingStatus(const QString& title) {
    dispatch::mainOrNow([this, title] {
        if (m_zipping)
            m_zipping(title);
        if (!title.isEmpty())
            NotificationCenter::defaultCenter().post(notes::setStatus, Dict{{QStringLiteral("text"), title}});
    });
}

} // namespace sv
