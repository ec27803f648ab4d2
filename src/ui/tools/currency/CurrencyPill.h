#pragma once

#include <QAbstractButton>

// A currency code on the shared pill label (title and up-down chevrons); a click picks anew.
class CurrencyPill final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CurrencyPill(QWidget *parent = nullptr);

    void setCode(const QString &code);
    QString code() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
