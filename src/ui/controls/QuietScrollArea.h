#pragma once

class QScrollArea;
class QWidget;

// A vertical scroll view as the lists of the notch use it: no scroll bars, no frame and no
// background of its own, so the card or panel behind it shows through.
void makeQuietScrollArea(QScrollArea *scroll);
// A new quiet scroll area around `content`.
QScrollArea *quietScrollArea(QWidget *content, QWidget *parent);
