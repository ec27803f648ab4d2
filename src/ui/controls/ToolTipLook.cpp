#include "ui/controls/ToolTipLook.h"

#include "look/Theme.h"

#include <QToolTip>

namespace {

// The dark menus' ground; tooltips are opaque windows, so the text is the theme's text colour
// laid over it.
const QColor kGround(0x1b, 0x1e, 0x28);

QColor over(const QColor &top, const QColor &ground)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
                            float(top.greenF() * a + ground.greenF() * (1 - a)),
                            float(top.blueF() * a + ground.blueF() * (1 - a)));
}

} // namespace

QPalette darkToolTipPalette()
{
    QPalette palette = QToolTip::palette();
    const QColor text = over(Theme::text(), kGround);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ToolTipBase, kGround);
        palette.setColor(group, QPalette::ToolTipText, text);
        // A tip is a label: what it draws with, whichever role its style reads.
        palette.setColor(group, QPalette::Window, kGround);
        palette.setColor(group, QPalette::WindowText, text);
    }
    return palette;
}

void useDarkToolTips()
{
    QToolTip::setPalette(darkToolTipPalette());
}
