// The Screen Capture page's sheets: the pretty-screenshot preview, the custom background image,
// and the watermark kinds, text, font, position and image.
#include "ScreenshotsTestSupport.h"
#include "platform/Paths.h"
#include "store/services/WatermarkHelper.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <condition_variable>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sv::test {
namespace {

using Page = SettingsScreenshotsViewController;

QString picture(const QString& name, QSize size, const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = home() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, format));
    return path;
}

QByteArray digest(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
               : QByteArray();
}

// The application folder as another user's read-only folder, for the length of a scope: the
// folder code leaves a folder it does not own alone, and root writes into read-only folders, so
// this thread also gives up its file-permission override (capabilities are per thread; the page
// writes on the thread that answers the panel). Only root can hand a folder to another user.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder)
        : m_folder(QFile::encodeName(folder)) {
        if (::geteuid() != 0 || ::chown(m_folder.constData(), 65534, 65534) != 0)
            return;
        ::chmod(m_folder.constData(), 0555);
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_active = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~ReadOnlyFolder() {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
        if (::geteuid() == 0) {
            [[maybe_unused]] const int owned = ::chown(m_folder.constData(), 0, 0);
            ::chmod(m_folder.constData(), 0700);
        }
    }
    bool active() const { return m_active; }

private:
    QByteArray m_folder;
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

class ScreenshotsSheets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UserDefaults::standard()
                        .update([](Dict& values) {
                            values.clear();
                            return Status();
                        })
                        .ok());
        folder = paths::applicationFolder().valueOr(QString());
        ASSERT_FALSE(folder.isEmpty());
        QFile::remove(folder + QStringLiteral("watermark"));
    }
    void TearDown() override { qunsetenv("SV_FILE_ANSWERS"); }
    QStringList alertTitles() {
        waitUntil([&] { return fixture.alerts->pendingCount() == 0; });
        return fixture.alerts->titles();
    }
    PageFixture fixture;
    QString folder;
};

// The choices come from $SV_FILE_ANSWERS, as in a headless run of the application.
TEST_F(ScreenshotsSheets, WatermarkImagesAreCheckedAndReplaceTheOldOneInOneStep) {
    const QString first = picture(QStringLiteral("first.png"), {32, 32});
    const QString narrow = picture(QStringLiteral("narrow.png"), {20, 40});
    const QString text = writeFile(QStringLiteral("notes.png"), "just some words");
    const QString second = picture(QStringLiteral("second.jpg"), {64, 48}, "JPEG");
    QByteArray answers;
    for (const QString& path : {first, narrow, text, second, second})
        answers +=
            QJsonDocument(QJsonArray{path}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + '\n';
    const QString answersFile = writeFile(QStringLiteral("file-answers.jsonl"), answers);
    qputenv("SV_FILE_ANSWERS", answersFile.toLocal8Bit());
    ScreenshotsPageServices services = fixture.services();
    services.filePanel = std::make_shared<HeadlessFilePanel>();
    WatermarkHelper::setWatermarkType(WatermarkType::image);
    Page page(services);
    const auto choose = [&page] {
        page.selectWatermarkImage();
        QCoreApplication::processEvents(); // the panel answers on the main queue
    };
    EXPECT_TRUE(value(&page, "watermark_alertVisible").toBool());
    page.configureWatermark();
    EXPECT_EQ(value(&page, "sheet").toString(), QStringLiteral("watermarkImage"));
    EXPECT_TRUE(value(&page, "watermark_image_preview").value<QImage>().isNull());

    choose();
    const QString target = folder + QStringLiteral("watermark");
    EXPECT_EQ(digest(target), digest(first));
    EXPECT_EQ(WatermarkHelper::watermarkImage()->toLocalFile(), target);
    EXPECT_FALSE(value(&page, "watermark_alertVisible").toBool());
    EXPECT_EQ(value(&page, "watermark_image_preview").value<QImage>().size(), QSize(32, 32));

    // Refused choices change nothing.
    choose();
    choose();
    EXPECT_EQ(alertTitles(),
              QStringList({QStringLiteral("The selected image is too small. It should be at least "
                                          "32x32 pixels in size."),
                           QStringLiteral("The selected file is not an image.")}));
    EXPECT_EQ(digest(target), digest(first));

    // A folder that cannot be written keeps the old image and the stored name.
    {
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.active())
            GTEST_SKIP() << "only root can make the application folder another user's";
        choose();
    }
    EXPECT_EQ(digest(target), digest(first));
    EXPECT_EQ(WatermarkHelper::watermarkImage()->toLocalFile(), target);
    EXPECT_EQ(alertTitles().last(), QStringLiteral("The watermark image could not be saved."));

    choose();
    EXPECT_EQ(digest(target), digest(second));
}

