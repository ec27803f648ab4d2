/*
 * Shows a message as a column of rows, words and fenced code in turn. setText splits the text at
 * the fences, compares the wanted rows with the present ones by position and touches only what
 * differs, so a text that grows at its end keeps its earlier widgets. The height and width methods
 * add up the same insets and spacing that the layouts use, so those constants must serve both.
 */
#include "ui/team/RichText.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "ui/assistant/InlineMarkdown.h"
#include "ui/controls/SelectableText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kRowSpacing = 6;
constexpr int kCodeInsetX = 10;
constexpr int kCodeInsetY = 8;
constexpr qreal kCodeRadius = 10;
constexpr int kLanguageTagMax = 15;

// The dark block behind code.
class CodeBlock final : public QWidget
{
public:
    explicit CodeBlock(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(continuousRoundedRect(QRectF(rect()), kCodeRadius), QColor(0, 0, 0, int(0.32 * 255)));
    }
};

} // namespace

RichText::RichText(qreal size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kRowSpacing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList RichText::blocks(const QString &text)
{
    // Parts at odd positions are code: "a```b```c" gives a, b, c, with b as code. A fence not yet
    // closed makes everything after it code.
    return text.split(QStringLiteral("```"));
}

QString RichText::codeText(const QString &block)
{
    QStringList lines = block.split(QLatin1Char('\n'));
    // A short first line without spaces counts as the language tag: "cpp" above "int x;" leaves
    // "int x;". An empty first line, as after a bare fence, goes the same way.
    if (!lines.isEmpty() && !lines.first().contains(QLatin1Char(' ')) && lines.first().size() <= kLanguageTagMax)
        lines.removeFirst();
    QString code = lines.join(QLatin1Char('\n'));
    // Strips only line breaks at the ends, so the indentation of the first code line survives.
    while (code.startsWith(QLatin1Char('\n')))
        code.remove(0, 1);
    while (code.endsWith(QLatin1Char('\n')))
        code.chop(1);
    return code;
}

void RichText::setText(const QString &text)
{
    // Checking the rows too lets a call through while nothing has been built yet.
    if (text == m_text && !m_rows.isEmpty())
        return;
    m_text = text;
    // What each row should show, by position.
    QList<std::pair<bool, QString>> wanted;
    const QStringList parts = blocks(text);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i % 2 == 1) {
            wanted.append({true, codeText(parts[i])});
            continue;
        }
        const QString words = parts[i].trimmed();
        // Blank words between two code blocks get no row, while code keeps its row even when
        // empty.
        if (!words.isEmpty())
            wanted.append({false, words});
    }
    // Surplus rows go from the end, which leaves the positions of the others as they were.
    while (m_rows.size() > wanted.size()) {
        delete m_rows.last().widget;
        m_rows.removeLast();
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const auto &[code, source] = wanted[i];
        if (i < m_rows.size() && m_rows[i].code != code) {
            delete m_rows[i].widget;
            m_rows.remove(i);
        }
        if (i >= m_rows.size() || m_rows[i].widget == nullptr) {
            Row row;
            row.code = code;
            auto *view = new SelectableText;
            view->setTextColor(Theme::text());
            if (code) {
                QFont font = Theme::font(m_size - 1.5);
                font.setFamilies({QStringLiteral("monospace")});
                font.setStyleHint(QFont::Monospace);
                view->setTextFont(font);
                auto *block = new CodeBlock(this);
                auto *inner = new QVBoxLayout(block);
                inner->setContentsMargins(kCodeInsetX, kCodeInsetY, kCodeInsetX, kCodeInsetY);
                inner->addWidget(view);
                row.widget = block;
            } else {
                view->setTextFont(Theme::font(m_size));
                view->setParent(this);
                row.widget = view;
            }
            row.text = view;
            m_layout->insertWidget(int(i), row.widget);
            m_rows.insert(i, row);
        }
        Row &row = m_rows[i];
        // An unchanged row keeps its document as it is.
        if (row.source == source)
            continue;
        row.source = source;
        // Code is set as plain text, so markdown marks inside it stay visible.
        if (code)
            row.text->setPlain(source);
        else
            row.text->setStyled(inlineMarkdown(source));
    }
    updateGeometry();
}

int RichText::heightForWidth(int width) const
{
    int h = 0;
    for (const Row &row : m_rows) {
        // Code wraps inside its insets: at width 300 its text gets 280, and a text 40 high makes a
        // row of 56.
        h += row.code ? row.text->heightForWidth(width - 2 * kCodeInsetX) + 2 * kCodeInsetY : row.text->heightForWidth(width);
    }
    if (m_rows.size() > 1)
        h += kRowSpacing * int(m_rows.size() - 1);
    return h;
}

QSize RichText::sizeHint() const
{
    // Before the first layout there is no width, so 300 stands in.
    const int w = width() > 0 ? width() : 300;
    return {w, heightForWidth(w)};
}

int RichText::idealWidth(int enough) const
{
    int w = 0;
    for (const Row &row : m_rows) {
        const int inset = row.code ? 2 * kCodeInsetX : 0;
        // The inset is taken off the limit and added back, so the result compares as a full row
        // width. The loop ends once a row reaches enough, as wider ones would change nothing for
        // the caller.
        w = std::max(w, row.text->idealWidth(enough - inset) + inset);
        if (w >= enough)
            break;
    }
    return w;
}
