/*
 * Lays out three launcher cards and rebuilds them whenever the stored targets change. Each card
 * copies its slot's target when it is made and paints from that copy, so a change reaches the
 * screen only through new cards. Card and pencil menus write to the shared shortcuts object
 * instead of to the card; its change signal then leads back to the row's rebuild().
 */
#include "ui/tools/media/MediaShortcutsRow.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "tools/media/MediaShortcuts.h"
#include "ui/controls/SymbolButton.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// Measurements for one card style. The two constants below fill the fields by position, so a field
// added or moved here must be matched in both.
struct Sizes
{
    int spacing;
    qreal radius;
    qreal iconGap;
    qreal icon;
    qreal site;
    qreal plus;
    qreal name;
    qreal pencil;
    // Side of the square pencil button; badgePad is its distance from the card's top and right
    // edges.
    int badge;
    int badgePad;
};

constexpr Sizes kNormal{10, 20, 10, 52, 30, 20, 12.5, 10, 24, 8};
constexpr Sizes kCompact{6, 14, 5, 30, 18, 14, 10.5, 8.5, 18, 5};

// Finds an app's icon: a name starting with a slash is loaded as a file, any other is looked up in
// the icon theme, and an empty one gives a null icon, which the card leaves undrawn.
QIcon appIcon(const QString &desktopId)
{
    const QString name = MediaShortcuts::iconName(desktopId);
    if (name.isEmpty())
        return {};
    return name.startsWith(QLatin1Char('/')) ? QIcon(name) : QIcon::fromTheme(name);
}

// Fills the menu for one slot, with "Remove" offered only when the slot is filled. The owner is
// the context of the connections, so they end with the card, and it is also the parent of the file
// dialog.
void fillMenu(QMenu *menu, MediaShortcuts &shortcuts, int slot, bool filled, QWidget *owner)
{
    for (const MediaShortcuts::Target &target : shortcuts.availableDefaults()) {
        QAction *action = menu->addAction(MediaShortcuts::name(target));
        // The target is captured by value because the loop's reference does not outlive the loop,
        // while the action may fire much later.
        QObject::connect(action, &QAction::triggered, owner, [&shortcuts, slot, target] { shortcuts.setSlot(slot, target); });
    }
    menu->addSeparator();
    QAction *choose = menu->addAction(QStringLiteral("Choose App\u2026"));
    QObject::connect(choose, &QAction::triggered, owner, [&shortcuts, slot, owner] {
        // An app is its desktop entry; any other program is kept by its path.
        const QString path = QFileDialog::getOpenFileName(owner, QStringLiteral("Choose an app to open from the Media page."),
                                                          QStringLiteral("/usr/share/applications"),
                                                          QStringLiteral("Applications (*.desktop);;All files (*)"));
        // An empty path means the dialog was cancelled, and the slot keeps what it had.
        if (!path.isEmpty())
            shortcuts.setSlot(slot, MediaShortcuts::targetForChosen(path));
    });
    if (filled) {
        menu->addSeparator();
        QAction *remove = menu->addAction(QStringLiteral("Remove"));
        // An empty optional clears the slot.
        QObject::connect(remove, &QAction::triggered, owner, [&shortcuts, slot] { shortcuts.setSlot(slot, std::nullopt); });
    }
}

// One slot, painted by hand. A filled card opens its target on a click and has a pencil button for
// changing it; an empty one opens the menu of choices where it was clicked.
class ShortcutCard final : public QWidget
{
public:
    ShortcutCard(MediaShortcuts &shortcuts, int slot, const Sizes &sizes, QWidget *parent)
        : QWidget(parent)
        , m_shortcuts(shortcuts)
        , m_slot(slot)
        , m_sizes(sizes)
        , m_target(shortcuts.targets().value(slot))
    {
        setObjectName(QStringLiteral("shortcutCard"));
        // Makes Qt repaint the card when the pointer enters or leaves, which paintEvent needs
        // because it picks the background from underMouse().
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        // Room for icon and name plus 24: 52 + 12.5 + 24 is cut to 88 for normal cards, and 30 +
        // 10.5 + 24 to 64 for compact ones.
        setMinimumHeight(int(sizes.icon + sizes.name + 24));
        setToolTip(m_target ? QStringLiteral("Open ") + MediaShortcuts::name(*m_target)
                            : QStringLiteral("Choose what to open"));
        if (m_target) {
            if (m_target->kind == MediaShortcuts::Target::Kind::app)
                m_icon = appIcon(m_target->value);
            // The pencil is a child widget that takes its own left clicks, so changing a target
            // does not also open it.
            auto *pencil = new QToolButton(this);
            pencil->setObjectName(QStringLiteral("shortcutPencil"));
            pencil->setToolTip(QStringLiteral("Change"));
            pencil->setFixedSize(sizes.badge, sizes.badge);
            pencil->setPopupMode(QToolButton::InstantPopup);
            pencil->setFont(symbolFont(sizes.pencil));
            pencil->setText(QString(symbolGlyph(QStringLiteral("pencil"))));
            // Half the badge's side as radius makes it round: 12 for 24, 9 for 18.
            pencil->setStyleSheet(QStringLiteral("QToolButton { border: none; color: rgba(255,255,255,128); background: rgba(255,255,255,20); border-radius: %1px; }"
                                                 " QToolButton::menu-indicator { image: none; }")
                                      .arg(sizes.badge / 2));
            auto *menu = new QMenu(pencil);
            fillMenu(menu, shortcuts, slot, true, this);
            pencil->setMenu(menu);
            m_pencil = pencil;
        }
    }

