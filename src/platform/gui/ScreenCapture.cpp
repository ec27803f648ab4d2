#include "platform/ScreenCapture.h"
#include "platform/GuiApplication.h"

#include "platform/ScreenInput.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

class SystemScreenCapture final : public ScreenCapture
{
public:
    bool canCapture() const override { return isX11Session(); }

    std::optional<ScreenPicture> capture() override
    {
        QScreen *screen = guiApplication() ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen)
            return std::nullopt;
        ScreenPicture picture;
        picture.image = screen->grabWindow(0).toImage();
        picture.points = screen->geometry().size();
        picture.scale = screen->devicePixelRatio();
        return picture;
    }
};

} // namespace

std::unique_ptr<ScreenCapture> makeSystemScreenCapture()
{
    return std::make_unique<SystemScreenCapture>();
}
