/*
 * Draws the card that asks before quitting, with the model's warnings in an amber box and two
 * buttons. The warnings are turned into rows once, on construction, so a later change does not
 * alter a card that exists. Cancel and Escape only clear the asking state in the model; the card
 * does not hide itself. The close button asks the application to quit.
 */
#include "ui/notch/QuitAsk.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/LineClamp.h"
#include "look/PopupGlass.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPadding = 16;
constexpr int kSpacing = 10;
constexpr qreal kCorner = 18;
constexpr qreal kQuestionSize = 13;
constexpr int kWarningPadding = 8;
constexpr int kWarningSpacing = 4;
constexpr qreal kWarningCorner = 8;
constexpr qreal kWarningSize = 11;
constexpr int kWarningLines = 2;
constexpr qreal kWarningFill = 0.10;
constexpr qreal kWarningStroke = 0.40;
constexpr int kWarningSymbolGap = 4;
constexpr int kButtonSpacing = 8;
constexpr qreal kButtonPadding = 14;
constexpr qreal kButtonHeight = 28;
constexpr qreal kButtonTextSize = 12;
constexpr qreal kCloseRedOpacity = 0.88;

QColor amberAt(qreal alpha)
{
    QColor c = Theme::amber();
    c.setAlphaF(float(alpha));
    return c;
}

// One warning: the triangle, then the text in amber on at most two lines.
class WarningRow final : public QWidget
{
public:
    WarningRow(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("quitWarning"));
        setAccessibleName(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QString text() const { return m_text; }
    QStringList shownLines() const { return lines(width()); }

    bool hasHeightForWidth() const override { return true; }
    // Counts the clamped lines at this width and rounds the height up: with a line spacing of
    // 13.5, two lines take 27 and one takes 14. At least one line is counted, so the triangle
    // keeps its room even without text.
    int heightForWidth(int w) const override
    {
        const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
        return int(std::ceil(std::max<qsizetype>(1, lines(w).size()) * lineHeight));
    }
    QSize sizeHint() const override
    {
        // The width left inside the card after its own padding and the box's, on both sides: a
        // card of 300 would leave 300 - 32 - 16 = 252.
        const int w = QuitAsk::cardWidth - 2 * kPadding - 2 * kWarningPadding;
        return {w, heightForWidth(w)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF metrics(font());
        const qreal side = symbolBoxSize(kWarningSize);
        const qreal lineHeight = metrics.lineSpacing();
        // Centred on the first line rather than on the row, so it stays beside the start of a text
        // with two lines.
        paintSymbol(p, QRectF(0, (lineHeight - side) / 2, side, side), QStringLiteral("exclamationmark.triangle.fill"),
                    Theme::amber());
        p.setFont(font());
        p.setPen(Theme::amber());
        qreal y = 0;
        for (const QString &line : lines(width())) {
            p.drawText(QRectF(textLeft(), y, width() - textLeft(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight;
        }
    }

private:
    static qreal textLeft() { return std::ceil(symbolBoxSize(kWarningSize)) + kWarningSymbolGap; }
    // Measuring and painting both wrap through here, with the triangle's room taken off, so the
    // height given always fits the lines drawn.
    QStringList lines(int w) const { return clampedLines(m_text, font(), w - textLeft(), kWarningLines); }

    QString m_text;
};

// The amber box the warnings sit in.
class WarningBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.fillPath(continuousRoundedRect(r, kWarningCorner), amberAt(kWarningFill));
        strokeInsideRoundedRect(p, r, kWarningCorner, amberAt(kWarningStroke), 1.0);
    }
};

} // namespace

QuitAsk::QuitAsk(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_warnings(model.quitWarnings())
{
    setObjectName(QStringLiteral("quitAsk"));
    setFixedWidth(cardWidth);
    setFocusPolicy(Qt::StrongFocus);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);

    auto *question = new QLabel(QStringLiteral("Are you sure to close Ombrel?"), this);
    question->setObjectName(QStringLiteral("quitQuestion"));
    question->setTextFormat(Qt::PlainText);
    question->setFont(Theme::font(kQuestionSize, QFont::DemiBold));
    QPalette palette = question->palette();
    palette.setColor(QPalette::WindowText, Theme::text());
    question->setPalette(palette);
    stack->addWidget(question);

    // Without warnings no box is made, as an empty one would still show its padding and rim.
    if (!m_warnings.isEmpty()) {
        auto *box = new WarningBox(this);
        box->setObjectName(QStringLiteral("quitWarnings"));
        auto *rows = new QVBoxLayout(box);
        rows->setContentsMargins(kWarningPadding, kWarningPadding, kWarningPadding, kWarningPadding);
        rows->setSpacing(kWarningSpacing);
        for (const QString &warning : std::as_const(m_warnings)) {
            auto *row = new WarningRow(warning, box);
            // The row measures and wraps with its own font, so this decides its height as well as
            // its looks.
            row->setFont(Theme::font(kWarningSize));
            rows->addWidget(row);
        }
        stack->addWidget(box);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    buttons->addStretch(1);
    auto *cancel = new QuitAskButton(QuitAskButton::Kind::cancel, QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("quitCancel"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_model.setAskingQuit(false); });
    buttons->addWidget(cancel);
    auto *close = new QuitAskButton(QuitAskButton::Kind::close, QStringLiteral("Close Ombrel"), this);
    close->setObjectName(QStringLiteral("quitClose"));
    // The application's quit runs the delegate's quit flush before the app ends.
    connect(close, &QAbstractButton::clicked, this, [] { QCoreApplication::quit(); });
    buttons->addWidget(close);
    stack->addLayout(buttons);
}

void QuitAsk::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Takes the keyboard focus when shown, so that key presses reach keyPressEvent.
    setFocus(Qt::OtherFocusReason);
}

void QuitAsk::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_model.setAskingQuit(false);
        event->accept();
        return;
    }
    // Other keys go to the base class, which lets them travel on to the parent.
    QWidget::keyPressEvent(event);
}

