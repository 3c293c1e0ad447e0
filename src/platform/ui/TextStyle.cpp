#include "platform/ui/TextStyle.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace sv {

namespace {

// Two thirds of the way from the background to the text: readable on either palette, unlike
// the placeholder colour, which some dark themes draw barely above the background.
QColor secondaryColour(const QPalette& palette, QPalette::ColorGroup group) {
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor back = palette.color(group, QPalette::Window);
    const auto mix = [](int a, int b) { return (a * 2 + b) / 3; };
    return QColor(mix(text.red(), back.red()), mix(text.green(), back.green()), mix(text.blue(), back.blue()));
}

// Re-derives the colour when the application's palette changes (a theme switch).
class SecondaryFollower : public QObject {
public:
    explicit SecondaryFollower(QWidget* widget) : QObject(widget) {
        widget->installEventFilter(this);
        apply(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void apply(QWidget* widget) {
        // From the application's palette, which the widget would have without this colour.
        QPalette palette;
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::WindowText, secondaryColour(palette, group));
        widget->setPalette(palette);
    }
};

} // namespace

void makeHeading(QWidget* widget, double scale) {
    QFont font = widget->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(static_cast<int>(font.pixelSize() * scale));
    font.setBold(true);
    widget->setFont(font);
}

void makeSecondary(QWidget* widget) {
    new SecondaryFollower(widget);
}

} // namespace sv
