/*
 * Lays out one short text, centred in the row with 6 above and below it, and puts a warning symbol
 * in front for any tone but note.
 */
#include "ui/team/rows/NoteRow.h"

#include "agents/ChatRecords.h"
#include "look/Theme.h"
#include "ui/team/rows/RowContext.h"
#include "ui/team/rows/RowText.h"

#include <QTextDocument>
#include <QTextOption>

using namespace RowText;

std::unique_ptr<RowLayout> layoutNoteRow(const RowContext &ctx, const ChatMessage &m, NoteTone tone)
{
    auto layout = std::make_unique<RowLayout>();
    const int width = ctx.width;
    const bool note = tone == NoteTone::note;
    const QFont font = Theme::font(11.5, note ? QFont::Medium : QFont::Normal);
    const QColor color = note ? Theme::tertiaryText() : Theme::amber();
    const qreal icon = note ? 0 : lineHeight(font) + 4;
    auto doc = plainDoc(m.text, font);
    // Measured before centring is set, so x can centre symbol and text as one group: with width
    // 400, icon 18 and text 200 wide, x is 91 and the text starts at 109.
    const QSizeF s = fit(*doc, width - icon);
    const qreal x = (width - s.width() - icon) / 2;
    if (!note)
        layout->addSymbol(QRectF(x, 6, icon - 4, icon - 4), QStringLiteral("exclamationmark.triangle.fill"), color);
    doc->setDefaultTextOption([] {
        QTextOption o;
        o.setAlignment(Qt::AlignHCenter);
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return o;
    }());
    // addDoc takes the item's width from the document, so this must be set before it is added.
    doc->setTextWidth(s.width());
    // Errors can be selected and copied; notes cannot.
    layout->addDoc(QPointF(x + icon, 6), doc, color, note ? 0 : RowLayout::Selectable);
    layout->height = int(s.height()) + 12;
    return layout;
}
