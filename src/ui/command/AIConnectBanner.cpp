#include "ui/command/AIConnectBanner.h"

#include "command/AIConnect.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/BannerShade.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/PlainTextButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/FlowField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 28;
constexpr int kMinHeight = 220;

} // namespace

AIConnectBanner::AIConnectBanner(AIConnect &ai, std::function<void()> openAI, QWidget *parent)
    : QWidget(parent)
    , m_ai(ai)
{
    setObjectName(QStringLiteral("aiConnectBanner"));
    setMinimumHeight(kMinHeight);
    m_flow = new FlowField(this);
    m_flow->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *shade = new BannerShade(0.7, 0.15, false, m_flow);
    shade->setAttribute(Qt::WA_TransparentForMouseEvents);
    shade->setObjectName(QStringLiteral("bannerShade"));

    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    texts->setSpacing(8);
    auto *eyebrow = themedLabel(QStringLiteral("NEW"), 11, QFont::Black, Theme::accent(), this);
    QFont f = eyebrow->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    eyebrow->setFont(f);
    texts->addWidget(eyebrow);
    texts->addWidget(themedLabel(QStringLiteral("Works with Claude & ChatGPT"), 30, QFont::Bold, Theme::text(), this));
    auto *body = themedLabel(QStringLiteral("Ask your AI, in your own words, to add to-dos, set reminders, start a timer, or "
                                            "tell you what's on your notch."),
                             13.5, QFont::Normal, Theme::secondaryText(), this);
    body->setWordWrap(true);
    body->setMaximumWidth(380);
    texts->addWidget(body);
    texts->addSpacing(6);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    m_connect = new PillButton(QStringLiteral("Connect"), {}, true, [this] { m_ai.connect(); }, this);
    m_connect->setObjectName(QStringLiteral("bannerConnect"));
    actions->addWidget(m_connect);
    m_connected = themedLabel(QStringLiteral("\u2713 Connected"), 12.5, QFont::DemiBold, Theme::green(), this);
    m_connected->setObjectName(QStringLiteral("bannerConnected"));
    m_connected->setFixedHeight(28);
    actions->addWidget(m_connected);
    auto *how = new PlainTextButton(QStringLiteral("How it works"), Theme::font(12.5, QFont::Medium),
                                    Theme::secondaryText(), this);
    how->setObjectName(QStringLiteral("bannerHowItWorks"));
    connect(how, &QAbstractButton::clicked, this, [openAI] {
        if (openAI)
            openAI();
    });
    actions->addWidget(how);
    actions->addStretch(1);
    texts->addLayout(actions);
    m_problem = themedLabel({}, 11.5, QFont::Normal, Theme::red(), this);
    m_problem->setObjectName(QStringLiteral("bannerProblem"));
    m_problem->setWordWrap(true);
    texts->addWidget(m_problem);
    line->addLayout(texts, 1);

    auto *glyphs = new QHBoxLayout;
    glyphs->setSpacing(18);
    glyphs->addWidget(themedLabel(QStringLiteral("\u273B"), 76, QFont::Normal, Theme::orange(), this));
    glyphs->addWidget(themedLabel(QStringLiteral("\u2726"), 76, QFont::Normal, Theme::text(), this));
    glyphs->addSpacing(64);
    line->addLayout(glyphs);

    connect(&ai, &AIConnect::statusesChanged, this, &AIConnectBanner::refresh);
    connect(&ai, &AIConnect::hasCommandChanged, this, &AIConnectBanner::refresh);
    connect(&ai, &AIConnect::problemChanged, this, &AIConnectBanner::refresh);
    refresh();
}

void AIConnectBanner::refresh()
{
    const bool connected = m_ai.isConnected();
    m_connect->setVisible(!connected);
    m_connected->setVisible(connected);
    m_problem->setText(m_ai.problem().value_or(QString()));
    m_problem->setVisible(m_ai.problem().has_value());
}

void AIConnectBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_flow->setGeometry(rect());
    if (auto *shade = m_flow->findChild<QWidget *>(QStringLiteral("bannerShade")))
        shade->setGeometry(m_flow->rect());
    QPainterPath shape = continuousRoundedRect(QRectF(rect()), BannerShade::radius);
    m_flow->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}
