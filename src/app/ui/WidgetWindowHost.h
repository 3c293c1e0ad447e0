#pragma once

// The application's windows as widgets, made by name on first use and kept until released.

#include "app/ShellServices.h"
#include "app/WindowOpeners.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace sv {

class WidgetWindowHost : public WindowHost {
public:
    using Factory = std::function<QWidget*()>;
    // A window made for the inputs of `--show NAME ARGS` (empty: the usual window).
    using InputFactory = std::function<QWidget*(const QStringList& arguments)>;

    void registerWindow(const QString& name, Factory factory);
    void registerWindow(const QString& name, InputFactory factory);
    QWidget* window(const QString& name) const;

    bool hasWindow(const QString& name) const override;
    bool createWindow(const QString& name) override;
    bool createWindow(const QString& name, const QStringList& arguments) override;
    void showWindow(const QString& name, bool centre) override;
    void releaseWindow(const QString& name) override;
    void activateApplication() override;

private:
    QHash<QString, InputFactory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
    QPointer<QWidget> m_lastShown;
};

// Registers every window this build has; each model gets the services as they are when its
// window is made.
void registerApplicationWindows(WidgetWindowHost& host,
                                const std::function<ShellServices()>& services = &ShellServices::standard);

} // namespace sv
