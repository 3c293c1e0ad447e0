#include "recording/ui/VideoEditorWindow.h"

#include "platform/ui/Bindings.h"
#include "recording/ui/EditorPlayback.h"
#include "recording/ui/RangeSlider.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace sv {

namespace {

// The movie's current picture, fitted into the view with its proportions.
class FrameView final : public QWidget {
public:
    using QWidget::QWidget;
    void setFrame(const QImage& image) {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_image.isNull())
            return;
        QSize size = m_image.size();
        size.scale(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

VideoEditorWindow::VideoEditorWindow(VideoEditorViewModel* model, QWidget* parent)
    : DocumentWindow(model, parent)
    , m_model(model) {
    setObjectName(kName);
    model->setObjectName(kName);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* video = new FrameView(central);
    video->setMinimumSize(160, 90);
    m_video = video;
    layout->addWidget(video, 1);

    // The tool bar.
    m_toolBar = new QWidget(central);
    auto* tools = new QHBoxLayout(m_toolBar);
    auto* play = new QPushButton(m_toolBar);
    bindText(play, model, &VideoEditorViewModel::playTitle, &VideoEditorViewModel::playingChanged);
    auto* trim = new QPushButton(model->trimButtonTitle(), m_toolBar);
    trim->setObjectName(QStringLiteral("trimButton"));
    bindEnabled(trim, model, &VideoEditorViewModel::trimEnabled,
                &VideoEditorViewModel::trimmingChanged);
    auto* upload = new QPushButton(model->uploadButtonTitle(), m_toolBar);
    upload->setObjectName(QStringLiteral("uploadButton"));
    upload->setDefault(true);
    bindEnabled(upload, model, &VideoEditorViewModel::uploadEnabled,
                &VideoEditorViewModel::trimmingChanged);
    auto* actions = new QToolButton(m_toolBar);
    actions->setObjectName(QStringLiteral("actionMenu"));
    actions->setText(model->actionsTitle());
    actions->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(model->menuTitle(), actions);
    menu->addAction(model->trimItemTitle(), model, &VideoEditorViewModel::trim);
    menu->addAction(model->saveItemTitle(), model, &VideoEditorViewModel::savePanel);
    menu->addAction(model->uploadItemTitle(), model, &VideoEditorViewModel::upload);
    actions->setMenu(menu);
    // The timeline: where the playhead is, and a handle to move it.
    m_timeline = new QSlider(Qt::Horizontal, m_toolBar);
    m_timeline->setObjectName(QStringLiteral("timeline"));
    m_timeline->setMinimumWidth(80);
    auto* time = new QLabel(m_toolBar);
    time->setObjectName(QStringLiteral("playhead"));
    bindText(time, model, &VideoEditorViewModel::positionText,
             &VideoEditorViewModel::positionChanged);
    tools->addWidget(play);
    tools->addWidget(m_timeline, 1);
    tools->addWidget(time);
    tools->addWidget(actions);
    tools->addWidget(trim);
    tools->addWidget(upload);
    layout->addWidget(m_toolBar);
    bindVisible(m_toolBar, model, &VideoEditorViewModel::toolbarVisible,
                &VideoEditorViewModel::trimmingChanged);

    // The trimming bar, in place of the tool bar while trimming.
    m_trimBar = new QWidget(central);
    auto* trimming = new QHBoxLayout(m_trimBar);
    auto* trimColumn = new QVBoxLayout;
    trimColumn->setSpacing(2);
    m_slider = new RangeSlider(m_trimBar);
    m_slider->setObjectName(QStringLiteral("trimRange"));
    auto* times = new QHBoxLayout;
    auto* range = new QLabel(m_trimBar);
    range->setObjectName(QStringLiteral("trimTimes"));
    bindText(range, model, &VideoEditorViewModel::trimTimesText,
             &VideoEditorViewModel::pendingRangeChanged);
    auto* playhead = new QLabel(m_trimBar);
    playhead->setObjectName(QStringLiteral("trimPlayhead"));
    bindText(playhead, model, &VideoEditorViewModel::positionText,
             &VideoEditorViewModel::positionChanged);
    times->addWidget(range, 1);
    times->addWidget(playhead);
    trimColumn->addWidget(m_slider);
    trimColumn->addLayout(times);
    auto* ok = new QPushButton(m_trimBar);
    ok->setObjectName(QStringLiteral("trimOk"));
    ok->setDefault(true); // Return confirms (the model takes the key)
    auto* cancel = new QPushButton(m_trimBar);
    cancel->setObjectName(QStringLiteral("trimCancel"));
    trimming->addLayout(trimColumn, 1);
    trimming->addWidget(cancel);
    trimming->addWidget(ok);
    layout->addWidget(m_trimBar);
    bindVisible(m_trimBar, model, &VideoEditorViewModel::trimming,
                &VideoEditorViewModel::trimmingChanged);
    bindText(ok, model, &VideoEditorViewModel::trimOkTitle, &VideoEditorViewModel::trimmingChanged);
    bindText(cancel, model, &VideoEditorViewModel::trimCancelTitle,
             &VideoEditorViewModel::trimmingChanged);
    connect(model, &VideoEditorViewModel::trimmingChanged, this, [this] {
        if (!m_model->trimming())
            return;
        m_slider->setMaximum(m_model->duration());
        m_slider->setRange(m_model->trimStart() < 0 ? 0 : m_model->trimStart(),
                           m_model->trimEnd() < 0 ? m_model->duration() : m_model->trimEnd());
        m_slider->setFocus();
    });
    connect(m_slider, &RangeSlider::rangeChanged, this, [this](qint64 lower, qint64 upper) {
        // The picture shows the start while it is dragged, the end while the end is.
        const bool endMoved = upper != m_model->pendingEnd() && lower == m_model->pendingStart();
        m_model->setPendingRange(lower, upper);
        if (m_playback)
            m_playback->setPosition(endMoved ? upper : lower);
        m_model->setPosition(endMoved ? upper : lower);
    });
    connect(ok, &QPushButton::clicked, this,
            [this] { m_model->endTrim(true, m_model->pendingStart(), m_model->pendingEnd()); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_model->endTrim(false, 0, 0); });

    // The sheet while a copy is saved.
    m_sheet = new QWidget(central);
    auto* sheet = new QHBoxLayout(m_sheet);
    auto* savingLabel = new QLabel(model->savingText(), m_sheet);
    auto* busy = new QProgressBar(m_sheet);
    busy->setRange(0, 0);
    sheet->addWidget(savingLabel);
    sheet->addWidget(busy, 1);
    layout->addWidget(m_sheet);
    bindVisible(m_sheet, model, &VideoEditorViewModel::saving,
                &VideoEditorViewModel::savingChanged);

    setCentralWidget(central);

    connect(play, &QPushButton::clicked, model, &VideoEditorViewModel::togglePlaying);
    connect(trim, &QPushButton::clicked, model, &VideoEditorViewModel::trim);
    connect(upload, &QPushButton::clicked, model, &VideoEditorViewModel::upload);

    m_playback = EditorPlayback::open(model->moviePath());
    if (m_playback) {
        m_playback->onFrame = [video](const QImage& image) { video->setFrame(image); };
        m_playback->onDuration = [model](qint64 ms) { model->setDuration(ms); };
        m_playback->onPosition = [model](qint64 ms) { model->setPosition(ms); };
        m_playback->onEnded = [model] { model->setPlaying(false); };
        connect(model, &VideoEditorViewModel::playingChanged, this, [this] {
            if (m_model->playing())
                m_playback->play();
            else
                m_playback->pause();
        });
    }
    // The timeline follows the playhead; moving its handle moves the playhead.
    const auto syncTimeline = [this] {
        const QSignalBlocker quiet(m_timeline);
        m_timeline->setRange(0, int(std::min<qint64>(m_model->duration(), INT_MAX)));
        m_timeline->setValue(int(std::min<qint64>(m_model->position(), INT_MAX)));
    };
    syncTimeline();
    connect(model, &VideoEditorViewModel::durationChanged, this, syncTimeline);
    connect(model, &VideoEditorViewModel::positionChanged, this, syncTimeline);
    connect(m_timeline, &QSlider::valueChanged, this, [this](int ms) {
        if (m_playback)
            m_playback->setPosition(ms);
        m_model->setPosition(ms);
    });
    qApp->installEventFilter(this);
}

VideoEditorWindow::~VideoEditorWindow() {
    qApp->removeEventFilter(this);
}

VideoEditorWindow* VideoEditorWindow::create(const QString& path, bool compression, bool ownsFile,
                                             VideoEditorViewModel::Services services) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1280, 800);
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    auto* model =
        new VideoEditorViewModel(path, compression, ownsFile, std::move(services), area, scale);
    if (!model->isLoaded()) {
        delete model;
        return nullptr;
    }
    return new VideoEditorWindow(model);
}

bool VideoEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_model->handleKey(key->key(), key->modifiers()))
                return true;
        }
    }
    return DocumentWindow::eventFilter(watched, event);
}

void VideoEditorWindow::closeEvent(QCloseEvent* event) {
    if (m_playback)
        m_playback->pause();
    m_playback.reset();
    m_model->windowClosing();
    DocumentWindow::closeEvent(event);
}

} // namespace sv
