#include "links/ui/CreateSafeWindow.h"

#include "links/CreateSafeRecord.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

CreateSafeWindow::CreateSafeWindow(std::shared_ptr<Upload> upload, const QString& timePhrase, QWidget* parent)
    : CreateSafeWindow(createsaferecord::model(upload, timePhrase), createsaferecord::picture(upload.get()), parent) {}

CreateSafeWindow::CreateSafeWindow(CreateSafeViewModel* model, const QImage& picture, QWidget* parent)
    : DialogWindow(model, parent), m_model(model) {
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("picture"));
    if (!picture.isNull()) {
        m_icon->setPixmap(QPixmap::fromImage(picture));
    } else {
        // Without a preview, the symbol of the file's kind (drawn here when the desktop has no
        // theme).
        const bool image = QMimeDatabase()
                               .mimeTypeForFile(m_model->filename(), QMimeDatabase::MatchExtension)
                               .genericIconName() == QLatin1String("image-x-generic");
        m_icon->setPixmap(symbolicons::templateIcon(image ? QStringLiteral("photo") : QStringLiteral("doc"),
                                                    palette().color(QPalette::WindowText), 64)
                              .pixmap(64, 64));
    }
    m_filename = new QLineEdit(this);
    m_filename->setObjectName(QStringLiteral("filename"));
    bindLineEdit(m_filename, m_model, &CreateSafeViewModel::filename, &CreateSafeViewModel::setFilename,
                 &CreateSafeViewModel::filenameChanged);
    m_timestamp = new ElidedLabel(this);
    m_timestamp->setObjectName(QStringLiteral("timestamp"));
    makeSecondary(m_timestamp);
    bindText(m_timestamp, m_model, &CreateSafeViewModel::timestampLine,
             &CreateSafeViewModel::timestampLineChanged);
    auto* nameColumn = new QVBoxLayout;
    nameColumn->addWidget(m_filename);
    nameColumn->addWidget(m_timestamp);
    auto* header = new QHBoxLayout;
    header->addWidget(m_icon, 0, Qt::AlignTop);
    header->addLayout(nameColumn, 1);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(m_model->passwordPlaceholder());
    bindLineEdit(m_password, m_model, &CreateSafeViewModel::password, &CreateSafeViewModel::setPassword,
                 &CreateSafeViewModel::passwordChanged);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setCalendarPopup(true);
    m_date->setMinimumDate(m_model->minimumDate());
    bindProperty(m_date, m_model, &CreateSafeViewModel::dateChanged, [this] { m_date->setDate(m_model->date()); });
    connect(m_date, &QDateEdit::dateChanged, m_model, &CreateSafeViewModel::setDate);
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("time"));
    m_time->setDisplayFormat(m_model->timeFormat());
    bindProperty(m_time, m_model, &CreateSafeViewModel::timeChanged, [this] { m_time->setTime(m_model->time()); });
    connect(m_time, &QTimeEdit::timeChanged, m_model, &CreateSafeViewModel::setTime);
    m_tracking = new QCheckBox(m_model->trackingTitle(), this);
    m_tracking->setObjectName(QStringLiteral("tracking"));
    bindChecked(m_tracking, m_model, &CreateSafeViewModel::tracking, &CreateSafeViewModel::setTracking,
                &CreateSafeViewModel::trackingChanged);
    auto* expiry = new QHBoxLayout;
    expiry->addWidget(m_date, 1);
    expiry->addWidget(m_time);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(m_model->passwordLabel(), m_password);
    form->addRow(m_model->expiresLabel(), expiry);
    form->addRow(QString(), m_tracking);

    m_busy = new QProgressBar(this);
    m_busy->setObjectName(QStringLiteral("busy"));
    m_busy->setRange(0, 0); // a running bar: the request has no measurable progress
    m_busy->setTextVisible(false);
    bindVisible(m_busy, m_model, &CreateSafeViewModel::busy, &CreateSafeViewModel::busyChanged);
    // A round help button the size of its "?", not of a full button.
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("help"));
    help->setText(m_model->helpTitle());
    help->setToolTip(m_model->helpToolTip());
    connect(help, &QToolButton::clicked, m_model, &CreateSafeViewModel::openHelp);

    QVBoxLayout* layout = contentLayout();
    layout->addLayout(header);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(m_busy);

    // The help button takes the button row's far left, as the desktop's dialogs put it.
    QDialogButtonBox* buttons = buttonBox();
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    m_create = buttons->addButton(m_model->createTitle(), QDialogButtonBox::AcceptRole);
    m_create->setObjectName(QStringLiteral("create"));
    m_create->setDefault(true);
    bindProperty(m_create, m_model, &CreateSafeViewModel::busyChanged, [this] { m_create->setEnabled(!m_model->busy()); });
    connect(m_create, &QPushButton::clicked, m_model, &CreateSafeViewModel::create);
}

} // namespace sv
