/*
 * Lays out a settings line from left to right: an optional icon, a title with an optional detail
 * beneath it, and an optional control at the end. Which parts exist is decided once, in the
 * constructor; afterwards only the detail's text can be changed here. A hairline is painted along
 * the top edge.
 */
#include "ui/controls/SettingsRow.h"

#include "look/Theme.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/OmbrelSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 12;
constexpr int kIconSide = 28;
constexpr int kVerticalPadding = 10;
constexpr int kMinimumHeight = 44;
constexpr qreal kHairline = 0.5;

} // namespace

SettingsRow::SettingsRow(const QString &title, const std::optional<QString> &detail, std::optional<Icon> icon,
                         QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
{
    setMinimumHeight(kMinimumHeight);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, kVerticalPadding, 0, kVerticalPadding);
    line->setSpacing(kSpacing);
    if (icon) {
        // A symbol name takes precedence over the image. With neither, the label stays as an empty
        // 28 by 28 box, so the title keeps the same indent as in rows with a picture.
        if (!icon->symbol.isEmpty()) {
            auto *symbol = new OmbrelSymbol(icon->symbol, this);
            symbol->setSymbolSize(kIconSide);
            symbol->setForeground(Theme::green());
            symbol->setObjectName(QStringLiteral("rowIcon"));
            line->addWidget(symbol);
        } else {
            auto *image = new QLabel(this);
            image->setObjectName(QStringLiteral("rowIcon"));
            image->setFixedSize(kIconSide, kIconSide);
            if (!icon->image.isNull())
                image->setPixmap(icon->image.pixmap(kIconSide, kIconSide));
            line->addWidget(image);
        }
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = themedLabel(title, 13, QFont::Normal, Theme::text(), this);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(m_title);
    // An empty string still makes the label, which setDetail can fill later; only an absent detail
    // leaves it out.
    if (detail) {
        m_detail = themedLabel(*detail, 11.5, QFont::Normal, Theme::secondaryText(), this);
        m_detail->setObjectName(QStringLiteral("rowDetail"));
        m_detail->setWordWrap(true);
        texts->addWidget(m_detail);
    }
    // The texts take all the spare width, which pushes the control to the right edge.
    line->addLayout(texts, 1);
    line->addSpacing(kSpacing);
    if (control) {
        // The row becomes the control's parent and so deletes it along with itself.
        control->setParent(this);
        line->addWidget(control, 0, Qt::AlignVCenter);
    }
}

QString SettingsRow::title() const
{
    return m_title->text();
}

QString SettingsRow::detail() const
{
    return m_detail ? m_detail->text() : QString();
}

// Does nothing in a row built without a detail.
void SettingsRow::setDetail(const QString &detail)
{
    if (m_detail)
        m_detail->setText(detail);
}

void SettingsRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), kHairline), Theme::hairline());
}
