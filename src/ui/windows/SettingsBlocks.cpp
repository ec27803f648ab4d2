/*
 * Builds the tiles, cards and banner shown on the settings page, each one a TileButton with
 * passive children laid over it. The helpers at the top paint circles, capsules and the icon fan;
 * their colours are public fields, so code that changes one must call update() itself. The plain
 * tiles run a callback given to them, while WorkspaceCard and StoreBanner also read the AppModel
 * and redraw on its signals. Hovering reaches the children through hoveringChanged, which the
 * cards and the banner listen to.
 */
#include "ui/windows/SettingsBlocks.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"
#include "ui/controls/DarkMenu.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/OmbrelSymbol.h"
#include "ui/windows/FeatureIcon.h"
#include "ui/windows/WorkspaceDialogs.h"
#include "windows/SettingsTexts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTilePadding = 14;
constexpr int kTileMinHeight = 76;
constexpr int kCardHeight = 112;
constexpr int kCircle = 34;
constexpr int kBannerPadding = 22;
constexpr int kBannerMinHeight = 150;
constexpr qreal kFanIcon = 58;

// Takes an opacity from 0 to 1. The translucent whites let the dark background show through, so
// one helper serves fills, borders and hover shades.
QColor white(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// A symbol centred in a filled circle.
class SymbolCircle final : public QWidget
{
public:
    SymbolCircle(const QString &symbol, qreal symbolSize, int side, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_symbolSize(symbolSize)
    {
        setFixedSize(side, side);
        passClicksThrough(this);
    }
    QColor fill = white(0.1);
    QColor color = Theme::text();

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(rect()));
        // The glyph's box is derived from the symbol size and not from the widget's side, then
        // centred by stepping back half a box from the middle. The circle can therefore grow
        // without the symbol growing with it.
        const qreal box = symbolBoxSize(m_symbolSize);
        paintSymbol(p, QRectF(QRectF(rect()).center() - QPointF(box / 2, box / 2), QSizeF(box, box)), m_symbol, color);
    }

private:
    QString m_symbol;
    qreal m_symbolSize;
};

// Text on a filled circle or capsule.
class FilledText final : public QWidget
{
public:
    FilledText(const QString &text, const QFont &font, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_font(font)
    {
        passClicksThrough(this);
    }
    // Black on white suits the banner's Browse pill, which leaves both as they are.
    // WorkspaceCard::refresh overwrites them for each state.
    QColor fill = Qt::white;
    QColor color = Qt::black;
    void setText(const QString &text)
    {
        m_text = text;
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A capsule on a square widget comes out as a circle, so the 34 by 34 workspace initial
        // and the wide Browse pill share this path.
        p.fillPath(capsulePath(QRectF(rect())), fill);
        p.setFont(m_font);
        p.setPen(color);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QFont m_font;
};

// Makes a label ignore the mouse so that a press on the text counts as a press on the tile below
// it. It hands the label back, so the call can wrap the line that creates it.
QLabel *passive(QLabel *label)
{
    passClicksThrough(label);
    return label;
}

// The five icons fanned out, the middle one upright.
class IconFan final : public QWidget
{
public:
    explicit IconFan(QWidget *parent)
        : QWidget(parent)
    {
        // Five icons of 58 overlap by 10 at four joints: 290 - 40 = 250 wide, plus 24 of room for
        // the tilt and the hover scale, gives 274. The height is 58 + 24 = 82. A sixth icon would
        // need this sum, the list and the loop changed together.
        setFixedSize(int(kFanIcon * 5 - 10 * 4 + 24), int(kFanIcon + 24));
        passClicksThrough(this);
    }
    // Set by StoreBanner while the pointer is over it. The widget keeps its size, so growth has to
    // fit in the 24 extra pixels.
    qreal scale = 1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        static const Feature fan[] = {Feature::breaks, Feature::agents, Feature::media, Feature::calculator,
                                      Feature::translate};
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the middle before scaling, so the fan grows about its centre and not
        // from the top left corner.
        p.translate(QRectF(rect()).center());
        p.scale(scale, scale);
        const qreal step = kFanIcon - 10;
        for (int i = 0; i < 5; ++i) {
            p.save();
            // Places are counted from the middle icon. With a step of 48, the first icon (i = 0)
            // lands at x = -96, y = 2 * 6 - 6 = 6, turned by -12 degrees; the middle one (i = 2)
            // at x = 0, y = -6, unturned. Moving before turning makes each icon tilt about its own
            // centre.
            const qreal x = (i - 2) * step;
            p.translate(x, std::abs(i - 2) * 6.0 - 6);
            p.rotate((i - 2) * 6.0);
            p.drawPixmap(QPointF(-kFanIcon / 2, -kFanIcon / 2), featureIconPixmap(fan[i], kFanIcon, devicePixelRatioF()));
            p.restore();
        }
    }
};

} // namespace

