#include "ui/assistant/MessageView.h"
#include "ui/controls/PathBreaks.h"
#include "ui/controls/SelectableText.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QChar kJoin(0x2060);
const QChar kBreak(0x200B);

// The marks shown as "^" (joined) and "|" (may break), to read the cases.
QString shown(const QString &text)
{
    QString out = text;
    out.replace(kJoin, QLatin1Char('^'));
    out.replace(kBreak, QLatin1Char('|'));
    return out;
}

TEST(PathBreaksTest, APathMayBreakOnlyAfterItsSlashesPastItsStart)
{
    struct Case
    {
        QString text;
        QString marked;
    };
    const QList<Case> cases{
        {"run '/a/bc' now", "run '^/^a^/|b^c^' now"},
        {"/usr/bin", "/^u^s^r^/|b^i^n"},
        {"~/x-y/z", "~^/^x^-^y^/|z"},
        {"a//b", "a^/^/|b"},
        {"no path here", "no path here"},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shown(PathBreaks::marked(c.text)), c.marked) << c.text.toStdString();
        EXPECT_EQ(PathBreaks::unmarked(PathBreaks::marked(c.text)), c.text);
    }
    // Text that holds a mark of its own is left alone, so nothing of it is lost.
    const QString own = QStringLiteral("/a") + kBreak + QStringLiteral("/b");
    EXPECT_EQ(PathBreaks::marked(own), own);
}

// The message a chat shows when no terminal opens, at widths that cut its command: every line
// ends at a space or right after a slash inside the path, never after the opening "'/" nor inside
// a folder's name; a copy holds the command as it runs.
TEST(PathBreaksTest, TheSignInNoteWrapsItsPathAtSlashesAndCopiesAsItRuns)
{
    const QString command = QStringLiteral("'/home/someone/.local/share/ombrel-tests/bin/claude' auth login");
    const QString text = QStringLiteral("No terminal could be opened. To sign in, run this in a terminal: ") + command;
    MessageView view(ChatMessage::make(ChatRole::error, text), {});
    auto *body = view.findChild<SelectableText *>();
    ASSERT_NE(body, nullptr);
    int pathBreaks = 0;
    for (int width = 180; width <= 520; width += 10) {
        SCOPED_TRACE(width);
        view.resize(width, view.heightForWidth(width));
        view.show();
        QCoreApplication::processEvents();
        const QString plain = body->document()->toPlainText();
        const QTextLayout *layout = body->document()->firstBlock().layout();
        ASSERT_NE(layout, nullptr);
        for (int i = 1; i < layout->lineCount(); ++i) {
            int before = layout->lineAt(i).textStart() - 1;
            while (before > 0 && (plain.at(before) == kJoin || plain.at(before) == kBreak))
                --before;
            const QChar last = plain.at(before);
            EXPECT_TRUE(last == QLatin1Char(' ') || last == QLatin1Char('/'))
                << "a line ends in \"" << PathBreaks::unmarked(plain.left(before + 1)).right(12).toStdString() << "\"";
            if (last == QLatin1Char('/')) {
                ++pathBreaks;
                EXPECT_NE(plain.at(before - 1), QLatin1Char('\'')) << "not right after the opening '/";
            }
        }
    }
    EXPECT_GT(pathBreaks, 0) << "some width cuts the path";

    body->selectAll();
    body->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

} // namespace
