#pragma once

#include "team/TeamAvatar.h"

#include "ui/ambient/OrbitGlow.h"

#include <QPointer>
#include <QWidget>

class GlyphSpinner;
class OrbitGlow;

// A member's round face. While working, a large glowing face (24 points or more) has the orbit
// glow behind it and a small one a spinning badge on its lower trailing corner; both lie outside
// the face's own square, so they are laid on the face's parent, behind and in front of it.
class TeamAvatarView final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        double size = 38;
        bool working = false;
        bool glows = false;
        std::optional<TeamAvatarStyle> style;
        std::optional<TeamAvatarGround> ground;
    };

    TeamAvatarView(const std::optional<TeamMember> &member, const Options &options, QWidget *parent = nullptr);
    ~TeamAvatarView() override;

    const std::optional<TeamMember> &member() const { return m_member; }
    void setMember(const std::optional<TeamMember> &member);
    const Options &options() const { return m_options; }
    bool isWorking() const { return m_options.working; }
    void setWorking(bool working);
    TeamAvatarLook look() const;

    // The decorations that show: the glow, the badge, neither.
    bool showsGlow() const;
    bool showsBadge() const;
    OrbitGlow *glow() const { return m_glow; }
    QWidget *badge() const { return m_badge; }
    GlyphSpinner *spinner() const { return m_badge ? m_spinner : nullptr; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateDecorations();
    void placeDecorations();

    std::optional<TeamMember> m_member;
    Options m_options;
    QPointer<OrbitGlow> m_glow;
    QPointer<QWidget> m_badge;
    GlyphSpinner *m_spinner = nullptr;
};
