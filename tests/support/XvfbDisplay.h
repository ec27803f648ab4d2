#pragma once

#include <QProcess>
#include <QString>

// An X server of the test's own: Xvfb on a free display (it picks the number itself and reports
// it through -displayfd), ended when the object goes. Never the person's display.
class XvfbDisplay final
{
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    // ":<number>", for DISPLAY.
    QString display() const { return m_display; }
    QString error() const { return m_error; }

private:
    QProcess m_server;
    QString m_display;
    QString m_error;
};
