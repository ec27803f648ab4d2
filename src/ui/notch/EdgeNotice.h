#pragma once

#include "app/Notice.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class AppModel;
class QVariantAnimation;

// The current notice as a bubble beside the closed handle at a screen edge: its symbol and its
// text (at most four lines) in the tone's colour, on the handle's glass, at least as tall as
// the handle and at most 300 points wide. Hidden while there is no notice.
class EdgeNotice final : public QWidget
{
    Q_OBJECT

public:
    EdgeNotice(AppModel &model, QWidget *parent = nullptr);

    // The bubble's size for the handle's height; empty without a notice.
    QSize bubbleSize(int handleHeight) const;
    QStringList shownLines() const { return m_lines; }
    // What the bubble covers of its rectangle: the rounded shape, in its own coordinates.
    QRegion drawnRegion() const;

    static constexpr int maxWidth = 300;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    // Grows and fades the bubble in from the side that faces the handle.
    void appear();
    qreal textWidth(const std::optional<QString> &symbol) const;

    AppModel &m_model;
    QString m_text;
    std::optional<Notice> m_notice;
    std::optional<QString> m_symbol;
    QColor m_color;
    QStringList m_lines;
    QVariantAnimation *m_appear = nullptr;
};
