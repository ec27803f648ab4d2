#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

// One line of a settings section: an optional icon (tinted green when it is a symbol name),
// the title with an optional detail under it, and the control on the right. Every row draws a
// hairline along its top edge. Children: "rowTitle", "rowDetail", "rowIcon".
class SettingsRow final : public QWidget
{
    Q_OBJECT

public:
    // An icon: a symbol name, or an image.
    struct Icon
    {
        QString symbol;
        QIcon image;
    };

    SettingsRow(const QString &title, const std::optional<QString> &detail, std::optional<Icon> icon,
                QWidget *control, QWidget *parent = nullptr);

    QString title() const;
    QString detail() const;
    void setDetail(const QString &detail);
    QWidget *control() const { return m_control; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_detail = nullptr;
    QWidget *m_control;
};
