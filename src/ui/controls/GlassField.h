#pragma once

#include <QPainterPath>

class QPainter;

// The background and outline of a chat's text field: a dark material with a soft white
// gradient behind the content, and the edge drawn brighter while the field has focus.
namespace GlassField {

void paintBehind(QPainter &painter, const QPainterPath &shape);
void paintOver(QPainter &painter, const QPainterPath &shape, bool focused);

} // namespace GlassField
