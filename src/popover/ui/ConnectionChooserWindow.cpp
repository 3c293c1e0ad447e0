#include "popover/ui/ConnectionChooserWindow.h"

#include "platform/SymbolNames.h"
#include "platform/X11KeyWatch.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/WindowTranslucency.h"
#include "popover/ConnectionChooserModel.h"
#include "popover/ui/ConnectionChooserRow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kRadius = 12;

QFont nameFont(const QFont& base) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(16);
    Q_UNUSED(base);
    return font;
}

QFont subheadline(QWidget* widget, bool semibold = false) {
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    return font;
}

// A hairline in a faint tone of the text colour, readable on light and dark backdrops.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.18);
        painter.fillRect(rect(), line);
    }
};

QWidget* divider(QWidget* parent) {
    return new Divider(parent);
}

// The secondary text colour: the window text, a little faded.
QColor secondaryColour(const QWidget* widget) {
    QColor text = widget->palette().color(QPalette::WindowText);
    text.setAlphaF(0.75);
    return text;
}

QToolButton* symbolButton(const QString& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // Tinted: a desktop theme's symbolic icons stay dark on a dark backdrop.
    button->setIcon(symbolicons::templateIcon(symbol, secondaryColour(parent)));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void makeSecondaryText(QWidget* widget) {
    QPalette palette = widget->palette();
    const QColor text = secondaryColour(widget);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}

} // namespace

ConnectionChooserWindow::ConnectionChooserWindow(ConnectionChooserModel* model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_model(model)
    , m_look(new WindowTranslucency(this)) {
    setObjectName(QStringLiteral("connectionChooser"));
    connect(m_look, &WindowTranslucency::changed, this, &ConnectionChooserWindow::applyShape);
    model->setParent(this);
    bindProperty(this, model, &WindowModel::windowTitleChanged,
                 [this] { setWindowTitle(m_model->windowTitle()); });
    setFocusPolicy(Qt::StrongFocus);

    auto* outer = new QVBoxLayout(this);
    // Inside the painted edge.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(makeHeader());
    column->addWidget(makeRows(), 1);
    column->addWidget(makeFooter());
    column->addWidget(makeDetails());
    top->addLayout(column, 1);
    auto* close = symbolButton(symbols::xmarkCircle, this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(m_model->closeTitle());
    close->setAccessibleName(m_model->closeTitle());
    connect(close, &QToolButton::clicked, m_model, &ConnectionChooserModel::cancel);
    auto* closeColumn = new QVBoxLayout;
    closeColumn->setContentsMargins(6, 6, 6, 6);
    closeColumn->addWidget(close);
    closeColumn->addStretch(1);
    top->addLayout(closeColumn);
    outer->addLayout(top, 1);

    resize(m_model->width(), m_model->height());
    connect(m_model, &ConnectionChooserModel::heightChanged, this,
            [this] { resize(m_model->width(), m_model->height()); });
}

ConnectionChooserWindow::~ConnectionChooserWindow() {
    if (m_escapeWatch)
        if (X11KeyWatch* keys = X11KeyWatch::shared())
            keys->unwatch(m_escapeWatch);
}

void ConnectionChooserWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Escape cancels also where another window has the focus; the key still reaches it.
    X11KeyWatch* keys = X11KeyWatch::shared();
    if (keys && !m_escapeWatch) {
        QPointer<ConnectionChooserModel> model = m_model;
        m_escapeWatch = keys->watch(X11KeyWatch::kEscape, [model] {
            if (model)
                model->cancel();
        });
    }
}

void ConnectionChooserWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_escapeWatch)
        if (X11KeyWatch* keys = X11KeyWatch::shared())
            keys->unwatch(std::exchange(m_escapeWatch, 0));
}

