/*
 * Shows one clipboard entry as a row whose controls change with its state. The handlers for
 * hovering, naming and the copied flash change their state and end in refresh, which derives the
 * visibility of the children from it. Copying, pinning, forgetting and naming go to the shared
 * ClipboardHistory; the row never edits its own item, which changes only through setItem. The
 * preview is a separate widget that wraps its text to the width it is given.
 */
#include "ui/tools/clipboard/ClipRow.h"

#include "look/ContinuousShapes.h"
#include "look/LineClamp.h"
#include "look/Theme.h"
#include "tools/clipboard/ClipboardHistory.h"
#include "tools/clipboard/TextTools.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/HintText.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/ViewAnchor.h"

#include <QBoxLayout>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {

const QColor kPinAmber = QColor::fromRgbF(1, 0.74f, 0.2f);

// The icon a desktop file names, cached by its path.
QIcon appIcon(const QString &desktopFile)
{
    // A failed lookup is stored as well, as a null icon, so each path is read at most once per
    // run.
    static QHash<QString, QIcon> cache;
    if (const auto it = cache.constFind(desktopFile); it != cache.constEnd())
        return *it;
    QIcon icon;
    QFile file(desktopFile);
    if (file.open(QIODevice::ReadOnly)) {
        // At most 64 KiB are read, so an icon line beyond that is not found.
        const QList<QByteArray> lines = file.read(1 << 16).split('\n');
        for (const QByteArray &line : lines) {
            // The first match wins. A localized key such as "Icon[de]=" does not match, as the
            // bracket comes before the equals sign.
            if (line.startsWith("Icon=")) {
                const QString name = QString::fromUtf8(line.mid(5)).trimmed();
                // "Icon=/opt/app/icon.png" is loaded as a file, while "Icon=editor" is looked up
                // in the icon theme.
                icon = name.startsWith(QLatin1Char('/')) ? QIcon(name) : QIcon::fromTheme(name);
                break;
            }
        }
    }
    cache.insert(desktopFile, icon);
    return icon;
}

QAbstractButton *textButton(const QString &text, qreal size, QFont::Weight weight, const QColor &color,
                            QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setFont(Theme::font(size, weight));
    button->setCursor(Qt::PointingHandCursor);
    // HexArgb keeps the colour's alpha, which the plain "#rrggbb" name would lose.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                              .arg(color.name(QColor::HexArgb)));
    return button;
}

} // namespace

ClampedText::ClampedText(QWidget *parent)
    : QWidget(parent)
{
    // Presses on the text fall through to the row, which handles the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The width is ignored so that a long text can't widen the row; the height still follows from
    // the wrapped lines.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ClampedText::set(const QString &text, const QFont &font, const QColor &color, int maxLines)
{
    m_text = text;
    m_color = color;
    m_maxLines = maxLines;
    setFont(font);
    // Text, font and line limit all affect the height, so the layout must measure again.
    updateGeometry();
    update();
}

QSize ClampedText::sizeHint() const
{
    return {100, heightForWidth(width() > 0 ? width() : 300)};
}

QSize ClampedText::minimumSizeHint() const
{
    return {10, fontMetrics().height()};
}

int ClampedText::heightForWidth(int width) const
{
    // Counts at least one line, so an empty text keeps its height. Two lines at a line spacing of
    // 15 give 30.
    const int lines = std::max<int>(1, clampedLines(m_text, font(), width, m_maxLines).size());
    return lines * fontMetrics().lineSpacing();
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color);
    const QStringList lines = clampedLines(m_text, font(), width(), m_maxLines);
    const int step = fontMetrics().lineSpacing();
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(0, i * step, width(), step), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}

