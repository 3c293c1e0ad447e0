#include "capture/ui/ImportFromDeviceWindow.h"

#include "capture/ImportFromDeviceViewModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

ImportFromDeviceWindow::ImportFromDeviceWindow(ImportFromDeviceViewModel* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model) {
    setObjectName(QStringLiteral("importFromDevice"));
    setAcceptDrops(true);
    model->setParent(this);
    QVBoxLayout* layout = contentLayout();
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    makeSecondary(hint);
    hint->setText(model->hintText());
    bindVisible(hint, model, &ImportFromDeviceViewModel::hintVisible,
                &ImportFromDeviceViewModel::contentChanged);
    layout->addWidget(hint, 1);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("imageView"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(160, 120);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_preview, 4);
    bindProperty(m_preview, model, &ImportFromDeviceViewModel::contentChanged,
                 [this] { showPreview(); });

    QDialogButtonBox* buttons = buttonBox();
    auto* import = buttons->addButton(model->importTitle(), QDialogButtonBox::ActionRole);
    import->setObjectName(QStringLiteral("importButton"));
    import->setDefault(true);
    connect(import, &QPushButton::clicked, model, [model] { model->importFromDeviceAction(); });
    auto* clear = buttons->addButton(model->clearTitle(), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("clearButton"));
    connect(clear, &QPushButton::clicked, model, &ImportFromDeviceViewModel::clearAction);
    auto* save = buttons->addButton(model->saveTitle(), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveButton"));
    bindEnabled(save, model, &ImportFromDeviceViewModel::saveEnabled,
                &ImportFromDeviceViewModel::contentChanged);
    connect(save, &QPushButton::clicked, model, &ImportFromDeviceViewModel::saveAction);
    auto* upload = buttons->addButton(model->uploadTitle(), QDialogButtonBox::ApplyRole);
    upload->setObjectName(QStringLiteral("uploadButton"));
    bindEnabled(upload, model, &ImportFromDeviceViewModel::uploadEnabled,
                &ImportFromDeviceViewModel::contentChanged);
    connect(upload, &QPushButton::clicked, model, [model] { model->uploadAction(); });
    // After every button is in the box, which shows its buttons as it lays them out.
    bindVisible(clear, model, &ImportFromDeviceViewModel::clearVisible,
                &ImportFromDeviceViewModel::contentChanged);
    connect(model, &ImportFromDeviceViewModel::saveRequested, this,
            &ImportFromDeviceWindow::askWhereToSave);
}

void ImportFromDeviceWindow::showPreview() {
    const QImage image = m_model->preview();
    m_preview->setVisible(!image.isNull());
    if (image.isNull()) {
        m_preview->clear();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(
        image.scaled(m_preview->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_preview->setPixmap(pixmap);
}

void ImportFromDeviceWindow::resizeEvent(QResizeEvent* event) {
    DialogWindow::resizeEvent(event);
    showPreview();
}

void ImportFromDeviceWindow::askWhereToSave(const QString& title, const QString& proposedName) {
    auto* dialog = new QFileDialog(this, title, QDir::homePath() + QLatin1Char('/') + proposedName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog, false);
    dialog->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot); // hidden files not shown
    connect(dialog, &QFileDialog::fileSelected, m_model,
            [model = m_model](const QString& path) { model->saveTo(path); });
    dialog->open();
}

void ImportFromDeviceWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

void ImportFromDeviceWindow::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && m_model->receiveFile(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
    QMap<QString, QByteArray> item;
    for (const QString& format : mime->formats())
        item.insert(format, mime->data(format));
    if (m_model->readSelection(item))
        event->acceptProposedAction();
}

} // namespace sv
