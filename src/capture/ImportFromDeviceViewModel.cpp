#include "capture/ImportFromDeviceViewModel.h"

#include "capture/ImportTexts.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/services/AtomicFileWriter.h"
#include "store/services/FileManagerExtensions.h"
#include "store/services/PDFHelper.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace sv {

namespace {

const QString kPdf = QStringLiteral("application/pdf");

bool writeFile(const QString& path, const QByteArray& bytes) {
    AtomicFileWriter writer(path);
    return writer.isOpen() && writer.write(bytes.constData(), bytes.size()) && writer.commit();
}

QImage pdfFirstPage(const QByteArray& pdf) {
    auto path = paths::uniqueTemporaryPath(QStringLiteral(".pdf"));
    if (!path || !writeFile(*path, pdf))
        return {};
    const QImage page = PDFHelper::generatePDFPreviewFrom(*path, 0, QSizeF(1200, 1200));
    QFile::remove(*path);
    return page;
}

} // namespace

ImportFromDeviceViewModel::ImportFromDeviceViewModel(Services services, QObject* parent)
    : WindowModel(importtexts::windowTitle(), QSize(480, 420), parent)
    , m_services(std::move(services)) {
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTime(); };
}

QString ImportFromDeviceViewModel::hintText() const {
    return importtexts::hint();
}
QString ImportFromDeviceViewModel::importTitle() const {
    return importtexts::importTitle();
}
QString ImportFromDeviceViewModel::saveTitle() const {
    return importtexts::saveTitle();
}
QString ImportFromDeviceViewModel::uploadTitle() const {
    return importtexts::uploadTitle();
}
QString ImportFromDeviceViewModel::clearTitle() const {
    return importtexts::clearTitle();
}
QString ImportFromDeviceViewModel::savePanelTitle() const {
    return importtexts::savePanelTitle();
}

void ImportFromDeviceViewModel::setContent(QByteArray data, QString type, QImage preview) {
    m_data = std::move(data);
    m_type = std::move(type);
    m_preview = std::move(preview);
    Q_EMIT contentChanged();
}

bool ImportFromDeviceViewModel::readSelection(const QMap<QString, QByteArray>& item) {
    if (const QByteArray pdf = item.value(kPdf); !pdf.isEmpty()) {
        const QImage page = pdfFirstPage(pdf);
        if (!page.isNull()) {
            setContent(pdf, QStringLiteral("pdf"), page);
            return true;
        }
    }
    for (const QByteArray& mime : QImageReader::supportedMimeTypes()) {
        const QByteArray bytes = item.value(QString::fromLatin1(mime));
        QImage image;
        if (bytes.isEmpty() || !image.loadFromData(bytes))
            continue;
        // Kept losslessly until it is saved or uploaded.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        setContent(png, QStringLiteral("jpg"), image);
        return true;
    }
    return false;
}

bool ImportFromDeviceViewModel::receiveFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(512 * 1024 * 1024);
    if (bytes.startsWith("%PDF"))
        return readSelection({{kPdf, bytes}});
    return readSelection({{QStringLiteral("image/png"), bytes}}) ||
           readSelection({{QStringLiteral("image/jpeg"), bytes}});
}

bool ImportFromDeviceViewModel::importFromDeviceAction() {
    if (m_services.clipboard) {
        const Clipboard::Item item = m_services.clipboard->contents();
        if (readSelection(item))
            return true;
        // A file copied in a file manager.
        for (const QString& line : QString::fromUtf8(item.value(QStringLiteral("text/uri-list")))
                                       .split(u'\n', Qt::SkipEmptyParts)) {
            const QUrl url(line.trimmed());
            if (url.isLocalFile() && receiveFile(url.toLocalFile()))
                return true;
        }
    }
    showWarning(QStringLiteral("importNothing"), importtexts::nothingToImport(),
                importtexts::nothingToImportText());
    return false;
}

void ImportFromDeviceViewModel::clearAction() {
    setContent({}, {}, {});
}

QString ImportFromDeviceViewModel::proposedName() const {
    const QString date = m_services.now().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    if (m_type == QLatin1String("jpg"))
        return QStringLiteral("Imported-Photo-%1.%2").arg(date, QStringLiteral("jpg"));
    return QStringLiteral("Imported-Document-%1.%2").arg(date, m_type);
}

bool ImportFromDeviceViewModel::prepare(QString& name) {
    if (!hasContent())
        return false;
    if (m_type == QLatin1String("jpg")) {
        QImage image;
        image.loadFromData(m_data);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "JPEG", 50))
            return false;
        m_data = jpeg;
    }
    name = proposedName();
    return true;
}

void ImportFromDeviceViewModel::saveAction() {
    QString name;
    if (!prepare(name))
        return;
    Q_EMIT saveRequested(savePanelTitle(), name);
}

bool ImportFromDeviceViewModel::saveTo(const QString& path) {
    if (!hasContent() || path.isEmpty())
        return false;
    if (!writeFile(path, m_data)) {
        showWarning(QStringLiteral("importWriteFailed"), importtexts::writeFailed(), path);
        return false;
    }
    if (m_services.reveal)
        m_services.reveal(path);
    clearAction();
    close();
    return true;
}

bool ImportFromDeviceViewModel::uploadAction() {
    QString name;
    if (!prepare(name))
        return false;
    auto support = FileManagerExtensions::applicationSupportDirectory();
    if (!support)
        return false;
    const QString path = *support + name;
    if (!writeFile(path, m_data)) {
        showWarning(QStringLiteral("importWriteFailed"), importtexts::writeFailed(), path);
        return false;
    }
    clearAction();
    if (m_services.upload)
        m_services.upload(path);
    close();
    return true;
}

} // namespace sv
