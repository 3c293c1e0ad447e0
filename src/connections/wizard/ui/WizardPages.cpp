#include "connections/wizard/ui/WizardPages.h"

#include "connections/wizard/WizardChooserModel.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "store/ConnectionIcons.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace sv {

// ---- tile

namespace {

constexpr int kTileWidth = 180;
constexpr int kTileSpacing = 8;
constexpr int kIconSize = 24;

} // namespace

WizardHoverViewCustom::WizardHoverViewCustom(WizardChooserModel* model, int index,
                                             WizardChooserPage* page, QWidget* parent)
    : QFrame(parent)
    , m_model(model)
    , m_page(page)
    , m_index(index) {
    const WizardTile& tile = model->tiles().at(index);
    setObjectName(QStringLiteral("tile-") + tile.tag);
    setAccessibleName(tile.title);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setMinimumSize(kTileWidth, 44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(8);
    // The type's icon until the provider has one of its own; the room stays the same.
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setFixedSize(kIconSize, kIconSize);
    // The provider's own mark where one is shipped.
    const QColor ink = palette().color(QPalette::Text);
    const QString mark = connectionicons::providerMark(tile.type);
    const QIcon drawn = mark.isEmpty() ? symbolicons::templateIcon(tile.symbol, ink, kIconSize)
                                       : symbolicons::markOrSymbol(mark, {}, ink, kIconSize);
    icon->setPixmap(drawn.isNull() ? symbolicons::templateIcon(tile.symbol, ink, kIconSize).pixmap(kIconSize, kIconSize)
                                   : drawn.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    auto* label = new QLabel(tile.title, this);
    label->setObjectName(QStringLiteral("title"));
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label, 1);
    updateBackground();
}

void WizardHoverViewCustom::updateBackground() {
    QPalette p = palette();
    const QPalette base = QApplication::palette();
    const bool lit = m_hover || hasFocus();
    QColor colour = base.color(QPalette::Highlight);
    colour.setAlphaF(hasFocus() ? 0.30f : 0.18f);
    p.setColor(QPalette::Window, lit ? colour : base.color(QPalette::Window));
    setPalette(p);
}

void WizardHoverViewCustom::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    m_hover = true;
    updateBackground();
}

void WizardHoverViewCustom::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    m_hover = false;
    updateBackground();
}

void WizardHoverViewCustom::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    updateBackground();
}

void WizardHoverViewCustom::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    updateBackground();
}

void WizardHoverViewCustom::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Widget coordinates run to width − 1; the tile's far edges count as inside.
    m_model->mouseUp(m_index, event->position(), QSizeF(width(), height()));
}

void WizardHoverViewCustom::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_model->activate(m_index);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            m_page->moveFocus(this, event->key());
            return;
        }
        break;
    default:
        break;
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
    logo->setPixmap(QApplication::windowIcon().pixmap(QSize(72, 72), devicePixelRatioF()));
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
    auto* search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(model->searchPlaceholder());
    search->setClearButtonEnabled(true);
    search->installEventFilter(this);
    connect(search, &QLineEdit::textChanged, model, &WizardChooserModel::setFilter);
    connect(model, &WizardChooserModel::filterChanged, this, [this] { relayout(true); });
    m_search = search;
    main->addWidget(search);
    main->addSpacing(8);
    // The tiles scroll when the window is smaller than all of them; the columns follow the width.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("tiles"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->installEventFilter(this);
    m_scroll = scroll;
    auto* content = new QWidget(scroll);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(6);
    for (const WizardTileGroup group : wizardtiles::groups()) {
        Group g;
        g.header = new QLabel(model->groupTitle(group), content);
        g.header->setObjectName(QStringLiteral("group-%1").arg(int(group)));
        makeHeading(g.header, 1.05);
        g.box = new QWidget(content);
        g.grid = new QGridLayout(g.box);
        g.grid->setContentsMargins(0, 0, 0, 8);
        g.grid->setSpacing(kTileSpacing);
        for (int i = 0; i < model->tiles().size(); ++i)
            if (model->tiles().at(i).group == group)
                g.tiles << new WizardHoverViewCustom(model, i, this, g.box);
        if (g.tiles.isEmpty()) {
            delete g.header;
            delete g.box;
            continue;
        }
        sections->addWidget(g.header);
        sections->addWidget(g.box);
        m_groups << g;
    }
    m_noMatch = new QLabel(model->noMatchText(), content);
    m_noMatch->setObjectName(QStringLiteral("noMatch"));
    m_noMatch->setWordWrap(true);
    makeSecondary(m_noMatch);
    sections->addWidget(m_noMatch);
    sections->addStretch(1);
    scroll->setWidget(content);
    main->addWidget(scroll, 1);
    row->addLayout(main, 1);
    relayout(true);
}

