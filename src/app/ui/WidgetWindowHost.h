#pragma once

// The application's windows as widgets, made by name on first use and kept until released.

#include "app/WindowOpeners.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace sv {

class WidgetWindowHost : public WindowHost {
public:
    using Factory = std::function<QWidget*()>;

    void registerWindow(const QString& name, Factory factory);
    QWidget* window(const QString& name) const;

    bool hasWindow(const QString& name) const override;
    bool createWindow(const QString& name) override;
    void showWindow(const QString& name, bool centre) override;
    void releaseWindow(const QString& name) override;
    void activateApplication() override;

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
    QPointer<QWidget> m_lastShown;
};

// Registers every window this build has.
void registerApplicationWindows(WidgetWindowHost& host);

} // namespace sv
