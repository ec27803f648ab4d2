/*
 * Builds a fixed-size card from layers. The card's own paintEvent lays down a faint white body,
 * the art child covers the upper part, texts and the add button share the row below, and an edge
 * widget on top strokes the outline. The edge asks the card on each paint whether the feature is
 * on, so a change in the model's features needs only a repaint of the edge.
 */
#include "ui/windows/StoreCard.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/ThemedText.h"
#include "ui/windows/AddButton.h"
#include "ui/windows/FeatureArt.h"
#include "windows/FeatureShelves.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kRadius = 18;
constexpr int kShade = 30;

class ArtWithShade final : public QWidget
{
public:
    ArtWithShade(Feature feature, QWidget *parent)
        : QWidget(parent)
        , m_feature(feature)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The clip path takes the parent's height, 226, not the art's 150, so its lower corners fall
    // below this widget and only the top corners come out rounded. The widget therefore needs a
    // parent.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Clipped to the card's corners; the card is as wide as the art and starts with it.
        p.setClipPath(continuousRoundedRect(QRectF(0, 0, width(), parentWidget()->height()), kRadius));
        p.drawPixmap(QPointF(0, 0), featureArtPixmap(m_feature, size(), 72, devicePixelRatioF()));
        // At the art's height of 150 the shade runs from y 120, fully transparent, to y 150, black
        // at 35 percent.
        QLinearGradient shade(0, height() - kShade, 0, height());
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.35f));
        p.fillRect(QRectF(0, height() - kShade, width(), kShade), shade);
    }

private:
    Feature m_feature;
};

// The card's edge, above its content.
class CardEdge final : public QWidget
{
public:
    CardEdge(const StoreCard *card, QWidget *parent)
        : QWidget(parent)
        , m_card(card)
    {
        // The edge covers the whole card, so without this it would take the clicks meant for the
        // add button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        strokeInsideRoundedRect(p, r, kRadius, (m_card->showsBrightEdge() ? Theme::brightRim() : Theme::rim()).brush(r), 1);
    }

private:
    const StoreCard *m_card;
};

} // namespace

StoreCard::StoreCard(AppModel &model, Feature feature, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_feature(feature)
{
    setObjectName(QStringLiteral("storeCard-") + feature.rawValue());
    // 300 by 226. Inside this class width is the constant, which hides QWidget::width().
    setFixedSize(width, artHeight + infoHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *art = new ArtWithShade(feature, this);
    art->setFixedHeight(artHeight);
    column->addWidget(art);
    auto *info = new QHBoxLayout;
    info->setContentsMargins(12, 12, 12, 12);
    info->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(themedLabel(storeCardTitle(feature), 13.5, QFont::DemiBold, Theme::text(), this));
    auto *subtitle = themedLabel(feature.subtitle(), 11.5, QFont::Normal, Theme::secondaryText(), this);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    info->addLayout(texts, 1);
    info->addSpacing(4);
    m_add = new AddButton(model, feature, this);
    info->addWidget(m_add, 0, Qt::AlignVCenter);
    column->addLayout(info);
    auto *edge = new CardEdge(this, this);
    // The edge is outside the layout and gets its geometry once, which holds because the card's
    // size is fixed. It is raised to paint over the art and texts.
    edge->setGeometry(rect());
    edge->raise();
    connect(&model, &AppModel::featuresChanged, edge, qOverload<>(&QWidget::update));
}

bool StoreCard::showsBrightEdge() const
{
    return m_model.features().contains(m_feature);
}

void StoreCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillPath(continuousRoundedRect(r, kRadius), QColor::fromRgbF(1, 1, 1, 0.055f));
}

