#pragma once

#include "planner/reminders/ReminderInput.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class CapsuleButton;
class CountdownRow;
class CountdownStore;
class ElidedLabel;
class HintText;
class InputFrame;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class ReminderRow;
class ReminderStore;

// The card in which a reminder is written in two short fields, what and when, and sent to the
// workspace's reminders or turned into a day countdown; below them the upcoming countdowns and
// the visible reminders. Each card keeps its own typed text.
//
// Interactive children by objectName: "reminderInput" (the frame), "reminderText",
// "reminderPreview", "reminderAdd", "reminderCountdown", "reminderTimeRow", "reminderWhen",
// the chips "chipIn1h", "chipTonight", "chipTomorrow", "remindersList" and "remindersEmpty".
class ReminderCard final : public QWidget
{
    Q_OBJECT

public:
    enum class Field { text, when };

    ReminderCard(ReminderStore &reminders, CountdownStore &countdowns, QWidget *parent = nullptr);
    ~ReminderCard() override;

    QString draft() const;
    QString when() const;
    std::optional<Field> focusedField() const;

    // On Home the reminder rows put their due time under the title.
    bool isNarrow() const { return m_narrow; }
    void setNarrow(bool narrow);

    bool hasText() const;
    std::optional<QDateTime> parsedDue() const;

    // Adds the typed reminder due at `date`; nothing without text or a date.
    void commit(const std::optional<QDateTime> &date);
    // The same as a day countdown.
    void addCountdown(const std::optional<QDateTime> &date);

    QList<ReminderRow *> reminderRows() const { return m_reminderRowOrder; }
    QList<CountdownRow *> countdownRows() const { return m_countdownRowOrder; }
    // The chips now offered, whether or not the row's width shows them all.
    QList<CapsuleButton *> chips() const { return m_chips; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildInputRow();
    void buildTimeRow();
    void whenEdited(const QString &text);
    void refreshInput();
    void refreshChips();
    void fitChips();
    void rebuildList();
    void chipClicked(const QString &title, const QDateTime &drawnDate);
    void clearFields();

    ReminderStore &m_reminders;
    CountdownStore &m_countdowns;
    bool m_narrow = false;
    QString m_previousWhen;

    InputFrame *m_inputRow = nullptr;
    QLineEdit *m_text = nullptr;
    ElidedLabel *m_preview = nullptr;
    CapsuleButton *m_add = nullptr;
    CapsuleButton *m_countdownButton = nullptr;

    QWidget *m_timeRow = nullptr;
    QGraphicsOpacityEffect *m_timeRowOpacity = nullptr;
    QLineEdit *m_when = nullptr;
    HintText *m_whenHint = nullptr;
    QList<CapsuleButton *> m_chips;
    QList<QuickTimeChip> m_chipTimes;

    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QHash<QUuid, ReminderRow *> m_reminderRows;
    QHash<QUuid, CountdownRow *> m_countdownRows;
    QList<ReminderRow *> m_reminderRowOrder;
    QList<CountdownRow *> m_countdownRowOrder;
};