QWidget* ConnectionChooserWindow::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    auto* layout = new QVBoxLayout(header);
    layout->setSpacing(0);
    if (m_model->header() == ConnectionChooserModel::Header::Gap) {
        layout->setContentsMargins(0, 12, 0, 0);
        return header;
    }
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 12, 12, 4);
    auto* icon = new QLabel(header);
    icon->setFixedSize(28, 28);
    row->addWidget(icon);
    const QFont font = nameFont(this->font());
    if (m_model->header() == ConnectionChooserModel::Header::MultipleFiles) {
        icon->setPixmap(
            symbolicons::templateIcon(symbols::squareStack3dUp, secondaryColour(this), 28)
                .pixmap(28, 28));
        auto* count = new ElidedLabel(m_model->filesText(), header);
        count->setObjectName(QStringLiteral("filesText"));
        count->setFont(font);
        row->addWidget(count, 1);
    } else {
        icon->setPixmap(
            symbolicons::themedIcon(m_model->previewIconName(), m_model->genericPreviewIconName())
                .pixmap(28, 28));
        auto* stack = new QStackedWidget(header);
        stack->setMaximumHeight(30);
        auto* shown = new ElidedLabel(header);
        shown->setObjectName(QStringLiteral("filename"));
        shown->setFont(font);
        shown->setCursor(Qt::IBeamCursor);
        shown->installEventFilter(this);
        bindText(shown, m_model, &ConnectionChooserModel::filename,
                 &ConnectionChooserModel::filenameChanged);
        auto* field = new QLineEdit(header);
        field->setObjectName(QStringLiteral("filenameField"));
        field->setFont(font);
        field->installEventFilter(this);
        bindPlaceholder(field, m_model, &ConnectionChooserModel::filenamePlaceholder,
                        &ConnectionChooserModel::isEditingFilenameChanged);
        bindLineEdit(field, m_model, &ConnectionChooserModel::filename,
                     &ConnectionChooserModel::setFilename,
                     &ConnectionChooserModel::filenameChanged);
        connect(field, &QLineEdit::returnPressed, m_model,
                &ConnectionChooserModel::confirmFilename);
        stack->addWidget(shown);
        stack->addWidget(field);
        bindProperty(stack, m_model, &ConnectionChooserModel::isEditingFilenameChanged,
                     [this, stack, field] {
                         stack->setCurrentIndex(m_model->isEditingFilename() ? 1 : 0);
                         if (m_model->isEditingFilename()) {
                             field->setFocus(Qt::MouseFocusReason);
                         } else if (field->hasFocus()) {
                             setFocus(Qt::OtherFocusReason);
                         }
                     });
        row->addWidget(stack, 1);
        auto* reset = symbolButton(symbols::arrowCounterclockwise, header);
        reset->setObjectName(QStringLiteral("resetFilename"));
        reset->setToolTip(m_model->resetFilenameHelp());
        connect(reset, &QToolButton::clicked, m_model, &ConnectionChooserModel::resetFilename);
        bindVisible(reset, m_model, &ConnectionChooserModel::isOverridingFilename,
                    &ConnectionChooserModel::isOverridingFilenameChanged);
        row->addWidget(reset);
    }
    layout->addLayout(row);
    auto* line = divider(header);
    layout->addWidget(line);
    layout->addSpacing(4);
    return header;
}

QWidget* ConnectionChooserWindow::makeRows() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("rows"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setMinimumHeight(40);
    auto* list = new QWidget(scroll);
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    const QList<ChooserRow>& rows = m_model->rows();
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = new ConnectionChooserRow(rows[i], list);
        connect(row, &ConnectionChooserRow::clicked, m_model, [this, i] { m_model->pick(i); });
        layout->addWidget(row);
    }
    layout->addStretch(1);
    scroll->setWidget(list);
    // Taking the list made it paint its own background: the panel's backdrop shows through.
    list->setAutoFillBackground(false);
    return scroll;
}

QWidget* ConnectionChooserWindow::makeFooter() {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(12, 0, 10, 12);
    auto* hint = new ElidedLabel(m_model->hintText(), footer);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setFont(subheadline(this));
    makeSecondaryText(hint);
    layout->addWidget(hint, 1);
    auto* details = new QToolButton(footer);
    details->setObjectName(QStringLiteral("detailsButton"));
    details->setAutoRaise(true);
    details->setFocusPolicy(Qt::NoFocus);
    details->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    details->setLayoutDirection(Qt::RightToLeft);
    details->setFont(subheadline(this));
    makeSecondaryText(details);
    bindProperty(details, m_model, &ConnectionChooserModel::showDetailsChanged, [this, details] {
        details->setText(m_model->detailsButtonTitle());
        details->setIcon(symbolicons::templateIcon(
            m_model->showDetails() ? symbols::chevronUpSquare : symbols::chevronDownSquare,
            secondaryColour(this)));
    });
    connect(details, &QToolButton::clicked, m_model, &ConnectionChooserModel::toggleDetails);
    layout->addWidget(details);
    bindProperty(footer, m_model, &ConnectionChooserModel::showDetailsChanged, [this, layout] {
        layout->setContentsMargins(12, 0, 10, m_model->showDetails() ? 0 : 12);
    });
    return footer;
}

QWidget* ConnectionChooserWindow::makePicker(const QString& title,
                                             QString (ConnectionChooserModel::*get)() const,
                                             void (ConnectionChooserModel::*set)(const QString&),
                                             const QString& name) {
    auto* column = new QWidget(this);
    column->setObjectName(name);
    // 135 wide, or as wide as its title needs.
    column->setMinimumWidth(135);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(title, column);
    label->setFont(subheadline(this, true));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto* group = new QButtonGroup(column);
    group->setExclusive(true);
    const QStringList states = m_model->toggleStates();
    for (const QString& state : states) {
        auto* segment = new QToolButton(column);
        segment->setObjectName(name + QLatin1Char('-') + state);
        segment->setText(state);
        segment->setCheckable(true);
        segment->setFocusPolicy(Qt::NoFocus);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(segment);
        segments->addWidget(segment);
        connect(segment, &QToolButton::clicked, m_model,
                [this, set, state] { (m_model->*set)(state); });
    }
    bindProperty(column, m_model, &ConnectionChooserModel::togglesChanged,
                 [this, group, get, states] {
                     const qsizetype at = states.indexOf((m_model->*get)());
                     if (at >= 0)
                         group->buttons().at(at)->setChecked(true);
                 });
    layout->addLayout(segments);
    return column;
}

