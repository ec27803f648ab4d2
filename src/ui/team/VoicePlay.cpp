/*
 * A button that paints a play or stop symbol beside a fixed label and plays one recording. Each
 * start in toggle() asks the factory for a new player, and stopping lets it go. The symbol is read
 * from the player at paint time, so a change of state needs no more than an update().
 */
#include "ui/team/VoicePlay.h"

#include "look/Symbols.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr qreal kTextSize = 10.5;
constexpr qreal kSpacing = 4;
const QString kTitle = QStringLiteral("Voice message");

// Shared by sizeHint() and paintEvent(), so the text is measured in the font it is drawn in.
QFont labelFont()
{
    QFont font;
    font.setPointSizeF(kTextSize);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

VoicePlay::VoicePlay(const QString &file, const QString &voiceFolder, RecordingPlayerFactory players, QWidget *parent)
    : QAbstractButton(parent)
    , m_path(voiceFolder + QLatin1Char('/') + file)
    , m_players(std::move(players))
{
    setObjectName(QStringLiteral("voicePlay"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Play the recording"));
    // paintEvent() draws `kTitle` itself; the button's text serves as its accessible name.
    setText(kTitle);
    connect(this, &QAbstractButton::clicked, this, &VoicePlay::toggle);
}

VoicePlay::~VoicePlay() = default;

QString VoicePlay::symbol() const
{
    return isPlaying() ? QStringLiteral("stop.fill") : QStringLiteral("play.fill");
}

void VoicePlay::toggle()
{
    if (isPlaying()) {
        m_sound->stop();
        m_sound.reset();
    } else {
        // A player that ended by itself stays in `m_sound` until this replaces it. With no factory
        // the click does nothing.
        m_sound = m_players ? m_players() : nullptr;
        // A missing or unreadable recording plays nothing.
        if (m_sound && !m_sound->play(m_path))
            m_sound.reset();
        if (m_sound)
            connect(m_sound.get(), &RecordingPlayer::ended, this, qOverload<>(&QWidget::update));
    }
    update();
}

QSize VoicePlay::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const qreal icon = symbolBoxSize(kTextSize);
    // Rounded up, so a fraction of a pixel does not cut the label.
    return {int(std::ceil(icon + kSpacing + metrics.horizontalAdvance(kTitle))), int(std::ceil(std::max(icon, metrics.height())))};
}

void VoicePlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const qreal icon = symbolBoxSize(kTextSize);
    paintSymbol(painter, QRectF(box.left(), box.center().y() - icon / 2, icon, icon), symbol(), Theme::tertiaryText());
    painter.setFont(labelFont());
    painter.setPen(Theme::tertiaryText());
    painter.drawText(box.adjusted(icon + kSpacing, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, kTitle);
}
