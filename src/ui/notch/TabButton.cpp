/*
 * Draws one tab button and keeps its selection, count and dot in step with the model. Signals
 * about the shown tab end in selectionChanged, and signals about a tab's own data end in
 * refreshMarks, which selectionChanged also calls. A click only writes to the interface state; the
 * new look comes back through those signals. The count is a separate widget beside the button
 * under the same parent, so the button has to place, hide and delete it itself. The constructor
 * wires the selection only, while make() also connects the data behind the marks.
 */
#include "ui/notch/TabButton.h"

#include "assistant/AgentChat.h"

#include "app/AppModel.h"
#include "look/Animations.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "notch/HeaderContent.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "store/TrayStore.h"
#include "store/WorkspaceData.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr qreal kHeight = 24;
constexpr qreal kPlainWidth = 26;
constexpr qreal kTitlePadding = 10;
constexpr qreal kTitleSpacing = 5;
constexpr qreal kSymbolSize = 11;
constexpr qreal kSymbolWidth = 13; // the symbol's room in the titled pill
constexpr qreal kTitleSize = 12;
constexpr qreal kRimWidth = 1;
constexpr qreal kBadgeTextSize = 8.5;
constexpr qreal kBadgePadding = 3;
constexpr qreal kBadgeMinimum = 12;
constexpr qreal kBadgeShift = 2;   // right and up, past the corner
constexpr qreal kDotSize = 6;
constexpr qreal kDotShiftLeft = 1;
constexpr qreal kDotShiftDown = 2;
constexpr int kSelectionMs = 150;

// Mixes each channel in a straight line, alpha included: 0.2 and 1.0 at t 0.5 give 0.6. A t of 0
// gives the first colour and 1 the second.
QColor mixColors(const QColor &from, const QColor &to, qreal t)
{
    auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

QFont titleFont()
{
    return Theme::font(kTitleSize, QFont::DemiBold);
}

QFont badgeFont()
{
    return Theme::font(kBadgeTextSize, QFont::Bold);
}

QString badgeText(int count)
{
    return QString::number(count);
}

} // namespace

