#include "platform/Pasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace {

class SystemPasteboard final : public Pasteboard
{
public:
    SystemPasteboard()
    {
        if (auto *clipboard = QGuiApplication::clipboard()) {
            // dataChanged is the CLIPBOARD mode's own signal; the selection's has its own.
            connect(clipboard, &QClipboard::dataChanged, this, [this] {
                ++m_count;
                Q_EMIT changed();
            });
        }
    }

    qint64 changeCount() const override { return m_count; }

    QStringList types() const override
    {
        const QMimeData *data = mimeData();
        return data ? data->formats() : QStringList{};
    }

    std::optional<QString> text() const override
    {
        const QMimeData *data = mimeData();
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    }

    std::optional<QString> textWithin(qsizetype maxBytes) const override
    {
        const QMimeData *data = mimeData();
        if (!data || !data->hasText())
            return std::nullopt;
        // The bytes of one plain-text format, counted as they came: a clip of many megabytes is
        // never turned into a text (nor into a second copy of it).
        const QStringList formats = data->formats();
        const auto format = std::find_if(formats.cbegin(), formats.cend(), [](const QString &f) {
            return f == QLatin1String("text/plain") || f.startsWith(QLatin1String("text/plain;"));
        });
        if (format != formats.cend() && data->data(*format).size() > maxBytes)
            return std::nullopt;
        return data->text();
    }

    void setText(const QString &text) override
    {
        if (auto *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text, QClipboard::Clipboard);
    }

    QByteArray imagePng() const override
    {
        const QMimeData *data = mimeData();
        if (!data || !data->hasImage())
            return {};
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull())
            return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

private:
    static const QMimeData *mimeData()
    {
        auto *clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    }

    qint64 m_count = 0;
};

} // namespace

std::unique_ptr<Pasteboard> makeSystemPasteboard()
{
    return std::make_unique<SystemPasteboard>();
}
