/*
 * Shows a chat's members as one avatar, or as two overlapping avatars with a count for the rest,
 * inside a fixed 44 by 40 widget. The constructor and setMembers both go through build, which
 * throws the child widgets away and creates them anew from m_members. Working state takes a
 * lighter path: refreshWorking asks the m_working callback again and updates the existing faces in
 * place.
 */
#include "ui/team/ChatFaces.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "ui/team/TeamAvatarView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// The ring between two overlapping faces.
class RingedAvatar final : public QWidget
{
public:
    // A child of the avatar, so it moves, shows and is deleted with it. The geometry is taken once
    // here, so the avatar must already have its final size.
    RingedAvatar(TeamAvatarView *avatar, double width) : QWidget(avatar), m_width(width)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(avatar->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(12, 16, 32), m_width));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on the ellipse's edge, so insetting by half its width keeps the whole
        // stroke inside the widget: 0.75 on each side for a width of 1.5.
        const qreal half = m_width / 2;
        p.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
    }

private:
    double m_width;
};

// "+n" on a dark capsule, in front of the faces.
class CountBadge final : public QWidget
{
public:
    CountBadge(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("facesBadge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(int(std::ceil(QFontMetricsF(font9()).horizontalAdvance(text) + 8)), 14);
    }

    static QFont font9() { return Theme::font(9, QFont::Bold); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(34, 44, 74));
        p.drawPath(capsulePath(QRectF(rect())));
        p.setFont(font9());
        p.setPen(Theme::text());
        p.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

ChatFaces::ChatFaces(const QList<TeamMember> &members, double size, std::function<bool(const TeamMember &)> working,
                     QWidget *parent)
    : QWidget(parent)
    , m_members(members)
    , m_size(size)
    , m_working(std::move(working))
{
    setObjectName(QStringLiteral("chatFaces"));
    setFixedSize(44, 40);
    build();
}

void ChatFaces::setMembers(const QList<TeamMember> &members)
{
    // An unchanged list keeps its widgets, but working state may still have changed, so it is read
    // again.
    if (members == m_members) {
        refreshWorking();
        return;
    }
    m_members = members;
    build();
}

void ChatFaces::refreshWorking()
{
    for (TeamAvatarView *face : std::as_const(m_faces))
        face->setWorking(face->member() && m_working && m_working(*face->member()));
}

QString ChatFaces::badgeText() const
{
    // Two members are already drawn as faces, so three give "+1" and five give "+3".
    return m_members.size() >= 3 ? QStringLiteral("+%1").arg(m_members.size() - 2) : QString();
}

void ChatFaces::build()
{
    // Deleting a face takes its ring along. The badge is a child of this widget and goes
    // separately; its pointer must be cleared because smaller chats create no new one.
    qDeleteAll(m_faces);
    m_faces.clear();
    delete m_badge;
    m_badge = nullptr;
    const auto working = [this](const TeamMember &m) { return m_working && m_working(m); };
    TeamAvatarView::Options options;
    options.glows = true;
    if (m_members.size() < 2) {
        const std::optional<TeamMember> member = m_members.isEmpty() ? std::nullopt : std::optional(m_members.first());
        options.size = m_size;
        options.working = member && working(*member);
        auto *face = new TeamAvatarView(member, options, this);
        face->move((width() - face->width()) / 2, (height() - face->height()) / 2);
        face->show();
        m_faces.append(face);
    } else {
        // A group: a frame 1.1 × 1.05 of the size, centred, the two faces inside it.
        const QPointF origin((width() - 1.1 * m_size) / 2, (height() - 1.05 * m_size) / 2);
        // With m_size 30 the origin is (5.5, 4.25): the faces are 21 wide, the first at (6, 4),
        // the second at (16, 14).
        options.size = 0.7 * m_size;
        for (int i = 0; i < 2; ++i) {
            options.working = working(m_members[i]);
            auto *face = new TeamAvatarView(m_members[i], options, this);
            const QPointF at = origin + (i == 1 ? QPointF(0.36 * m_size, 0.32 * m_size) : QPointF());
            face->move(int(std::round(at.x())), int(std::round(at.y())));
            if (i == 1)
                new RingedAvatar(face, 1.5);
            // Children added to a parent that is already visible stay hidden until shown, which
            // matters when setMembers rebuilds.
            face->show();
            m_faces.append(face);
        }
        if (const QString text = badgeText(); !text.isEmpty()) {
            m_badge = new CountBadge(text, this);
            m_badge->move(int(std::round(origin.x())), int(std::round(origin.y() + 0.78 * m_size)));
            m_badge->show();
            m_badge->raise();
        }
    }
}

