/*
 * Draws the dictation toggle and sizes it for its two states. A click only asks the chat to
 * toggle; the look changes when Dictation reports listeningChanged, so the button follows the real
 * state even when something else starts or stops it.
 */
#include "ui/assistant/DictateButton.h"

#include "assistant/AgentChat.h"
#include "assistant/Dictation.h"
#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/assistant/VoiceBars.h"

#include <QPainter>

namespace {
constexpr int kMinimum = 24;
constexpr int kPadX = 9;
constexpr QSize kBars(26, 14);
} // namespace

DictateButton::DictateButton(AgentChat &chat, QWidget *parent)
    : QAbstractButton(parent)
    , m_chat(chat)
    , m_bars(new VoiceBars([&chat] { return chat.dictation().level(); }, this))
{
    setObjectName(QStringLiteral("dictate"));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was, for instance in the draft field.
    setFocusPolicy(Qt::NoFocus);
    m_bars->setFixedSize(kBars);
    connect(this, &QAbstractButton::clicked, &chat, &AgentChat::toggleDictation);
    connect(&chat.dictation(), &Dictation::listeningChanged, this, &DictateButton::refresh);
    refresh();
}

bool DictateButton::listening() const
{
    return m_chat.dictation().isListening();
}

QSize DictateButton::sizeHint() const
{
    if (!listening())
        return {kMinimum, kMinimum};
    const int stop = int(std::ceil(symbolBoxSize(8)));
    // Padding, bars, a gap of 6, the stop mark and padding again: 9 + 26 + 6 + 9 makes 50 plus the
    // mark, rounded up so that the mark fits.
    return {kPadX + kBars.width() + 6 + stop + kPadX, kMinimum};
}

void DictateButton::refresh()
{
    const bool on = listening();
    setToolTip(on ? QStringLiteral("Stop dictating") : QStringLiteral("Dictate: speak and the words appear here"));
    setAccessibleName(on ? QStringLiteral("Stop dictating") : QStringLiteral("Dictate"));
    m_bars->setVisible(on);
    // Centred in the height of 24: (24 - 14) / 2 puts the bars at y 5.
    m_bars->move(kPadX, (kMinimum - kBars.height()) / 2);
    setFixedSize(sizeHint());
    update();
}

void DictateButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (listening()) {
        p.fillPath(capsulePath(QRectF(rect())), Theme::red());
        // Placed from the right edge, so whatever the rounding added widens the gap to the bars.
        const qreal stop = symbolBoxSize(8);
        paintSymbol(p, QRectF(width() - kPadX - stop, (height() - stop) / 2, stop, stop), QStringLiteral("stop.fill"), Qt::white);
        return;
    }
    const qreal side = symbolBoxSize(13);
    paintSymbol(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), QStringLiteral("waveform"),
                Theme::secondaryText());
}
