#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PillButton;
class QLabel;
class QVBoxLayout;

// A titled section of the settings pages: the title line (with an optional action button on
// the right), a card holding the rows one under the other, and an optional faint footer.
// Children: "sectionTitle", "sectionAction", "sectionCard", "sectionFooter".
class SettingsSection : public QWidget
{
    Q_OBJECT

public:
    struct Action
    {
        QString title;
        std::function<void()> run;
    };

    SettingsSection(const QString &title, const std::optional<QString> &footer = std::nullopt,
                    std::optional<Action> action = std::nullopt, QWidget *parent = nullptr);

    void addRow(QWidget *row);
    // Every row removed (and deleted later).
    void clearRows();
    QList<QWidget *> rows() const;
    void setFooter(const std::optional<QString> &footer);
    QString footer() const;

private:
    QWidget *m_card;
    QVBoxLayout *m_rows;
    QLabel *m_footer;
};
