/*
 * Renders a reply that names one existing picture, one missing picture and a script, and follows
 * what clicks on them do. Pictures load in the background, so the test waits for the loader and
 * then runs pending events before it looks for the picture widgets. The fakes record what would be
 * opened or shown, so nothing leaves the test.
 */
#include "platform/FileReveal.h"
#include "team/PictureLoader.h"
#include "ui/controls/SelectableText.h"
#include "ui/controls/RichText.h"

#include "FakeFileReveal.h"
#include "FakeUrlOpener.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Searches all levels below the parent and returns the first match, or null. The tests rely on the
// picture's alternative text being its tooltip.
QWidget *withTip(const QWidget &parent, const QString &tip)
{
    for (QWidget *w : parent.findChildren<QWidget *>())
        if (w->toolTip() == tip)
            return w;
    return nullptr;
}

TEST(RichTextPicturesTest, RepliesShowThePicturesTheyNameAndFileLinksFollowTheClickRule)
{
    QTemporaryDir dir;
    const QString chart = dir.filePath("chart.png");
    QImage(300, 600, QImage::Format_RGB32).save(chart);
    const QString script = dir.filePath("run.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);

    FakeUrlOpener opener;
    FakeFileReveal reveal;
    RichText text(13.5);
    text.setOpeners(&opener, &reveal);
    text.resize(480, 400);
    text.setText(QString("Here ![chart](%1) and [the script](%2)\n```sh\nls\n```\n![gone](%3/none.png)")
                     .arg(chart, script, dir.path()));
    text.show();
    ASSERT_TRUE(text.pictures().waitIdle(10000));
    QCoreApplication::processEvents();

    QWidget *picture = withTip(text, "chart");
    ASSERT_NE(picture, nullptr);
    // Scaled by height with its proportions kept: 300 × 180 / 600 = 90.
    EXPECT_EQ(picture->sizeHint(), QSize(90, 180)) << "a tall picture at 180 points";
    QWidget *missing = withTip(text, "gone");
    ASSERT_NE(missing, nullptr);
    EXPECT_LT(missing->sizeHint().height(), 30) << "no file: its name and a picture mark";
    // A lower bound only: both pictures and a gap of 6 must fit, and the words and the code block
    // come on top.
    EXPECT_GE(text.heightForWidth(480), 180 + 6 + missing->sizeHint().height());

    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(chart));
    QTest::mouseClick(missing, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opener.opened.size(), 1) << "a missing picture opens nothing";

    // The link to the script is a file link; a click shows it in the file manager.
    SelectableText *words = text.findChild<SelectableText *>();
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->toPlainText().startsWith("Here"));
    // Emits the signal directly, so the test doesn't depend on where the link is laid out.
    Q_EMIT words->anchorClicked(QUrl::fromLocalFile(script));
    EXPECT_EQ(reveal.revealed, QList<QStringList>{{script}});
    EXPECT_EQ(opener.opened.size(), 1);
}

} // namespace
