/*
 * Shows a text as a column of rows: styled words, code on a dark block, and pictures. setText cuts
 * the text at its code fences, splits the prose into words and pictures, and goes through the
 * existing rows by position so that their widgets can be reused. The pictures share their owner's
 * single PictureLoader, and a finished load invalidates both the picture's size and the owner's.
 * Clicks on pictures and file links end in the owner's openers. heightForWidth and idealWidth add
 * up the layout's insets and spacing by hand, so they must change together with it.
 */
#include "ui/controls/RichText.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "platform/FileReveal.h"
#include "platform/UrlOpener.h"
#include "team/FileClick.h"
#include "team/MarkdownMedia.h"
#include "team/PictureLoader.h"
#include "ui/controls/InlineMarkdown.h"
#include "ui/controls/SelectableText.h"

#include <QFileInfo>
#include <QMouseEvent>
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
        // The alpha is cut to a whole number: 0.32 * 255 = 81.6 becomes 81.
        p.fillPath(continuousRoundedRect(QRectF(rect()), kCodeRadius), QColor(0, 0, 0, int(0.32 * 255)));
    }
};

} // namespace

// One picture a reply names: a web address or a local file that decodes, at a fixed height; any
// other target is its name beside a picture mark.
class RichPicture final : public QWidget
{
public:
    RichPicture(RichText &owner, const QString &alt, const QString &target, qreal height)
        : QWidget(&owner)
        , m_owner(owner)
        , m_alt(alt)
        , m_target(target)
        , m_height(height)
    {
        const QUrl url(target);
        // A web picture needs the http prefix, a valid address and a host; only a target that
        // fails this is looked up as a file on disk.
        m_web = target.startsWith(QStringLiteral("http"), Qt::CaseInsensitive) && url.isValid() && !url.host().isEmpty();
        m_local = !m_web && QFileInfo(target).isFile();
        if (m_web || m_local) {
            // The loader reports for all pictures of the owner, so other sources are skipped. The
            // connection is made before state() is first asked, so a signal raised from then on is
            // not missed.
            connect(&owner.pictures(), &PictureLoader::loaded, this, [this](const QString &source) {
                if (source != m_target)
                    return;
                updateGeometry();
                // The owner computes its height from the picture's frame, so it has to be measured
                // again as well.
                m_owner.updateGeometry();
                update();
            });
            owner.pictures().state(target);
        }
        setToolTip(alt.isEmpty() ? (m_web ? target : QFileInfo(target).fileName()) : alt);
        setCursor(shows() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    QString target() const { return m_target; }
    // A web picture counts as shown even when loading failed and keeps its empty box; a local file
    // that fails to decode falls back to its label.
    bool shows() const
    {
        return m_web || (m_local && m_owner.pictures().state(m_target) != PictureLoader::State::failed);
    }
    // The size for a given width, used for layout and painting alike. A label takes the symbol
    // box, a gap of 4 and its text. A picture is at most 500 wide: 800 on offer still gives 500,
    // and 300 gives 300. Until it has loaded, the loader gets an empty size to work from.
    QSize frame(int maxWidth) const
    {
        if (!shows())
            return QSize(int(std::ceil(symbolBoxSize(11) + 4 + QFontMetricsF(Theme::font(11)).horizontalAdvance(label()))),
                         int(std::ceil(QFontMetricsF(Theme::font(11)).height())));
        const bool loaded = m_owner.pictures().state(m_target) == PictureLoader::State::loaded;
        return PictureLoader::frame(loaded ? m_owner.pictures().image(m_target).size() : QSize(), m_height,
                                    std::min(500, maxWidth), m_local)
            .toSize();
    }
    QSize sizeHint() const override { return frame(500); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!shows()) {
            const qreal box = height();
            paintSymbol(p, QRectF(0, 0, box, box), QStringLiteral("photo"), Theme::tertiaryText());
            p.setFont(Theme::font(11));
            p.setPen(Theme::tertiaryText());
            p.drawText(QRectF(box + 4, 0, width() - box - 4, box), Qt::AlignLeft | Qt::AlignVCenter, label());
            return;
        }
        // The box is fitted again from the current width, so a picture keeps its frame when the
        // widget is larger than that.
        const QRectF box(QPointF(0, 0), QSizeF(frame(width())));
        const QPainterPath shape = continuousRoundedRect(box, 14);
        if (m_owner.pictures().state(m_target) == PictureLoader::State::loaded) {
            p.setClipPath(shape);
            p.drawImage(box, m_owner.pictures().image(m_target));
        } else {
            p.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.06f));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !shows())
            return;
        // Only two cases are left here, because shows() is false for a target that is neither web
        // nor local.
        if (m_web)
            m_owner.openAddress(QUrl(m_target));
        else
            m_owner.openFile(m_target);
    }

