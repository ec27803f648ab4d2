/*
 * Lists the currencies that match a search and reports one choice, or none, through a callback.
 * rebuild() recreates the section titles and rows whenever the search text or the rates change,
 * then puts the highlight back by index. Hovering and the arrow keys move that same index, and the
 * search field keeps the keyboard focus because an event filter picks the navigation keys out of
 * its input. m_visible and m_rows run in parallel, so one index serves both.
 */
#include "ui/tools/currency/CurrencyPicker.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "tools/currency/CurrencyRates.h"
#include "tools/currency/CurrencySearch.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/CircleSymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/Retire.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/HoverRow.h"
#include "ui/controls/InputFrame.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kInset = 10;
constexpr int kSpacing = 8;
constexpr int kRowHeight = 28;
constexpr int kRowInset = 8;
constexpr int kRowSpacing = 10;
constexpr int kCodeWidth = 44;
constexpr qreal kRowText = 12.5;
constexpr qreal kHeaderSize = 11;
constexpr qreal kSearchSize = 13;
constexpr int kCloseSide = 28;
constexpr qreal kCloseSymbol = 11;
constexpr qreal kRowRadius = 9;

// One currency: its code, its name and a check mark when it is the selection.
class CurrencyRow final : public HoverRow
{
public:
    CurrencyRow(const QString &code, bool selected, QWidget *parent)
        : HoverRow(kRowRadius, parent)
        , m_code(code)
        , m_selected(selected)
    {
        setObjectName(QStringLiteral("currencyRow-") + code);
        setFixedHeight(kRowHeight);
        // Both fills start transparent; the highlight colour comes only from setHighlighted(),
        // which the picker uses to light one row at a time.
        setFills(Qt::transparent, Qt::transparent);
    }
    void setHighlighted(bool on)
    {
        setFills(Qt::transparent, on ? Theme::hover() : QColor(Qt::transparent));
    }
    const QString &code() const { return m_code; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        HoverRow::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont codeFont = Theme::font(kRowText, QFont::DemiBold);
        codeFont.setStyleHint(QFont::Monospace);
        painter.setFont(codeFont);
        painter.setPen(Theme::text());
        painter.drawText(QRectF(kRowInset, 0, kCodeWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, m_code);
        // The code column has a fixed width, so names line up at 8 + 44 + 10 = 62 whatever the
        // code.
        const qreal nameLeft = kRowInset + kCodeWidth + kRowSpacing;
        const qreal check = m_selected ? symbolBoxSize(kCloseSymbol) : 0;
        painter.setFont(Theme::font(kRowText));
        painter.setPen(Theme::secondaryText());
        // Space for the check mark is taken off in the selected row alone. An unselected row 300
        // wide leaves 300 - 62 - 8 - 10 = 220 for the name, and a longer name is elided.
        const qreal nameWidth = width() - nameLeft - kRowInset - check - kRowSpacing;
        painter.drawText(QRectF(nameLeft, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(CurrencyRates::name(m_code), Qt::ElideRight, int(nameWidth)));
        if (m_selected)
            paintSymbol(painter, QRectF(width() - kRowInset - check, (height() - check) / 2, check, check),
                        QStringLiteral("checkmark"), Theme::text());
    }

private:
    QString m_code;
    bool m_selected;
};

} // namespace

// The rates are held by reference and read on each rebuild, so they must outlive the picker. The
// selection is fixed for the picker's lifetime and decides which row gets the check mark.
CurrencyPicker::CurrencyPicker(CurrencyRates &rates, const QString &selection,
                               std::function<void(std::optional<QString>)> done, QWidget *parent)
    : QWidget(parent)
    , m_rates(rates)
    , m_selection(selection)
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("currencyPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(kSpacing);
    auto *frame = new InputFrame(this);
    frame->contentLayout()->setSpacing(6);
    auto *glass = new SymbolButton(QStringLiteral("magnifyingglass"), 11, QSize(14, 14), frame);
    glass->setColor(Theme::secondaryText());
    glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->contentLayout()->addWidget(glass);
    m_search = new QLineEdit(frame);
    m_search->setObjectName(QStringLiteral("currencySearch"));
    styleLineEdit(m_search, kSearchSize, QStringLiteral("Search currencies"));
    frame->contentLayout()->addWidget(m_search, 1);
    frame->trackFocus(m_search);
    header->addWidget(frame, 1);
    auto *close = new CircleSymbolButton(QStringLiteral("xmark"), kCloseSymbol, kCloseSide, this);
    close->setObjectName(QStringLiteral("pickerClose"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QAbstractButton::clicked, this, [this] { m_done(std::nullopt); });
    header->addWidget(close);
    column->addLayout(header);

    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(1);
    m_scroll = quietScrollArea(m_list, this);
    m_scroll->setObjectName(QStringLiteral("currencyList"));
    column->addWidget(m_scroll, 1);
    m_empty = themedLabel(QString(), kRowText, QFont::Normal, Theme::secondaryText(), this);
    m_empty->setObjectName(QStringLiteral("pickerEmpty"));
    m_empty->setContentsMargins(4, 0, 4, 0);
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_empty, 1);

    cardBackground(this);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        // Reset before rebuild(), which applies m_highlighted to the new rows.
        m_highlighted = 0;
        rebuild();
        // Scrolls from the event loop rather than at once, so that the new rows can be laid out
        // first.
        QTimer::singleShot(0, this, [this] { m_scroll->verticalScrollBar()->setValue(0); });
    });
    connect(&rates, &CurrencyRates::ratesChanged, this, &CurrencyPicker::rebuild);

    const QStringList all = CurrencySearch::available(rates, CurrencySearch::allCodes());
    // indexOf() gives -1 for a selection that is not available, and max() turns that into the
    // first row.
    m_highlighted = std::max(0, int(all.indexOf(selection)));
    rebuild();
}

