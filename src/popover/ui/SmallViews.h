#pragma once

// The small shared views of the popover, its rows and the connection lists.

#include "platform/ui/VXNSMenuButton.h"
#include "popover/Pyramid.h"
#include "popover/ui/VXConnectionView.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

class QLabel;

namespace sv {

class ElidedLabel;

// Changes a label's text with a fade (out in 0.15 s, the new text, in again); false, and nothing
// happens, when the label already shows or is fading to that text.
bool setAnimatedStringValue(QLabel* label, const QString& text);

// The popover's pointer; drawn upside down when the popover opens above the icon.
class PyramidView : public QWidget {
    Q_OBJECT
public:
    explicit PyramidView(QWidget* parent = nullptr);
    void setPointsDown(bool down);
    void setColour(const QColor& colour);
    QSize sizeHint() const override { return {35, 15}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_down = false;
    QColor m_colour;
};

// The popover's header: its background colour and a one-pixel border.
class PopupBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit PopupBackgroundView(QWidget* parent = nullptr);
    static QColor headerColour(const QPalette& palette, bool dark);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The thin bar across the top of the popover: its picture ("Skyvessel-Head-Bar") is loaded
// into `image` when the bar is first drawn and stretched across the bar's width.
class VXHeaderBarView : public QWidget {
    Q_OBJECT
public:
    explicit VXHeaderBarView(QWidget* parent = nullptr);
    QLabel* image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* m_image;
};

// White, with rounded corners (10, or 5 for the newer form, which offers a border hook).
class VXWhiteRoundCornerView : public QWidget {
    Q_OBJECT
public:
    explicit VXWhiteRoundCornerView(QWidget* parent = nullptr, double radius = 10);

protected:
    void paintEvent(QPaintEvent*) override;
    virtual void drawBorder(QPainter&, const QRect&) {}

private:
    double m_radius;
};

class VXNewWhiteRoundCornerView : public VXWhiteRoundCornerView {
    Q_OBJECT
public:
    explicit VXNewWhiteRoundCornerView(QWidget* parent = nullptr)
        : VXWhiteRoundCornerView(parent, 5) {}
};

// Filled with its window's background colour.
class VXOpaqueGrayView : public QWidget {
    Q_OBJECT
public:
    explicit VXOpaqueGrayView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Text that clicks fall through.
class VXNoEventsTextView : public QLabel {
    Q_OBJECT
public:
    explicit VXNoEventsTextView(const QString& text = {}, QWidget* parent = nullptr);
};

// A click selects the whole text.
class AutoSelectTextField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A picture filling the view (aspect fill).
class VXScreenshotView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
};

} // namespace sv
