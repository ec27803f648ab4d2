/*
 * Stands in for three pieces of screen control: input, capture and the Escape key. Input events go
 * as text into a list the test owns, so their order can be compared in one place. Captures are
 * counted in the object itself, Escape watches in a number outside it, which can still be read
 * after a watch is gone.
 */
#pragma once

#include "platform/EscapeWatch.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenInput.h"

#include <QStringList>

// Records every event as a line: "move 400,225", "warp 10,20", "left down", "scroll 3",
// "key ffe3 down", "type é".
class FakeScreenInput final : public ScreenInput
{
public:
    explicit FakeScreenInput(QStringList *events, bool trusted = true)
        : m_events(events)
        , m_trusted(trusted)
    {
    }

    bool isTrusted() override { return m_trusted; }
    void moveTo(const QPointF &p) override { m_events->append(QStringLiteral("move %1,%2").arg(p.x()).arg(p.y())); }
    void warpTo(const QPointF &p) override { m_events->append(QStringLiteral("warp %1,%2").arg(p.x()).arg(p.y())); }
    void button(Button b, bool down) override
    {
        m_events->append(QString::fromLatin1(b == Button::right ? "right" : "left") + QString::fromLatin1(down ? " down" : " up"));
    }
    void scroll(int lines) override { m_events->append(QStringLiteral("scroll %1").arg(lines)); }
    void key(std::uint32_t keysym, bool down) override
    {
        // Base 16 without prefix or padding: 0xffe3 comes out as ffe3.
        m_events->append(QStringLiteral("key %1 %2").arg(keysym, 0, 16).arg(QString::fromLatin1(down ? "down" : "up")));
    }
    void typeCharacter(const QString &character) override { m_events->append(QStringLiteral("type ") + character); }

private:
    // Not owned: the list must outlive this object.
    QStringList *m_events;
    bool m_trusted;
};

// Gives back `picture` (or nothing) and counts the grabs.
class FakeScreenCapture final : public ScreenCapture
{
public:
    bool canCapture() const override { return allowed; }
    std::optional<ScreenPicture> capture() override
    {
        // Counted even when there is no picture to give; `allowed` is not looked at here.
        ++grabs;
        return picture;
    }

    bool allowed = true;
    std::optional<ScreenPicture> picture;
    int grabs = 0;
};

// An Escape watch the test presses by hand; `alive` counts the watches that exist.
class FakeEscapeWatch final : public EscapeWatch
{
public:
    // Each new watch overwrites `latest`. The destructor lowers `alive` but leaves `latest` alone,
    // so that pointer is good only as long as the watch it names lives.
    explicit FakeEscapeWatch(int *alive, FakeEscapeWatch **latest)
        : m_alive(alive)
    {
        ++*m_alive;
        *latest = this;
    }
    ~FakeEscapeWatch() override { --*m_alive; }
    bool isListening() const override { return true; }
    void press() { Q_EMIT escapePressed(); }

private:
    int *m_alive;
};
