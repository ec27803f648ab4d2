/*
 * Puts together the tray page: tiles or an empty drop area, the actions column, and a card that
 * sends files to a phone. The tray store is the source of truth; each change of its items or
 * missing files runs rebuild, which discards the tiles and makes new ones. Drags over the page
 * show through the interface state's drop flag, while the phone card handles its own drags and
 * clicks in TrayView's event filter. Both ways of sending, a drop and a click, end in sendFiles.
 * The phone message depends on the present count, the drag state and whether a phone was found, so
 * it is set again wherever one of them changes.
 */
#include "ui/tools/tray/TrayView.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "platform/PhoneShare.h"
#include "store/TrayStore.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/FlowLayout.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/Retire.h"
#include "ui/tools/tray/TrayActions.h"
#include "ui/tools/tray/TrayTile.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QEvent>
#include <QMimeData>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Shared by the empty tray and DropHighlight, so both frames look the same.
void strokeDashed(QPainter &p, const QRectF &r, const QColor &color)
{
    QPen pen(color, 1.5);
    // Qt measures dashes in pen widths, so dividing by 1.5 gives dashes of 6 and gaps of 4 pixels.
    pen.setDashPattern({6 / 1.5, 4 / 1.5});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, or the outer half of the line would be clipped at the
    // widget's edge.
    p.drawPath(continuousRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 14));
}

// "Drop files here" in a dashed frame.
class EmptyTray final : public QWidget
{
public:
    EmptyTray(AppModel &model, QWidget *parent)
        : QWidget(parent)
        , m_model(model)
    {
        setObjectName(QStringLiteral("emptyTray"));
        // The colours are read from the interface state at paint time, so a repaint is all a
        // change needs. The empty qOverload picks the update() without arguments.
        connect(&model.interfaceState(), &InterfaceState::isDropTargetedChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool targeted = m_model.interfaceState().isDropTargeted();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        if (targeted) {
            QColor fill = Theme::highlight();
            // Scales the highlight's own alpha, so a translucent theme colour becomes 8 percent of
            // what it was, not a flat 0.08.
            fill.setAlphaF(fill.alphaF() * 0.08);
            p.fillPath(continuousRoundedRect(r, 14), fill);
        }
        strokeDashed(p, r, targeted ? Theme::highlight() : Theme::faintText());
        const QColor color = targeted ? Theme::highlight() : Theme::secondaryText();
        const QPointF c = r.center();
        // The symbol's box runs from 34 above the centre to 2 below it, and the text starts at 8
        // below, which leaves a gap of 6.
        drawHomeSymbol(p, QRectF(c.x() - 20, c.y() - 34, 40, 36), QStringLiteral("tray.and.arrow.down"), 26, color);
        p.setFont(Theme::font(13, QFont::Medium));
        p.setPen(targeted ? Theme::text() : Theme::secondaryText());
        p.drawText(QRectF(0, c.y() + 8, width(), 20), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Drop files here"));
    }

private:
    AppModel &m_model;
};

} // namespace

DropHighlight::DropHighlight(QWidget *parent)
    : QWidget(parent)
{
    // The highlight lies over the whole parent, so without this it would take the clicks meant for
    // the widgets under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No layout manages the highlight; it follows the parent's size by watching its resize events.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

bool DropHighlight::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    // Returns false so that the parent, and other filters on it, still get the event. The phone
    // card relies on this: TrayView filters it as well.
    return false;
}

void DropHighlight::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_filled) {
        QColor fill = Theme::highlight();
        fill.setAlphaF(fill.alphaF() * 0.08);
        p.fillPath(continuousRoundedRect(QRectF(rect()), 14), fill);
    }
    strokeDashed(p, QRectF(rect()), Theme::highlight());
}

// The tiles belong to the parent, but the caller has to lay them out and show them. The missing
// state is fixed when a tile is made, so a change to it needs new tiles.
QList<TrayTile *> makeTrayTiles(AppModel &model, QWidget *parent)
{
    QList<TrayTile *> tiles;
    TrayStore &tray = model.roots().tray();
    for (const TrayItem &item : tray.items())
        tiles.append(new TrayTile(item, tray, tray.missing().contains(item.id), model.services().urlOpener.get(),
                                  model.services().fileReveal.get(), parent));
    return tiles;
}

