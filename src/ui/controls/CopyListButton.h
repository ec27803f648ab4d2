#pragma once

#include "look/CopiedFlash.h"

#include <QAbstractButton>
#include <QList>
#include <QString>

#include <functional>

// The small copy icon of list headers: a click puts the text of that moment on the clipboard
// and shows a green check, with the tooltip "Copied", for 1.4 s.
class CopyListButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr qint64 resetMs = 1400;

    CopyListButton(const QString &help, std::function<QString()> text, QWidget *parent = nullptr);
    ~CopyListButton() override;

    bool copied() const { return m_flash.isOn(); }
    // 0 hides the button (it keeps its place and stays clickable), 1 shows it.
    void setOpacity(qreal opacity);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void copy();

    QString m_help;
    std::function<QString()> m_text;
    qreal m_opacity = 1;
    CopiedFlash m_flash;
};
