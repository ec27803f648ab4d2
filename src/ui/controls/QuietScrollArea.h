#pragma once

class QScrollArea;
class QWidget;

// A vertical scroll view as the lists of the notch use it: no scroll bars, no frame and no
// background of its own, so the card or panel behind it shows through. Call it once the content
// is set: QScrollArea::setWidget turns the content's background back on.
void makeQuietScrollArea(QScrollArea *scroll);

// A quiet scroll area around `content`.
QScrollArea *quietScrollArea(QWidget *content, QWidget *parent = nullptr);

// A row that scrolls only sideways: a vertical wheel over it scrolls it left and right, as a
// sideways one does, while it can't scroll up or down.
void scrollSidewaysByWheel(QScrollArea *scroll);
