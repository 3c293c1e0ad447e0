#include "platform/ui/DialogButtonOrder.h"

#include <QApplication>
#include <QProxyStyle>

namespace sv::buttonorder {

namespace {

bool kdeSession() {
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper();
    return desktop.contains(QLatin1String("KDE")) || desktop.contains(QLatin1String("LXQT"));
}

// The application's style with the desktop's answer for the button order.
class ButtonOrderStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        const int answer = QProxyStyle::styleHint(hint, option, widget, returned);
        if (hint != SH_DialogButtonLayout)
            return answer;
        return layoutFor(QDialogButtonBox::ButtonLayout(answer));
    }
};

// A style that gives one order, for boxes in a process whose style was not wrapped.
class OrderedStyle final : public QProxyStyle {
public:
    explicit OrderedStyle(QDialogButtonBox::ButtonLayout order)
        : m_order(order) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonLayout)
            return m_order;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    QDialogButtonBox::ButtonLayout m_order;
};

} // namespace

QDialogButtonBox::ButtonLayout layoutFor(QDialogButtonBox::ButtonLayout fromStyle) {
    if (fromStyle == QDialogButtonBox::GnomeLayout || fromStyle == QDialogButtonBox::KdeLayout)
        return fromStyle;
    return kdeSession() ? QDialogButtonBox::KdeLayout : QDialogButtonBox::GnomeLayout;
}

QDialogButtonBox::ButtonLayout layout(const QStyle* style) {
    return layoutFor(QDialogButtonBox::ButtonLayout(
        style ? style->styleHint(QStyle::SH_DialogButtonLayout) : QDialogButtonBox::WinLayout));
}

void install() {
    if (dynamic_cast<ButtonOrderStyle*>(QApplication::style()))
        return;
    // A style of the same kind as the one in use, which the proxy then owns.
    QApplication::setStyle(new ButtonOrderStyle(QApplication::style()->name()));
}

void apply(QDialogButtonBox* box) {
    if (!box)
        return;
    const QDialogButtonBox::ButtonLayout order = layout(box->style());
    if (box->style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, box) == order)
        return;
    // One style per order for the whole process, never destroyed: boxes keep pointing at it.
    static OrderedStyle* gnome = nullptr;
    static OrderedStyle* kde = nullptr;
    OrderedStyle*& style = order == QDialogButtonBox::KdeLayout ? kde : gnome;
    if (!style) {
        style = new OrderedStyle(order);
        style->setParent(qApp);
    }
    box->setStyle(style);
}

} // namespace sv::buttonorder