QLabel *settingsHeading(const QString &text, QWidget *parent)
{
    return themedLabel(text, 15, QFont::DemiBold, Theme::text(), parent);
}

// The whole tile is the button: the circles and labels pass clicks through, and the text column
// takes the spare width so that the chevron stays at the right edge.
PageTile::PageTile(const QString &symbol, const QString &title, const QString &detail, std::function<void()> open,
                   QWidget *parent)
    : TileButton(parent)
{
    // The name is built from the visible title, so rewording a title also changes the name by
    // which the tile is found.
    setObjectName(QStringLiteral("tile-") + title);
    setLook({18, white(0.055), white(0.09), white(0.1), 0.5});
    setMinimumHeight(kTileMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(kTilePadding, kTilePadding, kTilePadding, kTilePadding);
    line->setSpacing(12);
    line->addWidget(new SymbolCircle(symbol, 14, kCircle, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = passive(themedLabel(title, 13.5, QFont::DemiBold, Theme::text(), this));
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    auto *detailLabel = passive(themedLabel(detail, 11.5, QFont::Normal, Theme::secondaryText(), this));
    detailLabel->setWordWrap(true);
    texts->addWidget(detailLabel);
    line->addLayout(texts, 1);
    line->addSpacing(6);
    auto *chevron = new SymbolCircle(QStringLiteral("chevron.right"), 11, 16, this);
    chevron->fill = Qt::transparent;
    chevron->color = Theme::tertiaryText();
    line->addWidget(chevron);
    // The callback is copied into the connection and lives as long as it does. Calling an empty
    // std::function would throw, hence the check.
    connect(this, &QAbstractButton::clicked, this, [open] {
        if (open)
            open();
    });
}

// Equal stretches above and below keep the plus and the title centred in the fixed height. The
// hover handler recolours the plus itself and leaves the title to refresh().
NewWorkspaceCard::NewWorkspaceCard(std::function<void()> add, QWidget *parent)
    : TileButton(parent)
{
    setObjectName(QStringLiteral("newWorkspaceCard"));
    setLook({18, {}, {}, white(0.18), 1, 5, 4});
    setFixedHeight(kCardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addStretch(1);
    auto *plus = new SymbolCircle(QStringLiteral("plus"), 15, kCircle, this);
    plus->fill = white(0.06);
    column->addWidget(plus, 0, Qt::AlignHCenter);
    m_plus = nullptr;
    m_title = passive(themedLabel(QStringLiteral("New Workspace"), 12.5, QFont::Medium, Theme::secondaryText(), this));
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(this, &TileButton::hoveringChanged, this, [this, plus](bool on) {
        plus->color = on ? Theme::text() : Theme::secondaryText();
        plus->update();
        refresh();
    });
    // SymbolCircle starts in the full text colour, and the handler above runs only when hovering
    // changes, so the resting shade has to be set here once.
    plus->color = Theme::secondaryText();
    connect(this, &QAbstractButton::clicked, this, [add] {
        if (add)
            add();
    });
}

void NewWorkspaceCard::refresh()
{
    setLabelColor(m_title, isHovering() ? Theme::text() : Theme::secondaryText());
}

// Holds its own copy of the workspace, taken at construction. refresh() updates the to-do line and
// the colours but not the title or the initial, so a renamed workspace shows its new name only on
// a new card.
WorkspaceCard::WorkspaceCard(const Workspace &workspace, AppModel &model, QWidget *parent)
    : TileButton(parent)
    , m_workspace(workspace)
    , m_model(model)
{
    setObjectName(QStringLiteral("workspaceCard-") + workspace.id);
    setFixedHeight(kCardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kTilePadding, kTilePadding, kTilePadding, kTilePadding);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    auto *initial = new FilledText(SettingsTexts::workspaceInitial(workspace.title), Theme::font(15, QFont::Bold), this);
    initial->setObjectName(QStringLiteral("workspaceInitial"));
    initial->setFixedSize(kCircle, kCircle);
    // Kept as a plain QWidget because FilledText is local to this file and the header can't name
    // it. refresh() casts it back, which holds as long as nothing but a FilledText is stored here.
    m_initial = initial;
    top->addWidget(m_initial, 0, Qt::AlignTop);
    top->addStretch(1);
    // Unlike the labels, this button takes its own clicks, so opening the menu doesn't also switch
    // the workspace.
    m_menu = new QToolButton(this);
    m_menu->setObjectName(QStringLiteral("workspaceMenu"));
    m_menu->setToolTip(QStringLiteral("Rename or delete"));
    m_menu->setFixedSize(26, 26);
    m_menu->setText(QString(symbolGlyph(QStringLiteral("pencil"))));
    m_menu->setFont(symbolFont(symbolBoxSize(11)));
    m_menu->setPopupMode(QToolButton::InstantPopup);
    m_menu->setCursor(Qt::PointingHandCursor);
    auto *menu = new DarkMenu(m_menu);
    menu->setObjectName(QStringLiteral("workspaceActions"));
    m_menu->setMenu(menu);
    // The menu is filled anew each time it opens, so Delete depends on how many workspaces exist
    // at that moment: with one there is only Rename, with two or more both. The last workspace is
    // thus never offered for deletion.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        // The actions capture a copy of the workspace and a pointer to the model, not the card. A
        // change to the list makes the settings page replace its cards, so an action must not rely
        // on the card that opened it.
        const Workspace ws = m_workspace;
        AppModel *model = &m_model;
        menu->addAction(QStringLiteral("Rename\u2026"), [model, ws] { showRenameWorkspaceDialog(*model, ws); });
        if (m_model.workspaces().size() >= 2)
            markDestructive(menu->addAction(QStringLiteral("Delete\u2026"),
                                            [model, ws] { confirmDeleteWorkspace(*model, ws); }));
    });
    top->addWidget(m_menu, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addStretch(1);
    column->addSpacing(12);
    // A long name is shortened with a mark, never cut at the card's edge.
    m_title = new ElidedLabel(this);
    m_title->setObjectName(QStringLiteral("workspaceTitle"));
    m_title->setTextFont(Theme::font(14, QFont::DemiBold));
    m_title->setColor(Theme::text());
    m_title->setText(workspace.title);
    column->addWidget(m_title);
    column->addSpacing(2);
    m_todos = passive(themedLabel({}, 11.5, QFont::Normal, Theme::secondaryText(), this));
    m_todos->setObjectName(QStringLiteral("workspaceTodos"));
    column->addWidget(m_todos);

    connect(this, &TileButton::hoveringChanged, this, &WorkspaceCard::refresh);
    connect(&model, &AppModel::workspaceChanged, this, &WorkspaceCard::refresh);
    // A click only asks the model to switch. The highlight moves when workspaceChanged reaches
    // refresh() on the old and the new card.
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.switchWorkspace(m_workspace); });
    // These come last because refresh() writes to the initial, the to-do label and the menu
    // button, all of which must exist by then.
    bindTodos();
    refresh();
}

// Compares ids, so the answer stays right even if the title in this card's copy is out of date.
bool WorkspaceCard::isCurrent() const
{
    return m_model.workspace().id == m_workspace.id;
}

// Repeats the rule of the aboutToShow handler without opening the menu. The two must change
// together.
QStringList WorkspaceCard::menuItems() const
{
    QStringList items{QStringLiteral("Rename\u2026")};
    if (m_model.workspaces().size() >= 2)
        items.append(QStringLiteral("Delete\u2026"));
    return items;
}

// When the model has no data for the workspace, nothing is connected and refresh() counts zero
// open to-dos.
void WorkspaceCard::bindTodos()
{
    if (WorkspaceData *data = m_model.space(m_workspace))
        m_todosConnection = connect(&data->todos(), &TodoStore::itemsChanged, this, &WorkspaceCard::refresh);
}

void WorkspaceCard::refresh()
{
    const bool current = isCurrent();
    // The current card keeps its 0.055 fill under the pointer and stands out by a border of 1.5 at
    // 0.7 opacity. The others brighten to 0.08 on hover and keep a border of 0.5 at 0.1.
    setLook({18, current || !isHovering() ? white(0.055) : white(0.08), {}, current ? white(0.7) : white(0.1),
             current ? 1.5 : 0.5});
    int open = 0;
    if (WorkspaceData *data = m_model.space(m_workspace)) {
        // Counts what is still to do: three items with one done give 2.
        for (const TodoItem &item : data->todos().items())
            open += item.isDone ? 0 : 1;
    }
    m_todos->setText(SettingsTexts::openTodoLine(open, current));
    auto *initial = static_cast<FilledText *>(m_initial);
    initial->fill = current ? QColor(Qt::white) : white(0.1);
    initial->color = current ? QColor(Qt::black) : Theme::text();
    initial->update();
    // HexArgb keeps the opacity in the colour text; white at 0.06 becomes #0fffffff, where the
    // short form would turn it solid. The radius of 13 is half the button's 26 and makes it round,
    // and the hidden indicator leaves the pencil centred.
    m_menu->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 13px; }"
                                         "QToolButton::menu-indicator { image: none; width: 0; }")
                              .arg(Theme::secondaryText().name(QColor::HexArgb),
                                   white(isHovering() ? 0.12 : 0.06).name(QColor::HexArgb)));
}

