/*
 * Lays out the compact tray card: a header with a drag pill, and below it either the empty message
 * or the scrolling tiles. Each change of the store's items or of their missing state runs
 * rebuild(), which sets what is visible and replaces all tiles. The drop-targeted flag only
 * toggles the highlight and recolours the empty symbol, without a rebuild. Dragging the pill reads
 * the present files from the store at that moment.
 */
#include "ui/tools/tray/TrayMiniCard.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "store/TrayStore.h"
#include "ui/controls/CapsuleOutline.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/FlowLayout.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/Retire.h"
#include "ui/tools/tray/FileDragSource.h"
#include "ui/tools/tray/TrayTile.h"
#include "ui/tools/tray/TrayView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

namespace {

// The empty card's symbol and line, the symbol bright while a drop hovers.
class EmptyMini final : public QWidget
{
public:
    EmptyMini(AppModel &model, QWidget *parent)
        : QWidget(parent)
        , m_model(model)
    {
        setObjectName(QStringLiteral("trayMiniEmpty"));
        // The symbol's colour is picked while painting, so a change of the flag needs a repaint.
        // qOverload selects the update() that takes no arguments.
        connect(&model.interfaceState(), &InterfaceState::isDropTargetedChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        // The symbol ends at the vertical centre and the text starts 6 below it: in a card 100
        // high, the symbol spans 22 to 50 and the text begins at 56.
        drawHomeSymbol(p, QRectF(c.x() - 16, c.y() - 28, 32, 28), QStringLiteral("tray.and.arrow.down"), 20,
                       m_model.interfaceState().isDropTargeted() ? Theme::highlight() : Theme::secondaryText());
        p.setFont(Theme::font(12));
        p.setPen(Theme::faintText());
        p.drawText(QRectF(0, c.y() + 6, width(), 18), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Drop files on the notch"));
    }

private:
    AppModel &m_model;
};

} // namespace

QString TrayMiniCard::pillText(int present)
{
    return QStringLiteral("Drag all ") + QString::number(present);
}

TrayMiniCard::TrayMiniCard(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("trayMiniCard"));
    cardBackground(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->setSpacing(6);
    auto *title = themedLabel(QStringLiteral("Tray"), 12, QFont::DemiBold, Theme::text(), this);
    title->setObjectName(QStringLiteral("trayMiniTitle"));
    header->addWidget(title);
    header->addStretch(1);
    m_pill = new CapsuleOutline(0.5, this);
    m_pill->setObjectName(QStringLiteral("dragAllPill"));
    m_pill->setToolTip(QStringLiteral("Drag every file in the tray"));
    m_pill->setFixedHeight(20);
    auto *pill = new QHBoxLayout(m_pill);
    pill->setContentsMargins(8, 0, 8, 0);
    pill->setSpacing(4);
    auto *glyph = new SymbolButton(QStringLiteral("square.on.square"), 9.5, QSize(12, 12), m_pill);
    glyph->setColor(Theme::secondaryText());
    // Glyph and label both let the mouse through, so a press anywhere on the pill reaches the pill
    // itself, which the drag source watches.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pillText = new QLabel(m_pill);
    m_pillText->setFont(monospacedDigitsFont(10.5, QFont::DemiBold));
    setLabelColor(m_pillText, Theme::secondaryText());
    m_pillText->setAttribute(Qt::WA_TransparentForMouseEvents);
    pill->addWidget(glyph);
    pill->addWidget(m_pillText);
    header->addWidget(m_pill);
    column->addLayout(header);

    m_dragAll = new FileDragSource(m_pill);
    TrayStore *tray = &model.roots().tray();
    m_dragAll->urls = [tray] {
        QList<QUrl> urls;
        for (const TrayItem &item : tray->presentItems())
            urls.append(QUrl::fromLocalFile(item.path));
        return urls;
    };
    m_dragAll->onEnded = [tray](Qt::DropAction action, const QList<QUrl> &dragged) {
        // A copy or a cancelled drag keeps the files in the tray; only a move removes them, and
        // only those that were dragged.
        if (action == Qt::MoveAction)
            tray->removeURLs(dragged, false);
    };

    m_empty = new EmptyMini(model, this);
    column->addWidget(m_empty, 1);
    m_grid = new QWidget;
    m_scroll = quietScrollArea(m_grid, this);
    m_scroll->setObjectName(QStringLiteral("trayMiniTiles"));
    column->addWidget(m_scroll, 1);
    m_highlight = new DropHighlight(this);

    connect(&model.roots().tray(), &TrayStore::itemsChanged, this, &TrayMiniCard::rebuild);
    connect(&model.roots().tray(), &TrayStore::missingChanged, this, &TrayMiniCard::rebuild);
    connect(&model.interfaceState(), &InterfaceState::isDropTargetedChanged, this, [this] {
        m_highlight->setVisible(m_model.interfaceState().isDropTargeted());
        m_highlight->raise();
    });
    rebuild();
}

// Brings the card in line with the store. It also runs once at the end of the constructor, so the
// widgets it uses must exist by then.
void TrayMiniCard::rebuild()
{
    const TrayStore &tray = m_model.roots().tray();
    const int present = int(tray.presentItems().size());
    // The pill follows the present files, the two lower areas follow all items. With three items
    // that are all missing, the pill is hidden but the tile area stays up.
    m_pill->setVisible(present > 0);
    m_pillText->setText(pillText(present));
    m_empty->setVisible(tray.items().isEmpty());
    m_scroll->setVisible(!tray.items().isEmpty());
    m_highlight->setVisible(m_model.interfaceState().isDropTargeted());
    // Raised again so that the highlight stays above its sibling widgets.
    m_highlight->raise();
    for (TrayTile *tile : std::as_const(m_tiles))
        retire(tile);
    // A widget holds one layout at a time, so the old one must go before the new one is set.
    // Deleting a layout doesn't delete the widgets in it, which is why the tiles are retired
    // separately.
    delete m_grid->layout();
    auto *flow = new FlowLayout(2, m_grid);
    flow->setContentsMargins(0, 0, 0, 0);
    m_tiles = makeTrayTiles(m_model, m_grid);
    for (TrayTile *tile : std::as_const(m_tiles)) {
        flow->addWidget(tile);
        // A child created under an already visible parent starts hidden, so new tiles are shown
        // explicitly.
        tile->show();
    }
}
