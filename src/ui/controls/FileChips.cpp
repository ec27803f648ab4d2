/*
 * Lays attached files out as fixed-size chips in a row inside a scroll area. setFiles rebuilds the
 * whole row when the list changes, and each chip measures itself once, when made. A click on a
 * chip's button travels through the chip's callback to a queued call of onRemove. The row drops no
 * file itself: its owner must call setFiles with the shorter list.
 */
#include "ui/controls/FileChips.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/QuietScrollArea.h"

#include <QAbstractButton>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

#include <cmath>

namespace {

class RemoveButton final : public QAbstractButton
{
public:
    RemoveButton(const QString &symbol, int side, const QString &help, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setObjectName(QStringLiteral("removeAttachment"));
        setToolTip(help);
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintSymbol(p, QRectF(rect()), m_symbol, Theme::tertiaryText());
    }

private:
    QString m_symbol;
};

// The constructor and paintEvent add up the same paddings, so a change to one must be made in the
// other.
class Chip final : public QWidget
{
public:
    Chip(const QString &file, const FileChipsLook &look, std::function<void()> remove, QWidget *parent)
        : QWidget(parent)
        , m_file(file)
        , m_look(look)
    {
        setObjectName(QStringLiteral("attachmentChip"));
        setToolTip(file);
        // Shared by all chips and made with the first one.
        static QFileIconProvider icons;
        m_icon = icons.icon(QFileInfo(file)).pixmap(look.icon, look.icon);
        auto *x = new RemoveButton(look.removeSymbol, look.removeSide, look.removeHelp, this);
        connect(x, &QAbstractButton::clicked, this, std::move(remove));
        const QFontMetricsF metrics(Theme::font(look.textSize));
        const int text = std::min(look.maxTextWidth, int(std::ceil(metrics.horizontalAdvance(name()))));
        // With the default look, a name 60.2 wide takes 61, so the chip is 8 + 14 + 4 + 61 + 4 +
        // 12 + 8 = 111 wide; a long name stops at 150 and gives 200.
        setFixedSize(look.padX + look.icon + look.gap + text + look.gap + look.removeSide + look.padX, look.height);
        x->move(width() - look.padX - look.removeSide, (look.height - look.removeSide) / 2);
    }

    QString name() const { return QFileInfo(m_file).fileName(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const QPainterPath shape = m_look.radius < 0 ? capsulePath(box) : continuousRoundedRect(box, m_look.radius);
        p.fillPath(shape, Theme::selectedFill());
        if (m_look.rim) {
            // A 1 pt line inside the edge.
            p.save();
            // The pen is 2 wide and centred on the outline; the clip cuts off its outer half.
            p.setClipPath(shape);
            p.strokePath(shape, QPen(Theme::rim().brush(box), 2));
            p.restore();
        }
        p.drawPixmap(m_look.padX, (m_look.height - m_look.icon) / 2, m_icon);
        const QFont font = Theme::font(m_look.textSize);
        p.setFont(font);
        p.setPen(m_look.brightName ? Theme::text() : Theme::secondaryText());
        const qreal left = m_look.padX + m_look.icon + m_look.gap;
        const QRectF text(left, 0, width() - left - m_look.gap - m_look.removeSide - m_look.padX, m_look.height);
        // Cut in the middle, so the start of the name and its extension both stay readable.
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(font).elidedText(name(), Qt::ElideMiddle, text.width()));
    }

private:
    QString m_file;
    FileChipsLook m_look;
    QPixmap m_icon;
};

} // namespace

FileChips::FileChips(FileChipsLook look, QWidget *parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_row(new QWidget)
    , m_layout(new QHBoxLayout(m_row))
{
    setObjectName(QStringLiteral("attachments"));
    setFixedHeight(m_look.height);
    m_layout->setContentsMargins(m_look.leadingInset, 0, 0, 0);
    m_layout->setSpacing(m_look.spacing);
    auto *scroll = new QScrollArea(this);
    // m_row was made without a parent; the scroll area owns it from here.
    scroll->setWidget(m_row);
    // The row keeps its own width and so can be wider than the area and scroll, which is why
    // setFiles must adjust its size.
    scroll->setWidgetResizable(false);
    makeQuietScrollArea(scroll);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

int FileChips::chipCount() const
{
    // Chip has no meta-object of its own, so this matches any direct child widget: the row must
    // hold nothing but chips.
    return int(m_row->findChildren<Chip *>(QString(), Qt::FindDirectChildrenOnly).size());
}

void FileChips::setFiles(const QStringList &files)
{
    // The same list keeps its chips.
    if (files == m_files && chipCount() == files.size())
        return;
    m_files = files;
    // takeAt hands over only the layout item, so the chip must be deleted as well. It goes at
    // once, not later, which keeps chipCount right.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &file : files)
        m_layout->addWidget(new Chip(file, m_look, [this, file] {
            // Later: the click's own chip goes with the rebuild.
            QMetaObject::invokeMethod(this, [this, file] {
                // Read when the queued call runs, so onRemove may be set after setFiles.
                // Destroying the FileChips drops the call.
                if (onRemove)
                    onRemove(file);
            }, Qt::QueuedConnection);
        }, m_row));
    m_row->adjustSize();
}
