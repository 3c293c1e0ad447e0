// The import window's model: what the clipboard or a drop offers decides between a photo
// (written as JPEG at quality 0.5) and a document (written unchanged); save and upload name the
// file by the date, empty the window and close it; nothing readable leaves it as it was.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "capture/ImportFromDeviceViewModel.h"
#include "platform/MemoryClipboard.h"
#include "store/services/FileManagerExtensions.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QByteArray pngBytes() {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor(240, 120, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pdfBytes() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 2000, 2000), Qt::blue);
    }
    return bytes;
}

struct Window {
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    QStringList uploads;
    QStringList revealed;
    QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    std::unique_ptr<ImportFromDeviceViewModel> model;
    Window() {
        AlertService::setShared(alerts);
        ImportFromDeviceViewModel::Services services{.clipboard = clipboard};
        services.upload = [this](const QString& p) { uploads << p; };
        services.reveal = [this](const QString& p) { revealed << p; };
        services.now = [this] { return now; };
        model = std::make_unique<ImportFromDeviceViewModel>(services);
    }
    ~Window() { AlertService::setShared(nullptr); }
};

} // namespace

TEST(ImportFromDevice, APhotoIsUploadedAsJpegAndADocumentUnchanged) {
    const QByteArray pdf = pdfBytes();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    struct Case {
        QString mime;
        QByteArray bytes;
        QString name;
        QString type;
    };
    for (const Case& c :
         {Case{"image/png", pngBytes(), "Imported-Photo-2026-03-04-05-06-07.jpg", "jpg"},
          Case{"application/pdf", pdf, "Imported-Document-2026-03-04-05-06-07.pdf", "pdf"}}) {
        SCOPED_TRACE(c.mime.toStdString());
        Window w;
        QSignalSpy closed(w.model.get(), &WindowModel::closeRequested);
        EXPECT_TRUE(w.model->hintVisible());
        EXPECT_FALSE(w.model->uploadEnabled());
        EXPECT_FALSE(w.model->clearVisible());
        w.clipboard->setData(c.mime, c.bytes);
        ASSERT_TRUE(w.model->importFromDeviceAction());
        EXPECT_EQ(w.model->type(), c.type);
        EXPECT_FALSE(w.model->hintVisible());
        EXPECT_TRUE(w.model->saveEnabled());
        EXPECT_TRUE(w.model->clearVisible());
        EXPECT_FALSE(w.model->preview().isNull());
        ASSERT_TRUE(w.model->uploadAction());
        ASSERT_EQ(w.uploads.size(), 1);
        EXPECT_EQ(QFileInfo(w.uploads[0]).fileName(), c.name);
        EXPECT_EQ(QFileInfo(w.uploads[0]).absolutePath() + '/',
                  *FileManagerExtensions::applicationSupportDirectory());
        const QByteArray written = readFile(w.uploads[0]);
        if (c.type == QLatin1String("pdf")) {
            EXPECT_EQ(written, c.bytes);
        } else {
            EXPECT_TRUE(written.startsWith("\xFF\xD8\xFF"));
            EXPECT_EQ(QImage::fromData(written).size(), QSize(120, 90));
        }
        EXPECT_TRUE(w.model->hintVisible()); // emptied
        EXPECT_EQ(closed.size(), 1);
        EXPECT_TRUE(w.alerts->titles.isEmpty());
        QFile::remove(w.uploads[0]);
    }
}

TEST(ImportFromDevice, SavingProposesADatedNameAndCancellingKeepsTheJpeg) {
    Window w;
    w.clipboard->setData(QStringLiteral("image/png"), pngBytes());
    ASSERT_TRUE(w.model->importFromDeviceAction());
    QSignalSpy asked(w.model.get(), &ImportFromDeviceViewModel::saveRequested);
    QSignalSpy closed(w.model.get(), &WindowModel::closeRequested);
    w.model->saveAction();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toString(), QStringLiteral("Save Imported File"));
    EXPECT_EQ(asked[0][1].toString(), QStringLiteral("Imported-Photo-2026-03-04-05-06-07.jpg"));
    EXPECT_TRUE(w.model->data().startsWith("\xFF\xD8\xFF")); // converted already
    // Cancelled; saved again later: a new date, the JPEG encoded again.
    w.now = w.now.addSecs(5);
    w.model->saveAction();
    EXPECT_EQ(asked[1][1].toString(), QStringLiteral("Imported-Photo-2026-03-04-05-06-12.jpg"));
    const QString target = home() + QStringLiteral("/chosen.jpg");
    ASSERT_TRUE(w.model->saveTo(target));
    EXPECT_TRUE(readFile(target).startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(w.revealed, QStringList{target});
    EXPECT_TRUE(w.model->hintVisible());
    EXPECT_EQ(closed.size(), 1);
}

TEST(ImportFromDevice, NothingReadableLeavesTheWindowAsItWas) {
    Window w;
    w.clipboard->setText(QStringLiteral("just text"));
    EXPECT_FALSE(w.model->importFromDeviceAction());
    EXPECT_EQ(w.alerts->titles,
              QStringList{"The clipboard holds neither a picture nor a PDF document."});
    EXPECT_TRUE(w.model->hintVisible());
    // Save and upload do nothing while empty.
    QSignalSpy asked(w.model.get(), &ImportFromDeviceViewModel::saveRequested);
    w.model->saveAction();
    EXPECT_FALSE(w.model->uploadAction());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(w.uploads.isEmpty());

    // A shown item stays when the next offer is unreadable, and a new one replaces it.
    w.clipboard->setData(QStringLiteral("image/png"), pngBytes());
    ASSERT_TRUE(w.model->importFromDeviceAction());
    EXPECT_FALSE(w.model->readSelection({{QStringLiteral("image/png"), "broken"}}));
    EXPECT_EQ(w.model->type(), QStringLiteral("jpg"));
    EXPECT_TRUE(w.model->readSelection({{QStringLiteral("application/pdf"), pdfBytes()}}));
    EXPECT_EQ(w.model->type(), QStringLiteral("pdf"));
    EXPECT_FALSE(w.model->readSelection({{QStringLiteral("application/pdf"), "%PDF-broken"}}));
    EXPECT_EQ(w.model->type(), QStringLiteral("pdf"));
    w.model->clearAction();
    EXPECT_TRUE(w.model->hintVisible());
}

TEST(ImportFromDevice, FilesCopiedOrDroppedAreTakenByTheirContent) {
    Window w;
    const QString pdf = writeFile(QStringLiteral("scan.pdf"), pdfBytes());
    const QString photo = writeFile(QStringLiteral("photo.png"), pngBytes());
    w.clipboard->setData(QStringLiteral("text/uri-list"),
                         QUrl::fromLocalFile(pdf).toEncoded() + "\r\n");
    ASSERT_TRUE(w.model->importFromDeviceAction());
    EXPECT_EQ(w.model->type(), QStringLiteral("pdf"));
    ASSERT_TRUE(w.model->receiveFile(photo));
    EXPECT_EQ(w.model->type(), QStringLiteral("jpg"));
    EXPECT_FALSE(w.model->receiveFile(home() + QStringLiteral("/missing.png")));
    EXPECT_FALSE(w.model->receiveFile(writeFile(QStringLiteral("notes.txt"), "text")));
    EXPECT_EQ(w.model->type(), QStringLiteral("jpg"));
}
