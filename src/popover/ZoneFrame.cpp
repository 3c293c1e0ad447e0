#include "popover/ZoneFrame.h"

#include "platform/Log.h"

#include <cmath>

namespace sv::zoneframe {

QRectF frame(const Settings& settings, const Screen& screen) {
    const QRectF& v = screen.visible;
    const QRectF& f = screen.frame;
    const qint64 position = settings.position;
    const bool large = settings.size == 1;
    const double longSide = large ? 650 : 250;
    const double shortSide = 48;
    const bool top = position >= 6 && position <= 8;
    const bool over = top && settings.aboveMenubar;

    double w = 0;
    double h = 0;
    if (position == 9) {
        w = large ? 250 : 125;
        h = large ? 150 : 75;
    } else if (position < 6) {
        w = shortSide;
        h = longSide;
    } else {
        w = longSide;
        h = shortSide;
        if (over) {
            double b = screen.menuBarHeight;
            if (b == 0) {
                SV_LOG_INFO(QStringLiteral("menuBarHeight is 0, falling back to 24"));
                b = kFallbackMenuBarHeight;
            }
            h = b * screen.pointerScale;
        }
    }

    const double leftX = v.x() - 10;
    const double rightX = v.x() + v.width() - w + 10;
    const double middleY = v.height() / 2 - h / 2;
    const double topY = over ? f.height() - h : v.height();
    double x = leftX;
    double y = v.height() - h;
    switch (position) {
    case 1:
        y = middleY;
        break;
    case 2:
        y = 50;
        break;
    case 3:
        x = rightX;
        y = v.height() - h;
        break;
    case 4:
        x = rightX;
        y = middleY;
        break;
    case 5:
        x = rightX;
        y = 50;
        break;
    case 6:
        x = over ? 0 : 2;
        y = topY;
        break;
    case 7:
        x = v.width() / 2 - w / 2;
        y = topY;
        break;
    case 8:
        x = over ? v.width() - w : v.width() - w - 2;
        y = topY;
        break;
    case 9:
        x = v.width() / 2 - w / 2;
        y = middleY;
        break;
    default:
        break;
    }
    return {x, y, w, h};
}

Screen fromX11(const QRect& screen, const QRect& workArea, double pointerScale) {
    Screen out;
    const double height = screen.height();
    out.frame = QRectF(screen.x(), 0, screen.width(), height);
    // The work area as the zone measures it: its left edge, its size, and its bottom measured
    // from the screen's bottom edge.
    out.visible = QRectF(workArea.x(), height - (workArea.y() - screen.y() + workArea.height()),
                         workArea.width(), workArea.height());
    out.menuBarHeight = std::max(0, workArea.y() - screen.y());
    out.pointerScale = pointerScale;
    return out;
}

QRect toX11(const QRectF& frame, const QRect& screen) {
    const double top = screen.y() + screen.height() - (frame.y() + frame.height());
    return QRect(int(std::lround(frame.x())), int(std::lround(top)),
                 int(std::lround(frame.width())), int(std::lround(frame.height())));
}

} // namespace sv::zoneframe
