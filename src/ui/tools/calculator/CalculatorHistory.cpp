/*
 * Shows the calculator's tape as a column of rows that is built anew at each `tapeChanged`. The
 * scroll area is placed by hand inside `m_listArea` instead of by a layout, so that its height can
 * be cut to whole rows. An event filter on that area refits it at each resize.
 */
#include "ui/tools/calculator/CalculatorHistory.h"

#include "look/Theme.h"
#include "tools/calculator/Calculator.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/Retire.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/PlainTextButton.h"
#include "ui/tools/calculator/TapeRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPadding = 8;
constexpr int kSpacing = 2;
constexpr int kHeaderInset = 4;
constexpr qreal kHeaderSize = 11.5;
// The 1 is the spacing of `m_rowsLayout`; the two have to change together or the list cuts through
// a row.
constexpr int kRowPitch = TapeRow::height + 1;

} // namespace

int CalculatorHistory::rowsFor(int available)
{
    // The last row has no gap below it, hence the added 1. With a pitch of 25, a height of 99
    // holds 4 rows and 98 holds 3. At least one row is reported, so the list can be higher than a
    // very small area.
    return std::max(1, (available + 1) / kRowPitch);
}

int CalculatorHistory::listHeight(int available)
{
    return rowsFor(available) * kRowPitch - 1;
}

CalculatorHistory::CalculatorHistory(Calculator &calculator, QWidget *parent)
    : QWidget(parent)
    , m_calculator(calculator)
{
    setObjectName(QStringLiteral("calculatorHistory"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(kHeaderInset, 0, kHeaderInset, 0);
    header->addWidget(themedLabel(QStringLiteral("History"), kHeaderSize, QFont::DemiBold, Theme::secondaryText(), this));
    header->addStretch();
    m_clear = new PlainTextButton(QStringLiteral("Clear"), Theme::font(kHeaderSize, QFont::Medium),
                                  Theme::secondaryText(), this);
    m_clear->setObjectName(QStringLiteral("tapeClear"));
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_calculator.clearTape(); });
    header->addWidget(m_clear);
    layout->addLayout(header);

    m_empty = emptyListLabel(QStringLiteral("Your sums show up here after =."), QStringLiteral("tapeEmpty"), this);
    m_empty->setFont(Theme::font(kHeaderSize));
    layout->addWidget(m_empty, 1);

    m_listArea = new QWidget(this);
    m_listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(1);
    // The stretch stays the last item and pushes a short list to the top; `rebuild` counts on it
    // being there.
    m_rowsLayout->addStretch();
    m_scroll = quietScrollArea(m_rows, m_listArea);
    m_scroll->setObjectName(QStringLiteral("tapeList"));
    // Installed after `m_scroll` is set, because a resize leads to `fitList`, which uses it.
    m_listArea->installEventFilter(this);
    layout->addWidget(m_listArea, 1);

    connect(&calculator, &Calculator::tapeChanged, this, &CalculatorHistory::rebuild);
    rebuild();
}

void CalculatorHistory::rebuild()
{
    // Stops at one item, the closing stretch.
    while (m_rowsLayout->count() > 1) {
        QLayoutItem *item = m_rowsLayout->takeAt(0);
        retire(item->widget());
        // `takeAt` hands the layout item over to the caller, and deleting it does not delete its
        // widget, which is passed to `retire` instead.
        delete item;
    }
    const auto &tape = m_calculator.tape();
    for (int i = 0; i < tape.size(); ++i)
        m_rowsLayout->insertWidget(i, new TapeRow(tape[i], m_calculator, m_rows));
    const bool empty = tape.isEmpty();
    m_clear->setVisible(!empty);
    m_empty->setVisible(empty);
    // List area and empty line have the same stretch factor and are shown in turn, so either fills
    // the space below the header.
    m_listArea->setVisible(!empty);
    fitList();
}

bool CalculatorHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listArea && event->type() == QEvent::Resize)
        fitList();
    // The resize is noted but not consumed; the area still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void CalculatorHistory::fitList()
{
    const int available = m_listArea->height();
    m_scroll->setGeometry(0, 0, m_listArea->width(), listHeight(available));
}
