#pragma once

#include "ambient/AgentSigns.h"
#include "platform/Clock.h"

#include <QWidget>

class AgentGlyphs;
class AppModel;
class QVariantAnimation;

// The coding agents' chip in the open notch's header: their glyphs and a playful verb that
// changes every 4 seconds while they work (staggered by the chip's seed), or what a waiting
// session needs (in amber) or who has just finished, in a 22-point capsule with the hairline rim.
// Narrower than its text it shows the glyphs alone; with no agent activity it shows nothing.
class AgentStatusChip final : public QWidget
{
    Q_OBJECT

public:
    explicit AgentStatusChip(AppModel &model, QWidget *parent = nullptr);

    int seed() const { return m_seed; }
    void setSeed(int seed);
    // The text shown now, and whether the chip has room for it.
    QString text() const { return m_text; }
    bool showsText() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int height = 22;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void scheduleVerb();
    void placeGlyphs();
    double textWidth() const;

    AppModel &m_model;
    int m_seed;
    AgentGlyphs *m_glyphs;
    QString m_text;
    ScheduledWork m_verb;
    QVariantAnimation *m_fade;
    qreal m_textOpacity = 1;
};
