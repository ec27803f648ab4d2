#pragma once

#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include "ScreenGrab.h"

#include <X11/extensions/XTest.h>

#include <functional>
#include <optional>

// A helper program of the widget suite (test-tools/<name>) on an X server and a session bus of
// the test's own, with the test's home; it reports what it shows as lines on its output.
class XvfbChildTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ASSERT_TRUE(m_xvfb.isRunning()) << m_xvfb.error().toStdString();
        ASSERT_TRUE(m_bus.isRunning()) << m_bus.error().toStdString();
        m_x = XOpenDisplay(m_xvfb.display().toUtf8().constData());
        ASSERT_NE(m_x, nullptr);
    }

    void TearDown() override
    {
        stopChild();
        if (m_x)
            XCloseDisplay(m_x);
        m_x = nullptr;
        DataFolderTest::TearDown();
    }

    void stopChild()
    {
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished(5000);
        }
    }

    void startChild(const QString &tool, const QStringList &arguments)
    {
        // The GL driver is no part of these flows (and leaks on unload).
        startProgram(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/") + tool, arguments, false,
                     QProcess::ForwardedErrorChannel);
    }

    // `program` itself; with `openGL`, drawing through the X server's GL as the app does.
    void startProgram(const QString &program, const QStringList &arguments, bool openGL,
                      QProcess::ProcessChannelMode channels)
    {
        QStringList env = appEnvironment(homeDir(), m_xvfb.display(), m_bus.address());
        env << "QT_QPA_PLATFORM=xcb";
        if (!openGL)
            env << "QT_XCB_GL_INTEGRATION=none";
        m_child.setEnvironment(env);
        m_child.setProcessChannelMode(channels);
        m_child.start(program, arguments);
        ASSERT_TRUE(m_child.waitForStarted(5000));
    }

    // The child's next line that starts with `word`.
    std::optional<QString> line(const QString &word, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (m_child.canReadLine()) {
                const QString text = QString::fromUtf8(m_child.readLine()).trimmed();
                m_seen.append(text);
                if (text.startsWith(word))
                    return text;
            }
            if (m_child.state() == QProcess::NotRunning)
                return std::nullopt;
            m_child.waitForReadyRead(100);
        }
        return std::nullopt;
    }

    // What the helper said so far and, once it has ended, how.
    std::string seen() const
    {
        QString said = m_seen.join('\n');
        if (m_child.state() == QProcess::NotRunning && m_child.error() != QProcess::FailedToStart)
            said += m_child.exitStatus() == QProcess::CrashExit
                ? QStringLiteral("\n(the helper crashed)")
                : QStringLiteral("\n(the helper ended with %1)").arg(m_child.exitCode());
        else if (m_child.state() != QProcess::NotRunning)
            said += QStringLiteral("\n(the helper still runs)");
        return said.toStdString();
    }

    // A click through XTest at the place of a reported line "<word> x y …".
    void clickAt(const QString &reported)
    {
        const QStringList words = reported.split(' ');
        ASSERT_GE(words.size(), 3);
        XTestFakeMotionEvent(m_x, -1, words[1].toInt(), words[2].toInt(), 0);
        XSync(m_x, False);
        XTestFakeButtonEvent(m_x, 1, True, 0);
        XTestFakeButtonEvent(m_x, 1, False, 30);
        XSync(m_x, False);
    }

    // What the screen shows in an area, as the X server holds it.
    QImage grab(const QRect &area) const { return grabScreen(m_x, area); }
    // The same, grabbed again until `shows` holds of it or the deadline passes: the last picture.
    QImage grabWhen(const QRect &area, const std::function<bool(const QImage &)> &shows, int ms = kScreenWaitMs) const
    {
        return grabScreenWhen(m_x, area, shows, ms);
    }
    // Drawn pixels of `area` once more than `moreThan` show, else at the deadline.
    int inked(const QRect &area, int moreThan, int ms = kScreenWaitMs) const
    {
        return inkedOnScreen(m_x, area, moreThan, ms);
    }

    XvfbDisplay m_xvfb;
    PrivateBus m_bus;
    Display *m_x = nullptr;
    QProcess m_child;
    QStringList m_seen;
};