QList<WizardHoverViewCustom*> WizardChooserPage::shownTiles() const {
    QList<WizardHoverViewCustom*> out;
    for (const Group& g : m_groups)
        for (WizardHoverViewCustom* tile : g.tiles)
            if (m_model->isShown(tile->index()))
                out << tile;
    return out;
}

void WizardChooserPage::relayout(bool force) {
    const int width = m_scroll->viewport()->width();
    const int columns = std::clamp((width + kTileSpacing) / (kTileWidth + kTileSpacing), 1, 4);
    if (!force && columns == m_columns)
        return;
    m_columns = columns;
    bool any = false;
    for (Group& g : m_groups) {
        for (WizardHoverViewCustom* tile : g.tiles)
            g.grid->removeWidget(tile);
        int placed = 0;
        for (WizardHoverViewCustom* tile : g.tiles) {
            const bool shown = m_model->isShown(tile->index());
            tile->setVisible(shown);
            if (shown) {
                g.grid->addWidget(tile, placed / columns, placed % columns);
                ++placed;
            }
        }
        for (int c = 0; c < 4; ++c)
            g.grid->setColumnStretch(c, c < columns ? 1 : 0);
        g.header->setVisible(placed > 0);
        g.box->setVisible(placed > 0);
        any = any || placed > 0;
    }
    m_noMatch->setVisible(!any);
}

void WizardChooserPage::moveFocus(WizardHoverViewCustom* from, int key) {
    const QList<WizardHoverViewCustom*> tiles = shownTiles();
    const int at = static_cast<int>(tiles.indexOf(from));
    if (at < 0)
        return;
    WizardHoverViewCustom* to = nullptr;
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        to = tiles.value(at + (key == Qt::Key_Left ? -1 : 1), nullptr);
    } else {
        // The nearest tile in the next row that way, by its distance across.
        const QWidget* root = m_scroll->widget();
        const QRect here(from->mapTo(root, QPoint(0, 0)), from->size());
        int best = std::numeric_limits<int>::max();
        for (WizardHoverViewCustom* tile : tiles) {
            const QRect r(tile->mapTo(root, QPoint(0, 0)), tile->size());
            const int dy = key == Qt::Key_Down ? r.top() - here.bottom() : here.top() - r.bottom();
            if (dy <= 0)
                continue;
            const int score = dy * 4 + std::abs(r.center().x() - here.center().x());
            if (score < best) {
                best = score;
                to = tile;
            }
        }
        if (!to && key == Qt::Key_Up) {
            m_search->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
    if (!to)
        return;
    to->setFocus(key == Qt::Key_Left || key == Qt::Key_Up ? Qt::BacktabFocusReason
                                                          : Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(to, 0, kTileSpacing);
}

bool WizardChooserPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_logo && (event->type() == QEvent::MouseButtonRelease))
        m_model->sidebar()->logoClicked();
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        relayout(false);
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The search's first match, as a click on it would.
            m_model->activateFirstShown();
            return true;
        }
        if (key->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
            // Escape empties the search first; on an empty one it closes the window.
            m_search->clear();
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            if (const QList<WizardHoverViewCustom*> tiles = shownTiles(); !tiles.isEmpty()) {
                tiles.first()->setFocus(Qt::TabFocusReason);
                m_scroll->ensureWidgetVisible(tiles.first(), 0, kTileSpacing);
            }
            return true;
        }
    }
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
    // Close takes the keys: it is focused when the page shows, Return and Escape press it.
    setFocusProxy(close);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                                    QKeySequence(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, close, &QPushButton::click);
    }
}

} // namespace sv