// The order of the tests is the priority: having no phone outranks a drag, and a drag outranks the
// count. With a phone and no drag, 3 present files give "Drop files, or click to send the tray
// (3)" and 0 give "Drop files here to send".
QString TrayView::phoneMessage(int present, bool targeted, bool hasPhone)
{
    if (!hasPhone)
        return QStringLiteral("Pair a phone in KDE Connect to send files to it");
    if (targeted)
        return QStringLiteral("Drop to send");
    if (present < 1)
        return QStringLiteral("Drop files here to send");
    return QStringLiteral("Drop files, or click to send the tray (") + QString::number(present) + QLatin1Char(')');
}

TrayView::TrayView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("trayView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    m_empty = new EmptyTray(model, this);
    // The empty area and the tile box have the same stretch, and rebuild shows one of them at a
    // time, so they take turns in the same space.
    row->addWidget(m_empty, 1);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("trayTiles"));
    cardBackground(m_box);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_box);
    boxLayout->addWidget(m_scroll);
    m_tileHolder = new QWidget;
    m_scroll->setWidget(m_tileHolder);
    // Clear by its palettes, not a style sheet: a sheet here would reach the tiles' tooltips
    // too and clear them to a black box.
    makeQuietScrollArea(m_scroll);
    scrollSidewaysByWheel(m_scroll);
    m_highlight = new DropHighlight(m_box);
    row->addWidget(m_box, 1);

    m_actions = new TrayActions(model, this);
    row->addWidget(m_actions);

    m_phoneCard = new QWidget(this);
    m_phoneCard->setObjectName(QStringLiteral("phoneCard"));
    m_phoneCard->setFixedWidth(168);
    m_phoneCard->setToolTip(QStringLiteral("Send to a phone"));
    cardBackground(m_phoneCard);
    auto *phone = new QVBoxLayout(m_phoneCard);
    phone->setSpacing(8);
    phone->addStretch(1);
    auto *title = themedLabel(QStringLiteral("Phone"), 13, QFont::DemiBold, Theme::text(), m_phoneCard);
    title->setAlignment(Qt::AlignCenter);
    phone->addWidget(title);
    m_phoneMessage = themedLabel(QString(), 11, QFont::Normal, Theme::secondaryText(), m_phoneCard);
    m_phoneMessage->setObjectName(QStringLiteral("phoneMessage"));
    m_phoneMessage->setAlignment(Qt::AlignCenter);
    m_phoneMessage->setWordWrap(true);
    m_phoneMessage->setContentsMargins(10, 0, 10, 0);
    phone->addWidget(m_phoneMessage);
    phone->addStretch(1);
    // The card is a plain QWidget, so its drags and clicks are handled in eventFilter. Without
    // setAcceptDrops no drag events would reach it.
    m_phoneCard->installEventFilter(this);
    m_phoneCard->setAcceptDrops(true);
    m_phoneHighlight = new DropHighlight(m_phoneCard);
    m_phoneHighlight->setFilled(false);
    // Hidden until setPhoneTargeted shows it; the tile box's highlight gets its first visibility
    // from rebuild.
    m_phoneHighlight->hide();
    row->addWidget(m_phoneCard);

    // Looked up once, just after the page is built: the bus call waits in an event loop of its
    // own, which must not run while the panel that holds this page is still being made.
    QPointer<TrayView> self(this);
    QMetaObject::invokeMethod(this, [self] {
        PhoneShare *share = self ? self->m_model.services().phoneShare.get() : nullptr;
        if (!share)
            return;
        self->m_hasPhone = !share->phones().isEmpty();
        if (self)
            self->m_phoneMessage->setText(phoneMessage(int(self->m_model.roots().tray().presentItems().size()),
                                                       self->m_phoneTargeted, self->m_hasPhone));
    }, Qt::QueuedConnection);
    // Both signals lead to a full rebuild: one changes which tiles exist, the other which of them
    // are dimmed.
    connect(&model.roots().tray(), &TrayStore::itemsChanged, this, &TrayView::rebuild);
    connect(&model.roots().tray(), &TrayStore::missingChanged, this, &TrayView::rebuild);
    connect(&model.interfaceState(), &InterfaceState::isDropTargetedChanged, this, [this] {
        m_highlight->setVisible(m_model.interfaceState().isDropTargeted());
        m_highlight->raise();
    });
    // Comes last because it uses the widgets made above. The queued lookup has not run yet, so
    // m_hasPhone is still false and the card starts with the pairing text.
    rebuild();
}

void TrayView::sendToPhone()
{
    QList<QUrl> urls;
    for (const TrayItem &item : m_model.roots().tray().presentItems())
        urls.append(QUrl::fromLocalFile(item.path));
    sendFiles(urls);
}

