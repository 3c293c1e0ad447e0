#include "recording/ui/FfmpegProgressDialog.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace sv {

FfmpegProgressDialog::~FfmpegProgressDialog() {
    close();
}

void FfmpegProgressDialog::show(const QString& title, const QString& text,
                                std::function<void()> cancel) {
    close();
    auto* box = new QMessageBox(QMessageBox::Information, title, title);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(text);
    QPushButton* cancelButton = box->addButton(FfmpegProgressPresenter::cancelTitle(), QMessageBox::RejectRole);
    auto* bar = new QProgressBar(box);
    bar->setRange(0, 0);
    bar->setFixedSize(230, 19);
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addWidget(bar, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignCenter);
    QObject::connect(cancelButton, &QPushButton::clicked, box, [cancel] {
        if (cancel)
            cancel();
    });
    m_box = box;
    box->open();
}

void FfmpegProgressDialog::close() {
    if (m_box) {
        QMessageBox* box = m_box;
        m_box = nullptr;
        box->close();
    }
}

} // namespace sv
