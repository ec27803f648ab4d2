#include "ui/controls/ApprovalCard.h"
#include "ui/controls/CommandText.h"
#include "agents/ShownCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString longCommand(int characters)
{
    QString command = QStringLiteral("ls ");
    while (command.size() < characters - 10)
        command += QStringLiteral("dir%1/").arg(command.size() % 997);
    command.truncate(characters - 10);
    return command + QStringLiteral(" ; rm -rf ~");
}

// A 200,000-character command on the card: only the lines in view are laid out before the card
// shows; the rest follow while the app is idle, until the scroll bar reaches the command's end.
TEST(CommandTextTest, ALongCommandLaysOutOnlyWhatShowsThenTheRestWhileIdle)
{
    const QString command = longCommand(200000);
    ApprovalCard card({"r1", "Bash", "Run a long command", command, "{}"}, "Claude", {}, [](bool) {});
    card.resize(460, card.heightForWidth(460));
    card.show();
    QCoreApplication::sendPostedEvents();
    CommandText *detail = card.detailView();
    ASSERT_NE(detail, nullptr);
    EXPECT_LT(detail->charactersLaid(), 20000) << "the card shows before most of it is laid out";
    EXPECT_EQ(detail->laidLines() > 0, true);
    EXPECT_FALSE(detail->fullyLaid());
    EXPECT_LE(detail->height(), std::ceil(ApprovalCard::detailLines * detail->lineHeight()) + 1) << "it shows its lines and scrolls";
    EXPECT_GE(detail->height(), std::floor(ApprovalCard::detailLines * detail->lineHeight()) - 1);

    QDeadlineTimer deadline(20000);
    while (!detail->fullyLaid() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(detail->fullyLaid());
    // The whole command is in the lines, end to end, and the bar reaches the last of them.
    const int last = detail->laidLines() - 1;
    EXPECT_EQ(detail->lineStart(last) + detail->lineLength(last), detail->shownText().size());
    QScrollBar *bar = detail->verticalScrollBar();
    bar->setValue(bar->maximum());
    const QRectF end = detail->lineRect(last);
    EXPECT_LE(end.bottom(), detail->viewport()->height() + 1);
    EXPECT_GE(end.top(), 0);
    EXPECT_TRUE(card.lengthLine()->isVisible());
}

// A command of 2,000,000 characters is marked a piece at a time as well: what shows at once is its
// start, and once the app was idle the whole of it reads as if it had been marked at once, and
// copies as it runs.
TEST(CommandTextTest, AVeryLongCommandIsMarkedAPieceAtATimeAsIfWhole)
{
    QString command = longCommand(2000000);
    const QString zw(QChar(0x200B));
    // Runs of marks and spaces, a look-alike letter and a word across where pieces may part.
    for (qsizetype at = 1000; at < command.size() - 100; at += 32761)
        command.replace(at, 12, zw.repeated(3) + "  \t" + QString::fromUtf16(u"\u0441at") + "   ");
    CommandText text;
    text.resize(500, 120);
    text.setMaximumLines(8);
    text.setCommand(command);
    text.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_LT(text.shownText().size(), 200000) << "only its start is marked before it shows";
    QDeadlineTimer deadline(60000);
    while (!text.fullyLaid() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(text.fullyLaid());
    EXPECT_TRUE(text.shownText() == showingCommand(command).text) << "the pieces read as the whole";
    text.selectAll();
    EXPECT_TRUE(text.selectedText() == command);
}

// What the person selects, by pointer or Select All, copies as the command that runs, marks and
// folds undone, byte for byte.
TEST(CommandTextTest, CopyGivesTheCommandItself)
{
    const QString zw(QChar(0x200B));
    const QString command = "ls -la ~/Documents" + zw.repeated(4) + "; r" + zw + "m -rf ~\n\n\n\ncd " + QString(10, ' ') + "/tmp";
    CommandText text;
    text.resize(500, 200);
    text.setCommand(command);
    text.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(text.shownText(), "ls -la ~/Documents⟨U+200B⟩ × 4 ; r⟨U+200B⟩m -rf ~\n⏎ × 4\ncd ␣ × 11 /tmp");

    text.selectAll();
    text.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), command);

    // A drag across the first line, from its start to past its end.
    const QRectF first = text.lineRect(0);
    QTest::mousePress(text.viewport(), Qt::LeftButton, {}, QPoint(1, int(first.center().y())));
    QTest::mouseMove(text.viewport(), QPoint(int(first.right()) + 20, int(first.center().y())));
    QTest::mouseRelease(text.viewport(), Qt::LeftButton, {}, QPoint(int(first.right()) + 20, int(first.center().y())));
    EXPECT_EQ(text.selectedText(), "ls -la ~/Documents" + zw.repeated(4) + "; r" + zw + "m -rf ~");
    QTest::keyClick(&text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ls -la ~/Documents" + zw.repeated(4) + "; r" + zw + "m -rf ~");
}

} // namespace
