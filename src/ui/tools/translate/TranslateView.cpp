/*
 * Lays out the page of a Translator model and mirrors the model's state in it. Edits, language
 * choices and button clicks go to the translator, and its changed signal runs refresh(), which
 * writes texts, colors, menus and visibility back into the widgets. The constructor builds either
 * one card, when compact, or two cards side by side, where the source menu and the clear button
 * are added. Without an engine it builds just a notice and connects nothing. Showing the page asks
 * the translator to load its languages.
 */
#include "ui/tools/translate/TranslateView.h"

#include "look/Theme.h"
#include "tools/translate/Translator.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/CopyListButton.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/PillMenu.h"
#include "ui/controls/PillButtonStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

// The status line's 6-point dot.
class Dot final : public QWidget
{
public:
    explicit Dot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(6, 6);
    }
    // Stores the color and schedules a repaint; refresh() calls this with the color for the
    // current state.
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

// The swap button's disc: white at 8 % with the rim stroke.
class SwapDisc final : public QWidget
{
public:
    explicit SwapDisc(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset is half of the 0.5 pen width. The stroke is centered on the outline, so its
        // outer edge falls on the widget's border and isn't cut off.
        const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        p.setBrush(Theme::hover());
        p.setPen(QPen(Theme::edge().brush(r), 0.5));
        p.drawEllipse(r);
    }
};

// A plain QWidget paints no background of its own by default, so the line gets its color from the
// palette's Window role together with autoFillBackground.
QWidget *hairline(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, Theme::hairline());
    line->setPalette(p);
    return line;
}

// An empty code stands for detection in the source menu. The translator uses an empty optional for
// the same thing, so the two are converted wherever the menu and the translator meet. The target
// menu leaves this choice out.
QList<PillMenu<QString>::Choice> languageChoices(const Translator &translator, bool withDetect)
{
    QList<PillMenu<QString>::Choice> choices;
    if (withDetect)
        choices.append({QString(), QStringLiteral("Detect Language")});
    for (const QString &code : translator.languages())
        choices.append({code, Translator::displayName(code)});
    return choices;
}

} // namespace

