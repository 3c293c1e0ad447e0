#include "links/ui/CreateSafeWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace sv {

namespace {

// The record's preview, or the theme's icon for a file.
QPixmap filePicture(const Upload& upload) {
    QImage preview;
    if (!upload.previewImage.isEmpty() && preview.loadFromData(upload.previewImage))
        return QPixmap::fromImage(
            preview.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return QIcon::fromTheme(QStringLiteral("text-x-generic")).pixmap(64, 64);
}

} // namespace

CreateSafeWindow::CreateSafeWindow(std::shared_ptr<Upload> upload, const QString& timePhrase,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window) {
    const QString directUrl = upload ? upload->directUrl : QString();
    const QString name = upload ? upload->originalFilename : QString();
    const QPixmap picture = upload ? filePicture(*upload) : QPixmap();
    m_model = std::make_unique<CreateSafeViewModel>(std::move(upload), directUrl);
    m_model->setUp(name, timePhrase);
    setWindowTitle(CreateSafeViewModel::title());

    m_icon = new QLabel(this);
    m_icon->setPixmap(picture);
    m_filename = new QLineEdit(m_model->filename, this);
    m_timestamp = new QLabel(m_model->timestampLine(), this);
    m_timestamp->setForegroundRole(QPalette::PlaceholderText);
    auto* nameColumn = new QVBoxLayout;
    nameColumn->addWidget(m_filename);
    nameColumn->addWidget(m_timestamp);
    auto* header = new QHBoxLayout;
    header->addWidget(m_icon);
    header->addLayout(nameColumn, 1);

    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Optional"));
    m_date = new QDateEdit(m_model->date(), this);
    m_date->setCalendarPopup(true);
    m_date->setMinimumDate(m_model->minimumDate());
    m_time = new QTimeEdit(m_model->time(), this);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_tracking = new QCheckBox(QStringLiteral("Enable tracking"), this);
    auto* expiry = new QHBoxLayout;
    expiry->addWidget(m_date);
    expiry->addWidget(m_time);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Password:"), m_password);
    form->addRow(QStringLiteral("Expires:"), expiry);
    form->addRow(QString(), m_tracking);

    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0); // a running bar: the request has no measurable progress
    m_busy->setTextVisible(false);
    m_busy->hide();
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setToolTip(QStringLiteral("How access-restricted links work"));
    m_create = new QPushButton(QStringLiteral("Create Access-Restricted URL"), this);
    m_create->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addWidget(m_busy, 1);
    buttons->addWidget(m_create);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(help, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(CreateSafeViewModel::helpUrl())); });
    connect(m_create, &QPushButton::clicked, this, &CreateSafeWindow::create);
    connect(m_model.get(), &CreateSafeViewModel::busyChanged, this, [this](bool busy) {
        m_create->setEnabled(!busy);
        m_busy->setVisible(busy);
    });
    connect(m_model.get(), &CreateSafeViewModel::closeRequested, this, &QWidget::close);
}

void CreateSafeWindow::create() {
    m_model->filename = m_filename->text();
    m_model->password = m_password->text();
    m_model->tracking = m_tracking->isChecked();
    m_model->setDate(m_date->date());
    m_model->setTime(m_time->time());
    m_model->create();
}

} // namespace sv