    bool filled() const { return m_target.has_value(); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Pinned to the top right corner, which moves with the width: a compact card 100 wide puts
        // the pencil at x = 100 - 5 - 18 = 77. Empty cards have no pencil.
        if (m_pencil)
            m_pencil->move(width() - m_sizes.badgePad - m_sizes.badge, m_sizes.badgePad);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        const bool hovering = underMouse();
        painter.fillPath(continuousRoundedRect(box, m_sizes.radius),
                         QColor(255, 255, 255, qRound(255 * (hovering ? 0.08 : 0.035))));
        // Icon, gap and name are centred as one block. A compact card 84 high has a block of 30 +
        // 5 + 13.65 = 48.65, so the icon starts at about 17.7.
        const qreal blockHeight = m_sizes.icon + m_sizes.iconGap + m_sizes.name * 1.3;
        const qreal top = (box.height() - blockHeight) / 2;
        const QRectF icon(box.center().x() - m_sizes.icon / 2, top, m_sizes.icon, m_sizes.icon);
        QString name = QStringLiteral("Add");
        if (!m_target) {
            drawHomeSymbol(painter, icon, QStringLiteral("plus"), m_sizes.plus, Theme::tertiary());
        } else {
            name = MediaShortcuts::name(*m_target);
            if (m_target->kind == MediaShortcuts::Target::Kind::site) {
                // Sites have no icon of their own to load; the symbol depends on whether the value
                // contains "Music", with case respected.
                const QString symbol = m_target->value.contains(QLatin1String("Music")) ? QStringLiteral("music.note")
                                                                                          : QStringLiteral("play.rectangle.fill");
                drawHomeSymbol(painter, icon, symbol, m_sizes.site, QColor::fromRgbF(1, 0.2, 0.2));
            } else if (!m_icon.isNull()) {
                m_icon.paint(&painter, icon.toRect());
            }
        }
        painter.setFont(Theme::font(m_sizes.name, QFont::Medium));
        painter.setPen(m_target ? Theme::primary() : Theme::tertiary());
        const QRectF label(4, icon.bottom() + m_sizes.iconGap, box.width() - 8, m_sizes.name * 1.4);
        // The name is shortened with the painter's current font, so the font has to be set before
        // this measurement.
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         painter.fontMetrics().elidedText(name, Qt::ElideRight, int(label.width())));
        if (m_target)
            strokePenInsideRoundedRect(painter, box, m_sizes.radius, Theme::edge().brush(box), 1);
        else
            strokePenInsideRoundedRect(painter, box, m_sizes.radius, QColor(255, 255, 255, qRound(255 * 0.16)), 1, 5, 4);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the card cancels the click.
        if (!rect().contains(event->position().toPoint()))
            return;
        if (m_target) {
            m_shortcuts.open(*m_target);
            return;
        }
        QMenu menu(this);
        fillMenu(&menu, m_shortcuts, m_slot, false, this);
        // Blocks until the menu closes, so the menu can live on the stack.
        menu.exec(mapToGlobal(event->position().toPoint()));
    }

private:
    MediaShortcuts &m_shortcuts;
    int m_slot;
    Sizes m_sizes;
    std::optional<MediaShortcuts::Target> m_target;
    QIcon m_icon;
    QToolButton *m_pencil = nullptr;
};

} // namespace

MediaShortcutsRow::MediaShortcutsRow(MediaShortcuts &shortcuts, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_shortcuts(shortcuts)
    , m_compact(compact)
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("mediaShortcuts"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(compact ? kCompact.spacing : kNormal.spacing);
    // Queued, so that a change made from a card's own menu does not replace that card while its
    // handler is still running.
    connect(&m_shortcuts, &MediaShortcuts::targetsChanged, this, &MediaShortcutsRow::rebuild, Qt::QueuedConnection);
    rebuild();
}

// Empties the layout and adds fresh cards for slots 0 to 2.
void MediaShortcutsRow::rebuild()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        // Deleting a layout item leaves its widget alive, so the widget is disposed of separately,
        // and later, in case one of its event handlers is still on the stack.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The equal stretch of 1 shares the row's width evenly between the cards.
    for (int slot = 0; slot < 3; ++slot)
        m_layout->addWidget(new ShortcutCard(m_shortcuts, slot, m_compact ? kCompact : kNormal, this), 1);
}