ClipRow::ClipRow(const ClipItem &item, ClipboardHistory &history, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_history(history)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("clipRow"));
    setToolTip(QStringLiteral("Click to copy"));
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);

    m_icon = new QLabel(this);
    m_icon->setFixedSize(16, 16);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(1);
    column->setContentsMargins(0, 0, 0, 0);
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("clipNameField"));
    styleLineEdit(m_nameField, 12.5, QString());
    m_nameField->setFont(Theme::font(12.5, QFont::DemiBold));
    auto *hint = new HintText(m_nameField);
    hint->set(true, QStringLiteral("Name it: IBAN, Rejection email…"), Theme::font(12.5, QFont::DemiBold));
    hint->attach(m_nameField);
    // Lets eventFilter see Escape before the field does.
    m_nameField->installEventFilter(this);
    connect(m_nameField, &QLineEdit::returnPressed, this, &ClipRow::saveName);
    m_name = new ElidedLabel(this);
    m_name->setObjectName(QStringLiteral("clipName"));
    m_name->setTextFont(Theme::font(12.5, QFont::DemiBold));
    m_name->setColor(Theme::text());
    m_preview = new ClampedText(this);
    m_preview->setObjectName(QStringLiteral("clipPreview"));
    column->addWidget(m_nameField);
    column->addWidget(m_name);
    column->addWidget(m_preview);
    row->addLayout(column, 1);

    m_copiedLabel = themedLabel(QStringLiteral("Copied"), 10.5, QFont::DemiBold, Theme::green(), this);
    m_copiedLabel->setObjectName(QStringLiteral("clipCopied"));
    m_saveButton = textButton(QStringLiteral("Save"), 11.5, QFont::DemiBold, Theme::text(), this);
    m_saveButton->setObjectName(QStringLiteral("clipSave"));
    connect(m_saveButton, &QAbstractButton::clicked, this, &ClipRow::saveName);
    row->addWidget(m_copiedLabel, 0, Qt::AlignVCenter);
    row->addWidget(m_saveButton, 0, Qt::AlignVCenter);

    // Each call appends to the row, so the order of the calls below is the order on screen from
    // left to right.
    auto addButton = [&](const char *name, const QString &symbol, qreal size, const QString &help) {
        auto *button = new SymbolButton(symbol, size, QSize(18, 18), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setColor(Theme::secondaryText());
        button->setToolTip(help);
        row->addWidget(button, 0, Qt::AlignVCenter);
        return button;
    };
    // In the compact form m_tools and m_tag stay null, which is why refresh tests them before use.
    if (!compact) {
        m_tools = addButton("clipTools", QStringLiteral("wand.and.rays"), 10,
                            QStringLiteral("Word count and text tools (the result is copied)"));
        connect(m_tools, &QAbstractButton::clicked, this, &ClipRow::showToolsMenu);
        m_tag = addButton("clipTag", QStringLiteral("tag"), 10, QStringLiteral("Name it, to keep it as a saved text"));
        connect(m_tag, &QAbstractButton::clicked, this, &ClipRow::openNameField);
    }
    m_pin = addButton("clipPin", QStringLiteral("pin"), 10, QStringLiteral("Pin to the top"));
    // The id is read at click time, so after setItem the button acts on the new clip.
    connect(m_pin, &QAbstractButton::clicked, this, [this] { m_history.togglePin(m_item.id); });
    m_forget = addButton("clipForget", QStringLiteral("xmark"), 9, QStringLiteral("Forget this one"));
    connect(m_forget, &QAbstractButton::clicked, this, [this] { m_history.forget(m_item.id); });
    m_pinned = addButton("clipPinned", QStringLiteral("pin.fill"), 9.5, QString());
    m_pinned->setColor(kPinAmber);
    // This one is a mark, not a control: a click on it goes through to the row and copies the
    // clip.
    m_pinned->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_age = themedLabel(QString(), 10, QFont::Normal, Theme::faintText(), this);
    m_age->setObjectName(QStringLiteral("clipAge"));
    row->addWidget(m_age, 0, Qt::AlignVCenter);
    refresh();
}

ClipRow::~ClipRow() = default;

void ClipRow::setItem(const ClipItem &item)
{
    if (item == m_item)
        return;
    m_item = item;
    refresh();
}

QString ClipRow::preview(const QString &text)
{
    // Trimming comes first, so line feeds at the ends leave no sign: "\na\nb\n" becomes "a ⏎ b".
    return trimmedText(text).replace(QLatin1Char('\n'), QStringLiteral(" \u23CE "));
}

