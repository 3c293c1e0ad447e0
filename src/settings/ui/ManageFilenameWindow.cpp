#include "settings/ui/ManageFilenameWindow.h"

#include "platform/ui/Bindings.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/VerticalScroll.h"
#include "settings/ManageFilenameWindowModel.h"
#include "settings/UploadsTexts.h"
#include "settings/ui/PillTextView.h"
#include "settings/ui/TokenLabel.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace {

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel* preview(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    label->setFont(font);
    makeSecondary(label);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QGroupBox* group(const ManageFilenameWindowModel::TokenGroup& g, QWidget* parent) {
    QString title = g.title;
    auto* box = new QGroupBox(title.replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    box->setObjectName(QStringLiteral("group:") + g.title);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    // A row of tokens wraps where the group is too narrow for it.
    for (const auto& row : g.rows) {
        auto* line = new FlowLayout(nullptr, 6);
        for (const auto& token : row)
            line->addWidget(new TokenLabel(token.name, token.token, box));
        column->addLayout(line);
    }
    column->addStretch(1);
    if (g.width > 0)
        box->setMinimumWidth(g.width);
    return box;
}

} // namespace

ManageFilenameWindow*
ManageFilenameWindow::manageFilenameWindow(const std::optional<QString>& connectionKey,
                                           QWidget* parent) {
    auto* model = new ManageFilenameWindowModel(connectionKey);
    auto* window = new ManageFilenameWindow(model, parent);
    model->setParent(window);
    return window;
}

ManageFilenameWindow::ManageFilenameWindow(ManageFilenameWindowModel* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model) {
    setObjectName(QStringLiteral("ManageFilenameWindow"));
    // Everything above the buttons scrolls on a screen too small for it.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollView"));
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    scrollVerticallyOnly(scroll);
    contentLayout()->addWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* intro = new QLabel(uploadstexts::editorIntro(), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addSpacing(8);

    layout->addWidget(heading(uploadstexts::editorFilesHeading(), this));
    m_upload = new PillTextView(model->storedUploadPattern(), this);
    m_upload->setObjectName(QStringLiteral("uploadPattern"));
    layout->addWidget(m_upload);
    layout->addSpacing(4);
    auto* uploadPreview = preview(this);
    uploadPreview->setObjectName(QStringLiteral("uploadPreview"));
    bindText(uploadPreview, model, &ManageFilenameWindowModel::uploadPreview,
             &ManageFilenameWindowModel::previewsChanged);
    layout->addWidget(uploadPreview);
    layout->addSpacing(model->forConnection() ? 16 : 8);
    connect(m_upload, &PillTextView::patternChanged, model,
            &ManageFilenameWindowModel::setUploadPattern);

    if (!model->forConnection()) {
        layout->addWidget(heading(uploadstexts::editorCaptureHeading(), this));
        m_capture = new PillTextView(model->storedCapturePattern(), this);
        m_capture->setObjectName(QStringLiteral("capturePattern"));
        layout->addWidget(m_capture);
        layout->addSpacing(4);
        auto* capturePreview = preview(this);
        capturePreview->setObjectName(QStringLiteral("capturePreview"));
        bindText(capturePreview, model, &ManageFilenameWindowModel::capturePreview,
                 &ManageFilenameWindowModel::previewsChanged);
        layout->addWidget(capturePreview);
        layout->addSpacing(16);
        connect(m_capture, &PillTextView::patternChanged, model,
                &ManageFilenameWindowModel::setCapturePattern);
    }

    const auto& groups = ManageFilenameWindowModel::tokenGroups();
    // Side by side where there is room, else one under another.
    auto* row = new FlowLayout(nullptr, 8);
    for (const auto& g : groups)
        if (g.width >= 0)
            row->addWidget(group(g, this));
    layout->addLayout(row);
    layout->addSpacing(8);
    for (const auto& g : groups)
        if (g.width < 0)
            layout->addWidget(group(g, this));
    layout->addStretch(1);

    auto* note = new QLabel(uploadstexts::editorNote(), this);
    note->setWordWrap(true);
    QFont noteFont = note->font();
    noteFont.setPointSizeF(noteFont.pointSizeF() * 0.92);
    note->setFont(noteFont);
    makeSecondary(note);
    layout->addWidget(note);
    layout->addSpacing(24);

    QDialogButtonBox* buttons = buttonBox();
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("help"));
    help->setText(uploadstexts::helpMark());
    help->setToolButtonStyle(Qt::ToolButtonTextOnly);
    help->setToolTip(uploadstexts::editorHelpTip());
    help->setAccessibleName(uploadstexts::editorHelpTip());
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    QPushButton* cancel = buttons->addButton(uploadstexts::cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    QPushButton* save = buttons->addButton(uploadstexts::save(), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("save"));
    save->setDefault(true);
    connect(help, &QToolButton::clicked, model, &ManageFilenameWindowModel::openHelp);
    connect(save, &QPushButton::clicked, this, [this] {
        m_closing = true;
        m_model->save();
    });
    connect(cancel, &QPushButton::clicked, this, &ManageFilenameWindow::reject);
}

void ManageFilenameWindow::showEvent(QShowEvent* event) {
    DialogWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_upload->setFocus();
    m_model->fieldsShown();
}

void ManageFilenameWindow::reject() {
    // Escape and Cancel alike close through the model, which tells the page.
    if (!m_closing) {
        m_closing = true;
        m_model->cancel();
    }
    DialogWindow::reject();
}

} // namespace sv
