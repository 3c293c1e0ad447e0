#include "connections/wizard/ui/WizardPages.h"

#include "connections/wizard/WizardChooserModel.h"
#include "platform/ui/TextStyle.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sv {

// ---- tile

WizardHoverViewCustom::WizardHoverViewCustom(WizardChooserModel* model, int index, QWidget* parent)
    : QFrame(parent)
    , m_model(model)
    , m_index(index) {
    const WizardTile& tile = model->tiles().at(index);
    setObjectName(QStringLiteral("tile-") + tile.tag);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setMinimumSize(120, 56);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tile.title, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    setHover(false);
}

void WizardHoverViewCustom::setHover(bool hover) {
    QPalette p = palette();
    const QPalette base = QApplication::palette();
    QColor colour = hover ? base.color(QPalette::Highlight) : base.color(QPalette::Base);
    if (hover)
        colour.setAlphaF(0.18f);
    p.setColor(QPalette::Window, hover ? colour : base.color(QPalette::Window));
    setPalette(p);
}

void WizardHoverViewCustom::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    setHover(true);
}

void WizardHoverViewCustom::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    setHover(false);
}

void WizardHoverViewCustom::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Widget coordinates run to width − 1; the tile's far edges count as inside.
    m_model->mouseUp(m_index, event->position(), QSizeF(width(), height()));
}

void WizardHoverViewCustom::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        m_model->mouseUp(m_index, QPointF(0, 0), QSizeF(width(), height()));
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- chooser

WizardChooserPage::WizardChooserPage(WizardChooserModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("CustomCloudSelection"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    WizardIntroSidebarViewController* sidebar = model->sidebar();
    auto* side = new QFrame(this);
    side->setObjectName(QStringLiteral("sidebar"));
    side->setFrameShape(QFrame::NoFrame);
    side->setAutoFillBackground(true);
    side->setBackgroundRole(QPalette::AlternateBase);
    side->setMinimumWidth(200);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(16, 20, 16, 16);
    auto* logo = new QLabel(side);
    logo->setObjectName(QStringLiteral("logoImageView"));
    logo->setPixmap(QApplication::windowIcon().pixmap(72, 72));
    logo->setMinimumSize(72, 72);
    logo->setAlignment(Qt::AlignCenter);
    logo->installEventFilter(this);
    m_logo = logo;
    column->addWidget(logo);
    auto* version = new QLabel(sidebar->versionLabel(), side);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setAlignment(Qt::AlignCenter);
    makeSecondary(version);
    column->addWidget(version);
    column->addSpacing(16);
    const auto button = [&](const QString& name, const QString& title, auto action) {
        auto* b = new QPushButton(title, side);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setFlat(true);
        connect(b, &QPushButton::clicked, sidebar, action);
        column->addWidget(b);
        return b;
    };
    button(QStringLiteral("importConnection"), sidebar->importTitle(),
           &WizardIntroSidebarViewController::importConnection);
    button(QStringLiteral("importFromSync"), sidebar->importFromSyncTitle(),
           &WizardIntroSidebarViewController::importFromSync);
    button(QStringLiteral("scpLegacy"), sidebar->scpLegacyTitle(),
           &WizardIntroSidebarViewController::scpLegacy);
    button(QStringLiteral("s3Compliant"), sidebar->s3CompliantTitle(),
           &WizardIntroSidebarViewController::s3Compliant);
    button(QStringLiteral("skyvesselCloud"), sidebar->cloudTitle(),
           &WizardIntroSidebarViewController::skyvesselCloud);
    column->addStretch(1);
    button(QStringLiteral("selfHostBtn"), sidebar->selfHostTitle(),
           &WizardIntroSidebarViewController::selfHostBtn);
    row->addWidget(side);

    auto* main = new QVBoxLayout;
    main->setContentsMargins(24, 20, 24, 20);
    auto* heading = new QLabel(model->heading(), this);
    heading->setObjectName(QStringLiteral("heading"));
    makeHeading(heading, 1.6);
    main->addWidget(heading);
    auto* subheading = new QLabel(model->subheading(), this);
    subheading->setWordWrap(true);
    makeSecondary(subheading);
    main->addWidget(subheading);
    main->addSpacing(12);
    // The tiles scroll when the window is smaller than all of them.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("tiles"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* tiles = new QWidget(scroll);
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    constexpr int kColumns = 3;
    for (int i = 0; i < model->tiles().size(); ++i)
        grid->addWidget(new WizardHoverViewCustom(model, i, tiles), i / kColumns, i % kColumns);
    grid->setRowStretch(grid->rowCount(), 1);
    scroll->setWidget(tiles);
    main->addWidget(scroll, 1);
    row->addLayout(main, 1);
}

bool WizardChooserPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_logo && (event->type() == QEvent::MouseButtonRelease))
        m_model->sidebar()->logoClicked();
    return QWidget::eventFilter(watched, event);
}

// ---- success

WizardSuccessPage::WizardSuccessPage(WizardSuccessViewController* model, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("WizardSuccess"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 24);
    layout->addStretch(1);
    auto* heading = new QLabel(model->heading(), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignCenter);
    makeHeading(heading, 1.8);
    layout->addWidget(heading);
    auto* line = new QLabel(model->line(), this);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    layout->addWidget(line);
    layout->addSpacing(20);
    auto* links = new QHBoxLayout;
    links->addStretch(1);
    const auto link = [&](const QString& name, const QString& title, auto action) {
        auto* b = new QPushButton(title, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, model, action);
        links->addWidget(b);
    };
    link(QStringLiteral("userGuide"), model->userGuideTitle(),
         &WizardSuccessViewController::userGuideAction);
    link(QStringLiteral("newsletter"), model->newsletterTitle(),
         &WizardSuccessViewController::newsletterAction);
    link(QStringLiteral("community"), model->communityTitle(),
         &WizardSuccessViewController::communityAction);
    links->addStretch(1);
    layout->addLayout(links);
    layout->addStretch(2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = new QPushButton(model->closeTitle(), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, model, &WizardSuccessViewController::closeAction);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

} // namespace sv
