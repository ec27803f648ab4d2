#include "command/CommandOutput.h"

#include "command/NotchCommand.h"
#include "platform/TerminalText.h"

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
    writeRaw(stdout, escapedJsonControls(QString::fromUtf8(json)));
    std::fputc('\n', stdout);
}

int printError(const QString &text)
{
    std::fflush(stdout);
    writeTo(stderr, text);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return 1;
}

int printUnknown(const QString &prefix, const QString &word)
{
    return printError(prefix + word + QStringLiteral(". ") + usageText());
}
