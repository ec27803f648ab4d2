#pragma once

#include "notch/MenuEntry.h"
#include "platform/Clock.h"
#include "tools/clocks/WorldClocks.h"
#include "ui/controls/ShapedButton.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;

// One city's chip: its name and its time, as a capsule outline; a click opens a menu that tells
// the offset from here and removes the city.
class WorldClockChip final : public ShapedButton
{
    Q_OBJECT

public:
    WorldClockChip(const WorldClock &clock, QWidget *parent = nullptr);

    const WorldClock &clock() const { return m_clock; }
    // Shows the time and offset at `at`.
    void setMoment(const QDateTime &at);
    QString timeText() const { return m_time; }
    QString offsetText() const { return m_offset; }
    // The menu a click opens: the offset (not selectable), then "Remove <name>".
    QList<MenuEntry> menuEntries() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WorldClock m_clock;
    QTimeZone m_zone;
    QString m_time;
    QString m_offset;
};

// The line of world clocks below the Today card's header. With no clocks it is hidden; it
// re-reads the setting whenever a clock view writes it and at the start of every minute while
// shown. Chips that don't fit the width scroll sideways, their trailing edge fading out.
// Children: "worldClockChips" (the scroll view), one "worldClock-<name>" chip per clock.
class WorldClockRow final : public QWidget
{
    Q_OBJECT

public:
    explicit WorldClockRow(QWidget *parent = nullptr);

    QList<WorldClockChip *> chips() const { return m_chips; }
    // Whether the chips overflow the width (so they scroll and fade).
    bool isScrolling() const { return m_scrolling; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload();
    void tick();
    void scheduleTick();
    void updateFade();

    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QList<WorldClockChip *> m_chips;
    QString m_raw;
    bool m_scrolling = false;
    bool m_loaded = false;
    ScheduledWork m_tick;
};
