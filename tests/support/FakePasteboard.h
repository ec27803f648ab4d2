/*
 * Keeps one text, its types and one picture in memory and counts how they are used. Copies from
 * either side run through copy(), so setText also raises the change count and emits changed().
 */
#pragma once

#include "platform/Pasteboard.h"

// A clipboard of the test's own: `copy` is another program's copy (types, text, a new change).
class FakePasteboard final : public Pasteboard
{
public:
    qint64 changeCount() const override { return count; }
    QStringList types() const override { return currentTypes; }
    std::optional<QString> text() const override
    {
        ++decoded;
        return currentText;
    }
    std::optional<QString> textWithin(qsizetype maxBytes) const override
    {
        // The limit is in UTF-8 bytes, not characters: "é" takes 2, so a limit of 1 gives nothing.
        // A refused text returns before text() and leaves `decoded` as it was.
        if (currentText && currentText->toUtf8().size() > maxBytes)
            return std::nullopt;
        return text();
    }
    void setText(const QString &text) override
    {
        writes.append(text);
        copy(text, {QStringLiteral("text/plain")});
    }

    QByteArray imagePng() const override { return picture; }

    void copy(const std::optional<QString> &text, const QStringList &types = {QStringLiteral("text/plain")})
    {
        currentText = text;
        currentTypes = types;
        ++count;
        Q_EMIT changed();
    }

    qint64 count = 0;
    QStringList currentTypes;
    std::optional<QString> currentText;
    // Texts handed out in full.
    mutable int decoded = 0;
    QStringList writes;
    QByteArray picture;
};
