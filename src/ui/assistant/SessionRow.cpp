/*
 * Draws one session as a row: agent glyph, title over project, then buttons or a state badge. The
 * constructor builds the fixed parts, and refresh derives what varies from the session, the hover
 * state and the two actions; it runs at the end of construction, on a changed session and on each
 * hover change. A press and the team button hand the current session to the stored actions, while
 * links go through the opener.
 */
#include "ui/assistant/SessionRow.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "platform/UrlOpener.h"
#include "ui/ambient/GlyphSpinner.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SymbolButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 8;
constexpr int kPadding = 6;
constexpr qreal kRadius = 8;
constexpr qreal kGlyphSize = 11;
constexpr int kGlyphFrame = 14;
constexpr qreal kTitleSize = 12.5;
constexpr qreal kProjectSize = 10.5;
constexpr QSize kButton(20, 20);
constexpr qreal kPillText = 10;
constexpr int kPillHeight = 16;
constexpr int kPillPadding = 6;
constexpr qreal kAgeSize = 10;

} // namespace

StateBadgeLook stateBadgeLook(const AgentSession &session)
{
    switch (session.state) {
    case AgentSession::State::needsApproval: return {QStringLiteral("Approve"), Theme::amber(), true};
    case AgentSession::State::needsAnswer: return {QStringLiteral("Question"), Theme::amber(), true};
    // An empty look, as the row's animated glyph already shows that work is going on.
    case AgentSession::State::working: return {};
    case AgentSession::State::newReply: return {QStringLiteral("New"), Theme::green(), true};
    case AgentSession::State::idle: break;
    }
    return {relativeTime(session.lastActivity), Theme::textFaint(), false};
}

QString sessionRowHelp(const AgentSession &session, bool canCarryOn)
{
    if (canCarryOn)
        return QStringLiteral("Carry this conversation on here");
    return session.link ? QStringLiteral("Open this conversation") : QStringLiteral("Running in a terminal");
}

StateBadge::StateBadge(QWidget *parent)
    : QWidget(parent)
{
    // Clicks and hovering pass through to the row below, so pressing the badge presses the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StateBadge::setLook(const StateBadgeLook &look)
{
    if (look == m_look)
        return;
    m_look = look;
    setVisible(!look.text.isEmpty());
    // The size hint depends on the text, so the layout must be asked again; going from "New" to
    // "Question" needs a wider badge.
    updateGeometry();
    update();
}

QSize StateBadge::sizeHint() const
{
    if (m_look.text.isEmpty())
        return {0, 0};
    const QFont font = m_look.pill ? Theme::font(kPillText, QFont::DemiBold) : Theme::font(kAgeSize);
    const qreal width = QFontMetricsF(font).horizontalAdvance(m_look.text);
    if (m_look.pill)
        return {int(std::ceil(width)) + 2 * kPillPadding, kPillHeight};
    return {int(std::ceil(width)), kPillHeight};
}

void StateBadge::paintEvent(QPaintEvent *)
{
    if (m_look.text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred in whatever height the layout gives: in 34 pixels the 16-pixel frame starts at 9.
    const QRectF frame(QPointF(0, (height() - kPillHeight) / 2.0), QSizeF(sizeHint()));
    if (m_look.pill) {
        QColor border = m_look.color;
        border.setAlphaF(0.6f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen width so the stroke is not cut off; that leaves a height of 15,
        // and a radius of 7.5 makes the ends fully round.
        painter.drawPath(continuousRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), (kPillHeight - 1) / 2.0));
        painter.setFont(Theme::font(kPillText, QFont::DemiBold));
    } else {
        painter.setFont(Theme::font(kAgeSize));
    }
    painter.setPen(m_look.color);
    painter.drawText(frame, Qt::AlignCenter, m_look.text);
}

SessionRow::SessionRow(const AgentSession &session, SessionAction carryOn, SessionAction carryOnAsTeam,
                       UrlOpener *opener, QWidget *parent)
    : HoverRow(kRadius, parent)
    , m_session(session)
    , m_carryOn(std::move(carryOn))
    , m_carryOnAsTeam(std::move(carryOnAsTeam))
    , m_opener(opener)
    , m_glyphFrame(new QWidget(this))
    , m_title(new ElidedLabel(this))
    , m_project(new ElidedLabel(this))
    , m_badge(new StateBadge(this))
    , m_team(new SymbolButton(QStringLiteral("person.2.fill"), 10.5, kButton, this))
    , m_open(new SymbolButton(QStringLiteral("arrow.up.forward.app"), 11, kButton, this))
{
    setObjectName(QStringLiteral("sessionRow"));
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    QHBoxLayout *row = contentLayout();
    row->setContentsMargins(kPadding, 0, kPadding, 0);
    row->setSpacing(kSpacing);

    m_glyphFrame->setFixedWidth(kGlyphFrame);
    auto *glyphLayout = new QHBoxLayout(m_glyphFrame);
    glyphLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_glyphFrame);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title->setObjectName(QStringLiteral("sessionTitle"));
    m_title->setColor(Theme::textPrimary());
    m_project->setObjectName(QStringLiteral("sessionProject"));
    m_project->setColor(Theme::textFaint());
    m_project->setTextFont(Theme::font(kProjectSize));
    // The stretches above and below keep the text centred, also when the project line is hidden.
    column->addStretch();
    column->addWidget(m_title);
    column->addWidget(m_project);
    column->addStretch();
    row->addLayout(column, 1);

    m_team->setObjectName(QStringLiteral("carryOnAsTeam"));
    m_team->setToolTip(QStringLiteral("Carry this on here with Claude and Codex together"));
    m_open->setObjectName(QStringLiteral("openSession"));
    m_badge->setObjectName(QStringLiteral("stateBadge"));
    row->addWidget(m_team);
    row->addWidget(m_open);
    row->addWidget(m_badge);

    connect(m_team, &QAbstractButton::clicked, this, [this] {
        // The action may be empty, and calling an empty std::function throws. m_session is read at
        // the time of the click, so a row reused for newer data passes that on.
        if (m_carryOnAsTeam)
            m_carryOnAsTeam(m_session);
    });
    connect(m_open, &QAbstractButton::clicked, this, &SessionRow::openLink);
    connect(this, &HoverRow::clicked, this, &SessionRow::pressed);
    connect(this, &HoverRow::hoveringChanged, this, &SessionRow::refresh);
    refresh();
}