TEST_F(ScreenshotsSheets, TheWatermarkPanelAsksForPngAndJpegFiles) {
    auto page = fixture.page();
    WatermarkHelper::setWatermarkType(WatermarkType::image);
    page->selectWatermarkImage(); // cancelled: nothing changes
    const FilePanelRequest asked = fixture.files->requests.last();
    EXPECT_EQ(asked.suffixes,
              QStringList({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}));
    EXPECT_EQ(asked.title, QStringLiteral("Select Watermark Image (.png or .jpg)"));
    EXPECT_FALSE(WatermarkHelper::watermarkImage().has_value());
}

TEST_F(ScreenshotsSheets, BackgroundImagesAreCopiedBesideEarlierOnes) {
    auto page = fixture.page();
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_background"), 2));
    const QString png = picture(QStringLiteral("back.png"), {40, 30});
    const QString jpg = picture(QStringLiteral("back.jpg"), {40, 30}, "JPEG");
    fixture.files->paths = {png, jpg};
    page->selectBackgroundImage();
    EXPECT_EQ(fixture.files->requests.last().title, QStringLiteral("Select Background Image"));
    page->selectBackgroundImage();
    const QString stored =
        UserDefaults::standard().stringForKey(QStringLiteral("pretty_background_custom"));
    EXPECT_EQ(stored, folder + QStringLiteral("pretty-background.jpg"));
    EXPECT_EQ(digest(stored), digest(jpg));
    EXPECT_EQ(digest(folder + QStringLiteral("pretty-background.png")), digest(png));
    EXPECT_FALSE(value(page.get(), "background_alertVisible").toBool());

    // A failed copy keeps the previous file and its stored path.
    const QString other = picture(QStringLiteral("other.png"), {40, 30});
    fixture.files->paths = {other};
    {
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.active())
            GTEST_SKIP() << "only root can make the application folder another user's";
        page->selectBackgroundImage();
    }
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("pretty_background_custom")),
              stored);
    EXPECT_EQ(digest(folder + QStringLiteral("pretty-background.png")), digest(png));
    EXPECT_EQ(alertTitles(),
              QStringList({QStringLiteral("The background image could not be saved.")}));
}

