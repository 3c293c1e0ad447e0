#include "capture/ui/FloatingCaptureWindow.h"

#include "capture/CaptureTexts.h"
#include "capture/ui/FloatingVideoPlayer.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/X11ScreenGrab.h"

#include <QApplication>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace sv {

class FloatingCaptureWidget : public QWidget {
public:
    FloatingCaptureWidget(const FloatingCaptures::Request& request, bool large)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus)
        , model(request.path, request.type, request.filename) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        const QSize size = large ? QSize(360, 270) : QSize(240, 200);
        setFixedSize(size);
        setWindowTitle(model.title());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        m_preview = new QLabel(this);
        m_preview->setObjectName(QStringLiteral("preview"));
        m_preview->setAlignment(Qt::AlignCenter);
        m_preview->setMinimumSize(1, 1);
        m_previewSize = size - QSize(12, 40);
        if (request.type == FloatingCaptureType::video) {
            FloatingVideoPlayer::readStill(request.path, this,
                                           [this](const QImage& still) { setStill(still); });
        } else {
            QImageReader reader(request.path);
            reader.setAutoTransform(true);
            setStill(reader.read());
        }
        layout->addWidget(m_preview, 1);
        m_name = new QLabel(model.title(), this);
        m_name->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_name);
        m_rename = new QLineEdit(this);
        m_rename->hide();
        layout->addWidget(m_rename);
        auto* row = new QHBoxLayout;
        auto button = [&](const capturewindowtexts::Button& look, auto action) {
            auto* b = new QPushButton(look.symbol, this);
            b->setToolTip(look.toolTip);
            b->setFocusPolicy(Qt::NoFocus);
            b->hide();
            connect(b, &QPushButton::clicked, this, action);
            row->addWidget(b);
            m_buttons << b;
            return b;
        };
        button(capturewindowtexts::copy(), [this] { model.copyToClipboard(); });
        button(capturewindowtexts::save(), [this] { save(); });
        button(capturewindowtexts::rename(), [this] { rename(); });
        button(capturewindowtexts::discard(), [this] { model.discard(); });
        button(capturewindowtexts::upload(), [this] { model.upload(); });
        m_annotate = button(capturewindowtexts::annotate(), [this] { model.annotate(); });
        layout->addLayout(row);
        connect(m_rename, &QLineEdit::returnPressed, this, [this] { rename(); });
        connect(&model, &FloatingCaptureViewModel::titleChanged, this, [this] {
            m_name->setText(model.title());
            setWindowTitle(model.title());
        });
        connect(&model, &FloatingCaptureViewModel::renamingChanged, this, [this] {
            m_rename->setVisible(model.renaming());
            m_name->setVisible(!model.renaming());
        });
        connect(&model, &FloatingCaptureViewModel::hoveredChanged, this,
                [this] { showControls(); });
        connect(&model, &FloatingCaptureViewModel::playingChanged, this, [this] { play(); });
        connect(&model, &FloatingCaptureViewModel::stillShownChanged, this,
                [this] { showPreview(); });
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || now->window() != this)
                model.resign();
        });
        setAttribute(Qt::WA_NativeWindow);
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
            x11::setWindowClass(x11->connection(), quint32(winId()), "skyvessel-floating",
                                "skyvessel-floating");
    }

    FloatingCaptureViewModel model;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 40, 40));
        if (model.hovered())
            p.fillRect(rect(), QColor(0, 0, 0, 128));
    }
    void enterEvent(QEnterEvent*) override { model.enter(); }
    void leaveEvent(QEvent*) override { model.leave(); }
    void wheelEvent(QWheelEvent* event) override {
        // A sideways swipe: the horizontal delta in scroll steps, left being negative.
        const QPoint pixels = event->pixelDelta();
        const double dx = !pixels.isNull() ? pixels.x() : -event->angleDelta().x() / 40.0;
        const double dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 40.0;
        model.scroll(dx, dy);
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_pressedAt = event->position().toPoint();
        m_pressed = event->button() == Qt::LeftButton;
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_pressed = false; }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_pressed || (event->position().toPoint() - m_pressedAt).manhattanLength() <
                              QApplication::startDragDistance())
            return;
        m_pressed = false;
        if (!QFileInfo(model.path()).isFile())
            return;
        // The file as it is: a JPEG stays a JPEG, a high-density capture keeps its pixels.
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(model.path())});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        if (const QPixmap shown = m_preview->pixmap(); !shown.isNull())
            drag->setPixmap(shown.scaled(120, 90, Qt::KeepAspectRatio));
        if (drag->exec(Qt::CopyAction) != Qt::IgnoreAction)
            model.dragDone();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        desktopentry::openWithDefaultApplication(model.path());
    }