QStringList CurrencyPicker::sectionTitles() const
{
    QStringList titles;
    for (const QLabel *header : m_headers)
        titles.append(header->text());
    return titles;
}

// Gives null for a code that the current search hides. The index found in m_visible is valid for
// m_rows because rebuild() fills both from the same sections.
QWidget *CurrencyPicker::row(const QString &code) const
{
    const qsizetype i = m_visible.indexOf(code);
    return i < 0 ? nullptr : m_rows.value(i);
}

void CurrencyPicker::rebuild()
{
    // takeAt() hands over the layout item, and deleting that item does not delete its widget, so
    // the widget is passed to retire() separately.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        retire(item->widget());
        delete item;
    }
    m_rows.clear();
    m_headers.clear();
    const auto sections = CurrencySearch::sections(m_rates, m_search->text());
    m_visible = CurrencySearch::visibleCodes(sections);
    bool first = true;
    for (const auto &section : sections) {
        QLabel *title = themedLabel(section.title, kHeaderSize, QFont::DemiBold, Theme::secondaryText(), m_list);
        title->setContentsMargins(8, first ? 0 : 8, 8, 2);
        first = false;
        m_listLayout->addWidget(title);
        m_headers.append(title);
        for (const QString &code : section.codes) {
            auto *row = new CurrencyRow(code, code == m_selection, m_list);
            // The position among rows, titles not counted: sections of two and three codes give 0,
            // 1 and 2, 3, 4. The handler keeps this number, which stays right because a rebuild
            // replaces the rows together with their handlers.
            const int index = int(m_rows.size());
            connect(row, &HoverRow::hoveringChanged, this, [this, index](bool on) {
                if (on)
                    setHighlighted(index, false);
            });
            connect(row, &HoverRow::clicked, this, [this, code] { choose(code); });
            m_listLayout->addWidget(row);
            m_rows.append(row);
        }
    }
    m_listLayout->addStretch();
    const bool empty = m_visible.isEmpty();
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    m_empty->setText(QStringLiteral("No currency called \u201C") + m_search->text() + QStringLiteral("\u201D."));
    // The new rows have no highlight yet. An index past the end of a shorter list lights no row.
    setHighlighted(m_highlighted, false);
}

// Visits each row, so the old highlight goes out as the new one comes on. Only a keyed move
// scrolls, since arrows can reach a row outside the viewport.
void CurrencyPicker::setHighlighted(int index, bool keyed)
{
    m_highlighted = index;
    for (int i = 0; i < m_rows.size(); ++i)
        static_cast<CurrencyRow *>(m_rows[i])->setHighlighted(i == index);
    if (keyed && index >= 0 && index < m_rows.size())
        m_scroll->ensureWidgetVisible(m_rows[index], 0, 0);
}

void CurrencyPicker::choose(const QString &code)
{
    m_done(code);
}

void CurrencyPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Row positions and the viewport height are dependable only after layout, so this waits for
    // the event loop.
    QTimer::singleShot(0, this, [this] {
        m_search->setFocus();
        if (m_highlighted >= 0 && m_highlighted < m_rows.size()) {
            QWidget *row = m_rows[m_highlighted];
            // Centres the highlighted row: at y 560, with a height of 28 in a viewport of 200, the
            // value is 560 - 86 = 474. Near the top the result is negative and the scroll bar
            // limits it to its minimum.
            m_scroll->verticalScrollBar()->setValue(row->y() - (m_scroll->viewport()->height() - row->height()) / 2);
        }
    });
}

// Returning true consumes the key before the field sees it; other keys go on to the field as
// ordinary typing.
bool CurrencyPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_search || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        // The highlight stops at the ends instead of wrapping: with five rows, Down on index 4
        // stays at 4. The empty check also keeps clamp() from getting an upper bound of -1.
        if (!m_visible.isEmpty())
            setHighlighted(std::clamp(m_highlighted + (key == Qt::Key_Down ? 1 : -1), 0, int(m_visible.size()) - 1), true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no matches Return chooses nothing and the picker stays open, yet the key is still
        // consumed.
        if (m_highlighted >= 0 && m_highlighted < m_visible.size())
            choose(m_visible[m_highlighted]);
        return true;
    case Qt::Key_Escape:
        m_done(std::nullopt);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
