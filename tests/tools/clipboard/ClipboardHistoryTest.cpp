/*
 * Feeds copies through a fake pasteboard and a fake frontmost app into a ClipboardHistory and
 * checks which become clips, in what order, and with which pin, name and app. make() starts a
 * history on the test's data folder, and from then on a pasteboard.copy() has had its effect on
 * items() by the time it returns, so no test waits. The newest clip is first, which is why the
 * tests reach older ones through last(). Whether a copy is recorded or skipped, lastChange() must
 * catch up with the pasteboard's count.
 */
#include "tools/clipboard/ClipboardHistory.h"

#include "FakeFrontmostApp.h"
#include "FakePasteboard.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

class ClipboardHistoryTest : public DataFolderTest
{
protected:
    // The new history is built before the assignment destroys an old one, so a test that wants a
    // clean start resets the pointer and removes the file before calling this again.
    ClipboardHistory &make()
    {
        history = std::make_unique<ClipboardHistory>(SaveContext::command(), pasteboard, &frontmost, dataDir());
        history->start();
        return *history;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const ClipItem &item : history->items())
            out.append(item.text);
        return out;
    }

    FakePasteboard pasteboard;
    FakeFrontmostApp frontmost;
    // Declared after the two fakes it is built with: members are destroyed in reverse order, so
    // the history goes while both still exist.
    std::unique_ptr<ClipboardHistory> history;
};

