#pragma once

#include <QAbstractButton>
#include <QString>

class QMenu;

// The face of the model and effort menus: a symbol, the current choice and a chevron on an
// outlined capsule, 22 points high. Pressing it opens the menu its subclass fills.
class AgentMenuPill : public QAbstractButton
{
    Q_OBJECT

public:
    QString label() const { return m_label; }
    // The label as the pill draws it at its width now: whole, or cut at the end.
    QString shownLabel() const;
    QSize sizeHint() const override;
    // The menu as it would open now (tests read its entries).
    virtual void fillMenu(QMenu &menu) = 0;

protected:
    AgentMenuPill(const QString &symbol, QWidget *parent);
    void setLabel(const QString &label);
    void paintEvent(QPaintEvent *event) override;

private:
    void openMenu();
    qreal labelWidth() const;

    QString m_symbol;
    QString m_label;
};
