#include "platform/ui/PaintLog.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <xcb/xcb.h>

namespace sv::paintlog {

namespace {

class Watch : public QObject {
public:
    Watch(const QString& path, QObject* parent)
        : QObject(parent)
        , m_path(path) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Paint && type != QEvent::Show)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            return false;
        QWidget* window = widget->window();
        if (!m_counts.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { m_counts.remove(window); });
        Counts& counts = m_counts[window];
        if (type == QEvent::Show) {
            if (widget == window) {
                ++counts.showings;
                counts.paints = 0;
            }
            return false;
        }
        // One line per painting of the window, however many of its widgets it painted: written
        // once the painting and the flush that follows it are done.
        if (!counts.pending) {
            counts.pending = true;
            QTimer::singleShot(0, this, [this, guard = QPointer<QWidget>(window)] {
                if (guard)
                    written(guard);
            });
        }
        return false;
    }

private:
    struct Counts {
        int showings = 0;
        int paints = 0;
        bool pending = false;
    };

    void written(QWidget* window) {
        Counts& counts = m_counts[window];
        counts.pending = false;
        if (!window->isVisible())
            return;
        ++counts.paints;
        // The server has drawn what was sent once it answers a later request.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            if (xcb_connection_t* c = x11->connection())
                free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QString name = window->objectName().isEmpty()
                                 ? QString::fromLatin1(window->metaObject()->className())
                                 : window->objectName();
        // The scroll areas whose content is wider than what they show of it.
        QJsonArray wider;
        for (const QScrollArea* scroll : window->findChildren<QScrollArea*>())
            if (scroll->isVisible() && scroll->widget() &&
                scroll->widget()->width() > scroll->viewport()->width())
                wider.append(scroll->objectName().isEmpty() ? QString::fromLatin1(scroll->metaObject()->className())
                                                            : scroll->objectName());
        const QJsonObject line{{QStringLiteral("window"), name},
                               {QStringLiteral("title"), window->windowTitle()},
                               {QStringLiteral("id"), qint64(window->internalWinId())},
                               {QStringLiteral("paints"), counts.paints},
                               {QStringLiteral("showings"), counts.showings},
                               {QStringLiteral("widerThanViewport"), wider}};
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }

    QString m_path;
    QHash<QWidget*, Counts> m_counts;
};

} // namespace

void installFromEnvironment() {
    const QString path = qEnvironmentVariable("SV_PAINT_LOG");
    if (path.isEmpty() || !qApp)
        return;
    qApp->installEventFilter(new Watch(path, qApp));
}

} // namespace sv::paintlog
