/*
 * Builds the text grab page and keeps it in step with the grabber. Clicks, pastes and drops are
 * passed to the grabber, and its changed signal comes back to refresh, which derives the button,
 * the status line and the list from the grabber's state. The view itself remembers just the failed
 * paste, the drag in progress and the ids of the rows on show. The compact form never creates the
 * list, the drop text or the paste button, so code touching those must first check m_compact.
 */
#include "ui/tools/textgrab/TextGrabView.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "tools/textgrab/TextGrabber.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/PlainTextButton.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/ShapedButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/tools/textgrab/GrabRow.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QBuffer>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <cmath>

namespace {

// The prominent capsule: the viewfinder, "Grab Text" and the key hint in black at 45 %.
class GrabTextButton final : public ShapedButton
{
public:
    explicit GrabTextButton(QWidget *parent)
        : ShapedButton(ShapedButton::Shape::capsule, parent)
    {
        setText(QStringLiteral("Grab Text"));
        setFont(Theme::font(12.5, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setToolTip(QStringLiteral("Drag over the text you want (Esc cancels)"));
    }

    QSize sizeHint() const override
    {
        // These terms mirror the steps in paintEvent: margin 14, icon, gap 6, title, gap 6, hint,
        // margin 14. Change both together, or the hint is cut off or the capsule ends up lopsided.
        const QFontMetricsF title(font());
        const QFontMetricsF hint(Theme::font(11, QFont::Medium));
        const qreal width = 14 + symbolBoxSize(11) + 6 + title.horizontalAdvance(text()) + 6
            + hint.horizontalAdvance(TextGrabber::hotKeyHint) + 14;
        return {int(std::ceil(width)), 28};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A disabled button is drawn at 40 % and a pressed one at 85 %; disabled wins because it
        // is tested first.
        p.setOpacity(isEnabled() ? (isDown() ? 0.85 : 1) : 0.4);
        const QRectF r = rect();
        p.fillPath(capsulePath(r), QColor(255, 255, 255));
        qreal x = 14;
        const qreal icon = symbolBoxSize(11);
        paintSymbol(p, QRectF(x, (r.height() - icon) / 2, icon, icon), QStringLiteral("viewfinder"), QColor(0, 0, 0));
        x += icon + 6;
        p.setFont(font());
        p.setPen(QColor(0, 0, 0));
        const qreal titleWidth = QFontMetricsF(font()).horizontalAdvance(text());
        // Text is clipped to its rectangle, so the spare point keeps rounding from shaving the
        // last letter.
        p.drawText(QRectF(x, 0, titleWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += titleWidth + 6;
        p.setFont(Theme::font(11, QFont::Medium));
        // Alpha 115 of 255 is the 45 % black of the hint.
        p.setPen(QColor(0, 0, 0, 115));
        p.drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, TextGrabber::hotKeyHint);
    }
};

// The small turning arc beside "Reading…".
class MiniSpinner final : public QWidget
{
public:
    explicit MiniSpinner(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(12, 12);
        m_timer.setInterval(80);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Steps of 30 degrees every 80 ms make a full turn in 12 ticks, just under a second.
            // The modulo keeps the angle within 0 to 330.
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    // The timer runs only while the spinner is shown, so refresh starts and stops it simply by
    // changing its visibility.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::secondaryText(), 1.5, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, anticlockwise when positive; the negated start
        // angle therefore turns the arc clockwise. 270 degrees leaves a quarter open.
        p.drawArc(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

// The card behind the left column, with the dashed outline while a drag is over it.
class DropCard final : public QWidget
{
public:
    explicit DropCard(QWidget *parent)
        : QWidget(parent)
    {
    }
    void setOutlined(bool outlined)
    {
        m_outlined = outlined;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_outlined)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(255, 255, 255, 217), 1.5);
        // Dash lengths are given in multiples of the pen width, so dividing by 1.5 yields dashes
        // of 6 and gaps of 4 points.
        pen.setDashPattern({6 / 1.5, 4 / 1.5});
        p.setPen(pen);
        // The inset of 0.75 is half the pen width and keeps the whole stroke within the widget.
        p.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 14));
    }

private:
    bool m_outlined = false;
};

// Renders a symbol for use in a QLabel, at twice the logical size so that it stays sharp on
// high-density screens. A box side of 15.2 is rounded up to 16 points and so takes 32 x 32 pixels.
QPixmap symbolPixmap(const QString &name, qreal size, const QColor &color)
{
    const qreal side = symbolBoxSize(size);
    QPixmap pixmap(QSize(int(std::ceil(side)), int(std::ceil(side))) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paintSymbol(p, QRectF(0, 0, side, side), name, color);
    // The painter must be finished before the pixmap it draws on is returned.
    p.end();
    return pixmap;
}

// Returns a layout that has no parent yet; the caller has to add it to another layout, which then
// owns it. The labels already belong to the given parent.
QHBoxLayout *header(QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *icon = new QLabel(parent);
    icon->setPixmap(symbolPixmap(QStringLiteral("text.viewfinder"), 15, Theme::accent()));
    row->addWidget(icon);
    row->addWidget(themedLabel(QStringLiteral("Text Grab"), 15, QFont::DemiBold, Theme::text(), parent));
    row->addStretch(1);
    return row;
}

} // namespace

TextGrabView::TextGrabView(TextGrabber &grabber, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_grabber(grabber)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("textGrabView"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    auto *card = new DropCard(this);
    // Kept as a plain QWidget because DropCard is known only in this source file; setDropping
    // casts it back, so nothing but a DropCard may be stored here.
    m_dropCard = card;
    card->setObjectName(QStringLiteral("grabDropCard"));
    cardBackground(card);
    card->setAcceptDrops(true);
    // Drag events are delivered to the card, not to the view, and reach the page's logic through
    // eventFilter.
    card->installEventFilter(this);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(compact ? 12 : 14, compact ? 12 : 14, compact ? 12 : 14, compact ? 12 : 14);
    column->setSpacing(8);
    column->addLayout(header(card));
    if (!compact) {
        auto *description = themedLabel(QStringLiteral("Pick any part of the screen. The words in it are copied, ready to paste."),
                                        12, QFont::Normal, Theme::secondaryText(), card);
        description->setWordWrap(true);
        description->setMaximumHeight(QFontMetrics(description->font()).lineSpacing() * 3 + 2);
        column->addWidget(description);
    }
    auto *button = new GrabTextButton(card);
    button->setObjectName(QStringLiteral("grabButton"));
    m_button = button;
    connect(button, &QAbstractButton::clicked, this, [this] {
        // The failed paste is the view's own note, unknown to the grabber. A new grab clears it,
        // and the refresh below takes the old message away.
        m_pasteFailed = false;
        m_grabber.pick();
        refresh();
    });
    if (!compact)
        column->addSpacing(2);
    column->addWidget(button, 0, Qt::AlignLeft);
    if (compact) {
        m_newest = themedLabel(QString(), 11.5, QFont::Normal, Theme::secondaryText(), card);
        m_newest->setObjectName(QStringLiteral("grabNewest"));
        m_newest->setWordWrap(true);
        m_newest->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // Caps the wrapped text at three lines, with 2 points to spare, so a long grab can't
        // stretch the compact card.
        m_newest->setMaximumHeight(QFontMetrics(m_newest->font()).lineSpacing() * 3 + 2);
        column->addWidget(m_newest);
    } else {
        column->addStretch(1);
    }

    // Spinner, mark and text share one widget, so refresh can hide the whole status line in one
    // go.
    m_statusRow = new QWidget(card);
    auto *status = new QHBoxLayout(m_statusRow);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(6);
    m_spinner = new MiniSpinner(m_statusRow);
    status->addWidget(m_spinner);
    m_statusMark = new QLabel(m_statusRow);
    status->addWidget(m_statusMark);
    m_status = themedLabel(QString(), 11.5, QFont::Medium, Theme::secondaryText(), m_statusRow);
    m_status->setObjectName(QStringLiteral("grabStatus"));
    status->addWidget(m_status, 1);
    column->addWidget(m_statusRow);

    if (compact) {
        column->addStretch(1);
        outer->addWidget(card, 1);
    } else {
        auto *dropRow = new QHBoxLayout;
        dropRow->setSpacing(10);
        m_dropText = themedLabel(QStringLiteral("Or drop a picture here"), 11, QFont::Normal, Theme::faintText(), card);
        m_dropText->setObjectName(QStringLiteral("grabDropText"));
        dropRow->addWidget(m_dropText);
        dropRow->addStretch(1);
        auto *paste = new PlainTextButton(QStringLiteral("Paste Image"), Theme::font(11, QFont::Medium), Theme::secondaryText(), card);
        paste->setObjectName(QStringLiteral("grabPaste"));
        paste->setToolTip(QStringLiteral("Read the picture on the clipboard"));
        connect(paste, &QAbstractButton::clicked, this, [this] {
            if (!m_grabber.pasteImage()) {
                // refresh turns this flag into a message, but only while the grabber is idle.
                m_pasteFailed = true;
                refresh();
            }
        });
        dropRow->addWidget(paste);
        column->addLayout(dropRow);
        outer->addWidget(card);

        m_listBox = new QWidget(this);
        m_listBox->setObjectName(QStringLiteral("grabList"));
        cardBackground(m_listBox);
        auto *list = new QVBoxLayout(m_listBox);
        list->setContentsMargins(10, 10, 10, 10);
        list->setSpacing(6);
        auto *title = themedLabel(QStringLiteral("Grabbed"), 12, QFont::DemiBold, Theme::secondaryText(), m_listBox);
        title->setContentsMargins(4, 0, 4, 0);
        list->addWidget(title);
        auto *content = new QWidget;
        m_rows = new QVBoxLayout(content);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(4);
        // This stretch holds the rows at the top and must stay the last item: rebuildList inserts
        // before it and never removes it.
        m_rows->addStretch(1);
        m_scroll = quietScrollArea(content, m_listBox);
        list->addWidget(m_scroll, 1);
        m_empty = emptyListLabel(QStringLiteral("What you grab shows up here, and is on the clipboard."),
                                 QStringLiteral("grabEmpty"), m_listBox);
        m_empty->setWordWrap(true);
        // The hint and the scroll area take the same place with equal stretch; rebuildList shows
        // exactly one of them.
        list->addWidget(m_empty, 1);
        outer->addWidget(m_listBox, 1);
    }
    connect(&grabber, &TextGrabber::changed, this, &TextGrabView::refresh);
    // The first fill has to come after every widget exists, since refresh uses them without null
    // checks.
    refresh();
}

// Asks about the permission again at each showing, as it may have changed while the page was out
// of sight. The full page's card gets its fixed width here, from the surface the view sits on at
// that moment; the compact card fills the available width instead.
void TextGrabView::showEvent(QShowEvent *)
{
    m_grabber.recheckPermission();
    if (!m_compact)
        m_dropCard->setFixedWidth(surfaceOf(this) == Surface::moonlight ? 340 : 270);
}

void TextGrabView::refresh()
{
    const TextGrabber::State &state = m_grabber.state();
    using Phase = TextGrabber::Phase;
    // No second grab can be started from here while one is being picked or read.
    m_button->setEnabled(state.phase != Phase::picking && state.phase != Phase::reading);

    QString text = TextGrabber::statusText(state);
    // Any phase other than idle has its own status, which takes precedence over the failed paste.
    if (state.phase == Phase::idle && m_pasteFailed)
        text = QStringLiteral("No picture on the clipboard.");
    m_status->setText(text);
    m_spinner->setVisible(state.phase == Phase::reading);
    if (state.phase == Phase::done) {
        m_statusMark->setPixmap(symbolPixmap(QStringLiteral("checkmark.circle.fill"), 11.5, Theme::green()));
        m_statusMark->show();
    } else if (state.phase == Phase::needsPermission) {
        m_statusMark->setPixmap(symbolPixmap(QStringLiteral("exclamationmark.circle.fill"), 11.5, Theme::amber()));
        m_statusMark->show();
    } else {
        m_statusMark->hide();
    }
    const bool hasGrabs = !m_grabber.grabs().isEmpty();
    if (m_compact) {
        m_newest->setVisible(hasGrabs);
        m_newest->setText(hasGrabs ? m_grabber.grabs().first().text : QString());
        // The compact card has room for one or the other: once there is a grab, its text replaces
        // the status line, even during a later reading.
        m_statusRow->setVisible(!hasGrabs && !text.isEmpty());
    } else {
        m_statusRow->setVisible(!text.isEmpty());
        rebuildList();
    }
}

// Brings the rows in line with the grabber's list. Ids are compared in order, so an added, removed
// or moved grab leads to a full rebuild, while any other change only refreshes the rows in place.
void TextGrabView::rebuildList()
{
    QList<QUuid> ids;
    for (const TextGrabber::Grab &grab : m_grabber.grabs())
        ids.append(grab.id);
    m_empty->setVisible(ids.isEmpty());
    m_scroll->setVisible(!ids.isEmpty());
    // Keeping the existing rows preserves their hover state and a running "Copied" flash, which
    // new widgets would lose.
    if (ids == m_shownIds) {
        for (int i = 0; i < m_rows->count(); ++i) {
            // The closing stretch has no widget, so the cast gives null and it is skipped.
            if (auto *row = qobject_cast<GrabRow *>(m_rows->itemAt(i)->widget()))
                row->refresh();
        }
        return;
    }
    m_shownIds = ids;
    // Stops at one item, the stretch. With three rows the count goes from 4 to 1.
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // The change may come from a click inside this very row, such as its remove button, so
            // the row must outlive the current event. It is hidden first because deletion waits
            // for the event loop.
            widget->deleteLater();
        }
        // takeAt hands over the layout item, and deleting it leaves the widget alone.
        delete item;
    }
    int index = 0;
    // The rising index keeps the grabber's order, newest first, and puts each row ahead of the
    // stretch.
    for (const TextGrabber::Grab &grab : m_grabber.grabs())
        m_rows->insertWidget(index++, new GrabRow(grab, m_grabber, m_rows->parentWidget()));
}

void TextGrabView::setDropping(bool dropping)
{
    if (dropping == m_dropping)
        return;
    m_dropping = dropping;
    // The flag is kept in both forms, but the compact card gives no visual sign and has no drop
    // text to change.
    if (!m_compact) {
        static_cast<DropCard *>(m_dropCard)->setOutlined(dropping);
        m_dropText->setText(dropping ? QStringLiteral("Drop to read it") : QStringLiteral("Or drop a picture here"));
        setLabelColor(m_dropText, dropping ? Theme::text() : Theme::faintText());
    }
}

// Decides during the drag, from the kinds of data on offer and without decoding a picture: one
// local file URL is enough, otherwise image data is needed.
bool TextGrabView::acceptsData(const QMimeData &data)
{
    if (data.hasUrls()) {
        for (const QUrl &url : data.urls()) {
            if (url.isLocalFile())
                return true;
        }
    }
    return data.hasImage();
}

bool TextGrabView::dropData(const QMimeData &data)
{
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        // Only the first URL counts: of three dropped files, one is read. If it isn't local, as
        // with a picture dragged from a web page, the image data is tried next.
        if (!urls.isEmpty() && urls.first().isLocalFile()) {
            m_grabber.read(urls.first().toLocalFile(), false);
            // True means the file was handed to the grabber, not that any words were found in it.
            return true;
        }
    }
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (image.isNull())
            return false;
        // The grabber takes encoded bytes, so the decoded picture is written as a PNG into memory,
        // through a buffer that fills this array.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return m_grabber.readImageData(png);
    }
    return false;
}

bool TextGrabView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dropCard)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (drag->mimeData() && acceptsData(*drag->mimeData())) {
            // Without acceptance here Qt would send the card no drop for this drag.
            drag->acceptProposedAction();
            setDropping(true);
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        setDropping(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A drop isn't followed by a leave event, so the outline has to be cleared here as well.
        setDropping(false);
        if (drop->mimeData() && dropData(*drop->mimeData()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