TEST_F(ScreenshotsSheets, WatermarkKindsTextFontAndPosition) {
    auto page = fixture.page();
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_watermark"), 0));
    EXPECT_FALSE(value(page.get(), "button_watermarkEnabled").toBool());
    EXPECT_FALSE(value(page.get(), "watermark_alertVisible").toBool());
    page->configureWatermark();
    EXPECT_TRUE(value(page.get(), "sheet").toString().isEmpty());

    ASSERT_TRUE(page->setControl(QStringLiteral("popup_watermark"), 1));
    EXPECT_TRUE(value(page.get(), "button_watermarkEnabled").toBool());
    EXPECT_TRUE(value(page.get(), "watermark_alertVisible").toBool());
    page->configureWatermark();
    EXPECT_EQ(value(page.get(), "sheet").toString(), QStringLiteral("watermarkText"));
    // No stored size reads as 13.
    EXPECT_TRUE(
        value(page.get(), "watermark_text_font").toString().endsWith(QStringLiteral(" (13)")));
    ASSERT_TRUE(page->setControl(QStringLiteral("watermark_text_text"), QStringLiteral("© me")));
    page->saveWatermark();
    EXPECT_EQ(WatermarkHelper::watermarkText(), QStringLiteral("© me"));
    EXPECT_FALSE(value(page.get(), "watermark_alertVisible").toBool());

    // Escape ends the sheet without storing what was typed; an empty save removes the text.
    page->configureWatermark();
    ASSERT_TRUE(page->setControl(QStringLiteral("watermark_text_text"), QStringLiteral("typed")));
    page->cancelSheet();
    EXPECT_EQ(WatermarkHelper::watermarkText(), QStringLiteral("© me"));
    page->configureWatermark();
    ASSERT_TRUE(page->setControl(QStringLiteral("watermark_text_text"), QString()));
    page->saveWatermark();
    EXPECT_FALSE(WatermarkHelper::watermarkText().has_value());
    EXPECT_TRUE(value(page.get(), "watermark_alertVisible").toBool());

    page->changeFont(QStringLiteral("No Such Family"), 21.4);
    EXPECT_EQ(WatermarkHelper::watermarkFontName(), QStringLiteral("No Such Family"));
    EXPECT_TRUE(
        value(page.get(), "watermark_text_font").toString().endsWith(QStringLiteral(" (21)")));

    // Left in the image sheet is 2, which the text sheet shows as left too.
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_watermark"), 2));
    page->configureWatermark();
    page->configureWatermarkTextPosition(2);
    EXPECT_EQ(WatermarkHelper::watermarkTextPosition(), 2);
    page->saveWatermark();
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_watermark"), 1));
    page->configureWatermark();
    EXPECT_EQ(value(page.get(), "watermark_position").toInt(), 2);
}

// A renderer whose calls finish only when the test lets them, in any order.
class GatedRenderer {
public:
    QImage render(QSizeF) {
        std::unique_lock lock(m_mutex);
        const int call = m_calls++;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released.contains(call); });
        QImage image(10 + call, 10, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        return image;
    }
    void release(int call) {
        std::lock_guard lock(m_mutex);
        m_released << call;
        m_changed.notify_all();
    }
    bool started(int calls) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_calls >= calls; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_calls = 0;
    QList<int> m_released;
};

TEST_F(ScreenshotsSheets, ThePreviewShowsTheLastRenderToFinish) {
    auto renderer = std::make_shared<GatedRenderer>();
    ScreenshotsPageServices services = fixture.services();
    services.renderPreview = [renderer](QSizeF size) { return renderer->render(size); };
    Page page(services);
    UserDefaults::standard().setInteger(QStringLiteral("prettifyImage_padding"), 40);
    page.prettifyConfigureAction();
    EXPECT_EQ(value(&page, "sheet").toString(), QStringLiteral("pretty"));
    EXPECT_EQ(value(&page, "prettyConfig_padding").toInt(), 40);
    EXPECT_EQ(value(&page, "prettyConfig_radius").toInt(), 8);
    ASSERT_TRUE(page.setControl(QStringLiteral("prettyConfig_radius"), 20));
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("prettifyImage_radius")), 20);
    ASSERT_TRUE(renderer->started(2));
    EXPECT_TRUE(value(&page, "prettyConfig_progressVisible").toBool());

    // The second render finishes first; the first one, finishing last, stays.
    renderer->release(1);
    ASSERT_TRUE(waitUntil([&] { return page.rendersPending() == 1; }));
    EXPECT_EQ(value(&page, "prettyConfig_image").value<QImage>().width(), 11);
    EXPECT_TRUE(value(&page, "prettyConfig_progressVisible").toBool());
    renderer->release(0);
    ASSERT_TRUE(waitUntil([&] { return page.rendersPending() == 0; }));
    EXPECT_EQ(value(&page, "prettyConfig_image").value<QImage>().width(), 10);
    EXPECT_FALSE(value(&page, "prettyConfig_progressVisible").toBool());
    page.prettifyConfigureActionClose();
    EXPECT_TRUE(value(&page, "sheet").toString().isEmpty());
}

} // namespace
} // namespace sv::test
