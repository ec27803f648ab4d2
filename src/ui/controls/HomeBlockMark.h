#pragma once

class QObject;

// Set on a Home block for the whole card, so a card shared with a tab can tell that it is drawn
// on Home.
inline constexpr char HomeBlockKey[] = "ombrelHomeBlock";
bool isHomeBlock(const QObject *object);
