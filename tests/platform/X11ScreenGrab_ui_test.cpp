// Grabbing the X screen: a window of one colour is put on the display over a connection of our
// own, then read back through shared memory and over the connection.
#include "TestEnvironment.h"
#include "platform/X11ScreenGrab.h"

#include <QImage>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace sv;

namespace {

constexpr QRgb kColour = 0xff3a6ea5;
const QRect kWindow(40, 30, 120, 80);

class X11ScreenGrab : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        m_c = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(m_c), 0);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_screen = QSize(screen->width_in_pixels, screen->height_in_pixels);
        // An unmanaged window: it lands where it is put, in the colour it is given.
        m_window = xcb_generate_id(m_c);
        const uint32_t values[] = {kColour & 0xffffff, 1};
        xcb_create_window(
            m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, static_cast<int16_t>(kWindow.x()),
            static_cast<int16_t>(kWindow.y()), static_cast<uint16_t>(kWindow.width()),
            static_cast<uint16_t>(kWindow.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_c, m_window);
        xcb_flush(m_c);
        ASSERT_TRUE(test::waitUntil([&] {
            auto shot = x11::grab(m_c, kWindow);
            return shot && shot->pixel(0, 0) == kColour &&
                   shot->pixel(kWindow.width() - 1, kWindow.height() - 1) == kColour;
        })) << "the window never showed";
    }
    void TearDown() override {
        if (m_c)
            xcb_disconnect(m_c);
        qunsetenv("SV_CAPTURE_NO_SHM");
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = 0;
    QSize m_screen;
};

TEST_F(X11ScreenGrab, SharedMemoryAndTheConnectionGiveTheSamePixels) {
    // Around the window's corner: a quarter is the window, the rest the root behind it.
    const QRect area(kWindow.topLeft() - QPoint(10, 10), QSize(30, 20));
    bool shared = false;
    auto viaShm = x11::grab(m_c, area, &shared);
    ASSERT_TRUE(viaShm) << viaShm.error().message.toStdString();
    EXPECT_TRUE(shared) << "Xvfb offers MIT-SHM: the server must accept our segment";
    EXPECT_EQ(viaShm->size(), area.size());
    EXPECT_EQ(viaShm->pixel(15, 15), kColour);
    EXPECT_NE(viaShm->pixel(5, 5), kColour);

    qputenv("SV_CAPTURE_NO_SHM", "1");
    auto viaConnection = x11::grab(m_c, area, &shared);
    ASSERT_TRUE(viaConnection);
    EXPECT_FALSE(shared);
    EXPECT_EQ(viaShm->convertToFormat(QImage::Format_RGB32),
              viaConnection->convertToFormat(QImage::Format_RGB32));
}

TEST_F(X11ScreenGrab, TheImageOutlivesTheConnectionAndAreasAreClippedToTheScreen) {
    for (const char* noShm : {"", "1"}) {
        SCOPED_TRACE(noShm);
        if (*noShm)
            qputenv("SV_CAPTURE_NO_SHM", noShm);
        else
            qunsetenv("SV_CAPTURE_NO_SHM");
        xcb_connection_t* other = xcb_connect(nullptr, nullptr);
        auto shot = x11::grab(other, kWindow);
        xcb_disconnect(other);
        ASSERT_TRUE(shot);
        const QImage kept = *shot;
        shot = QImage();
        EXPECT_EQ(kept.pixel(kWindow.width() / 2, kWindow.height() / 2), kColour);

        auto clipped = x11::grab(m_c, QRect(m_screen.width() - 50, -20, 100, 60));
        ASSERT_TRUE(clipped);
        EXPECT_EQ(clipped->size(), QSize(50, 40));
        EXPECT_FALSE(x11::grab(m_c, QRect(m_screen.width() + 10, 0, 20, 20)));
    }
}

} // namespace