void ClipRow::refresh()
{
    if (m_item.appPath) {
        const QIcon icon = appIcon(*m_item.appPath);
        if (!icon.isNull()) {
            m_icon->setPixmap(icon.pixmap(16, 16));
        } else {
            // Clearing the old pixmap makes the test below fall back to the drawn symbol.
            m_icon->setPixmap(QPixmap());
        }
    }
    if (!m_item.appPath || m_icon->pixmap().isNull()) {
        QPixmap pixmap(32, 32);
        // 32 pixels at ratio 2 give a 16 by 16 drawing area, matching the label's size and sharp
        // on dense screens.
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        drawHomeSymbol(p, QRectF(0, 0, 16, 16), QStringLiteral("doc.on.clipboard"), 11, Theme::secondaryText());
        // Painting must end before the pixmap is handed on, as the painter still holds it until
        // then.
        p.end();
        m_icon->setPixmap(pixmap);
    }
    const bool named = m_item.name.has_value();
    m_name->setText(m_item.name.value_or(QString()));
    m_name->setVisible(named && !m_naming);
    m_nameField->setVisible(m_naming);
    if (named)
        m_preview->set(preview(m_item.text), Theme::font(11.5), Theme::secondaryText(), 1);
    else
        m_preview->set(preview(m_item.text), Theme::font(12.5), Theme::text(), m_compact ? 1 : 2);

    // Exactly one of these four states holds, in this order of precedence. If a flash is on while
    // the pointer is over the row, only copied is true, and the hover buttons return once the
    // flash ends and calls refresh. The name field follows m_naming itself, so it stays open
    // during a flash while the Save button gives way to the label.
    const bool copied = m_flash.isOn();
    const bool naming = !copied && m_naming;
    const bool hovering = !copied && !naming && m_hovering;
    const bool resting = !copied && !naming && !hovering;
    m_copiedLabel->setVisible(copied);
    m_saveButton->setVisible(naming);
    if (m_tools)
        m_tools->setVisible(hovering);
    if (m_tag)
        m_tag->setVisible(hovering);
    m_pin->setSymbol(m_item.isPinned ? QStringLiteral("pin.slash") : QStringLiteral("pin"));
    m_pin->setToolTip(m_item.isPinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to the top"));
    m_pin->setVisible(hovering);
    m_forget->setVisible(hovering);
    // The pin mark and the age share the resting state: a pinned clip shows the mark, any other
    // its age.
    m_pinned->setVisible(resting && m_item.isPinned);
    m_age->setText(relativeTime(m_item.copiedAt));
    m_age->setVisible(resting && !m_item.isPinned);
    update();
}

void ClipRow::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    refresh();
}

void ClipRow::leaveEvent(QEvent *)
{
    m_hovering = false;
    refresh();
}

void ClipRow::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called, so the event stays accepted and the matching release arrives
    // here too.
    m_pressed = event->button() == Qt::LeftButton;
}

void ClipRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the left button pressed on the row and released inside it; dragging out before
    // letting go cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    // While a name is being typed, a click on the row must not copy.
    if (!click || m_naming)
        return;
    m_history.copy(m_item);
    flash();
}

void ClipRow::paintEvent(QPaintEvent *)
{
    if (!m_hovering)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(continuousRoundedRect(QRectF(rect()), 9), Theme::hover());
}

bool ClipRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeNameField();
        // Escape stops here, so it reaches neither the field nor a parent widget that might act on
        // it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ClipRow::flash()
{
    m_flash.flash();
}

void ClipRow::openNameField()
{
    m_nameField->setText(m_item.name.value_or(QString()));
    m_naming = true;
    // Shows the field, already filled with the current name, before it takes the focus.
    refresh();
    m_nameField->setFocus();
}

void ClipRow::saveName()
{
    // Return and the Save button both lead here; once the naming has ended, a further call does
    // nothing.
    if (!m_naming)
        return;
    m_naming = false;
    const QString name = m_nameField->text();
    refresh();
    // The history is told last, when the row has already left the naming state. The name is passed
    // on as typed, even if empty.
    m_history.setName(m_item.id, name);
}

void ClipRow::closeNameField()
{
    // The typed text is dropped; openNameField fills the field from the item again next time.
    m_naming = false;
    refresh();
}

void ClipRow::runTool(const QString &title)
{
    // The tools are built anew from the current text and matched by title. An unknown title does
    // nothing, and a tool without a result neither copies nor flashes.
    for (const TextTools::Tool &tool : TextTools::tools(m_item.text)) {
        if (tool.title != title)
            continue;
        if (const auto result = tool.make()) {
            m_history.copyText(*result);
            flash();
        }
        return;
    }
}

void ClipRow::showToolsMenu()
{
    QList<MenuEntry> entries{MenuEntry::header(TextTools::counts(m_item.text))};
    // The row may be deleted while the menu is open; the guarded pointer then turns the action
    // into a no-op. The action holds just the title, so runTool works on the text the clip has
    // when the entry is chosen.
    QPointer<ClipRow> self(this);
    for (const TextTools::Tool &tool : TextTools::tools(m_item.text)) {
        const QString title = tool.title;
        entries.append(MenuEntry::action(title, [self, title] {
            if (self)
                self->runTool(title);
        }));
    }
    ViewAnchor anchor;
    // The menu hangs on the tools button, which exists only in the full form.
    anchor.setView(m_tools);
    anchor.showMenu(entries);
}
