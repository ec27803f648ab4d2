#include "ui/controls/ToolTipLook.h"

#include "look/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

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

namespace {

// A change of the desktop's theme puts the theme's own tooltip colours back, whenever it comes
// (the settings portal answers after start), even on a tip that shows: the tip takes the dark
// ones again.
class DarkTips final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A theme's colours reach a tip that shows, too.
        const bool look = event->type() == QEvent::Show || event->type() == QEvent::PaletteChange;
        if (look && watched->isWidgetType() && watched->inherits("QTipLabel")) {
            auto *tip = static_cast<QWidget *>(watched);
            const QPalette dark = darkToolTipPalette();
            if (tip->palette().color(QPalette::ToolTipBase) != dark.color(QPalette::ToolTipBase)) {
                QToolTip::setPalette(dark);
                tip->setPalette(dark);
            }
        }
        return false;
    }
};

} // namespace

void useDarkToolTips()
{
    QToolTip::setPalette(darkToolTipPalette());
    static QObject *installedOn = nullptr;
    if (qApp && installedOn != qApp) {
        installedOn = qApp;
        qApp->installEventFilter(new DarkTips(qApp));
    }
}
