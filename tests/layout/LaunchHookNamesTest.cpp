/*
 * Checks the launch hook rule on the real source tree and then tests the parts it is made of. The
 * scanner and the name test run on small tables of text, and the whole search runs on a tree
 * written to a temporary folder, where the exact messages are compared.
 */
#include "LaunchHookNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of
// QuotedLiteral and not move into the unnamed one below.
void PrintTo(const QuotedLiteral &literal, std::ostream *os)
{
    *os << literal.line << ": \"" << literal.text.toStdString() << '"';
}

namespace {

TEST(LaunchHookNamesTest, OnlyTheSeamNamesALaunchHook)
{
    const QString root = QStringLiteral(OMBREL_SOURCE_DIR);
    // A wrong path would give no files and so no breaks, and the test would pass without having
    // checked anything.
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/platform/LaunchHooks.cpp"))) << OMBREL_SOURCE_DIR;
    const QStringList found = launchHookNamesOutsideSeam(root);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(LaunchHookNamesTest, ReadsTheLiteralsOfCodeAndNothingElse)
{
    struct Case
    {
        const char *what;
        const char *code;
        QList<QuotedLiteral> expected;
    };
    const Case cases[] = {
        {"plain and prefixed", "f(\"NotchTab\", u8\"a\", L\"b\", u\"c\", U\"d\");",
         {{1, "NotchTab"}, {1, "a"}, {1, "b"}, {1, "c"}, {1, "d"}}},
        {"an escaped quote stays inside", "s = \"say \\\"NotchTab\\\"\"; t = \"x\";",
         {{1, "say \\\"NotchTab\\\""}, {1, "x"}}},
        {"comments are not code", "// \"NotchTab\"\n/* \"NotchPetHour\"\n \"x\" */ y = \"z\";\n", {{3, "z"}}},
        {"a quote in a character literal", "c = '\"'; d = '\\''; s = \"NotchTab\";", {{1, "NotchTab"}}},
        {"digit separators are no character literals", "n = 60'000; s = \"a\"; c = 'b';", {{1, "a"}}},
        {"a raw literal with its delimiter", "r = R\"x(a \"b\" )\" c)x\"; s = \"d\";",
         {{1, "a \"b\" )\" c"}, {1, "d"}}},
        {"a raw literal over lines", "r = R\"(one\ntwo)\";\ns = \"three\";", {{1, "one\ntwo"}, {3, "three"}}},
        {"include lines are no literals", "#include \"vocabulary/NotchTab.h\"\n  #  include \"NotchX.h\"\n"
                                          "#define HOOK \"NotchHook\"\n",
         {{3, "NotchHook"}}},
        {"identifiers around quotes", "NotchToolServer server; LR = \"e\"; u8Name(\"f\");", {{1, "e"}, {1, "f"}}},
    };
    // EXPECT lets the remaining cases run after a failure, and `what` tells which one failed.
    for (const Case &c : cases)
        EXPECT_EQ(quotedLiterals(QString::fromUtf8(c.code)), c.expected) << c.what;
}

TEST(LaunchHookNamesTest, AHookIsNotchOrItsOptionWordThenACapital)
{
    // "NotchX y" counts because only the start of the text is tested, not what follows the
    // capital.
    for (const char *hook : {"NotchTab", "NotchAIHome", "-NotchDataDir", "NotchX y"})
        EXPECT_TRUE(namesLaunchHook(QString::fromLatin1(hook))) << hook;
    for (const char *other : {"Notch", "notchTab", "notch", "Notch tab", "the NotchTab", "--NotchTab", "otchTab"})
        EXPECT_FALSE(namesLaunchHook(QString::fromLatin1(other))) << other;
}

TEST(LaunchHookNamesTest, NameTheFileAndLineOfEachHookOutsideTheSeam)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The messages begin with the root's own folder name, so it is called "src" to give the "src/"
    // expected below.
    const QString root = dir.filePath(QStringLiteral("src"));
    // Only two entries break the rule. The others hold the name where it is allowed: in the seam
    // itself, in a comment, in an include line, as lower-case "notch", or in an identifier.
    const std::pair<const char *, const char *> tree[] = {
        {"platform/LaunchHooks.cpp", "bool tab() { return launch(\"NotchTab\"); }\n"},
        {"platform/LaunchHooks.h", "// The \"NotchTab\" hook.\nbool tab();\n"},
        {"notch/NotchController.cpp", "#include \"notch/NotchController.h\"\n\nconst QString k = \"NotchTab\";\n"},
        {"command/Confinement.cpp", "words << QStringLiteral(\"-NotchDataDir\") << QStringLiteral(\"notch\");\n"},
        {"ui/Other.h", "class NotchView;\n"},
    };
    for (const auto &[name, text] : tree) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        // Opening a file for writing does not create its folder.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        // The file closes when `file` goes out of scope at the end of the round, so the text is on
        // disk before the search reads it.
        file.write(text);
    }
    EXPECT_EQ(launchHookNamesOutsideSeam(root),
              QStringList({"src/command/Confinement.cpp:1: \"-NotchDataDir\" names a launch hook outside "
                           "platform/LaunchHooks.cpp",
                           "src/notch/NotchController.cpp:3: \"NotchTab\" names a launch hook outside "
                           "platform/LaunchHooks.cpp"}));
}

} // namespace
