#include "ui/notch/Alerts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

namespace {

QPalette darkPalette()
{
    QPalette p;
    const QColor window(38, 38, 40);
    const QColor base(28, 28, 30);
    const QColor text(235, 235, 240);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(58, 58, 62));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(64, 128, 255));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 135));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 135));
    return p;
}

void prepare(QMessageBox &box, const QString &title, const QString &message)
{
    box.setPalette(darkPalette());
    box.setWindowTitle(title);
    box.setText(title);
    box.setInformativeText(message);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
}

int runFrontmost(QMessageBox &box)
{
    box.show();
    box.raise();
    box.activateWindow();
    return box.exec();
}

} // namespace

void showInfoAlert(const QString &title, const QString &message)
{
    QMessageBox box;
    prepare(box, title, message);
    box.setIcon(QMessageBox::Information);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    runFrontmost(box);
}

bool confirmDestructive(const QString &title, const QString &message, const QString &actionTitle)
{
    QMessageBox box;
    prepare(box, title, message);
    box.setIcon(QMessageBox::Warning);
    QPushButton *action = box.addButton(actionTitle, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(action);
    box.setEscapeButton(cancel);
    runFrontmost(box);
    return box.clickedButton() == action;
}
