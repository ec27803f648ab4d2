/*
 * Encodes text as UTF-8 and writes it to the standard streams, with control characters escaped on
 * the way: plain text through visibleControls, JSON through a rule of its own.
 */
#include "command/CommandOutput.h"

#include "command/NotchCommand.h"
#include "platform/TerminalText.h"

#include <algorithm>
#include <cstdio>

namespace {

void writeRaw(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (!bytes.isEmpty())
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

void writeTo(std::FILE *stream, const QString &text)
{
    writeRaw(stream, visibleControls(text));
}

} // namespace

void printLine(const QString &line)
{
    writeTo(stdout, line);
    std::fputc('\n', stdout);
}

void printText(const QString &text)
{
    writeTo(stdout, text);
}

void printJsonLine(const QByteArray &json)
{
    // DEL and the C1 controls (U+0080–U+009F, C2 80–C2 9F in UTF-8) are escaped; most texts
    // have none, and go out as they are.
    const bool plain = !json.contains('\x7f')
        && std::adjacent_find(json.cbegin(), json.cend(), [](char a, char b) {
               // U+0085 is C2 85 and matches; U+00A0 is C2 A0, just past the range. The casts
               // matter where char is signed, since a byte such as C2 would then compare as
               // negative.
               return static_cast<uchar>(a) == 0xc2 && static_cast<uchar>(b) >= 0x80 && static_cast<uchar>(b) <= 0x9f;
           }) == json.cend();
    if (plain)
        std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    else
        writeRaw(stdout, escapedJsonControls(QString::fromUtf8(json)));
    std::fputc('\n', stdout);
}

int printError(const QString &text)
{
    // Results still in the buffer go out first, so the message follows them when both streams
    // share a terminal.
    std::fflush(stdout);
    writeTo(stderr, text);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return 1;
}

int printUnknown(const QString &prefix, const QString &word)
{
    // Nothing is put between prefix and word, so the prefix brings its own space.
    return printError(prefix + word + QStringLiteral(". ") + usageText());
}
