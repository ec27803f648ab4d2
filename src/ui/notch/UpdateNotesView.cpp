/*
 * Builds the view that presents a waiting update: its title, release date and notes, with buttons
 * to go back, wait or update. The constructor lays out the fixed parts once and connects three
 * signals of Updates to refresh(), which rewrites the title and date and rebuilds the note rows
 * from the model. No copy of the notes is kept beside the rows, so shownNotes() reads them back
 * from the layout. Back and Later only clear a flag in the model and leave it to the owner to take
 * the view away. Each show starts a short fade, and endFade() is the one place that tears it down.
 */
#include "ui/notch/UpdateNotesView.h"

#include "app/AppModel.h"
#include "app/Updates.h"
#include "look/Animations.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/QuietScrollArea.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/notch/UpdatePill.h"
#include "notch/UpdateTexts.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPadding = 14;
constexpr int kFadeMs = 150;
constexpr int kSpacing = 10;
constexpr int kRowSpacing = 8;
constexpr QSize kBackFrame(22, 22);
constexpr qreal kBackSymbol = 11;
constexpr qreal kHeaderTextSize = 12;
constexpr qreal kTitleSize = 20;
constexpr qreal kDateSize = 11;
constexpr int kNoteSpacing = 7;
constexpr qreal kBulletSize = 5;
constexpr qreal kBulletAboveBaseline = 4;
constexpr qreal kBulletGap = 8;
constexpr qreal kNoteSize = 13;
const QColor kBulletBlue = QColor::fromRgbF(0.25f, 0.56f, 1.0f);

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel guesses the format by default and would render text that looks like markup as rich
    // text; this pins it to plain.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A chevron that hides the notes.
class BackButton final : public QAbstractButton
{
public:
    explicit BackButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(QStringLiteral("Back"));
    }
    QSize sizeHint() const override { return kBackFrame; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal side = symbolBoxSize(kBackSymbol);
        // The symbol's box is centred by hand: in a 22 by 22 button the centre is (11, 11), so a
        // box of side s starts at 11 - s/2 both ways.
        paintSymbol(p, QRectF(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                    QStringLiteral("chevron.left"), Theme::secondaryText());
    }
};

// One note: a blue bullet beside the first line, then the text wrapped to the width.
class NoteLine final : public QWidget
{
public:
    NoteLine(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("noteLine"));
        setAccessibleName(text);
        setFont(Theme::font(kNoteSize));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QString text() const { return m_text; }

    // Wrapped text grows taller as the row gets narrower, so layouts must ask for the height at
    // each width instead of trusting sizeHint().
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // Uses the same font and the same lay() as paintEvent(), so the height reserved matches
        // the lines drawn. Rounding up keeps the last line whole: 40.2 becomes 41.
        QTextLayout layout(m_text, font());
        return int(std::ceil(lay(layout, w)));
    }
    // 320 is only a nominal width to measure at; the real height comes from heightForWidth() once
    // the layout knows the row's width.
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QTextLayout layout(m_text, font());
        lay(layout, width());
        // The font's ascent stands in for the baseline should the layout hold no line.
        qreal baseline = QFontMetricsF(font()).ascent();
        if (layout.lineCount() > 0)
            baseline = layout.lineAt(0).y() + layout.lineAt(0).ascent();
        p.setPen(Qt::NoPen);
        p.setBrush(kBulletBlue);
        // The bullet follows the first line's baseline, not the row's middle, so it stays at the
        // top of a note of several lines. With the baseline at 12 the centre is at 8 and the
        // circle spans 5.5 to 10.5.
        const qreal centreY = baseline - kBulletAboveBaseline;
        p.drawEllipse(QRectF(0, centreY - kBulletSize / 2, kBulletSize, kBulletSize));
        p.setPen(Theme::text());
        layout.draw(&p, QPointF(textLeft(), 0));
    }

private:
    static qreal textLeft() { return kBulletSize + kBulletGap; }

    // Lays the text out at a width and returns its height.
    qreal lay(QTextLayout &layout, int w) const
    {
        QTextOption option;
        // Breaks between words where it can, and inside a word too long for the line, so that a
        // long unbroken string does not run out of the row.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        const qreal leading = QFontMetricsF(font()).leading();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The bullet's column, 5 + 8 = 13, comes off the width: a row of 320 leaves 307 for
            // text. The floor of 1 keeps the width positive in rows narrower than that column.
            line.setLineWidth(std::max<qreal>(1, w - textLeft()));
            line.setPosition(QPointF(0, y));
            // The leading is added after the last line as well, so three lines of 16 with a
            // leading of 1 give 51. A negative leading counts as 0 and cannot make lines overlap.
            y += line.height() + std::max<qreal>(0, leading);
        }
        layout.endLayout();
        return y;
    }

    QString m_text;
};

} // namespace