void TrayView::rebuild()
{
    const TrayStore &tray = m_model.roots().tray();
    const bool empty = tray.items().isEmpty();
    // While the tray is empty the box is hidden together with its highlight, and the empty area
    // draws the drop state itself.
    m_empty->setVisible(empty);
    m_box->setVisible(!empty);
    m_actions->setVisible(!empty);
    m_highlight->setVisible(m_model.interfaceState().isDropTargeted());
    m_highlight->raise();

    // Tiles go with deleteLater: one of them may be handling the drag or click that changed the tray.
    for (TrayTile *tile : std::as_const(m_tiles))
        retire(tile);
    m_tiles.clear();
    // A widget holds one layout at a time, so the old one must go before a new one can be
    // installed. Deleting a layout leaves its widgets alone, and on the first run the pointer is
    // null, which delete accepts.
    delete m_tileHolder->layout();
    m_tiles = makeTrayTiles(m_model, m_tileHolder);
    if (surfaceOf(this) == Surface::moonlight) {
        // Wrapped into as many columns as fit, scrolling down.
        auto *flow = new FlowLayout(4, m_tileHolder);
        flow->setContentsMargins(6, 6, 6, 6);
        for (TrayTile *tile : std::as_const(m_tiles))
            flow->addWidget(tile);
    } else {
        // One row scrolling sideways.
        auto *line = new QHBoxLayout(m_tileHolder);
        line->setContentsMargins(6, 6, 6, 6);
        line->setSpacing(4);
        for (TrayTile *tile : std::as_const(m_tiles))
            line->addWidget(tile, 0, Qt::AlignVCenter);
        line->addStretch(1);
    }
    // Child widgets made under a parent that is already visible stay hidden until they are shown.
    for (TrayTile *tile : std::as_const(m_tiles))
        tile->show();
    // Uses the stored drag state, so a tray that changes during a drag over the card keeps "Drop
    // to send".
    m_phoneMessage->setText(phoneMessage(int(tray.presentItems().size()), m_phoneTargeted, m_hasPhone));
}

// Drops web addresses and other remote URLs; a mixed drag keeps its local files in their order.
QList<QUrl> TrayView::droppedFiles(const QMimeData &mime)
{
    QList<QUrl> files;
    for (const QUrl &url : mime.urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

// Keeps the flag, the outline, the message and its colour in step. Each drag event that starts or
// ends targeting goes through here.
void TrayView::setPhoneTargeted(bool on)
{
    m_phoneTargeted = on;
    m_phoneHighlight->setVisible(on);
    m_phoneHighlight->raise();
    m_phoneMessage->setText(phoneMessage(int(m_model.roots().tray().presentItems().size()), on, m_hasPhone));
    setLabelColor(m_phoneMessage, on ? Theme::text() : Theme::secondaryText());
}

void TrayView::sendFiles(const QList<QUrl> &files)
{
    PhoneShare *share = m_model.services().phoneShare.get();
    // Asks for the phones again instead of relying on m_hasPhone, which was set once after the
    // page was built.
    const QList<PhoneShare::Phone> phones = share ? share->phones() : QList<PhoneShare::Phone>{};
    // Tested before the file list, so a click with an empty tray and no phone still explains what
    // is missing.
    if (phones.isEmpty()) {
        m_model.notices().showToast(QStringLiteral("No phone is paired in KDE Connect"), Notice::Tone::normal, 5);
        return;
    }
    if (!files.isEmpty())
        share->send(phones.first().id, files);
}

bool TrayView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_phoneCard) {
        switch (event->type()) {
        case QEvent::DragEnter: {
            // Only files are sent; they are not added to the tray.
            auto *e = static_cast<QDragEnterEvent *>(event);
            // A drag without local files is refused, yet the event is consumed, so the card
            // neither lights up nor passes it on.
            if (droppedFiles(*e->mimeData()).isEmpty()) {
                e->ignore();
                return true;
            }
            setPhoneTargeted(true);
            e->acceptProposedAction();
            return true;
        }
        case QEvent::DragLeave:
            setPhoneTargeted(false);
            return true;
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            // Qt sends no DragLeave after a drop, so the highlight has to be cleared here too.
            setPhoneTargeted(false);
            // The URLs are taken out first, since the mime data belongs to the drag and sending
            // may wait on the phone lookup.
            const QList<QUrl> files = droppedFiles(*e->mimeData());
            e->acceptProposedAction();
            sendFiles(files);
            return true;
        }
        default:
            break;
        }
    }
    if (watched == m_phoneCard && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // With a phone known and nothing present, the click does nothing. Without a phone it goes
        // through, so that sendFiles can show its notice.
        if (!m_model.roots().tray().presentItems().isEmpty() || !m_hasPhone)
            sendToPhone();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
