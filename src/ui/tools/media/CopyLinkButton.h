#pragma once

#include "platform/Clock.h"

#include <QAbstractButton>

#include <optional>

class NowPlaying;

// Asks for the playing track's link, puts it on the clipboard and shows for 1.6 s whether
// that worked.
class CopyLinkButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CopyLinkButton(NowPlaying &nowPlaying, QWidget *parent = nullptr);

    std::optional<bool> result() const { return m_result; }
    // A new title: ready again.
    void reset();

    static constexpr qint64 resetMs = 1600;

    QSize sizeHint() const override { return {24, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void copy();
    void setResult(std::optional<bool> result);

    NowPlaying &m_nowPlaying;
    std::optional<bool> m_result;
    ScheduledWork m_reset;
};
