#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

// The running GUI application, or none under a plain QCoreApplication (the `notch` command, the
// tool servers, core tests); `qGuiApp` would cast that blindly.
inline QGuiApplication *guiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance());
}
