#include "annotation/editor/ui/ShareMenuButton.h"

#include "annotation/editor/ExportRendering.h"
#include "annotation/editor/ExportTexts.h"
#include "platform/SymbolNames.h"
#include "platform/ui/SymbolIcons.h"

#include <QMenu>

namespace sv {

ShareMenuButton::ShareMenuButton(ImageProvider provider, ImageHandOff handOff, QWidget* parent)
    : QToolButton(parent)
    , m_provider(std::move(provider))
    , m_handOff(std::move(handOff)) {
    setObjectName(QStringLiteral("shareButton"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(false);
    setIcon(symbolicons::templateIcon(symbols::squareAndArrowUp,
                                      palette().color(QPalette::ButtonText)));
    setAccessibleName(exporttexts::share());
    setToolTip(exporttexts::share());
    removeDragFilesAtExit();
    connect(this, &QToolButton::clicked, this, &ShareMenuButton::share);
}

void ShareMenuButton::share() {
    const std::optional<QImage> image = m_provider ? m_provider() : std::nullopt;
    if (!image || image->isNull())
        return;
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("shareMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const QImage picture = *image;
    const ImageHandOff handOff = m_handOff;
    m_menu->addAction(exporttexts::copy(), [handOff, picture] { handOff.copy(picture); });
    m_menu->addAction(exporttexts::saveAs(), [handOff, picture] { handOff.saveAs(picture); });
    m_menu->addAction(exporttexts::openWith(), [handOff, picture] { handOff.openWith(picture); });
    m_menu->addAction(exporttexts::email(), [handOff, picture] { handOff.email(picture); });
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace sv
