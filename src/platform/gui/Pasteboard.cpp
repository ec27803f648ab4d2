#include "platform/Pasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QGuiApplication>
#include <QMimeData>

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