StoreBanner::StoreBanner(AppModel &model, std::function<void()> open, QWidget *parent)
    : TileButton(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("storeBanner"));
    setLook({22, {}, {}, {}, 0});
    setMinimumHeight(kBannerMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Stands in for the empty colours of the look. The lambda reads isHovering() whenever it
    // paints, so the gradient needs no stored state.
    paintFill = [this](QPainter &p, const QRectF &r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, white(isHovering() ? 0.1 : 0.07));
        g.setColorAt(1, white(0.03));
        p.fillRect(r, g);
        p.setPen(QPen(Theme::rim().brush(r), 1));
        p.setBrush(Qt::NoBrush);
        // Moved in by half the pen's width so the 1 pixel line lies wholly inside the banner; the
        // radius shrinks with it, from 22 to 21.5.
        p.drawPath(continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 21.5));
    };
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(kBannerPadding, kBannerPadding, kBannerPadding, kBannerPadding);
    line->setSpacing(20);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *eyebrow = passive(themedLabel(QStringLiteral("FEATURE STORE"), 11, QFont::Black, Theme::accent(), this));
    QFont f = eyebrow->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    eyebrow->setFont(f);
    texts->addWidget(eyebrow);
    texts->addWidget(passive(themedLabel(QStringLiteral("Make the notch do more"), 24, QFont::Bold, Theme::text(), this)));
    m_count = passive(themedLabel({}, 12.5, QFont::Normal, Theme::secondaryText(), this));
    m_count->setObjectName(QStringLiteral("storeCount"));
    m_count->setWordWrap(true);
    m_count->setMaximumWidth(420);
    texts->addWidget(m_count);
    texts->addSpacing(6);
    const QFont browseFont = Theme::font(12.5, QFont::DemiBold);
    auto *browse = new FilledText(QStringLiteral("Browse"), browseFont, this);
    browse->setObjectName(QStringLiteral("storeBrowse"));
    // FilledText offers no size hint, so the pill is measured here: the word's width plus 16 on
    // either side. It has no click handler of its own; the click belongs to the banner.
    browse->setFixedSize(QFontMetrics(browseFont).horizontalAdvance(QStringLiteral("Browse")) + 32, 28);
    texts->addWidget(browse, 0, Qt::AlignLeft);
    line->addLayout(texts);
    line->addStretch(1);
    auto *fan = new IconFan(this);
    m_fan = fan;
    line->addWidget(fan, 0, Qt::AlignVCenter);
    // Used for the first text and for each featuresChanged, so both come from the same line.
    auto refreshCount = [this] { m_count->setText(SettingsTexts::featureCountLine(m_model.features())); };
    connect(&model, &AppModel::featuresChanged, this, refreshCount);
    connect(this, &TileButton::hoveringChanged, this, [fan](bool on) {
        fan->scale = on ? 1.03 : 1;
        fan->update();
    });
    refreshCount();
    connect(this, &QAbstractButton::clicked, this, [open] {
        if (open)
            open();
    });
}
