#include "app/AfterTrayIcon.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace sv::aftertrayicon {

void run(QObject* context, std::function<void()> work) {
    auto quitting = std::make_shared<bool>(false);
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, context, [quitting] { *quitting = true; });
    // The inner call is posted while the turn that runs the outer one handles its posted calls,
    // so it waits for the turn after.
    QTimer::singleShot(0, context, [context, quitting, work = std::move(work)]() mutable {
        QTimer::singleShot(0, context, [quitting, work = std::move(work)] {
            if (!*quitting)
                work();
        });
    });
}

} // namespace sv::aftertrayicon
