#include "platform/ui/DialogButtonOrder.h"

#include <QApplication>
#include <QProxyStyle>

namespace sv::dialogbuttons {

namespace {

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

} // namespace

QDialogButtonBox::ButtonLayout layoutFor(QDialogButtonBox::ButtonLayout fromStyle) {
    return fromStyle == QDialogButtonBox::WinLayout ? QDialogButtonBox::GnomeLayout : fromStyle;
}

void install() {
    if (dynamic_cast<ButtonOrderStyle*>(QApplication::style()))
        return;
    // A style of the same kind as the one in use, which the proxy then owns.
    QApplication::setStyle(new ButtonOrderStyle(QApplication::style()->name()));
}

} // namespace sv::dialogbuttons
