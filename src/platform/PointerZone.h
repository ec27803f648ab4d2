#pragma once

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QString>

#include <memory>

// An invisible rectangle of the desktop that hears the pointer come, move and go. On X11 it is
// an input-only window: it takes pointer events like any window yet shows nothing, also where no
// compositing manager runs and every other window's see-through pixels would show black. It lies
// above the other windows once shown. Off the xcb platform it hears nothing.
class PointerZone : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PointerZone() override = default;

    virtual bool isListening() const = 0;
    // Where the zone lies, in Qt's global coordinates; an empty rectangle takes it away. A zone
    // that comes up is put above the other windows.
    virtual void setArea(const QRect &area) = 0;
    virtual QRect area() const = 0;
    // Its native window while it lies on the desktop; 0 otherwise.
    virtual quintptr nativeWindow() const { return 0; }

Q_SIGNALS:
    // Global coordinates in device-independent pixels, as QCursor::pos gives them.
    void pointerMoved(const QPointF &global);
    void pointerLeft();
};

// X11: an input-only, override-redirect window titled `title`, on a connection of its own;
// elsewhere one that hears nothing.
std::unique_ptr<PointerZone> makeSystemPointerZone(const QString &title);
