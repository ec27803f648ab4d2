/*
 * Builds the widget for one tray file and decides what happens when it is opened, dragged out or
 * removed. The constructor copies the item, lays the picture and name out at fixed positions, and
 * wires the callbacks of the drag source; double-clicks and drags then arrive through those
 * callbacks, not through event handlers here. Removal goes to the shared TrayStore and the tile
 * does not delete itself: whoever built the tiles replaces them when the store reports a change.
 * Hovering is the one state that changes after construction.
 */
#include "ui/tools/tray/TrayTile.h"

#include "look/ContinuousShapes.h"
#include "look/LineClamp.h"
#include "look/Theme.h"
#include "platform/FileReveal.h"
#include "platform/UrlOpener.h"
#include "store/TrayStore.h"
#include "tools/tray/FileOpening.h"
#include "ui/controls/SymbolButton.h"
#include "ui/tools/tray/FileDragSource.h"
#include "ui/tools/tray/FileThumbnail.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>

namespace {

// The name under a tile: two lines at most, the middle left out when it is longer.
class TileName final : public QWidget
{
public:
    TileName(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
    {
        setObjectName(QStringLiteral("tileName"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(Theme::font(11));
        setFixedSize(80, 28);
    }

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(Theme::text());
        const QFontMetrics fm(font());
        // The first line wraps; the last one gives way in its middle, so the extension stays.
        const QStringList lines = clampedLines(m_text, font(), width(), 2, LineCut::inTheMiddle);
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRect(0, i * fm.lineSpacing(), width(), fm.lineSpacing()), Qt::AlignHCenter | Qt::AlignTop,
                       lines[i]);
    }

private:
    QString m_text;
};

} // namespace

// For a program, the reveal service comes first; without it the containing folder is opened, so
// the program itself is not handed to the opener. With neither service nothing happens.
void openOrReveal(const QString &path, UrlOpener *opener, FileReveal *reveal, QObject *receiver)
{
    if (opensAsProgram(path)) {
        if (reveal)
            reveal->reveal({path});
        else if (opener)
            opener->openOrSay(QUrl::fromLocalFile(QFileInfo(path).absolutePath()), receiver, couldNotShowInFiles());
        return;
    }
    if (opener)
        opener->openOrSay(QUrl::fromLocalFile(path), receiver,
                          QStringLiteral("Couldn't open \u201c%1\u201d").arg(QFileInfo(path).fileName()));
}

QString couldNotShowInFiles()
{
    return QStringLiteral("Couldn't show it in Files");
}

TrayTile::TrayTile(const TrayItem &item, TrayStore &tray, bool isMissing, UrlOpener *opener, FileReveal *reveal,
                   QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_tray(tray)
    , m_missing(isMissing)
    , m_opener(opener)
    , m_reveal(reveal)
{
    setObjectName(QStringLiteral("trayTile"));
    setFixedSize(sizeHint());
    const QString name = QFileInfo(item.path).fileName();
    setToolTip(isMissing ? name + QStringLiteral(" was moved or deleted") : item.path);
    m_thumbnail = new FileThumbnail(item.path, this);
    // Centred in the fixed width: (92 - 56) / 2 = 18. The name below it starts at x = (92 - 80) /
    // 2 = 6 and y = 72. sizeHint adds up the same numbers, so change them together.
    m_thumbnail->setGeometry((width - 56) / 2, 10, 56, 56);
    auto *label = new TileName(name, this);
    label->move((width - 80) / 2, 10 + 56 + 6);
    m_remove = new SymbolButton(QStringLiteral("xmark"), 8, QSize(24, 24), this);
    m_remove->setObjectName(QStringLiteral("tileRemove"));
    m_remove->setColor(Qt::black);
    m_remove->move(0, 0);
    m_remove->hide();
    // The true here, against the false after a drag, is what separates a discard from a hand-over:
    // a file that was moved out already has a new home.
    connect(m_remove, &QAbstractButton::clicked, this, [this] { m_tray.remove({m_item.id}, true); });
    if (isMissing) {
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.35);
        setGraphicsEffect(fade);
    }

    m_drag = new FileDragSource(this);
    const QString path = item.path;
    // Captures its own copy of the path, so the callback does not depend on the tile's members.
    m_drag->urls = [path] { return QList<QUrl>{QUrl::fromLocalFile(path)}; };
    QPointer<TrayTile> self(this);
    m_drag->onOpen = [self] {
        if (self)
            self->open();
    };
    TrayStore *store = &tray;
    const QUuid id = item.id;
    // Holds the store and the id instead of the tile, which may already be retired when the drag
    // ends. After a copy or a cancelled drag the item stays in the tray.
    m_drag->onEnded = [store, id](Qt::DropAction action, const QList<QUrl> &) {
        if (action == Qt::MoveAction)
            store->remove({id}, false);
    };
}

void TrayTile::open()
{
    openOrReveal(m_item.path, m_opener, m_reveal, this);
}

QSize TrayTile::sizeHint() const
{
    // 10 + 56 + 6 + 28 + 10 = 110 high: margin, picture, gap, name, margin.
    return {width, 10 + 56 + 6 + 28 + 10};
}

void TrayTile::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    m_remove->show();
    m_remove->raise();
    update();
}

void TrayTile::leaveEvent(QEvent *)
{
    m_hovering = false;
    m_remove->hide();
    update();
}

void TrayTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hovering)
        p.fillPath(continuousRoundedRect(QRectF(rect()), 12), Theme::hover());
    if (m_hovering) {
        // The remove button's disc, under its mark.
        const QRectF disc(m_remove->geometry().adjusted(4, 4, -4, -4));
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::highlight());
        p.drawEllipse(disc);
    }
}
