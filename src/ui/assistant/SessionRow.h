#pragma once

#include "assistant/AgentSession.h"
#include "ui/controls/HoverRow.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class ElidedLabel;
class GlyphSpinner;
class StateBadge;
class SymbolButton;
class UrlOpener;

using SessionAction = std::function<void(const AgentSession &)>;

// What the badge at a row's end shows: a pill word, the age of an idle session, or nothing.
struct StateBadgeLook
{
    QString text;
    QColor color;
    bool pill = false;
    friend bool operator==(const StateBadgeLook &, const StateBadgeLook &) = default;
};
StateBadgeLook stateBadgeLook(const AgentSession &session);

// The hover help of a row: carry on here, open in its app, or that it runs in a terminal.
QString sessionRowHelp(const AgentSession &session, bool canCarryOn);

// One outside session in a session card: pressing it carries the session on in the notch when
// it can, else opens it in its own app. Hovering shows the team and open buttons in place of
// the state badge.
class SessionRow final : public HoverRow
{
    Q_OBJECT

public:
    SessionRow(const AgentSession &session, SessionAction carryOn, SessionAction carryOnAsTeam, UrlOpener *opener,
               QWidget *parent = nullptr);

    const AgentSession &session() const { return m_session; }
    void setSession(const AgentSession &session);
    bool canCarryOn() const;

    GlyphSpinner *glyph() const { return m_glyph; }
    StateBadge *badge() const { return m_badge; }
    SymbolButton *teamButton() const { return m_team; }
    SymbolButton *openButton() const { return m_open; }

    static constexpr int height = 34;

private:
    void pressed();
    void openLink();
    void refresh();

    AgentSession m_session;
    SessionAction m_carryOn;
    SessionAction m_carryOnAsTeam;
    UrlOpener *m_opener;
    QWidget *m_glyphFrame;
    GlyphSpinner *m_glyph = nullptr;
    AgentSession::App m_glyphApp = AgentSession::App::claude;
    ElidedLabel *m_title;
    ElidedLabel *m_project;
    StateBadge *m_badge;
    SymbolButton *m_team;
    SymbolButton *m_open;
};

// The state of a session at a row's end: "Approve", "Question", "New" pills or the age.
class StateBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit StateBadge(QWidget *parent = nullptr);
    void setLook(const StateBadgeLook &look);
    const StateBadgeLook &look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StateBadgeLook m_look;
};
