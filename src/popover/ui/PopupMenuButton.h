#pragma once

// The popover's buttons: a symbol or a title in the popover's tint, on a background that takes
// the hover colour while the pointer is over the button (clear at rest, or white for the
// `PopupMenuButtonWhite` form).

#include <QToolButton>

namespace sv {

class PopupMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit PopupMenuButton(QWidget* parent = nullptr);
    bool isHovered() const { return m_hovered; }
    // The background drawn now.
    QColor background() const;

protected:
    virtual QColor restingBackground() const;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    bool m_hovered = false;
};

class PopupMenuButtonWhite : public PopupMenuButton {
    Q_OBJECT
public:
    using PopupMenuButton::PopupMenuButton;

protected:
    QColor restingBackground() const override { return Qt::white; }
};

} // namespace sv
