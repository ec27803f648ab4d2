#pragma once

#include "agents/TeamMember.h"
#include "ui/team/rows/RowLayout.h"

#include <QList>
#include <QPalette>
#include <QPixmap>

#include <functional>
#include <optional>
#include <utility>

class PictureLoader;
class QPainter;

// What of a streamed text is still fading in: the length shown, where each arrival starts and
// when it came, and when the last one came.
struct TextArrivals
{
    int shown = -1;
    QList<std::pair<int, qint64>> arrivals;
    qint64 last = 0;
};

// Draws laid-out transcript rows: their shapes, texts, symbols, avatars, pictures and text
// documents, text that arrived lately fading in and the selected stretch highlighted. A row at
// rest is drawn once into its picture and copied from then on.
class RowPainter final
{
public:
    // Draws a member's avatar in a square; `working` while it is in a turn.
    using AvatarPainter =
        std::function<void(QPainter &, const QRectF &, const std::optional<TeamMember> &, bool working)>;

    // How long text that arrived takes to fade in.
    static constexpr qreal fadeSeconds = 0.45;

    explicit RowPainter(PictureLoader &pictures);

    // The member's face when none is given.
    void setAvatarPainter(AvatarPainter painter);

    // The row at the painter's origin, `size` big: drawn directly while text fades in or is
    // selected, else copied from `cache` (drawn again when its size changed).
    void paintRow(QPainter &p, const RowLayout &layout, const QList<TextArrivals> &streams, QPixmap &cache,
                  QSize size, qreal ratio, qint64 now, const RowLayout::Selection *selection,
                  const QPalette &palette) const;
    // The items shown only under the pointer.
    void paintHoverItems(QPainter &p, const RowLayout &layout, const QList<TextArrivals> &streams, qint64 now,
                         const QPalette &palette) const;

    static bool fading(const QList<TextArrivals> &streams);

private:
    void paintItems(QPainter &p, const RowLayout &layout, const QList<TextArrivals> &streams, bool hoverItems,
                    qint64 now, const RowLayout::Selection *selection, const QPalette &palette) const;

    PictureLoader &m_pictures;
    AvatarPainter m_avatar;
};