private:
    QPixmap scaled(const QImage& image) const {
        return QPixmap::fromImage(
            image.scaled(m_previewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    void setStill(const QImage& still) {
        m_still = still.isNull() ? QPixmap() : scaled(still);
        showPreview();
    }
    // The still, or the playing video's latest frame once the model shows the video.
    void showPreview() {
        const QPixmap& shown = model.stillShown() || m_frame.isNull() ? m_still : m_frame;
        if (shown.isNull())
            m_preview->clear();
        else
            m_preview->setPixmap(shown);
    }
    // A new player at each entry, released at the exit.
    void play() {
        delete m_player;
        m_player = nullptr;
        m_frame = QPixmap();
        if (model.playing()) {
            m_player = new FloatingVideoPlayer(model.path(), this);
            connect(m_player, &FloatingVideoPlayer::frame, this, [this](const QImage& image) {
                m_frame = scaled(image);
                if (!model.stillShown())
                    m_preview->setPixmap(m_frame);
            });
        }
        showPreview();
    }
    void showControls() {
        for (QPushButton* b : m_buttons)
            b->setVisible(model.hovered());
        m_annotate->setVisible(model.showsAnnotate());
        m_annotate->setToolTip(model.annotateToolTip());
        update();
    }
    void rename() {
        if (!model.renaming()) {
            const auto field = model.beginRename();
            m_rename->setText(field.text);
            m_rename->setSelection(0, field.selectionLength);
            activateWindow();
            m_rename->setFocus();
        } else {
            model.applyRename(m_rename->text());
        }
    }
    void save() {
        auto* dialog =
            new QFileDialog(this, capturewindowtexts::saveTitle(),
                            QDir::homePath() + QLatin1Char('/') + model.originalFilename());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        if (!model.originalExtension().isEmpty())
            dialog->setNameFilter(capturewindowtexts::nameFilter(model.originalExtension()));
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString& file) { model.saveTo(file); });
        dialog->open();
    }

    QLabel* m_preview = nullptr;
    QSize m_previewSize;
    QPixmap m_still, m_frame;
    FloatingVideoPlayer* m_player = nullptr;
    QLabel* m_name = nullptr;
    QLineEdit* m_rename = nullptr;
    QPushButton* m_annotate = nullptr;
    QList<QPushButton*> m_buttons;
    QPoint m_pressedAt;
    bool m_pressed = false;
};

FloatingCaptureWindow::FloatingCaptureWindow(const FloatingCaptures::Request& request, bool large)
    : m_widget(new FloatingCaptureWidget(request, large)) {}

FloatingCaptureWindow::~FloatingCaptureWindow() {
    if (m_widget)
        m_widget->deleteLater();
}

FloatingCaptureViewModel& FloatingCaptureWindow::model() {
    return m_widget->model;
}

QWidget* FloatingCaptureWindow::widget() const {
    return m_widget;
}

QString FloatingCaptureWindow::path() const {
    return m_widget ? m_widget->model.path() : QString();
}

int FloatingCaptureWindow::height() const {
    return m_widget ? m_widget->height() : 0;
}

int FloatingCaptureWindow::maximumWidth() const {
    return m_widget ? m_widget->maximumWidth() : 0;
}

QString FloatingCaptureWindow::screenName() const {
    if (!m_widget)
        return {};
    QScreen* screen = m_widget->isVisible() ? m_widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->name() : QString();
}

void FloatingCaptureWindow::moveTo(const QPoint& topLeft) {
    if (m_widget)
        m_widget->move(topLeft);
}

void FloatingCaptureWindow::present() {
    if (!m_widget)
        return;
    m_widget->setWindowOpacity(0);
    m_widget->show();
    m_widget->raise();
    auto* fade = new QPropertyAnimation(m_widget, "windowOpacity", m_widget);
    fade->setDuration(400);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FloatingCaptureWindow::closeWindow() {
    if (m_widget) {
        m_widget->close();
        m_widget->deleteLater();
        m_widget = nullptr;
    }
}

} // namespace sv