// The count of a tab button, drawn over the button's top-right corner.
class TabBadge final : public QWidget
{
public:
    explicit TabBadge(QWidget *parent) : QWidget(parent)
    {
        // The badge covers a corner of the button, so the mouse has to pass through it or clicks
        // there would be lost.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("tabBadge"));
    }

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        m_text = text;
        resize(preferredSize());
        update();
    }

    QSize preferredSize() const
    {
        const QFontMetricsF metrics(badgeFont());
        // Text 8 wide gives 14 with its padding. Text 5 wide would give 11 and is raised to 12, so
        // a short count does not become a sliver.
        const qreal w = std::max(kBadgeMinimum, std::ceil(metrics.horizontalAdvance(m_text)) + 2 * kBadgePadding);
        const qreal h = std::max(kBadgeMinimum, std::ceil(metrics.height()));
        return {int(std::ceil(w)), int(std::ceil(h))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(capsulePath(QRectF(rect())), Qt::white);
        p.setFont(badgeFont());
        p.setPen(Qt::black);
        p.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

TabButton::TabButton(NotchTab tab, AppModel &model, bool titled, std::optional<int> badge, bool alert,
                     QWidget *parent)
    : ShapedButton(ShapedButton::Shape::capsule, parent)
    , m_tab(tab)
    , m_model(model)
    , m_titled(titled)
    , m_badge(badge)
    , m_alert(alert)
{
    setObjectName(QStringLiteral("tab-") + tab.rawValue());
    setToolTip(tab.title());
    setAccessibleName(tab.title());
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
    // Records the state at the start, so the first signal from the model is not taken for a change
    // of selection. It needs m_tab and m_model, both set by then.
    m_wasSelected = isSelected();
    // The selection's chip fades over the same ease-out the model's change asks for.
    m_selectionAnimation = new QVariantAnimation(this);
    m_selectionAnimation->setDuration(kSelectionMs);
    m_selectionAnimation->setEasingCurve(easeOutCurve());
    connect(m_selectionAnimation, &QVariantAnimation::valueChanged, this, [this] { update(); });

    connect(this, &QAbstractButton::clicked, this, &TabButton::clicked);
    // What decides the shown tab.
    for (auto signal : {&AppModel::featuresChanged, &AppModel::homeBlocksChanged, &AppModel::geometryChanged})
        connect(&model, signal, this, &TabButton::selectionChanged);
    connect(&model.interfaceState(), &InterfaceState::tabChanged, this, &TabButton::selectionChanged);
    connect(&model.tabArrangement(), &TabArrangement::changed, this, &TabButton::selectionChanged);
    model.look().onChange({Look::placement}, this, &TabButton::selectionChanged);
}

TabButton::~TabButton()
{
    // The badge belongs to the parent widget and would outlive the button. If the parent has
    // already deleted it, the QPointer is null and the delete does nothing.
    delete m_badgeView.data();
}

TabButton *TabButton::make(NotchTab tab, AppModel &model, bool titled, QWidget *parent)
{
    // The marks are read before the button exists, so it starts with the right values. The
    // connections below use the button as receiver and end with it.
    const HeaderContent::TabMarks marks = HeaderContent::tabMarks(tab, model);
    auto *button = new TabButton(tab, model, titled, marks.badge, marks.alert, parent);
    switch (tab) {
    case NotchTab::tray:
        connect(&model.roots().tray(), &TrayStore::itemsChanged, button, &TabButton::refreshMarks);
        break;
    case NotchTab::agents:
    case NotchTab::assistant: {
        AgentChat &chat = tab == NotchTab::agents ? model.chat() : model.helper();
        connect(&chat, &AgentChat::approvalChanged, button, &TabButton::refreshMarks);
        break;
    }
    case NotchTab::reminders: {
        // The reminders of whichever workspace is current.
        auto watchSpace = [button, &model] {
            // There may be no current workspace, and then nothing is connected. Returning to a
            // workspace seen before runs this again, and the unique connection keeps its list from
            // being connected twice. Lists of earlier workspaces stay connected, which is harmless
            // to the marks because refreshMarks reads them from the model anew.
            if (WorkspaceData *space = model.currentSpace())
                connect(&space->reminders().list(), &StoredListSignals::itemsChanged, button,
                        &TabButton::refreshMarks, Qt::UniqueConnection);
        };
        watchSpace();
        connect(&model, &AppModel::workspaceChanged, button, [button, watchSpace] {
            watchSpace();
            // Reads the new workspace's marks at once instead of waiting for its list to change.
            button->refreshMarks();
        });
        break;
    }
    // The other tabs have no signal of their own here; their marks are read again whenever
    // selectionChanged runs.
    default:
        break;
    }
    return button;
}

bool TabButton::isSelected() const
{
    // Compares with the tab the model shows, not with the one stored by clicked().
    return m_tab == m_model.shownTab();
}

void TabButton::setTitled(bool titled)
{
    if (titled == m_titled)
        return;
    m_titled = titled;
    updateGeometry();
    update();
}

void TabButton::refreshMarks()
{
    const HeaderContent::TabMarks marks = HeaderContent::tabMarks(m_tab, m_model);
    setMarks(marks.badge, marks.alert);
}

void TabButton::setMarks(std::optional<int> badge, bool alert)
{
    // An absent count and a count of 0 are different values here, so going from one to the other
    // passes this check.
    if (badge == m_badge && alert == m_alert)
        return;
    m_badge = badge;
    m_alert = alert;
    placeBadge();
    update();
}

void TabButton::selectionChanged()
{
    // Every re-evaluation of the header reads the reminders again, so a reminder that fell
    // due since shows its dot now.
    refreshMarks();
    const bool selected = isSelected();
    if (selected == m_wasSelected)
        return;
    m_wasSelected = selected;
    // A titled button changes between the plain width and the full pill as it gains or loses the
    // selection, so the layout must measure it again.
    if (m_titled)
        updateGeometry();
    // Read before stop(), because the animated value counts only while the animation runs. A
    // change at 0.4 of a running fade goes on from 0.4.
    const qreal from = selectionLook();
    m_selectionAnimation->stop();
    // A shown title needs no animation, since the pill's chip is always painted at full strength;
    // a hidden button needs none either.
    if (isVisible() && !showsTitle()) {
        m_selectionAnimation->setStartValue(from);
        m_selectionAnimation->setEndValue(selected ? 1.0 : 0.0);
        m_selectionAnimation->start();
    }
    update();
}

// Once the animation has stopped, its last value is ignored and the model alone decides.
qreal TabButton::selectionLook() const
{
    if (m_selectionAnimation->state() == QAbstractAnimation::Running)
        return m_selectionAnimation->currentValue().toReal();
    return isSelected() ? 1.0 : 0.0;
}

void TabButton::clicked()
{
    // The pick is recorded even when the tab is already the current one; only setTab is left out
    // then.
    m_model.interfaceState().setPickedTab(m_tab);
    if (m_model.interfaceState().tab() != m_tab)
        m_model.interfaceState().setTab(m_tab);
}

QSize TabButton::sizeHint() const
{
    if (!showsTitle())
        return {int(kPlainWidth), int(kHeight)};
    // The symbol's room and the paddings take 38, so a title 40.3 wide is rounded up to 41 and
    // gives a pill of 79 by 24.
    const qreal title = std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(m_tab.title()));
    return {int(std::ceil(2 * kTitlePadding + kSymbolWidth + kTitleSpacing + title)), int(kHeight)};
}

// A sibling does not follow the button when it moves, hides or changes parent, so these events
// place the badge again.
bool TabButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ParentChange:
        placeBadge();
        break;
    case QEvent::Hide:
        // Without a running animation, the next show starts directly from the model's selection.
        m_selectionAnimation->stop();
        placeBadge();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void TabButton::placeBadge()
{
    QWidget *host = parentWidget();
    // Visibility is judged relative to the host, so a hidden host does not count as a hidden
    // button and the badge is ready when the host appears.
    const bool shows = m_badge && host && isVisibleTo(host) && width() > 0 && height() > 0;
    if (!shows) {
        if (m_badgeView)
            m_badgeView->hide();
        return;
    }
    // After a change of parent the old badge sits in the wrong widget, so it is replaced by one in
    // the new host.
    if (!m_badgeView || m_badgeView->parentWidget() != host) {
        delete m_badgeView.data();
        m_badgeView = new TabBadge(host);
    }
    m_badgeView->setText(badgeText(*m_badge));
    const QRect frame = geometry();
    const QSize size = m_badgeView->preferredSize();
    // QRect::right() is one less than the true edge, hence the 1. A button at x 100, 26 wide, with
    // a badge 12 wide puts the badge at 116, ending 2 past the edge at 126.
    m_badgeView->move(frame.right() + 1 + int(kBadgeShift) - size.width(), frame.top() - int(kBadgeShift));
    m_badgeView->show();
    // Raised on each placement, so that siblings added later do not cover the count.
    m_badgeView->raise();
}

void TabButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal look = selectionLook();
    const QColor content = mixColors(Theme::secondaryText(), Theme::text(), look);
    const QRectF bounds(rect());
    // The look keeps its height of 24 and stays centred in height even if the button is given more
    // room.
    const QRectF label(bounds.left(), bounds.center().y() - kHeight / 2, bounds.width(), kHeight);

    if (showsTitle()) {
        p.fillPath(capsulePath(label), Theme::chipFill());
        strokeInsideRoundedRect(p, label, kHeight / 2, Theme::chipStroke().brush(label), kRimWidth);
        const qreal side = symbolBoxSize(kSymbolSize);
        const QRectF symbol(label.left() + kTitlePadding + (kSymbolWidth - side) / 2,
                            label.center().y() - side / 2, side, side);
        paintSymbol(p, symbol, m_tab.symbol(), content);
        p.setFont(titleFont());
        p.setPen(content);
        // Takes off the same amounts that sizeHint added: a pill 79 wide leaves the title its 41.
        const QRectF title(label.left() + kTitlePadding + kSymbolWidth + kTitleSpacing, label.top(),
                           label.width() - 2 * kTitlePadding - kSymbolWidth - kTitleSpacing, label.height());
        p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_tab.title());
    } else {
        const QRectF circle(label.center().x() - kHeight / 2, label.top(), kHeight, kHeight);
        if (look > 0) {
            p.save();
            p.setOpacity(look);
            QPainterPath path;
            path.addEllipse(circle);
            p.fillPath(path, Theme::chipFill());
            // A pen is centred on its path, so the circle is drawn half the rim's width further in
            // and the rim stays inside the fill.
            const qreal half = kRimWidth / 2;
            p.setPen(QPen(Theme::chipStroke().brush(circle), kRimWidth));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(half, half, -half, -half));
            p.restore();
        }
        const qreal side = symbolBoxSize(kSymbolSize);
        paintSymbol(p, QRectF(label.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), m_tab.symbol(),
                    content);
    }

    // A count takes the place of the dot, even while the alert is set. In a plain button 26 wide
    // the dot starts at x 19, y 2.
    if (!m_badge && m_alert) {
        const QRectF dot(label.right() - kDotShiftLeft - kDotSize, label.top() + kDotShiftDown, kDotSize, kDotSize);
        p.setBrush(Theme::amber());
        p.setPen(Qt::NoPen);
        p.drawEllipse(dot);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // The half pixel inset keeps the black outline within the dot, so its size stays 6.
        p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