QWidget* ConnectionChooserWindow::makeDetails() {
    auto* details = new QWidget(this);
    details->setObjectName(QStringLiteral("details"));
    auto* layout = new QVBoxLayout(details);
    layout->setContentsMargins(0, 2, 0, 12);
    layout->setSpacing(4);
    layout->addWidget(divider(details));
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 2);
    columns->addStretch(1);
    columns->addWidget(
        makePicker(m_model->landingPageTitle(), &ConnectionChooserModel::landingPageState,
                   &ConnectionChooserModel::setLandingPageState, QStringLiteral("landingPage")),
        0, Qt::AlignTop);
    columns->addWidget(
        makePicker(m_model->urlShortenerTitle(), &ConnectionChooserModel::urlShortenerState,
                   &ConnectionChooserModel::setUrlShortenerState, QStringLiteral("urlShortener")),
        0, Qt::AlignTop);
    QWidget* deletion = makePicker(
        m_model->automaticDeletionTitle(), &ConnectionChooserModel::automaticDeletionState,
        &ConnectionChooserModel::setAutomaticDeletionState, QStringLiteral("automaticDeletion"));
    auto* date = new QDateEdit(deletion);
    date->setObjectName(QStringLiteral("expiryDate"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(m_model->dateFormat());
    QFont small = date->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    date->setFont(small);
    date->setMinimumDate(m_model->minimumExpiryDate().toLocalTime().date());
    bindProperty(date, m_model, &ConnectionChooserModel::expiryDateChanged,
                 [this, date] { date->setDate(m_model->expiryDate().toLocalTime().date()); });
    connect(date, &QDateEdit::dateChanged, m_model, [this](const QDate& day) {
        m_model->setExpiryDate(QDateTime(day, m_model->expiryDate().toLocalTime().time()));
    });
    bindVisible(date, m_model, &ConnectionChooserModel::showsDateField,
                &ConnectionChooserModel::heightChanged);
    static_cast<QVBoxLayout*>(deletion->layout())->addWidget(date, 0, Qt::AlignHCenter);
    columns->addWidget(deletion, 0, Qt::AlignTop);
    columns->addWidget(
        makePicker(m_model->encryptionTitle(), &ConnectionChooserModel::encryptionState,
                   &ConnectionChooserModel::setEncryptionState, QStringLiteral("encryption")),
        0, Qt::AlignTop);
    columns->addStretch(1);
    layout->addLayout(columns);
    auto* explanation = new QLabel(m_model->detailsExplanation(), details);
    explanation->setObjectName(QStringLiteral("detailsExplanation"));
    explanation->setFont(subheadline(this));
    explanation->setAlignment(Qt::AlignCenter);
    explanation->setContentsMargins(16, 0, 16, 0);
    makeSecondaryText(explanation);
    layout->addWidget(explanation);
    bindVisible(details, m_model, &ConnectionChooserModel::showDetails,
                &ConnectionChooserModel::showDetailsChanged);
    return details;
}

void ConnectionChooserWindow::present() {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void ConnectionChooserWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_model->cancel();
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!m_model->pressKey(event->text()))
        QWidget::keyPressEvent(event);
}

void ConnectionChooserWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_model->confirmFilename();
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void ConnectionChooserWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

bool ConnectionChooserWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched->objectName() == QLatin1String("filename") &&
        event->type() == QEvent::MouseButtonPress) {
        m_model->startEditing();
        return true;
    }
    if (watched->objectName() == QLatin1String("filenameField")) {
        if (event->type() == QEvent::FocusIn)
            m_model->setFilenameIsFocused(true);
        else if (event->type() == QEvent::FocusOut)
            m_model->setFilenameIsFocused(false);
    }
    return QWidget::eventFilter(watched, event);
}

void ConnectionChooserWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor backdrop = palette().color(QPalette::Window);
    if (m_look->translucent())
        backdrop.setAlphaF(0.94);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(path, backdrop);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.18);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(path);
}

bool ConnectionChooserWindow::translucent() const {
    return m_look->translucent();
}

void ConnectionChooserWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyShape();
}

void ConnectionChooserWindow::applyShape() {
    // Without a compositor the corners are cut out of the window itself.
    if (m_look->translucent()) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace sv