TEST_F(ClipboardHistoryTest, RecordsCopiesAndSkipsWhatMustNotBeKept)
{
    struct Case
    {
        const char *what;
        std::optional<QString> text;
        QStringList types;
        QString app;
        bool recorded;
    };
    const QString big(20000, QLatin1Char('a'));
    // An "e" with a combining accent is two code units but one character, so 19999 letters plus
    // that pair are 20001 units and exactly 20000 characters, which still fits. A marker type is
    // enough to skip a clip whichever app is in front, and an app is enough by its name, in any
    // mix of upper and lower case.
    const QList<Case> cases{
        {"plain text", QStringLiteral("  hello \n"), {"text/plain"}, "firefox.desktop", true},
        {"blank", QStringLiteral(" \n\t "), {"text/plain"}, "", false},
        {"no text", std::nullopt, {"image/png"}, "", false},
        {"exactly the limit", big, {"text/plain"}, "", true},
        {"one over the limit", big + QLatin1Char('b'), {"text/plain"}, "", false},
        {"limit in characters, not code units", QString(19999, QLatin1Char('x')) + QStringLiteral("e\u0301"),
         {"text/plain"}, "", true},
        {"marked by a password manager", QStringLiteral("s3cret"), {"text/plain", "x-kde-passwordManagerHint"}, "", false},
        {"concealed", QStringLiteral("s3cret"), {"org.nspasteboard.ConcealedType", "text/plain"}, "gedit.desktop", false},
        {"from a known password manager", QStringLiteral("pw1"), {"text/plain"}, "bitwarden.desktop", false},
        {"from an app named like one", QStringLiteral("pw2"), {"text/plain"}, "com.example.MyPassWordSafe.desktop", false},
        {"from KeePassXC", QStringLiteral("pw3"), {"text/plain"}, "org.keepassxc.KeePassXC.desktop", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        make();
        if (c.app.isEmpty())
            frontmost.app.reset();
        else
            frontmost.set(c.app);
        pasteboard.copy(c.text, c.types);
        ASSERT_EQ(history->items().size(), c.recorded ? 1 : 0);
        if (c.recorded) {
            EXPECT_EQ(history->items().first().text, *c.text); // untrimmed
            EXPECT_EQ(history->items().first().appPath.has_value(), !c.app.isEmpty());
        }
        // The change is used up either way.
        EXPECT_EQ(history->lastChange(), pasteboard.count);
        // The file goes once no history holds the list any more. Left in place, it would be loaded
        // by the next make() and throw off that case's count.
        history.reset();
        QFile::remove(path(ClipboardHistory::fileName));
    }
}

TEST_F(ClipboardHistoryTest, AClipFarPastTheLimitIsSkippedByItsSizeWithoutBeingRead)
{
    // The cast comes first so that the product is computed in qsizetype. One ASCII letter is one
    // byte, so budget + 1 of them is a single byte too many.
    const qsizetype budget = qsizetype(ClipboardHistory::maxCharacters) * ClipboardHistory::maxBytesPerCharacter;
    const struct
    {
        const char *what;
        QString text;
        bool read;
        bool recorded;
    } cases[] = {
        {"more bytes than any 20000 characters take", QString(budget + 1, QLatin1Char('a')), false, false},
        {"just over the limit: read, then counted", QString(ClipboardHistory::maxCharacters + 1, QLatin1Char('a')), true,
         false},
        {"20000 characters of several bytes each", QStringLiteral("e\u0301\u0302\u0303").repeated(ClipboardHistory::maxCharacters),
         true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        make();
        frontmost.app.reset();
        // Set back to zero so that the check below sees only what was read for this clip.
        pasteboard.decoded = 0;
        pasteboard.copy(c.text);
        EXPECT_EQ(pasteboard.decoded > 0, c.read);
        EXPECT_EQ(history->items().size(), c.recorded ? 1 : 0);
        EXPECT_EQ(history->lastChange(), pasteboard.count) << "the change is used up either way";
        history.reset();
        QFile::remove(path(ClipboardHistory::fileName));
    }
}

TEST_F(ClipboardHistoryTest, SameTextMovesToTheTopKeepingPinAndName)
{
    make();
    frontmost.set(QStringLiteral("gedit.desktop"));
    pasteboard.copy(QStringLiteral("IBAN DE00"));
    pasteboard.copy(QStringLiteral("other"));
    // Giving a name trims it and also pins the clip, though togglePin was not called.
    history->setName(history->items().last().id, QStringLiteral("  IBAN "));
    EXPECT_EQ(history->items().last().name, QStringLiteral("IBAN"));
    EXPECT_TRUE(history->items().last().isPinned);

    clock.advanceSeconds(30);
    frontmost.set(QStringLiteral("org.gnome.TextEditor.desktop"));
    // Canonically equal: "é" precomposed and decomposed.
    pasteboard.copy(QStringLiteral("caf\u00e9"));
    pasteboard.copy(QStringLiteral("cafe\u0301"));
    pasteboard.copy(QStringLiteral("IBAN DE00"));
    // Five copies leave three clips. The two spellings of "café" count as one text and the later
    // spelling is kept; the second "IBAN DE00" moves the old clip up with its name and pin but
    // takes the new time and app.
    EXPECT_EQ(texts(), (QStringList{"IBAN DE00", "cafe\u0301", "other"}));
    const ClipItem &top = history->items().first();
    EXPECT_TRUE(top.isPinned);
    EXPECT_EQ(top.name, QStringLiteral("IBAN"));
    EXPECT_EQ(top.copiedAt, clock.now());
    EXPECT_EQ(top.appPath, QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"));

    // A blank name drops the name and keeps the pin.
    history->setName(top.id, QStringLiteral("   "));
    // Read from the list again, because top refers to the entry as it was before the rename.
    EXPECT_FALSE(history->items().first().name.has_value());
    EXPECT_TRUE(history->items().first().isPinned);
}

TEST_F(ClipboardHistoryTest, KeepsSixtyUnpinnedAndEveryPinnedClip)
{
    QList<ClipItem> items;
    for (int i = 0; i < 5; ++i)
        items.append(ClipItem{QUuid::createUuid(), QStringLiteral("pinned %1").arg(i), clock.now(), {}, true, {}});
    for (int i = 0; i < 60; ++i)
        items.append(ClipItem{QUuid::createUuid(), QStringLiteral("clip %1").arg(i), clock.now(), {}, false, {}});
    // Pinned clips do not count towards the sixty. The new clip makes 61 unpinned ones, so the
    // oldest of them, "clip 59", goes and 5 + 60 remain.
    const QList<ClipItem> after = ClipboardHistory::added(items, QStringLiteral("new"), {}, clock.now());
    ASSERT_EQ(after.size(), 65);
    EXPECT_EQ(after.first().text, QStringLiteral("new"));
    EXPECT_EQ(after.last().text, QStringLiteral("clip 58"));
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const ClipItem &c) { return c.isPinned; }), 5);
}

