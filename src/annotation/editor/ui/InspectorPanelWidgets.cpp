#include "annotation/editor/ui/InspectorPanelWidgets.h"

#include "annotation/canvas/Backdrops.h"
#include "annotation/canvas/ui/ColorWell.h"
#include "annotation/editor/PanelTexts.h"
#include "annotation/editor/ui/InspectorSidebar.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

namespace sv {

namespace T = paneltexts;

namespace {

constexpr int kTileRadius = 8;
constexpr int kSelectionWidth = 2;
const QSize kLargeTile(40, 30);
const QSize kSmallTile(30, 20);
constexpr int kLargeGap = 7;
constexpr int kSmallGap = 8;

QString text(const char* s) {
    return QString::fromUtf8(s);
}

enum class Glyph { nosign, plus, crop, eye, eyeSlash, forward, backward, trash, eraser };

// A glyph in a 16 × 16 box.
void drawGlyph(QPainter& p, Glyph g) {
    switch (g) {
    case Glyph::nosign:
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
        break;
    case Glyph::plus:
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case Glyph::crop:
        p.drawPolyline(QPolygonF({QPointF(4.5, 1.5), QPointF(4.5, 11.5), QPointF(14.5, 11.5)}));
        p.drawPolyline(QPolygonF({QPointF(1.5, 4.5), QPointF(11.5, 4.5), QPointF(11.5, 14.5)}));
        break;
    case Glyph::eye:
    case Glyph::eyeSlash: {
        QPainterPath eye;
        eye.moveTo(1.5, 8);
        eye.quadTo(8, 1, 14.5, 8);
        eye.quadTo(8, 15, 1.5, 8);
        p.drawPath(eye);
        p.drawEllipse(QRectF(6, 6, 4, 4));
        if (g == Glyph::eyeSlash)
            p.drawLine(QPointF(3, 13.5), QPointF(13, 2.5));
        break;
    }
    case Glyph::forward:
    case Glyph::backward: {
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
        const bool up = g == Glyph::forward;
        p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
        const double tip = up ? 4.5 : 11.5;
        const double base = up ? 7.5 : 8.5;
        p.drawPolyline(QPolygonF({QPointF(5, base), QPointF(8, tip), QPointF(11, base)}));
        break;
    }
    case Glyph::trash:
        p.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
        p.drawRect(QRectF(6, 2, 4, 2.5));
        p.drawPolyline(
            QPolygonF({QPointF(4, 4.5), QPointF(5, 14.5), QPointF(11, 14.5), QPointF(12, 4.5)}));
        p.drawLine(QPointF(6.75, 7), QPointF(7, 12));
        p.drawLine(QPointF(9.25, 7), QPointF(9, 12));
        break;
    case Glyph::eraser: {
        QPainterPath body;
        body.moveTo(6, 14);
        body.lineTo(1.5, 9.5);
        body.lineTo(9, 2);
        body.lineTo(14.5, 7.5);
        body.lineTo(8, 14);
        body.closeSubpath();
        p.drawPath(body);
        p.drawLine(QPointF(4.5, 6.5), QPointF(10, 12));
        p.drawLine(QPointF(6, 14), QPointF(14.5, 14));
        break;
    }
    }
}

QIcon glyphIcon(Glyph g, const QColor& ink, int size = 16) {
    QIcon icon;
    for (const double dpr : {1.0, 2.0}) {
        QPixmap pm(int(size * dpr), int(size * dpr));
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        QPen pen(ink, 1.3);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        drawGlyph(p, g);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

double screenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QLabel* fixedLabel(const char* s, int width, QWidget* parent) {
    auto* label = new QLabel(text(s), parent);
    label->setFixedWidth(width);
    return label;
}

// A rounded rectangle's inner border of `width` in `colour`.
void innerBorder(QPainter& p, const QRectF& rect, double width, const QColor& colour) {
    QPen pen(colour, width);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double half = width / 2;
    p.drawRoundedRect(rect.adjusted(half, half, -half, -half), kTileRadius - half,
                      kTileRadius - half);
}

// The borders over the custom colour's well: the separator line and the selection mark.
class WellFrame : public QWidget {
public:
    explicit WellFrame(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool chosen = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        innerBorder(p, rect(), 1, palette().color(QPalette::Mid));
        if (chosen)
            innerBorder(p, rect(), kSelectionWidth, palette().color(QPalette::Highlight));
    }
};

} // namespace

// A tile.

BackdropTile::BackdropTile(Content content, std::optional<GradientType> type, QSize size,
                           QWidget* parent)
    : QAbstractButton(parent)
    , m_content(content)
    , m_type(type) {
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void BackdropTile::setChosen(bool chosen) {
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

void BackdropTile::invalidate() {
    m_drawn = QPixmap();
    update();
}

void BackdropTile::paintEvent(QPaintEvent*) {
    const double dpr = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.devicePixelRatio() != dpr) {
        // The content is drawn once and kept; only the border follows the choice.
        m_drawn = QPixmap((QSizeF(size()) * dpr).toSize());
        m_drawn.setDevicePixelRatio(dpr);
        m_drawn.fill(Qt::transparent);
        QPainter p(&m_drawn);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
        p.setClipPath(clip);
        if (m_content == Content::backdrop && m_type) {
            paintBackdrop(p, QRectF(rect()), *m_type, m_environment);
        } else {
            p.fillRect(rect(), palette().color(QPalette::Base));
            innerBorder(p, QRectF(rect()), 1, palette().color(QPalette::Midlight));
            const QIcon icon = glyphIcon(m_content == Content::none ? Glyph::nosign : Glyph::plus,
                                         palette().color(QPalette::ButtonText));
            const QRect box(width() / 2 - 8, height() / 2 - 8, 16, 16);
            icon.paint(&p, box);
        }
        if (m_type == GradientType::colorWhite)
            innerBorder(p, QRectF(rect()), 1, palette().color(QPalette::Mid));
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, m_drawn);
    if (m_chosen)
        innerBorder(p, QRectF(rect()), kSelectionWidth, palette().color(QPalette::Highlight));
    if (hasFocus())
        innerBorder(p, QRectF(rect()), 1, palette().color(QPalette::Highlight).lighter(130));
}

// The backdrop section.

BackdropSectionWidget::BackdropSectionWidget(BackdropSectionModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("backdropSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const BackdropEnvironment env = environment();

    const auto addTile = [this, &env](BackdropTile* tile, const QString& name) {
        tile->setObjectName(QStringLiteral("backdropTile_") + name);
        tile->setEnvironment(env);
        m_tiles << tile;
        connect(tile, &QAbstractButton::clicked, m_model,
                [this, name] { m_model->chooseTile(name); });
        return tile;
    };
    const auto grid = [this](int spacing) {
        auto* holder = new QWidget(this);
        auto* g = new QGridLayout(holder);
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(spacing);
        g->setVerticalSpacing(spacing);
        g->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return std::pair{holder, g};
    };

    column->addWidget(
        addTile(new BackdropTile(BackdropTile::Content::none, std::nullopt, kLargeTile, this),
                QStringLiteral("none")),
        0, Qt::AlignLeft);

    column->addWidget(fixedLabel(T::gradient, 75, this));
    // The grids' gaps are a point or two under the usual 8 and 10, so that they fit the column
    // beside its scroll bar.
    auto [gradients, gradientGrid] = grid(kLargeGap);
    int i = 0;
    for (const GradientType t : gradientTypePresetList()) {
        auto* tile = new BackdropTile(BackdropTile::Content::backdrop, t, kLargeTile, gradients);
        gradientGrid->addWidget(addTile(tile, rawValue(t)),
                                i / BackdropSectionModel::kGradientColumns,
                                i % BackdropSectionModel::kGradientColumns);
        ++i;
    }
    column->addWidget(gradients);

    column->addWidget(fixedLabel(T::wallpaper, 75, this));
    auto [wallpapers, wallpaperGrid] = grid(kLargeGap);
    wallpaperGrid->addWidget(
        addTile(new BackdropTile(BackdropTile::Content::backdrop, GradientType::wallpaper,
                                 kLargeTile, wallpapers),
                rawValue(GradientType::wallpaper)),
        0, 0);
    m_customWallpaper =
        addTile(new BackdropTile(BackdropTile::Content::backdrop, GradientType::customWallpaper,
                                 kLargeTile, wallpapers),
                rawValue(GradientType::customWallpaper));
    m_customWallpaper->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_customWallpaper, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu* menu = wallpaperMenu();
        menu->popup(m_customWallpaper->mapToGlobal(at));
    });
    wallpaperGrid->addWidget(m_customWallpaper, 0, 1);
    auto* add =
        addTile(new BackdropTile(BackdropTile::Content::add, std::nullopt, kLargeTile, wallpapers),
                QStringLiteral("add"));
    add->setToolTip(text(T::addWallpaperHelp));
    wallpaperGrid->addWidget(add, 0, 2);
    column->addWidget(wallpapers);

    column->addWidget(fixedLabel(T::color, 75, this));
    auto [colors, colorGrid] = grid(kSmallGap);
    i = 0;
    for (const GradientType t : gradientTypeSolidList()) {
        auto* tile = new BackdropTile(BackdropTile::Content::backdrop, t, kSmallTile, colors);
        colorGrid->addWidget(addTile(tile, rawValue(t)), i / BackdropSectionModel::kColorColumns,
                             i % BackdropSectionModel::kColorColumns);
        ++i;
    }
    m_well = new ColorWell(colors);
    m_well->setObjectName(QStringLiteral("backdropCustomColor"));
    m_well->setFixedSize(kSmallTile);
    m_well->setIconSize(kSmallTile - QSize(6, 6));
    m_well->setAutoRaise(true);
    m_well->setToolTip(text(T::addColorHelp));
    m_well->setColor(m_model->customColor());
    connect(m_well, &ColorWell::colorPicked, m_model,
            [this](const Rgba& c) { m_model->applyCustomColor(c); });
    colorGrid->addWidget(m_well, i / BackdropSectionModel::kColorColumns,
                         i % BackdropSectionModel::kColorColumns);
    m_wellFrame = new WellFrame(m_well);
    m_wellFrame->setFixedSize(kSmallTile);
    column->addWidget(colors);

    column->addSpacing(0); // the 16-point spacer: the layout's spacing already gives it

    struct SliderRow {
        const char* caption;
        const char* name;
        double (BackdropSectionModel::*get)() const;
        void (BackdropSectionModel::*set)(double);
    };
    const SliderRow rows[] = {
        {T::padding, "backdropPadding", &BackdropSectionModel::padding,
         &BackdropSectionModel::setPadding},
        {T::cornerRadius, "backdropCornerRadius", &BackdropSectionModel::cornerRadius,
         &BackdropSectionModel::setCornerRadius},
        {T::innerRadius, "backdropInnerRadius", &BackdropSectionModel::innerRadius,
         &BackdropSectionModel::setInnerRadius},
    };
    const int steps = int(BackdropSectionModel::kSliderMaximum / BackdropSectionModel::kSliderStep);
    for (const SliderRow& r : rows) {
        auto* row = new QWidget(this);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(fixedLabel(r.caption, 95, row));
        l->addStretch(1);
        auto* slider = new QSlider(Qt::Horizontal, row);
        slider->setObjectName(QString::fromLatin1(r.name));
        slider->setRange(0, steps);
        slider->setPageStep(1);
        l->addWidget(slider, 2);
        const auto set = r.set;
        connect(slider, &QSlider::valueChanged, m_model,
                [this, set](int v) { (m_model->*set)(v * BackdropSectionModel::kSliderStep); });
        const auto get = r.get;
        m_updates << [this, slider, get] {
            const int v = int(std::lround((m_model->*get)() / BackdropSectionModel::kSliderStep));
            if (slider->value() != v) {
                const QSignalBlocker block(slider);
                slider->setValue(v);
            }
        };
        column->addWidget(row);
    }
    connect(m_model, &BackdropSectionModel::changed, this, &BackdropSectionWidget::sync);
    sync();
}

BackdropEnvironment BackdropSectionWidget::environment() const {
    BackdropEnvironment env =
        m_model->environment(palette().color(QPalette::Window).lightness() < 128);
    env.scale = screenScale();
    return env;
}

BackdropTile* BackdropSectionWidget::tile(const QString& name) const {
    for (BackdropTile* t : m_tiles)
        if (t->objectName() == QStringLiteral("backdropTile_") + name)
            return t;
    return nullptr;
}

QMenu* BackdropSectionWidget::wallpaperMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("backdropWallpaperMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(text(T::removeCustomWallpaper));
    QPointer<BackdropSectionModel> model(m_model);
    connect(remove, &QAction::triggered, menu, [model] {
        if (model)
            model->removeCustomWallpaper();
    });
    return menu;
}

void BackdropSectionWidget::sync() {
    const QString chosen = m_model->selected();
    for (BackdropTile* t : m_tiles)
        t->setChosen(t->objectName() == QStringLiteral("backdropTile_") + chosen);
    const QString path = m_model->customWallpaperPath();
    m_customWallpaper->setVisible(!path.isEmpty());
    if (path != m_wallpaperShown) {
        m_wallpaperShown = path;
        m_customWallpaper->setEnvironment(environment());
        m_customWallpaper->invalidate();
    }
    {
        const QSignalBlocker block(m_well);
        m_well->setColor(m_model->customColor());
    }
    static_cast<WellFrame*>(m_wellFrame)->chosen = chosen == rawValue(GradientType::customColor);
    m_wellFrame->update();
    for (const auto& u : m_updates)
        u();
}

// The crop panel.

CropPanelWidget::CropPanelWidget(CropPanelModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("cropPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* modes = new QWidget(this);
    modes->setObjectName(QStringLiteral("cropMode"));
    auto* ml = new QHBoxLayout(modes);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(0);
    auto* group = new QButtonGroup(modes);
    group->setExclusive(true);
    QList<QToolButton*> segments;
    for (const CropLockMode mode : allCases<CropLockMode>()) {
        auto* b = new QToolButton(modes);
        b->setObjectName(QStringLiteral("cropMode_") + rawValue(mode));
        b->setText(cropLockModeTitle(mode));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(b);
        ml->addWidget(b, 1);
        segments << b;
        connect(b, &QToolButton::clicked, m_model,
                [this, name = rawValue(mode)] { m_model->setMode(name); });
    }
    column->addWidget(modes);
    m_updates << [this, segments] {
        for (QToolButton* b : segments) {
            const QSignalBlocker block(b);
            b->setChecked(b->objectName() == QStringLiteral("cropMode_") + m_model->mode());
        }
    };

    // Ratio.
    auto* ratioRow = new QWidget(this);
    ratioRow->setObjectName(QStringLiteral("cropRatioRow"));
    auto* rl = new QHBoxLayout(ratioRow);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(fixedLabel(T::ratio, 75, ratioRow));
    rl->addStretch(1);
    auto* ratio = new QComboBox(ratioRow);
    ratio->setObjectName(QStringLiteral("cropRatio"));
    ratio->setMaximumWidth(CropPanelModel::kRatioMenuWidth);
    for (const CropAspectPreset& p : CropAspectPreset::presets())
        ratio->addItem(p.label, p.id);
    connect(ratio, &QComboBox::activated, m_model,
            [this, ratio](int i) { m_model->setPreset(ratio->itemData(i).toString()); });
    rl->addWidget(ratio);
    column->addWidget(ratioRow);
    m_updates << [this, ratioRow, ratio] {
        ratioRow->setVisible(m_model->mode() == rawValue(CropLockMode::aspect));
        const int i = ratio->findData(m_model->presetID());
        if (i != ratio->currentIndex()) {
            const QSignalBlocker block(ratio);
            ratio->setCurrentIndex(i);
        }
    };

    // Width and height.
    QList<QLineEdit*> fields;
    for (const bool isWidth : {true, false}) {
        auto* row = new QWidget(this);
        row->setObjectName(isWidth ? QStringLiteral("cropWidthRow")
                                   : QStringLiteral("cropHeightRow"));
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(fixedLabel(isWidth ? T::width : T::height, 75, row));
        l->addStretch(1);
        auto* field = new QLineEdit(row);
        field->setObjectName(isWidth ? QStringLiteral("cropWidth") : QStringLiteral("cropHeight"));
        field->setFixedWidth(CropPanelModel::kFieldWidth);
        l->addWidget(field);
        auto* px = new QLabel(text(T::pixels), row);
        px->setForegroundRole(QPalette::PlaceholderText);
        l->addWidget(px);
        column->addWidget(row);
        fields << field;
        m_updates << [this, row, field, isWidth] {
            row->setVisible(m_model->mode() == rawValue(CropLockMode::size));
            if (!field->hasFocus() || !field->isModified())
                field->setText(CropPanelModel::numberText(isWidth ? m_model->sizeWidth()
                                                                  : m_model->sizeHeight()));
        };
    }
    for (QLineEdit* field : fields)
        connect(field, &QLineEdit::editingFinished, m_model, [this, fields, field] {
            const std::optional<double> w = CropPanelModel::readNumber(fields.at(0)->text());
            const std::optional<double> h = CropPanelModel::readNumber(fields.at(1)->text());
            field->setModified(false);
            if (w && h)
                m_model->setSize(*w, *h);
            else
                sync(); // what does not read as a number goes back to the last value
        });

    // Crop Image and Reset.
    auto* buttons = new QWidget(this);
    auto* bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addStretch(1);
    auto* crop = new QPushButton(glyphIcon(Glyph::crop, palette().color(QPalette::ButtonText)),
                                 text(T::cropImage), buttons);
    crop->setObjectName(QStringLiteral("cropImage"));
    crop->setDefault(false);
    connect(crop, &QPushButton::clicked, m_model, [this] { m_model->cropImage(); });
    bl->addWidget(crop);
    auto* reset = new QPushButton(text(T::reset), buttons);
    reset->setObjectName(QStringLiteral("cropReset"));
    connect(reset, &QPushButton::clicked, m_model, [this] { m_model->reset(); });
    bl->addWidget(reset);
    bl->addStretch(1);
    column->addWidget(buttons);
    m_updates << [this, reset] { reset->setVisible(m_model->resetShown()); };

    connect(m_model, &CropPanelModel::changed, this, &CropPanelWidget::sync);
    sync();
}

void CropPanelWidget::sync() {
    for (const auto& u : m_updates)
        u();
}

// The layers panel.

namespace {
constexpr int kButtonSide = 22;
constexpr int kRowSpacing = 2;
} // namespace

LayerRowDelegate::LayerRowDelegate(LayersModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model) {}

QRect LayerRowDelegate::partRect(Part part, const QRect& rect) {
    const QRect inner = rect.adjusted(6, 5, -6, -5);
    const int top = inner.top() + (inner.height() - kButtonSide) / 2;
    const int small = 18;
    const int smallTop = inner.top() + (inner.height() - small) / 2;
    const int trashLeft = inner.right() + 1 - small;
    const int backwardLeft = trashLeft - 4 - small;
    const int forwardLeft = backwardLeft - 4 - small;
    switch (part) {
    case Part::eye:
        return QRect(inner.left(), top, kButtonSide, kButtonSide);
    case Part::forward:
        return QRect(forwardLeft, smallTop, small, small);
    case Part::backward:
        return QRect(backwardLeft, smallTop, small, small);
    case Part::trash:
        return QRect(trashLeft, smallTop, small, small);
    case Part::row:
        return QRect(inner.left() + kButtonSide + 4, inner.top(),
                     forwardLeft - 4 - (inner.left() + kButtonSide + 4), inner.height());
    }
    return {};
}

LayerRowDelegate::Part LayerRowDelegate::partAt(QPoint point, const QRect& rect) {
    for (const Part p : {Part::eye, Part::forward, Part::backward, Part::trash})
        if (partRect(p, rect).contains(point))
            return p;
    return Part::row;
}

void LayerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = option.palette;
    const bool selected = index.data(LayersModel::SelectedRole).toBool();
    const bool hidden = index.data(LayersModel::HiddenRole).toBool();
    QColor fill = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    fill.setAlphaF(selected ? 0.18f : 0.45f);
    QColor line = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::WindowText);
    line.setAlphaF(selected ? 0.45f : 0.06f);
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(line, 1));
    painter->setBrush(fill);
    painter->drawRoundedRect(box, 6, 6);

