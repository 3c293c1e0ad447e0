#include "capture/ui/StandInAnnotationEditor.h"

#include "capture/CaptureTexts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace sv {

namespace {

QWidget* editorWindow(const QImage& image, const QString& title, bool withUpload,
                      AnnotationEditors::UploadCallback upload) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("annotationEditor"));
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    auto* scroll = new QScrollArea(window);
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image));
    scroll->setWidget(label);
    layout->addWidget(scroll, 1);
    if (withUpload) {
        auto* button = new QPushButton(capturewindowtexts::editorUpload(), window);
        button->setObjectName(QStringLiteral("annotationUpload"));
        layout->addWidget(button, 0, Qt::AlignRight);
        QObject::connect(button, &QPushButton::clicked, window, [window, image, upload] {
            if (!upload)
                return;
            QPointer<QWidget> alive(window);
            upload(image, [alive](bool started) {
                if (started && alive)
                    alive->close();
            });
        });
    }
    // The image at its point size plus room for the tools, at most 90 % of the main screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    QSize size(int(image.width() / scale) + 500, int(image.height() / scale) + 100);
    if (screen)
        size = size.boundedTo(screen->geometry().size() * 0.9);
    window->resize(size);
    if (screen)
        window->move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace

void StandInAnnotationEditors::openEditor(const QImage& image, UploadCallback upload,
                                          const QString& filename, bool) {
    editorWindow(image, capturewindowtexts::editorTitle(filename), true, std::move(upload));
}

void StandInAnnotationEditors::openLegacyEditor(const QImage& image, const QString& path) {
    editorWindow(image, QFileInfo(path).fileName(), false, {});
}

} // namespace sv