TranslateView::TranslateView(Translator &translator, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_translator(translator)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("translateView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Stops before the other widgets are made, so their pointers stay null and refresh() is not
    // connected.
    if (!translator.hasEngine()) {
        auto *missing = themedLabel(QStringLiteral("Translate needs the apertium package."), 12.5, QFont::Normal,
                                    Theme::secondaryText(), this);
        missing->setObjectName(QStringLiteral("translateMissing"));
        missing->setAlignment(Qt::AlignCenter);
        cardBackground(missing);
        outer->addWidget(missing);
        return;
    }

    const qreal size = compact ? 13 : 15;
    // Input box.
    auto *inputBox = new QWidget(this);
    auto *inputColumn = new QVBoxLayout(inputBox);
    inputColumn->setSpacing(6);
    if (!compact) {
        auto *header = new QHBoxLayout;
        header->setSpacing(6);
        // Only the full size has a source menu and a clear button. In compact form both pointers
        // stay null, and refresh() checks them before use.
        m_sourceMenu = new PillMenu<QString>(
            translator.source().value_or(QString()), languageChoices(translator, true),
            [this](const QString &code) {
                // Picks the menu's label: a chosen language shows its name, detection with a
                // result shows that language followed by "· Detected", and detection without a
                // result shows "Detect Language".
                if (!code.isEmpty())
                    return Translator::displayName(code);
                if (m_translator.detected())
                    return Translator::displayName(*m_translator.detected()) + QStringLiteral(" · Detected");
                return QStringLiteral("Detect Language");
            },
            [this](const QString &code) {
                // Turns the empty code back into "no source set"; refresh() does the reverse with
                // value_or().
                m_translator.setSource(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
            },
            inputBox);
        m_sourceMenu->setObjectName(QStringLiteral("translateSource"));
        header->addWidget(m_sourceMenu);
        header->addStretch(1);
        m_clear = new SymbolButton(QStringLiteral("xmark"), 10, QSize(20, 20), inputBox);
        m_clear->setObjectName(QStringLiteral("translateClear"));
        m_clear->setColor(Theme::secondaryText());
        m_clear->setToolTip(QStringLiteral("Clear"));
        // The editor isn't touched here. It is emptied by refresh(), which copies the translator's
        // input into it.
        connect(m_clear, &QAbstractButton::clicked, this, [this] { m_translator.setInput(QString()); });
        header->addWidget(m_clear);
        inputColumn->addLayout(header);
    }
    m_input = new QPlainTextEdit(inputBox);
    m_input->setObjectName(QStringLiteral("translateInput"));
    m_input->setFrameShape(QFrame::NoFrame);
    m_input->setFont(Theme::font(size));
    m_input->setPlaceholderText(compact ? QStringLiteral("Translate…") : QStringLiteral("Type or paste to translate"));
    m_input->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_input->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // HexArgb writes the color as #AARRGGBB, so a translucent text color keeps its alpha in the
    // style sheet.
    m_input->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                               .arg(Theme::text().name(QColor::HexArgb)));
    QPalette inputPalette = m_input->palette();
    inputPalette.setColor(QPalette::PlaceholderText, Theme::faintText());
    m_input->setPalette(inputPalette);
    if (compact)
        m_input->setMaximumHeight(38);
    // The text is set before textChanged is connected, so filling the editor with the translator's
    // own input doesn't send it back as an edit.
    m_input->setPlainText(translator.input());
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] { m_translator.setInput(m_input->toPlainText()); });
    inputColumn->addWidget(m_input, 1);

    // Swap.
    auto *disc = new SwapDisc(this);
    // The button is a child of the disc and has the same 26 by 26 size, so it covers the disc
    // exactly and the layouts below only need to place the disc.
    m_swap = new SymbolButton(QStringLiteral("arrow.left.arrow.right"), 11, QSize(26, 26), disc);
    m_swap->setObjectName(QStringLiteral("translateSwap"));
    m_swap->setColor(Theme::text());
    m_swap->setToolTip(QStringLiteral("Swap languages"));
    connect(m_swap, &QAbstractButton::clicked, this, [this] { m_translator.swap(); });

    // Output box.
    auto *outputBox = new QWidget(this);
    auto *outputColumn = new QVBoxLayout(outputBox);
    outputColumn->setSpacing(6);
    auto *outHeader = new QHBoxLayout;
    outHeader->setSpacing(6);
    m_targetMenu = new PillMenu<QString>(
        translator.effectiveTarget(), languageChoices(translator, false), [](const QString &code) { return Translator::displayName(code); },
        [this](const QString &code) { m_translator.setTarget(code); }, outputBox);
    m_targetMenu->setObjectName(QStringLiteral("translateTarget"));
    outHeader->addWidget(m_targetMenu);
    outHeader->addStretch(1);
    // The text is fetched through the lambda when the button asks for it, so a copy takes the
    // translation of that moment and not the one from construction.
    m_copy = new CopyListButton(QStringLiteral("Copy translation"), [this] { return m_translator.output(); }, outputBox);
    outHeader->addWidget(m_copy);
    outputColumn->addLayout(outHeader);
    m_output = new QLabel(outputBox);
    m_output->setObjectName(QStringLiteral("translateOutput"));
    m_output->setFont(Theme::font(size));
    m_output->setWordWrap(true);
    m_output->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_output->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_output->setContentsMargins(5, compact ? 0 : 1, 0, 0);
    outputColumn->addWidget(m_output, 1);
    auto *status = new QHBoxLayout;
    status->setSpacing(6);
    m_dot = new Dot(outputBox);
    m_status = themedLabel(QString(), 11, QFont::Normal, Theme::secondaryText(), outputBox);
    m_status->setObjectName(QStringLiteral("translateStatus"));
    // A failure says what to do next, which may take a second line.
    m_status->setWordWrap(true);
    status->addWidget(m_dot);
    status->addWidget(m_status, 1);
    // The system's own prompt asks for the password, so any page may start the download.
    auto *download = new PillStyledButton(QStringLiteral("Download"), PillButtonStyle{false}, outputBox);
    download->setObjectName(QStringLiteral("translateDownload"));
    connect(download, &QAbstractButton::clicked, this, [this] { m_translator.download(); });
    m_download = download;
    status->addSpacing(4);
    status->addWidget(download);
    outputColumn->addLayout(status);

    // In compact form both boxes share one card, with the swap disc between two hairlines that
    // stretch equally and keep it centered.
    if (compact) {
        auto *card = new QWidget(this);
        cardBackground(card);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(6);
        column->addWidget(inputBox);
        auto *divider = new QHBoxLayout;
        divider->setSpacing(8);
        divider->addWidget(hairline(card), 1);
        divider->addWidget(disc);
        divider->addWidget(hairline(card), 1);
        column->addLayout(divider);
        column->addWidget(outputBox, 1);
        inputBox->setParent(card);
        outputBox->setParent(card);
        outer->addWidget(card);
    } else {
        // Here each box is a card of its own, so the margins go on the boxes' columns. Equal
        // stretch gives both the same share of the width, with the disc between them.
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        cardBackground(inputBox);
        cardBackground(outputBox);
        inputColumn->setContentsMargins(12, 12, 12, 12);
        outputColumn->setContentsMargins(12, 12, 12, 12);
        row->addWidget(inputBox, 1);
        row->addWidget(disc, 0, Qt::AlignVCenter);
        row->addWidget(outputBox, 1);
        outer->addLayout(row);
    }
    // Connected last because refresh() uses the output, swap, copy, status, download and target
    // widgets without checking them for null. The direct call then brings the new widgets in line
    // with the translator.
    connect(&translator, &Translator::changed, this, &TranslateView::refresh);
    refresh();
}