    const QColor ink = pal.color(QPalette::WindowText);
    const QColor faint = pal.color(QPalette::Disabled, QPalette::WindowText);
    const auto icon = [&](Part part, Glyph g, const QColor& colour, int side) {
        const QRect r = partRect(part, option.rect);
        glyphIcon(g, colour, side)
            .paint(painter,
                   QRect(r.center() - QPoint(side / 2 - 1, side / 2 - 1), QSize(side, side)));
    };
    icon(Part::eye, hidden ? Glyph::eyeSlash : Glyph::eye, ink, 14);
    icon(Part::forward, Glyph::forward,
         index.data(LayersModel::ForwardEnabledRole).toBool() ? ink : faint, 12);
    icon(Part::backward, Glyph::backward,
         index.data(LayersModel::BackwardEnabledRole).toBool() ? ink : faint, 12);
    icon(Part::trash, Glyph::trash, QColor(255, 59, 48), 12);

    QFont font = option.font;
    font.setPointSizeF(font.pointSizeF() * 12.0 / 13.0);
    painter->setFont(font);
    painter->setPen(hidden ? pal.color(QPalette::PlaceholderText) : ink);
    const QRect titleRect = partRect(Part::row, option.rect);
    const QString title = QFontMetrics(font).elidedText(
        index.data(LayersModel::TitleRole).toString(), Qt::ElideRight, titleRect.width());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

QSize LayerRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(InspectorModel::kColumnWidth - 2 * InspectorModel::kRowInset, kRowHeight);
}

bool LayerRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return true; // the view's own selection stays out of it
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const int row = index.row();
    switch (partAt(mouse->position().toPoint(), option.rect)) {
    case Part::eye:
        m_model->toggleHidden(row);
        break;
    case Part::forward:
        if (index.data(LayersModel::ForwardEnabledRole).toBool())
            m_model->bringForward(row);
        break;
    case Part::backward:
        if (index.data(LayersModel::BackwardEnabledRole).toBool())
            m_model->sendBackward(row);
        break;
    case Part::trash:
        m_model->remove(row);
        break;
    case Part::row:
        m_model->select(row);
        break;
    }
    return true;
}

