/*
 * Shows one grabbed text as a row that copies it again when clicked, with its age and buttons to
 * read it aloud or remove it. The row keeps its own copy of the grab and leaves reading and
 * removal to the shared TextGrabber. Hover events set a flag and call refresh, which derives the
 * label, symbols and button visibility from that flag, the copy flash and the grab being read. The
 * row's minimum height follows from its width in resizeEvent.
 */
#include "ui/tools/textgrab/GrabRow.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/tools/clipboard/ClipRow.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

const ThemeGradient &rowOutline()
{
    // Built on the first call and then shared by all rows.
    static const ThemeGradient gradient({{0, QColor(255, 255, 255, 66)}, {0.55, QColor(255, 255, 255, 22)},
                                         {1, QColor(255, 255, 255, 33)}});
    return gradient;
}

} // namespace

GrabRow::GrabRow(const TextGrabber::Grab &grab, TextGrabber &grabber, QWidget *parent)
    : QWidget(parent)
    , m_grab(grab)
    , m_grabber(grabber)
{
    setObjectName(QStringLiteral("grabRow"));
    setToolTip(QStringLiteral("Copy again"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    m_text = new ClampedText(this);
    m_text->setObjectName(QStringLiteral("grabText"));
    // The lines run on in the row: it wraps the text itself, up to three lines.
    m_text->set(QString(grab.text).replace(QLatin1Char('\n'), QLatin1Char(' ')), Theme::font(12), Theme::text(), 3);
    // Lets presses on the text reach the row, whose press and release handlers make up the click.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_text, 1, Qt::AlignTop);
    auto *side = new QVBoxLayout;
    side->setSpacing(4);
    m_age = themedLabel(QString(), 10.5, QFont::Normal, Theme::faintText(), this);
    m_age->setObjectName(QStringLiteral("grabAge"));
    m_age->setAlignment(Qt::AlignRight);
    side->addWidget(m_age, 0, Qt::AlignRight);
    m_speak = new SymbolButton(QStringLiteral("speaker.wave.2.fill"), 9.5, QSize(16, 16), this);
    m_speak->setObjectName(QStringLiteral("grabSpeak"));
    connect(m_speak, &QAbstractButton::clicked, this, [this] { m_grabber.toggleReading(m_grab); });
    side->addWidget(m_speak, 0, Qt::AlignRight);
    m_remove = new SymbolButton(QStringLiteral("xmark"), 9, QSize(16, 16), this);
    m_remove->setObjectName(QStringLiteral("grabRemove"));
    m_remove->setColor(Theme::secondaryText());
    m_remove->setToolTip(QStringLiteral("Remove"));
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        // The row goes with the grab; the grabber is told after this call has returned.
        QPointer<TextGrabber> grabber(&m_grabber);
        // A copy, because m_grab may be destroyed along with the row before the queued call runs.
        const TextGrabber::Grab grab = m_grab;
        QMetaObject::invokeMethod(grabber, [grabber, grab] {
            if (grabber)
                grabber->remove(grab);
        }, Qt::QueuedConnection);
    });
    side->addWidget(m_remove, 0, Qt::AlignRight);
    side->addStretch(1);
    row->addLayout(side);
    refresh();
}

GrabRow::~GrabRow() = default;

// Sets everything that depends on state in one go, so it can be called after any change and in any
// order. Both branches set text, font and colour, since a value left out would linger from the
// other state.
void GrabRow::refresh()
{
    const bool reading = m_grabber.speaking() == m_grab.id;
    // While the flash is on, "Copied" takes the place of the age.
    if (m_flash.isOn()) {
        m_age->setText(QStringLiteral("Copied"));
        m_age->setFont(Theme::font(10.5, QFont::DemiBold));
        setLabelColor(m_age, Theme::green());
    } else {
        m_age->setText(relativeTime(m_grab.at));
        m_age->setFont(Theme::font(10.5));
        setLabelColor(m_age, Theme::faintText());
    }
    m_speak->setSymbol(reading ? QStringLiteral("stop.fill") : QStringLiteral("speaker.wave.2.fill"));
    m_speak->setColor(reading ? Theme::accent() : Theme::secondaryText());
    m_speak->setToolTip(reading ? QStringLiteral("Stop reading") : QStringLiteral("Read aloud"));
    // The button stays visible during reading even without the pointer, so the row being read
    // shows its stop symbol.
    m_speak->setVisible(m_hovering || reading);
    m_remove->setVisible(m_hovering);
    // Hidden buttons keep their place, so the row does not jump as the pointer comes and goes.
    for (QWidget *button : {static_cast<QWidget *>(m_speak), static_cast<QWidget *>(m_remove)}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
}

void GrabRow::copyAgain()
{
    if (auto *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        // Copies the grab as it was taken, with its line breaks; just the text shown in the row
        // has them replaced by spaces.
        clipboard->setText(m_grab.text);
    }
    m_flash.flash();
}

void GrabRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Up to three lines of text at the width the row now has, and room for both buttons.
    const int side = std::max({m_age->sizeHint().width(), m_speak->sizeHint().width(), 16});
    // Takes off the two margins of 8, the gap of 8 and the side column: a 300 wide row with a 40
    // wide column leaves 236 for the text. The floor of 40 keeps the width usable while the row is
    // very narrow.
    const int textHeight = m_text->heightForWidth(std::max(40, width() - 16 - 8 - side));
    // Sizes are set just when they differ, here and below, since setting them can cause another
    // layout pass and so another resize.
    if (m_text->height() != textHeight)
        m_text->setFixedHeight(textHeight);
    // At least 40 for the side column, plus the two margins: text 15 high gives a row of 56, text
    // 45 high one of 61.
    const int height = std::max(textHeight, 40) + 16;
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

void GrabRow::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    refresh();
    update();
}

void GrabRow::leaveEvent(QEvent *)
{
    m_hovering = false;
    refresh();
    update();
}

void GrabRow::mousePressEvent(QMouseEvent *event)
{
    // Another button clears the flag, so a left press followed by a right one no longer counts as
    // a click.
    m_pressed = event->button() == Qt::LeftButton;
}

void GrabRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the row; dragging off before letting go
    // cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        copyAgain();
}

void GrabRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is 0.5 wide and centred on its path, so pulling the path in by 0.25 keeps the
    // whole stroke inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const QPainterPath shape = continuousRoundedRect(r, 10);
    if (m_hovering)
        painter.fillPath(shape, Theme::hover());
    painter.setPen(QPen(rowOutline().brush(r), 0.5));
    painter.drawPath(shape);
}
