#pragma once

#include <QString>

class ElidedLabel;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The top row of a Home card, added to the card's layout: the title, a smaller second text
// beside it (`subtitle`, named `subtitleName`), which takes the room left and is shortened
// when there is too little. What is added to `row` afterwards
// sits at its right end.
struct HomeCardHeader
{
    QHBoxLayout *row;
    ElidedLabel *subtitle;
};
HomeCardHeader addHomeCardHeader(QVBoxLayout *card, const QString &title, const QString &subtitleName,
                                 QWidget *parent);
// A count in tabular digits (answered, named `countName`) at the right end of a header row, and
// the card's copy button over the row just left of it, taking no room from the texts before it.
QLabel *addCopyAndCount(QHBoxLayout *row, QWidget *copy, const QString &countName, QWidget *parent);
