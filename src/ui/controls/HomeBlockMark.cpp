/*
 * Walks from an object up its parents until one has HomeBlockKey set true.
 */
#include "ui/controls/HomeBlockMark.h"

#include <QObject>
#include <QVariant>

bool isHomeBlock(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent()) {
        if (o->property(HomeBlockKey).toBool())
            return true;
    }
    return false;
}
