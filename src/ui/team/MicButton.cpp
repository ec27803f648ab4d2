/*
 * Runs a voice message from click to delivery. The recorder inside m_room holds the state: look()
 * derives the button's appearance from it, and the recorder's signals lead to refresh(), which
 * sets tooltip, enabled state, timer, size and popover together. toggle() starts or stops the
 * recorder, and the finished text goes to the room or, if it cannot be delivered, into the draft.
 * A problem stays on the recorder until its popover is destroyed, which clears it.
 */
#include "ui/team/MicButton.h"

#include "assistant/AgentChat.h"
#include "app/ChatVoiceRoom.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "platform/Clock.h"
#include "team/HandsFree.h"
#include "agents/VoiceRecorder.h"
#include "agents/VoiceRoom.h"
#include "ui/controls/ThemedText.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal kSpacing = 5;
constexpr qreal kRecordingPadding = 10;
constexpr qreal kTimeSize = 11.5;
constexpr qreal kStopSize = 9;
constexpr qreal kProblemSize = 12;
constexpr int kProblemPadding = 12;
constexpr int kProblemWidth = 280;
constexpr int kSpinnerMs = 80;

// The problem's popover: a dark panel that closes on a click outside and clears the problem.
class ProblemPopover final : public QWidget
{
public:
    ProblemPopover(QWidget *owner, const QString &text)
        : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("voiceProblem"));
        // Closing must destroy the popover and not just hide it, because showProblem() clears the
        // recorder's problem when it is destroyed.
        setAttribute(Qt::WA_DeleteOnClose);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(30, 30, 32));
        setPalette(p);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(kProblemPadding, kProblemPadding, kProblemPadding, kProblemPadding);
        QLabel *label = themedLabel(text, kProblemSize, QFont::Normal, Theme::text(), this);
        label->setObjectName(QStringLiteral("voiceProblemText"));
        label->setWordWrap(true);
        layout->addWidget(label);
        setFixedWidth(kProblemWidth);
    }
};

} // namespace

MicButton::MicButton(AgentChat &chat, bool later, int size, QWidget *parent)
    : MicButton(makeChatVoiceRoom(chat), later, size, parent)
{
    // These chat signals are connected only here. With the constructor that takes a room, the
    // button hears just the recorder, so its owner must call refresh() when the room's ability to
    // deliver changes.
    for (auto signal : {&AgentChat::compactingChanged, &AgentChat::teamChatsChanged, &AgentChat::roomsBusyChanged,
                        &AgentChat::readinessChanged})
        connect(&chat, signal, this, &MicButton::refresh);
}

