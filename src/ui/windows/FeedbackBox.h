#pragma once

#include "windows/Feedback.h"

#include <QWidget>

#include <optional>

class PillButton;
class QLabel;
class QPlainTextEdit;

// A card where the person writes to the makers: a header, the editor and the status line with
// Send. Children: "feedbackEditor", "feedbackStatus", "feedbackSend".
class FeedbackBox final : public QWidget
{
    Q_OBJECT

public:
    FeedbackBox(Feedback::Kind kind, const QString &title, const QString &detail, const QString &placeholder,
                QWidget *parent = nullptr);

    // What sending uses; the desktop's own unless a test sets others.
    void setServices(Feedback::Services services) { m_services = std::move(services); }
    std::optional<Feedback::Result> result() const { return m_result; }
    void send();

private:
    void refresh();

    Feedback::Kind m_kind;
    Feedback::Services m_services;
    std::optional<Feedback::Result> m_result;
    QPlainTextEdit *m_editor;
    QLabel *m_status;
    PillButton *m_send;
};