void QuitAsk::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r(rect());
    PopupGlass::paintBackground(p, r, kCorner);
    PopupGlass::paintRim(p, r, kCorner);
}

QuitAskButton::QuitAskButton(Kind kind, const QString &title, QWidget *parent)
    : ShapedButton(ShapedButton::Shape::capsule, parent)
    , m_kind(kind)
{
    setText(title);
    setAccessibleName(title);
    // A click on a button leaves the focus where it was, so the card goes on receiving keys.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Used for both measuring and painting; the close title is bolder and so needs more width.
QFont QuitAskButton::titleFont() const
{
    return Theme::font(kButtonTextSize, m_kind == Kind::cancel ? QFont::Medium : QFont::DemiBold);
}

// A title 60.4 wide gives 61 + 2 * 14 = 89 by 28.
QSize QuitAskButton::sizeHint() const
{
    const qreal w = std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(text())) + 2 * kButtonPadding;
    return {int(std::ceil(w)), int(kButtonHeight)};
}

void QuitAskButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QPainterPath capsule = capsulePath(r);
    // Half the shorter side, 14 for a button 89 by 28, makes the rim follow the capsule's round
    // ends.
    const qreal radius = std::min(r.width(), r.height()) / 2;
    if (m_kind == Kind::cancel) {
        p.fillPath(capsule, QColor::fromRgbF(1, 1, 1, isDown() ? 0.16f : 0.10f));
        strokeInsideRoundedRect(p, r, radius, Theme::rimGradient().brush(r), 1.0);
        p.setPen(Theme::text());
    } else {
        QColor red = Theme::alertRed();
        red.setAlphaF(float(isDown() ? 0.7 : kCloseRedOpacity));
        p.fillPath(capsule, red);
        // White light from the top edge that fades out at half height; the lower half stays plain
        // red.
        QLinearGradient sheen(r.topLeft(), r.bottomLeft());
        sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.28f));
        sheen.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0));
        p.save();
        // Adds the sheen to the red instead of blending over it. The restore below brings back
        // normal drawing for the rim and title.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.fillPath(capsule, sheen);
        p.restore();
        // Static, so the gradient is built on the first paint and shared by later ones; only the
        // brush depends on the button's rectangle.
        static const ThemeGradient rim({{0, QColor::fromRgbF(1, 1, 1, 0.45f)}, {1, QColor::fromRgbF(1, 1, 1, 0.08f)}});
        strokeInsideRoundedRect(p, r, radius, rim.brush(r), 1.0);
        p.setPen(Qt::white);
    }
    p.setFont(titleFont());
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
}
