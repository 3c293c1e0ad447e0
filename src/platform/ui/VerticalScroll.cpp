#include "platform/ui/VerticalScroll.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVariant>

namespace sv {

namespace {

// Keeps the area at least as wide as its content's minimum, whenever the content lays out anew.
class WidthFollower : public QObject {
public:
    explicit WidthFollower(QScrollArea* area)
        : QObject(area)
        , m_area(area) {}

    void follow() {
        QWidget* content = m_area->widget();
        if (!content)
            return;
        if (content != m_content) {
            if (m_content)
                m_content->removeEventFilter(this);
            m_content = content;
            content->installEventFilter(this);
        }
        const int bar = m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                     m_area->verticalScrollBar());
        const int needed = content->minimumSizeHint().width() + bar + 2 * m_area->frameWidth();
        if (m_area->minimumWidth() != needed)
            m_area->setMinimumWidth(needed);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_content && event->type() == QEvent::LayoutRequest)
            follow();
        return false;
    }

private:
    QScrollArea* m_area;
    QWidget* m_content = nullptr;
};

} // namespace

void scrollVerticallyOnly(QScrollArea* area) {
    static const char* const followed = "scrollsVerticallyOnly";
    if (!area || area->property(followed).toBool())
        return;
    area->setProperty(followed, true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    auto* follower = new WidthFollower(area);
    follower->follow();
}

} // namespace sv
