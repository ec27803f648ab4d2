/*
 * Paints the candidates for a mention and reports the one clicked. show() stores the items, the
 * query and the highlighted row, and sets the height; paintEvent() and mouseReleaseEvent() both
 * take their geometry from rowRect(), so what is drawn and what can be clicked stay the same. The
 * list does not move the highlight or filter anything itself: its caller does so by calling show()
 * again.
 */
#include "ui/team/MentionList.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "team/TeamAvatar.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kPad = 4;
constexpr int kRow = 26;
constexpr int kSpacing = 1;
constexpr int kRowPadX = 8;
constexpr int kGap = 8;
constexpr qreal kTextSize = 12;
constexpr qreal kFace = 18;

// The member's own face, as its avatar draws it when not working: no glow, no badge.
void paintMemberFace(QPainter &p, const QRectF &box, const TeamMember &member)
{
    p.save();
    // The avatar is given only a side length and paints from the origin, so the painter is moved
    // to the box and put back afterwards.
    p.translate(box.topLeft());
    TeamAvatarLook::resolve(member).paint(p, box.width());
    p.restore();
}

// The name with the part the query matches in bold; returns the x after it.
qreal paintMatchedName(QPainter &p, qreal x, const QRectF &row, const QString &name, const QString &query, qreal room)
{
    // The name is cut at the matched length: with 2, "Claude" becomes a bold "Cl" and a plain
    // "aude". With 0 the head is empty and the whole name is plain.
    const int bold = matchedPrefixLength(name, query);
    const QFont boldFont = Theme::font(kTextSize, QFont::Bold);
    const QFont plainFont = Theme::font(kTextSize);
    const QString head = name.left(bold);
    const QString tail = name.mid(bold);
    const qreal headWidth = QFontMetricsF(boldFont).horizontalAdvance(head);
    p.setPen(Theme::text());
    p.setFont(boldFont);
    p.drawText(QRectF(x, row.top(), std::min(headWidth, room), row.height()), Qt::AlignVCenter | Qt::AlignLeft, head);
    p.setFont(plainFont);
    // The tail gets what the bold head leaves: 100 of room and a head of 30 give 70. A head wider
    // than the room leaves 0, and the returned x then lies past the room's end, which paintEvent()
    // checks for.
    const qreal tailRoom = std::max<qreal>(0, room - headWidth);
    const QString shown = QFontMetricsF(plainFont).elidedText(tail, Qt::ElideRight, tailRoom);
    p.drawText(QRectF(x + headWidth, row.top(), tailRoom, row.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    return x + headWidth + QFontMetricsF(plainFont).horizontalAdvance(shown);
}

} // namespace

MentionList::MentionList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mentionList"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MentionList::show(const QList<MentionCandidate> &items, const QString &query, int highlighted)
{
    // Compared before m_items is replaced; the height depends only on the number of rows, so a
    // list of equal length needs no new layout.
    const bool resized = items.size() != m_items.size();
    m_items = items;
    m_query = query;
    m_highlighted = highlighted;
    if (resized) {
        setFixedHeight(sizeHint().height());
        updateGeometry();
    }
    update();
    // The class name is needed: this method hides QWidget's show() of the same name.
    QWidget::show();
}

QRect MentionList::rowRect(int row) const
{
    // Rows start 27 pixels apart, 26 of row and 1 of gap: row 0 at y 4, row 1 at 31, row 2 at 58.
    return QRect(kPad, kPad + row * (kRow + kSpacing), width() - 2 * kPad, kRow);
}

std::pair<QString, QString> MentionList::rowTexts(const MentionCandidate &item)
{
    if (const auto *member = std::get_if<TeamMember>(&item))
        return {member->name, QString()};
    // Whatever is not a member is read as a project entry. std::get throws on another alternative,
    // so a new kind of candidate needs its own case here and in paintEvent().
    const auto &entry = std::get<ProjectFiles::Entry>(item);
    const qsizetype slash = entry.path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {entry.path, QString()};
    // "src/ui/Row.cpp" gives "Row.cpp" and "src/ui"; a path without a slash has an empty second
    // text.
    return {entry.path.mid(slash + 1), entry.path.left(slash)};
}

QSize MentionList::sizeHint() const
{
    const int rows = int(m_items.size());
    // Three rows need 8 + 78 + 2 = 88 pixels. The max keeps an empty list from subtracting a gap.
    return QSize(200, 2 * kPad + rows * kRow + std::max(0, rows - 1) * kSpacing);
}

void MentionList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = continuousRoundedRect(box, 11);
    p.fillPath(shape, QColor(0, 0, 0, int(0.55 * 255)));
    p.save();
    // The pen is 2 wide and centred on the outline; the clip drops its outer half, leaving a rim
    // of 1 inside the shape.
    p.setClipPath(shape);
    p.strokePath(shape, QPen(Theme::rim().brush(box), 2));
    p.restore();

    for (int i = 0; i < m_items.size(); ++i) {
        const QRectF row(rowRect(i));
        if (i == m_highlighted)
            p.fillPath(continuousRoundedRect(row, 7), QColor(255, 255, 255, int(0.12 * 255)));
        qreal x = row.left() + kRowPadX;
        const qreal right = row.right() - kRowPadX;
        const MentionCandidate &item = m_items.at(i);
        const auto [name, rest] = rowTexts(item);
        if (const auto *member = std::get_if<TeamMember>(&item)) {
            paintMemberFace(p, QRectF(x, row.center().y() - kFace / 2, kFace, kFace), *member);
        } else {
            const auto &entry = std::get<ProjectFiles::Entry>(item);
            const qreal side = symbolBoxSize(11);
            // The symbol is centred in the width a face takes, so the names of members and files
            // start at the same x.
            paintSymbol(p, QRectF(x + (kFace - side) / 2, row.center().y() - side / 2, side, side),
                        entry.isFolder ? QStringLiteral("folder") : QStringLiteral("doc"), Theme::secondaryText());
        }
        x += kFace + kGap;
        x = paintMatchedName(p, x, row, name, m_query, right - x);
        // The folder is drawn only if something is left after the name and another gap; a long
        // name pushes it out entirely.
        if (!rest.isEmpty() && right - x - kGap > 0) {
            x += kGap;
            const QFont font = Theme::font(kTextSize);
            p.setFont(font);
            p.setPen(Theme::tertiaryText());
            // Cut on the left, so the folder nearest to the file stays readable.
            p.drawText(QRectF(x, row.top(), right - x, row.height()), Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetricsF(font).elidedText(rest, Qt::ElideLeft, right - x));
        }
    }
}

void MentionList::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_items.size(); ++i) {
        // The padding and the gaps between rows belong to no row, so a release there falls through
        // to the base class.
        if (rowRect(i).contains(event->position().toPoint())) {
            if (pick)
                pick(m_items.at(i));
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}
