#pragma once

#include "ui/controls/ShapedButton.h"

// The small capsules of the VAT row: a filled pill with a title (the "+ VAT" and "− VAT"
// buttons), or an outlined one with the rate and a down chevron (the rate menu's face).
class VatPill final : public ShapedButton
{
    Q_OBJECT

public:
    enum class Face { button, menu };

    VatPill(Face face, const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return text(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Face m_face;
};