UpdateNotesView::UpdateNotesView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("updateNotes"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(kRowSpacing);
    auto *back = new BackButton(this);
    back->setObjectName(QStringLiteral("notesBack"));
    connect(back, &QAbstractButton::clicked, this, [this] { UpdateActions::showNotes(m_model, false); });
    header->addWidget(back);
    header->addWidget(plainLabel(QStringLiteral("What's new"), Theme::font(kHeaderTextSize, QFont::DemiBold),
                                 Theme::secondaryText(), this));
    header->addStretch(1);
    column->addLayout(header);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(kRowSpacing);
    m_title = plainLabel(QString(), Theme::font(kTitleSize, QFont::Bold), Theme::text(), this);
    m_title->setObjectName(QStringLiteral("notesTitle"));
    m_date = plainLabel(QString(), Theme::font(kDateSize), Theme::tertiaryText(), this);
    m_date->setObjectName(QStringLiteral("notesDate"));
    // Both sit on the title's first baseline.
    const qreal descentGap = QFontMetricsF(m_title->font()).descent() - QFontMetricsF(m_date->font()).descent();
    // Bottom alignment alone would set the date's baseline lower, as the larger title font has the
    // deeper descent. The margin lifts the date by the difference: descents of 5 and 3 give 2
    // pixels.
    m_date->setContentsMargins(0, 0, 0, std::max(0, int(std::lround(descentGap))));
    titleRow->addWidget(m_title, 0, Qt::AlignBottom);
    titleRow->addWidget(m_date, 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("notesList"));
    m_lines = new QVBoxLayout(m_list);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(kNoteSpacing);
    m_lines->setAlignment(Qt::AlignTop);
    m_scroll = quietScrollArea(m_list, this);
    m_scroll->setObjectName(QStringLiteral("notesScroll"));
    // The list takes all spare height, which keeps the buttons at the bottom however few notes
    // there are.
    column->addWidget(m_scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kRowSpacing);
    buttons->addStretch(1);
    auto *later = new PillButton(QStringLiteral("Later"), QStringLiteral("clock"), false,
                                 [this] { UpdateActions::showNotes(m_model, false); }, this);
    later->setObjectName(QStringLiteral("notesLater"));
    buttons->addWidget(later);
    auto *now = new PillButton(QStringLiteral("Update Now"), QStringLiteral("arrow.down.circle"), true, {}, this);
    // Set after construction because the action needs the button itself, to find the window to
    // bring forward.
    now->setAction([this, now] { UpdateActions::installNow(m_model, now); });
    now->setObjectName(QStringLiteral("notesUpdateNow"));
    buttons->addWidget(now);
    column->addLayout(buttons);

    Updates &updates = model.updates();
    connect(&updates, &Updates::waitingChanged, this, &UpdateNotesView::refresh);
    connect(&updates, &Updates::notesChanged, this, &UpdateNotesView::refresh);
    connect(&updates, &Updates::releaseDateChanged, this, &UpdateNotesView::refresh);
    // Comes last: refresh() writes to the labels and the row layout made above.
    refresh();
}

void UpdateNotesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Clears a fade left from an earlier show, so m_fade and the effect on the view always belong
    // together.
    endFade();
    // The notes come in over the same ease-out that switches the model to them.
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    // The view owns the effect from here on and deletes it when another, or null, is set.
    setGraphicsEffect(effect);
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(easeOutCurve());
    connect(m_fade, &QAbstractAnimation::finished, this, &UpdateNotesView::endFade);
    m_fade->start();
}

void UpdateNotesView::hideEvent(QHideEvent *event)
{
    // A view hidden halfway through must not keep a half transparent effect; the next show starts
    // again from 0.
    endFade();
    QWidget::hideEvent(event);
}

void UpdateNotesView::endFade()
{
    // Makes the call harmless when no fade runs, since show, hide and the end of the animation all
    // come through here.
    if (!m_fade)
        return;
    m_fade->stop();
    // Deferred, because this may be running inside the animation's own finished signal.
    m_fade->deleteLater();
    m_fade = nullptr;
    setGraphicsEffect(nullptr);
}

QStringList UpdateNotesView::shownNotes() const
{
    QStringList lines;
    for (int i = 0; i < m_lines->count(); ++i) {
        // NoteLine has no Q_OBJECT, so qobject_cast could not tell it from another widget.
        if (auto *line = dynamic_cast<NoteLine *>(m_lines->itemAt(i)->widget()))
            lines.append(line->text());
    }
    return lines;
}

void UpdateNotesView::refresh()
{
    const Updates &updates = m_model.updates();
    m_title->setText(UpdateTexts::title(updates.waiting()));
    if (const auto &date = updates.releaseDate()) {
        // The day is taken in the user's time zone: a release at 23:30 UTC shows the next day's
        // date at UTC+2.
        m_date->setText(UpdateTexts::abbreviatedDate(date->toLocalTime().date()));
        m_date->show();
    } else {
        m_date->clear();
        m_date->hide();
    }

    // Taking an item out of a layout leaves its widget alive under the parent, so both are
    // deleted. The rows send no signals, so none can be in the middle of a call here and they can
    // go at once.
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &note : UpdateTexts::noteLines(updates.notes()))
        m_lines->addWidget(new NoteLine(note, m_list));
}