bool LayerRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    QString help;
    switch (partAt(event->pos(), option.rect)) {
    case Part::eye:
        help = text(index.data(LayersModel::HiddenRole).toBool() ? T::showLayer : T::hideLayer);
        break;
    case Part::forward:
        help = text(T::bringForward);
        break;
    case Part::backward:
        help = text(T::sendBackward);
        break;
    case Part::trash:
        help = text(T::deleteLayer);
        break;
    case Part::row:
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QToolTip::showText(event->globalPos(), help, view);
    return true;
}

LayersPanelWidget::LayersPanelWidget(LayersModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("layersPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    auto* header = new QWidget(this);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    auto* title = new QLabel(text(T::layers), header);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    hl->addWidget(title);
    hl->addStretch(1);
    auto* eraser = new QToolButton(header);
    eraser->setObjectName(QStringLiteral("layersDeleteAll"));
    eraser->setAutoRaise(true);
    eraser->setFixedSize(kButtonSide, kButtonSide);
    eraser->setIcon(glyphIcon(Glyph::eraser, palette().color(QPalette::ButtonText)));
    eraser->setToolTip(text(T::deleteAllHelp));
    connect(eraser, &QToolButton::clicked, m_model, [this] { m_model->removeAll(); });
    hl->addWidget(eraser);
    column->addWidget(header);

    auto* caption = new QLabel(text(T::layersCaption), this);
    caption->setObjectName(QStringLiteral("layersCaption"));
    caption->setWordWrap(true);
    caption->setForegroundRole(QPalette::PlaceholderText);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption->setFont(small);
    column->addWidget(caption);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("layersList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LayerRowDelegate(m_model, m_list));
    m_list->setSpacing(0);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setMouseTracking(true);
    column->addWidget(m_list);

    connect(m_model, &QAbstractItemModel::modelReset, this, &LayersPanelWidget::fitHeight);
    connect(m_model, &LayersModel::shownChanged, this, &LayersPanelWidget::fitHeight);
    fitHeight();
}

void LayersPanelWidget::fitHeight() {
    const int rows = m_model->rowCount();
    const int wanted = rows * LayerRowDelegate::kRowHeight + std::max(0, rows - 1) * kRowSpacing;
    m_list->setFixedHeight(std::min(LayersModel::kMaxListHeight, wanted + 2));
    setVisible(m_model->shown());
}

// Installing.

void installInspectorPanels(InspectorSidebar* sidebar, AnnotationViewModel* editor) {
    auto* backdrop = new BackdropSectionModel(editor, {}, {}, sidebar);
    auto* crop = new CropPanelModel(editor, sidebar);
    auto* layers = new LayersModel(editor, sidebar);
    sidebar->layersSlot()->layout()->addWidget(
        new LayersPanelWidget(layers, sidebar->layersSlot()));
    const auto fill = [sidebar, backdrop, crop] {
        if (QWidget* slot = sidebar->backgroundSlot();
            slot && !slot->findChild<BackdropSectionWidget*>())
            slot->layout()->addWidget(new BackdropSectionWidget(backdrop, slot));
        if (QWidget* slot = sidebar->cropSlot(); slot && !slot->findChild<CropPanelWidget*>())
            slot->layout()->addWidget(new CropPanelWidget(crop, slot));
    };
    QObject::connect(sidebar, &InspectorSidebar::slotsRebuilt, sidebar, fill);
    fill();
}

} // namespace sv
