#include "app/ui/DiagnosticsWindow.h"

#include "app/DiagnosticsViewModel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

DiagnosticsWindow::DiagnosticsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(new DiagnosticsViewModel(this)) {
    setWindowTitle(QStringLiteral("Diagnostics"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Summary for a support request (secrets are never included):"), this));
    auto* summary = new QPlainTextEdit(this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setReadOnly(true);
    summary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(summary, 2);
    auto* copyRow = new QHBoxLayout;
    auto* copied = new QLabel(QStringLiteral("Copied to the clipboard."), this);
    copied->setObjectName(QStringLiteral("copied"));
    copied->setVisible(false);
    connect(m_model, &DiagnosticsViewModel::copiedVisibleChanged, copied,
            [this, copied] { copied->setVisible(m_model->copiedVisible()); });
    copyRow->addWidget(copied);
    copyRow->addStretch(1);
    auto* copy = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    copy->setObjectName(QStringLiteral("copySummary"));
    connect(copy, &QPushButton::clicked, m_model, &DiagnosticsViewModel::copySummary);
    copyRow->addWidget(copy);
    layout->addLayout(copyRow);

    layout->addWidget(new QLabel(QStringLiteral("Log files:"), this));
    auto* files = new QListWidget(this);
    files->setObjectName(QStringLiteral("logFiles"));
    layout->addWidget(files, 1);
    auto* logRow = new QHBoxLayout;
    logRow->addStretch(1);
    auto* open = new QPushButton(QStringLiteral("Show Log Files"), this);
    open->setObjectName(QStringLiteral("openLogFiles"));
    connect(open, &QPushButton::clicked, m_model, &DiagnosticsViewModel::openLogFiles);
    logRow->addWidget(open);
    layout->addLayout(logRow);
    refresh();
    resize(560, 520);
}

void DiagnosticsWindow::showEvent(QShowEvent* event) {
    // Each showing reports the settings as they are now.
    refresh();
    QWidget::showEvent(event);
}

void DiagnosticsWindow::refresh() {
    findChild<QPlainTextEdit*>(QStringLiteral("summary"))->setPlainText(m_model->summaryText());
    auto* files = findChild<QListWidget*>(QStringLiteral("logFiles"));
    files->clear();
    files->addItems(m_model->logFiles());
}

} // namespace sv
