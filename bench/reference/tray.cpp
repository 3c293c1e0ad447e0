// The reference of bench/startup: the least a Qt Widgets program does to put an icon in the
// system tray. With --quit-when-ready it leaves after the first turn of its event loop, the icon
// shown, as `skyvessel --quit-when-ready` does; without it, it stays up until it is stopped.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::black);
        painter.drawEllipse(3, 3, 16, 16);
    }
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.show();
    if (argc > 1 && std::strcmp(argv[1], "--quit-when-ready") == 0)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