MicButton::MicButton(std::unique_ptr<VoiceRoom> room, bool later, int size, QWidget *parent)
    : QAbstractButton(parent)
    , m_room(std::move(room))
    , m_later(later)
    , m_size(size)
{
    setObjectName(QStringLiteral("micButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &MicButton::toggle);
    VoiceRecorder &recorder = m_room->recorder();
    connect(&recorder, &VoiceRecorder::recordingChanged, this, &MicButton::refresh);
    connect(&recorder, &VoiceRecorder::transcribingChanged, this, &MicButton::refresh);
    connect(&recorder, &VoiceRecorder::problemChanged, this, &MicButton::refresh);
    // Only while something moves: the running time, or the spinner.
    connect(&m_tick, &QTimer::timeout, this, [this] {
        ++m_spin;
        update();
    });
    refresh();
}

MicButton::~MicButton()
{
    // The popover is a child, so it would otherwise be destroyed by the base class after m_room is
    // gone, and its destroyed handler would then use m_room. Disconnecting and deleting it here
    // avoids that, and leaves the recorder's problem as it is.
    if (m_popover) {
        m_popover->disconnect(this);
        delete m_popover;
    }
}

MicButton::Look MicButton::look() const
{
    const VoiceRecorder &recorder = m_room->recorder();
    // Asked first, so transcribing wins if the recorder should report both.
    if (recorder.isTranscribing())
        return Look::transcribing;
    return recorder.isRecording() ? Look::recording : Look::idle;
}

qreal MicButton::waveformPointSize(int size)
{
    return size > 28 ? 15 : 14;
}

QString MicButton::elapsedText(qint64 seconds)
{
    // A start time ahead of the clock gives a negative count, shown as "0:00".
    seconds = std::max<qint64>(seconds, 0);
    const qint64 h = seconds / 3600;
    // The minutes wrap at the hour: 3723 seconds give h = 1, m = 62 % 60 = 2 and s = 3, so
    // "1:02:03". Below an hour the minutes are not padded: 425 gives "7:05".
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    if (h > 0)
        return QStringLiteral("%1:%2:").arg(h).arg(m, 2, 10, QLatin1Char('0')) + ss;
    return QString::number(m) + QLatin1Char(':') + ss;
}

QString MicButton::idleHelp(const QString &talkKey)
{
    return QStringLiteral("Voice message: talk, then click again (or hold ") + talkKey + QStringLiteral(" in any app)");
}

void MicButton::refresh()
{
    const VoiceRecorder &recorder = m_room->recorder();
    const Look now = look();
    setToolTip(now == Look::recording ? QStringLiteral("Send what you said") : idleHelp(HandsFree::talkKeySymbols()));
    // A running recording can always be stopped, even if the room can no longer deliver. Idle, the
    // room is asked with an empty text, since nothing has been said yet.
    const bool enabled = now != Look::transcribing && (recorder.isRecording() || m_room->canDeliver(QString()));
    setEnabled(enabled);
    // The spinner needs a frame every 80 ms and the running time one a second; idle nothing moves,
    // so the timer stops.
    const int interval = now == Look::transcribing ? kSpinnerMs : now == Look::recording ? 1000 : 0;
    if (interval == 0)
        m_tick.stop();
    else if (!m_tick.isActive() || m_tick.interval() != interval)
        m_tick.start(interval);
    updateGeometry();
    // The size follows the look, a square or the wider pill, so it is fixed anew on every refresh.
    setFixedSize(sizeHint());
    // A problem waits while a recording runs, and a popover still open is closed once the recorder
    // has no problem left.
    if (recorder.problem() && !recorder.isRecording())
        showProblem();
    else if (m_popover && !recorder.problem())
        m_popover->close();
    update();
}

QSize MicButton::sizeHint() const
{
    if (look() != Look::recording)
        return {m_size, m_size};
    const auto started = m_room->recorder().startedAt();
    qreal width = kRecordingPadding * 2 + symbolBoxSize(kStopSize);
    if (started) {
        // The same text and font as in paintEvent(), so that the pill fits what is drawn; change
        // both together.
        const QString time = elapsedText(started->secsTo(Clock::instance().now()));
        width += QFontMetricsF(monospacedDigitsFont(kTimeSize, QFont::Medium)).horizontalAdvance(time) + kSpacing;
    }
    // Rounded up so the text is not cut, and never narrower than the idle square.
    return {std::max(m_size, int(std::ceil(width))), m_size};
}

void MicButton::showProblem()
{
    // refresh() comes here each time it runs while the problem stands, so an open popover is kept
    // and no second one is stacked on it.
    if (m_popover)
        return;
    const auto problem = m_room->recorder().problem();
    // The caller must have checked that there is a problem; it is dereferenced without a test.
    auto *popover = new ProblemPopover(this, *problem);
    m_popover = popover;
    // Dismissed: the problem is over.
    connect(popover, &QObject::destroyed, this, [this] { m_room->recorder().setProblem(std::nullopt); });
    popover->adjustSize();
    // A popup is placed in screen coordinates. It is centred 4 pixels below the button: for a
    // button 28 wide and a popover of 280, x is 14 - 140 = -126 from the button's left edge.
    popover->move(mapToGlobal(QPoint(width() / 2 - popover->width() / 2, height() + 4)));
    popover->show();
}

void MicButton::toggle()
{
    VoiceRecorder &recorder = m_room->recorder();
    if (recorder.isRecording()) {
        // The text arrives after transcribing, when the button may already be gone; the guarded
        // pointer is then null and the result is dropped.
        QPointer<MicButton> self(this);
        recorder.stop([self](const std::optional<VoiceRecorder::Recording> &recording) {
            if (!self || !recording)
                return;
            // The room of this moment: the person may have switched chats while it was heard.
            VoiceRoom &room = *self->m_room;
            if (room.canDeliver(recording->text)) {
                // Queued if this button always queues, or if the room is busy at this moment.
                room.send(recording->text, self->m_later || room.isBusy(), recording->file);
                return;
            }
            // Nothing is lost: what was said waits in the draft.
            const QString draft = room.draft();
            // A blank draft is replaced, any other is kept: "Hi" and "there" become "Hi there".
            room.setDraft(draft.trimmed().isEmpty() ? recording->text : draft + QLatin1Char(' ') + recording->text);
        });
    } else if (!recorder.isTranscribing()) {
        recorder.start();
    }
}

void MicButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const Look now = look();
    if (now == Look::recording) {
        QPainterPath capsule;
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, Theme::red());
        const qreal stop = symbolBoxSize(kStopSize);
        qreal x = box.left() + kRecordingPadding;
        // Without a start time no text is drawn, and the stop mark takes its place at the left
        // padding.
        if (const auto started = m_room->recorder().startedAt()) {
            const QString time = elapsedText(started->secsTo(Clock::instance().now()));
            const QFont font = monospacedDigitsFont(kTimeSize, QFont::Medium);
            const qreal w = QFontMetricsF(font).horizontalAdvance(time);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(x, box.top(), w, box.height()), Qt::AlignVCenter | Qt::AlignLeft, time);
            x += w + kSpacing;
        }
        paintSymbol(painter, QRectF(x, box.center().y() - stop / 2, stop, stop), QStringLiteral("stop.fill"), Qt::white);
        return;
    }
    if (now == Look::transcribing) {
        const qreal d = std::min<qreal>(box.height(), 16);
        const QRectF ring(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
        painter.setPen(QPen(Theme::secondaryText(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, and a negative angle runs clockwise. Each tick
        // turns the three-quarter arc by 30 degrees, so twelve ticks of 80 ms, just under a
        // second, make a full turn. The ring is inset by 1, half the pen, to keep the stroke
        // inside.
        painter.drawArc(ring.adjusted(1, 1, -1, -1), -(m_spin * 30 % 360) * 16, 270 * 16);
        return;
    }
    const qreal wave = symbolBoxSize(waveformPointSize(m_size));
    QColor color = Theme::secondaryText();
    // The symbol is painted by hand, so the disabled look has to be made here, at half the
    // colour's opacity.
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.5);
    paintSymbol(painter, QRectF(box.center().x() - wave / 2, box.center().y() - wave / 2, wave, wave),
                QStringLiteral("waveform"), color);
}
