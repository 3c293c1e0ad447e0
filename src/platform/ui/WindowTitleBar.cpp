#include "platform/ui/WindowTitleBar.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace sv {

namespace {

constexpr int kViewHeight = 16;
constexpr int kTopInset = 20 - kViewHeight; // distance of the view from the top of the frame
const QString kAnchorName = QStringLiteral("sv-title-bar-anchor");

// Keeps a right-anchored view at its distance from the window's right edge.
class RightAnchor : public QObject {
public:
    RightAnchor(QWidget* window, QWidget* view)
        : QObject(view)
        , m_view(view)
        , m_rightMargin(window->width() - view->geometry().right()) {
        setObjectName(kAnchorName);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && m_view) {
            auto* window = static_cast<QWidget*>(watched);
            m_view->move(window->width() - m_rightMargin - m_view->width() + 1, m_view->y());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_view;
    int m_rightMargin;
};

} // namespace

int heightOfTitleBar(const QWidget* window) {
    const QWidget* top = window->window();
    return std::max(0, top->frameGeometry().height() - top->geometry().height());
}

void addViewToTitleBar(QWidget* window, QWidget* view, int x) {
    QWidget* top = window->window();
    const int y = std::max(0, kTopInset - heightOfTitleBar(top));
    const bool rightHalf = x > top->frameGeometry().width() / 2;
    // Placing a view again replaces its earlier anchoring.
    for (QObject* child : view->children())
        if (child->objectName() == kAnchorName)
            delete child;
    view->setParent(top);
    view->setGeometry(x, y, view->width(), kViewHeight);
    if (rightHalf)
        new RightAnchor(top, view);
    view->show();
    view->raise();
}

} // namespace sv
