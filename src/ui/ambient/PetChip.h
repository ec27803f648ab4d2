#pragma once

#include "ambient/PetSprites.h"

#include <QAbstractButton>
#include <QImage>

#include <optional>

// A round toggle chip over the pet card: a symbol on a white circle when on, on a dark one when
// off (darker under the pointer), with a thin rim; its help text is its tooltip.
class PetChip final : public QAbstractButton
{
    Q_OBJECT

public:
    PetChip(const QString &symbol, bool isOn, int size, QWidget *parent = nullptr);

    void set(const QString &symbol, bool isOn);
    // A pet's chip shows that pet, sitting, in the symbol's colour: the icon font has one paw
    // for every animal.
    void setAnimal(PetKind kind);
    std::optional<PetKind> animal() const { return m_animal; }
    QString symbol() const { return m_symbol; }
    bool isOn() const { return m_isOn; }
    bool hovering() const { return m_hovering; }
    // The circle's fill as drawn now.
    QColor circleColor() const;
    QColor symbolColor() const;

    QSize sizeHint() const override { return QSize(m_size, m_size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    std::optional<PetKind> m_animal;
    QImage m_figure; // the pet's shape, its alpha only
    bool m_isOn;
    int m_size;
    bool m_hovering = false;
};