TEST_F(ClipboardHistoryTest, CopiesBackWithoutRecordingTwice)
{
    make();
    pasteboard.copy(QStringLiteral("one"));
    pasteboard.copy(QStringLiteral("two"));
    history->togglePin(history->items().first().id); // "two" pinned
    clock.advanceSeconds(60);

    // A clip copied back goes to the top, keeps its pin, and the clipboard's change is ours.
    const ClipItem one = history->items().last();
    history->copy(one);
    EXPECT_EQ(pasteboard.writes, QStringList{"one"});
    EXPECT_EQ(texts(), (QStringList{"one", "two"}));
    EXPECT_EQ(history->items().first().id, one.id);
    EXPECT_EQ(history->items().first().copiedAt, clock.now());
    // The history's own write also changes the pasteboard, and poll() must not take that for a new
    // copy.
    history->poll();
    EXPECT_EQ(history->items().size(), 2);

    // A tool's result equal to a pinned clip adds a new unpinned one; the pinned stays.
    history->copyText(QStringLiteral("two"));
    EXPECT_EQ(texts(), (QStringList{"two", "one", "two"}));
    EXPECT_FALSE(history->items().first().isPinned);
    EXPECT_FALSE(history->items().first().appPath.has_value());
    // ... and equal to an unpinned one replaces it.
    history->copyText(QStringLiteral("one"));
    // The middle "two" is the unpinned one from copyText and the last is the pinned clip.
    EXPECT_EQ(texts(), (QStringList{"one", "two", "two"}));

    // A clip forgotten meanwhile is still copied; the list stays.
    ClipItem gone = one;
    // A fresh id makes this a clip the list does not know, even though one with the same text is
    // still in it.
    gone.id = QUuid::createUuid();
    history->copy(gone);
    EXPECT_EQ(pasteboard.writes.last(), QStringLiteral("one"));
    EXPECT_EQ(history->items().size(), 3);
}

TEST_F(ClipboardHistoryTest, ClearForgetAndUnknownIdsSaveOnlyRealChanges)
{
    make();
    pasteboard.copy(QStringLiteral("a"));
    history->togglePin(history->items().first().id);
    // Saving first leaves nothing pending, so a pending save after the next four calls could only
    // come from one of them.
    history->flush();
    EXPECT_FALSE(history->list().hasPendingSave());

    history->clear(); // only pinned clips: nothing changes
    history->forget(QUuid::createUuid());
    history->togglePin(QUuid::createUuid());
    history->setName(QUuid::createUuid(), QStringLiteral("x"));
    EXPECT_FALSE(history->list().hasPendingSave());

    pasteboard.copy(QStringLiteral("b"));
    history->clear();
    EXPECT_EQ(texts(), QStringList{"a"});
    // Unlike clear(), forget() removes a pinned clip too.
    history->forget(history->items().first().id);
    EXPECT_TRUE(history->items().isEmpty());
    EXPECT_TRUE(history->list().hasPendingSave());
}

TEST_F(ClipboardHistoryTest, ListensOnlyWhileStartedAndNotForWhatCameBefore)
{
    pasteboard.copy(QStringLiteral("on the clipboard at launch"));
    history = std::make_unique<ClipboardHistory>(SaveContext::command(), pasteboard, &frontmost, dataDir());
    // Polling before start() must not pick up a text that was already there when the history was
    // built.
    history->poll();
    EXPECT_TRUE(history->items().isEmpty());

    history->start();
    history->start();
    pasteboard.copy(QStringLiteral("x"));
    EXPECT_EQ(history->items().size(), 1); // one listener, one clip

    history->stop();
    EXPECT_FALSE(history->isRunning());
    pasteboard.copy(QStringLiteral("while stopped"));
    // Starting again has to skip whatever changed during the pause, otherwise the poll() below
    // would record it.
    history->start();
    history->poll();
    EXPECT_EQ(texts(), QStringList{"x"});
}

TEST_F(ClipboardHistoryTest, FileIsOwnerOnlyAndAnUndecodableOneIsKeptAside)
{
    make();
    pasteboard.copy(QStringLiteral("secret-ish"));
    history->flush();
    const QFileInfo info(path(ClipboardHistory::fileName));
    ASSERT_TRUE(info.exists());
    // Every read and write bit for group and others must be off, since clips can hold private
    // text; for the same reason the text must not turn up in the log.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(logLines.filter(QStringLiteral("secret-ish")).isEmpty());
    // The first history is gone before the file is replaced, so it cannot save over the new
    // content.
    history.reset();

    // This is well-formed JSON whose entry has no pin, so the test is about decoding clips rather
    // than parsing. The whole file is set aside under a new name and the list starts empty, which
    // keeps the old content from being overwritten by the next save.
    writeFile(ClipboardHistory::fileName,
              R"([{"copiedAt":"2025-03-04T09:15:00Z","id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","text":"x"}])");
    make();
    EXPECT_TRUE(history->items().isEmpty());
    EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("clipboard.json.unreadable-*")}).size(), 1);
}

} // namespace
