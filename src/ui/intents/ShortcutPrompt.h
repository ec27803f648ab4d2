#pragma once

#include "intents/ShortcutRunner.h"

#include <QDialog>
#include <QVariantMap>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QSpinBox;

// The small dialog that asks one value a desktop shortcut needs, with its prompt and the editor
// its type wants: text, a choice of the suggested items, minutes, or a date and time.
class ShortcutPrompt final : public QDialog
{
    Q_OBJECT

public:
    ShortcutPrompt(const IntentParameter &parameter, const QString &title, const QList<QVariantMap> &choices,
                   QWidget *parent = nullptr);

    // The value in the intent's own type (a length in seconds, a date as ISO 8601); nothing
    // when no choice is there to make.
    std::optional<QVariant> value() const;

    // Opens the dialog for `parameter` and answers once it closes (nothing when cancelled).
    static void ask(const IntentParameter &parameter, const QString &title, const QString &dataFolder,
                    ShortcutRunner::Answer answer);

private:
    IntentParameter m_parameter;
    QLineEdit *m_text = nullptr;
    QComboBox *m_choice = nullptr;
    QSpinBox *m_number = nullptr;
    QDateTimeEdit *m_date = nullptr;
};
