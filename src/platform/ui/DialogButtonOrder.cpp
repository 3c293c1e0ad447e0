#include "platform/ui/DialogButtonOrder.h"

#include <QApplication>
#include <QProxyStyle>

namespace sv::buttonorder {

namespace {

// The application's style with another answer for the button order alone.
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

bool kdeSession() {
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper();
    return desktop.contains(QLatin1String("KDE")) || desktop.contains(QLatin1String("LXQT"));
}

} // namespace

QDialogButtonBox::ButtonLayout layout(const QStyle* style) {
    const int own = style ? style->styleHint(QStyle::SH_DialogButtonLayout) : QDialogButtonBox::WinLayout;
    if (own == QDialogButtonBox::GnomeLayout || own == QDialogButtonBox::KdeLayout)
        return QDialogButtonBox::ButtonLayout(own);
    return kdeSession() ? QDialogButtonBox::KdeLayout : QDialogButtonBox::GnomeLayout;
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