private:
    QString label() const { return m_alt.isEmpty() ? QFileInfo(m_target).fileName() : m_alt; }

    // The reference stays valid because the picture is a child widget of its owner.
    RichText &m_owner;
    QString m_alt;
    QString m_target;
    qreal m_height;
    bool m_web = false;
    bool m_local = false;
};

RichText::RichText(qreal size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kRowSpacing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth, and wrapped text would get
    // the wrong height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RichText::setOpeners(UrlOpener *opener, FileReveal *reveal)
{
    m_openers.set(opener, reveal);
}

// Made on first use, so a text without pictures never creates a loader; as a child of this widget
// it is deleted with it.
PictureLoader &RichText::pictures()
{
    if (!m_pictures)
        m_pictures = new PictureLoader(this);
    return *m_pictures;
}

void RichText::openFile(const QString &path)
{
    m_openers.clickFile(path);
}

void RichText::openAddress(const QUrl &url)
{
    m_openers.opener().open(url);
}

// Pieces at odd positions are code: "a```b```c" gives a, b, c with b as code. A text that begins
// with a fence yields an empty first piece, which keeps that count right, and an unclosed fence
// makes the rest code.
QStringList RichText::blocks(const QString &text)
{
    return text.split(QStringLiteral("```"));
}

QString RichText::codeText(const QString &block)
{
    QStringList lines = block.split(QLatin1Char('\n'));
    // A first line without spaces and of at most 15 characters is taken for the language tag, so
    // "cpp" above "int x;" leaves "int x;". An empty first line goes the same way.
    if (!lines.isEmpty() && !lines.first().contains(QLatin1Char(' ')) && lines.first().size() <= kLanguageTagMax)
        lines.removeFirst();
    QString code = lines.join(QLatin1Char('\n'));
    // Only blank lines at the ends are stripped; the indentation of the first code line stays.
    while (code.startsWith(QLatin1Char('\n')))
        code.remove(0, 1);
    while (code.endsWith(QLatin1Char('\n')))
        code.chop(1);
    return code;
}

// Works in two passes: the text is first turned into a list of wanted rows, then the existing rows
// are gone through against that list by position.
void RichText::setText(const QString &text)
{
    if (text == m_text && !m_rows.isEmpty())
        return;
    m_text = text;
    // What each row should show, by position: words, code, or a picture (target and alt text).
    struct Wanted
    {
        Kind kind;
        QString source;
        QString alt;
    };
    QList<Wanted> wanted;
    const QStringList parts = blocks(text);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i % 2 == 1) {
            wanted.append({Kind::code, codeText(parts[i]), {}});
            continue;
        }
        for (const MarkdownMedia::Part &part : MarkdownMedia::parts(parts[i])) {
            if (part.kind == MarkdownMedia::Part::Kind::picture) {
                wanted.append({Kind::picture, part.target, part.text});
                continue;
            }
            const QString words = part.text.trimmed();
            // Blank prose between two fences or pictures makes no row, so it adds no spacing
            // either.
            if (!words.isEmpty())
                wanted.append({Kind::words, MarkdownMedia::fileLinks(words), {}});
        }
    }
    // Surplus rows go from the end; deleting a widget also takes it out of the layout.
    while (m_rows.size() > wanted.size()) {
        delete m_rows.last().widget;
        m_rows.removeLast();
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const Wanted &want = wanted[i];
        // A picture is bound to its target when it is built, so another target needs a new widget,
        // whereas words and code can be refilled. value(i) gives an empty row past the end, so no
        // range check is needed here.
        const bool samePicture = want.kind != Kind::picture || m_rows.value(i).source == want.source;
        if (i < m_rows.size() && (m_rows[i].kind != want.kind || !samePicture)) {
            delete m_rows[i].widget;
            m_rows.remove(i);
        }
        if (i >= m_rows.size() || m_rows[i].widget == nullptr) {
            Row row;
            row.kind = want.kind;
            row.code = want.kind == Kind::code;
            if (want.kind == Kind::picture) {
                row.widget = new RichPicture(*this, want.alt, want.source, m_size < 13 ? 120 : 180);
                row.source = want.source;
                // Aligned left so the layout does not stretch the picture across the row.
                m_layout->insertWidget(int(i), row.widget, 0, Qt::AlignLeft);
                m_rows.insert(i, row);
                continue;
            }
            auto *view = new SelectableText;
            view->setTextColor(Theme::text());
            if (row.code) {
                QFont font = Theme::font(m_size - 1.5);
                font.setFamilies({QStringLiteral("monospace")});
                font.setStyleHint(QFont::Monospace);
                view->setTextFont(font);
                auto *block = new CodeBlock(this);
                auto *inner = new QVBoxLayout(block);
                inner->setContentsMargins(kCodeInsetX, kCodeInsetY, kCodeInsetX, kCodeInsetY);
                inner->addWidget(view);
                // The block is the row's widget and the text view its child, so deleting the block
                // deletes both.
                row.widget = block;
            } else {
                view->setTextFont(Theme::font(m_size));
                view->setParent(this);
                row.widget = view;
                // Links to files follow the rule of file clicks; the view opens web links itself.
                connect(view, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
                    if (url.isLocalFile())
                        openFile(url.toLocalFile());
                });
            }
            row.text = view;
            m_layout->insertWidget(int(i), row.widget);
            m_rows.insert(i, row);
        }
        Row &row = m_rows[i];
        // Pictures have no text view and must leave here. Unchanged text is not set again; a new
        // row has an empty source and so takes any text that is not empty.
        if (row.kind == Kind::picture || row.source == want.source)
            continue;
        row.source = want.source;
        if (row.code)
            row.text->setPlain(want.source);
        else
            row.text->setStyled(inlineMarkdown(want.source));
    }
    updateGeometry();
}

