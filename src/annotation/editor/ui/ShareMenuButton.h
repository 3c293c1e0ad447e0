#pragma once

// The tool bar's share button: only the "square.and.arrow.up" symbol, named "Share" for
// accessibility. A click asks the provider for the picture of that moment and, when there is one,
// opens a menu for it below the button: copy, save, open with the default application, e-mail.
// Without a picture nothing happens.

#include "annotation/editor/ImageHandOff.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <optional>

namespace sv {

class ShareMenuButton : public QToolButton {
    Q_OBJECT
public:
    using ImageProvider = std::function<std::optional<QImage>()>;
    ShareMenuButton(ImageProvider annotatedImageProvider, ImageHandOff handOff,
                    QWidget* parent = nullptr);

    // The open menu, if any.
    QMenu* menu() const { return m_menu; }

private:
    void share();

    ImageProvider m_provider;
    ImageHandOff m_handOff;
    QPointer<QMenu> m_menu;
};

} // namespace sv
