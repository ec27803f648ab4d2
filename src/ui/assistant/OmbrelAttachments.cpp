#include "ui/assistant/OmbrelAttachments.h"

#include "assistant/AgentChat.h"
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

namespace {

constexpr int kHeight = 22;
constexpr int kMaxChip = 200;
constexpr int kPadX = 8;
constexpr int kIcon = 14;
constexpr qreal kTextSize = 11;

class Chip final : public QWidget
{
public:
    Chip(const QString &file, std::function<void()> remove, QWidget *parent)
        : QWidget(parent)
        , m_file(file)
    {
        setObjectName(QStringLiteral("attachmentChip"));
        setToolTip(file);
        static QFileIconProvider icons;
        m_icon = icons.icon(QFileInfo(file)).pixmap(kIcon, kIcon);
        m_remove = new RemoveX(std::move(remove), this);
        const QFontMetricsF metrics(Theme::font(kTextSize));
        const int natural = kPadX + kIcon + 4 + int(std::ceil(metrics.horizontalAdvance(name()))) + 4 + 12 + kPadX;
        setFixedSize(std::min(kMaxChip, natural), kHeight);
        m_remove->move(width() - kPadX - 12, (kHeight - 12) / 2);
    }

    QString name() const { return QFileInfo(m_file).fileName(); }
    QString file() const { return m_file; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(capsulePath(QRectF(rect())), QColor(255, 255, 255, int(0.07 * 255)));
        p.drawPixmap(kPadX, (kHeight - kIcon) / 2, m_icon);
        const QFont font = Theme::font(kTextSize);
        p.setFont(font);
        p.setPen(Theme::secondaryText());
        const QRectF text(kPadX + kIcon + 4, 0, width() - (kPadX + kIcon + 4) - 4 - 12 - kPadX, kHeight);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(font).elidedText(name(), Qt::ElideMiddle, text.width()));
    }

private:
    class RemoveX final : public QAbstractButton
    {
    public:
        RemoveX(std::function<void()> action, QWidget *parent) : QAbstractButton(parent)
        {
            setObjectName(QStringLiteral("removeAttachment"));
            setToolTip(QStringLiteral("Remove"));
            setFixedSize(12, 12);
            setCursor(Qt::PointingHandCursor);
            connect(this, &QAbstractButton::clicked, this, std::move(action));
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            paintSymbol(p, QRectF(rect()), QStringLiteral("xmark"), Theme::secondaryText());
        }
    };

    QString m_file;
    QPixmap m_icon;
    RemoveX *m_remove;
};

} // namespace

OmbrelAttachments::OmbrelAttachments(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_row(new QWidget)
    , m_layout(new QHBoxLayout(m_row))
{
    setObjectName(QStringLiteral("attachments"));
    setFixedHeight(kHeight);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_row);
    scroll->setWidgetResizable(false);
    makeQuietScrollArea(scroll);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    connect(&chat, &AgentChat::attachmentsChanged, this, &OmbrelAttachments::rebuild);
    rebuild();
}

int OmbrelAttachments::chipCount() const
{
    return int(m_row->findChildren<Chip *>(QString(), Qt::FindDirectChildrenOnly).size());
}

void OmbrelAttachments::remove(const QString &file)
{
    QStringList next = m_chat.attachments();
    next.removeAll(file);
    m_chat.setAttachments(next);
}

void OmbrelAttachments::rebuild()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &file : m_chat.attachments())
        m_layout->addWidget(new Chip(file, [this, file] {
            // Later: the click's own widget goes with the rebuild.
            QMetaObject::invokeMethod(this, [this, file] { remove(file); }, Qt::QueuedConnection);
        }, m_row));
    m_row->adjustSize();
}