// Must match what the layout does. At a width of 300 a code row measures its text at 300 - 20 =
// 280 and adds 16 for the insets; three rows add two gaps, 12 in all.
int RichText::heightForWidth(int width) const
{
    int h = 0;
    for (const Row &row : m_rows) {
        if (row.kind == Kind::picture)
            h += static_cast<const RichPicture *>(row.widget)->frame(width).height();
        else
            h += row.code ? row.text->heightForWidth(width - 2 * kCodeInsetX) + 2 * kCodeInsetY : row.text->heightForWidth(width);
    }
    if (m_rows.size() > 1)
        h += kRowSpacing * int(m_rows.size() - 1);
    return h;
}

QSize RichText::sizeHint() const
{
    // Before the first layout there is no width yet, so 300 stands in.
    const int w = width() > 0 ? width() : 300;
    return {w, heightForWidth(w)};
}

// The widest row decides, and the search ends once a text row brings it to `enough`. With 400 as
// the limit a code row offers its text 380, and a text 200 wide counts as 220.
int RichText::idealWidth(int enough) const
{
    int w = 0;
    for (const Row &row : m_rows) {
        if (row.kind == Kind::picture) {
            w = std::max(w, static_cast<const RichPicture *>(row.widget)->frame(enough).width());
            continue;
        }
        const int inset = row.code ? 2 * kCodeInsetX : 0;
        w = std::max(w, row.text->idealWidth(enough - inset) + inset);
        if (w >= enough)
            break;
    }
    return w;
}