bool SessionRow::canCarryOn() const
{
    // Needs both an action to call and an id to resume; pressed and refresh both rely on this, so
    // the help text matches what a press does.
    return m_carryOn && m_session.resumeID.has_value();
}

void SessionRow::setSession(const AgentSession &session)
{
    if (session == m_session)
        return;
    m_session = session;
    refresh();
}

void SessionRow::pressed()
{
    if (canCarryOn())
        m_carryOn(m_session);
    else
        openLink();
}

void SessionRow::openLink()
{
    if (m_session.link && m_opener)
        m_opener->open(*m_session.link);
}

void SessionRow::refresh()
{
    const bool idle = m_session.state == AgentSession::State::idle;
    // The spinner is made anew whenever working starts or stops (or the agent changes).
    const bool working = m_session.state == AgentSession::State::working;
    const GlyphSpinner::Style &style =
        m_session.app == AgentSession::App::claude ? GlyphSpinner::Style::claude() : GlyphSpinner::Style::chatGPT();
    // A glyph is kept while its motion and app still match, so a hover refresh does not start the
    // animation over. The first refresh finds none and makes one.
    if (!m_glyph || m_glyph->isAnimating() != working || m_glyphApp != m_session.app) {
        m_glyphApp = m_session.app;
        // Deleting a widget also takes it out of its layout, so the frame holds one glyph at a
        // time.
        delete m_glyph;
        m_glyph = new GlyphSpinner(style, kGlyphSize, working, m_glyphFrame);
        m_glyphFrame->layout()->addWidget(m_glyph);
        m_glyphFrame->layout()->setAlignment(m_glyph, Qt::AlignCenter);
        m_glyph->show();
    }
    m_title->setTextFont(Theme::font(kTitleSize, idle ? QFont::Normal : QFont::Medium));
    m_title->setText(m_session.title);
    m_project->setText(m_session.project);
    m_project->setVisible(!m_session.project.isEmpty());
    setToolTip(sessionRowHelp(m_session, canCarryOn()));

    const bool carry = canCarryOn() && isHovering();
    m_team->setVisible(carry && bool(m_carryOnAsTeam));
    const bool open = carry && m_session.link.has_value();
    m_open->setVisible(open);
    m_open->setToolTip(QStringLiteral("Open in ")
                       + (m_session.app == AgentSession::App::claude ? QStringLiteral("Claude") : QStringLiteral("ChatGPT")));
    // The badge gives way when the open button shows, not on hover alone: a hovered session that
    // can be resumed but has no link keeps its badge, beside the team button if there is a team
    // action.
    const StateBadgeLook look = open ? StateBadgeLook{} : stateBadgeLook(m_session);
    m_badge->setLook(look);
    // Set here as well because setLook returns early on an unchanged look, and a new badge starts
    // with the empty one.
    m_badge->setVisible(!look.text.isEmpty());
}