void TranslateView::showEvent(QShowEvent *)
{
    m_translator.loadLanguages();
}

void TranslateView::refresh()
{
    if (!m_input)
        return;
    // While the user types, the editor and the translator normally hold the same text. Setting it
    // again would throw away the cursor position and the undo history, so the editor is rewritten
    // only when the two differ, as after a swap or a clear.
    if (m_input->toPlainText() != m_translator.input()) {
        // Keeps textChanged from sending this text to the translator as if the user had typed it.
        const QSignalBlocker block(m_input);
        m_input->setPlainText(m_translator.input());
    }
    const bool empty = m_translator.output().isEmpty();
    // With no output, the full size shows the word "Translation" in a faint color as a
    // placeholder, while the compact size stays blank. The copy button reads the translator, so it
    // can't pick up the placeholder.
    m_output->setText(empty && !m_compact ? QStringLiteral("Translation") : m_translator.output());
    setLabelColor(m_output, empty ? Theme::faintText() : Theme::text());
    // Comes after the normal color so that it wins: while a translation runs, the output is dimmed
    // to white at alpha 117 of 255, about 46 %.
    if (m_translator.state() == Translator::State::translating)
        setLabelColor(m_output, QColor(255, 255, 255, 117));
    m_copy->setVisible(!empty);
    if (m_clear)
        m_clear->setVisible(!m_translator.input().isEmpty());
    // Swapping needs a known source language to become the target. Without one the button is
    // disabled and drawn at 40 % opacity.
    m_swap->setEnabled(m_translator.knownSource().has_value());
    m_swap->setOpacity(m_translator.knownSource() ? 1 : 0.4);

    const Translator::State state = m_translator.state();
    m_status->setText(m_translator.statusText(m_compact));
    // Green holds for every state not named below, amber marks the states that wait for something
    // or can't be served, red a failure and gray a translation in progress.
    QColor dot = Theme::green();
    if (state == Translator::State::unsupported || state == Translator::State::needsDownload
        || state == Translator::State::needsSource)
        dot = Theme::amber();
    else if (state == Translator::State::failed)
        dot = Theme::red();
    else if (state == Translator::State::translating)
        dot = Theme::secondaryText();
    // The cast holds because the constructor puts nothing but a Dot into m_dot. The header has to
    // declare it as a QWidget, since Dot is local to this source file.
    static_cast<Dot *>(m_dot)->setColor(dot);
    m_download->setVisible(state == Translator::State::needsDownload);
    // On the compact page a finished translation needs no status, so the line and its dot give up
    // their room; any other state brings them back.
    const bool hideStatus = m_compact && state == Translator::State::done;
    m_status->setVisible(!hideStatus);
    m_dot->setVisible(!hideStatus);

    if (m_sourceMenu) {
        // The choices are read again at each refresh, so languages that the translator gains after
        // construction reach the menus.
        m_sourceMenu->setChoices(languageChoices(m_translator, true));
        m_sourceMenu->setSelection(m_translator.source().value_or(QString()));
    }
    m_targetMenu->setChoices(languageChoices(m_translator, false));
    m_targetMenu->setSelection(m_translator.effectiveTarget());
}
