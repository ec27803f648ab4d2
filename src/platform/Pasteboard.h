#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The desktop's clipboard (the CLIPBOARD selection only; the selection of highlighted text is
// never read). Every change of its owner bumps `changeCount` and emits `changed`, so readers
// never poll.
class Pasteboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual qint64 changeCount() const = 0;
    // The formats the current content offers (MIME types and other target names).
    virtual QStringList types() const = 0;
    virtual std::optional<QString> text() const = 0;
    // The plain text, unless the clipboard's plain-text bytes number more than `maxBytes`: such a
    // clip is judged by its size alone and never decoded into a text.
    virtual std::optional<QString> textWithin(qsizetype maxBytes) const = 0;
    // Replaces the content with this plain text alone.
    virtual void setText(const QString &text) = 0;
    // The picture on the clipboard as PNG data; empty when it holds none.
    virtual QByteArray imagePng() const = 0;

Q_SIGNALS:
    void changed();
};

// QClipboard's CLIPBOARD mode.
std::unique_ptr<Pasteboard> makeSystemPasteboard();
