#pragma once

#include "vocabulary/Feature.h"
#include "vocabulary/HomeBlock.h"
#include "vocabulary/NotchTab.h"
#include "vocabulary/Persona.h"
#include "vocabulary/Starter.h"

#include <QObject>
#include <QSet>

#include <optional>

// What the person answers in the setup: roles, three yes/no questions and the ticked starters;
// and what follows from them (features, tab order, Home blocks), which the model applies.
class SetupAnswers final : public QObject
{
    Q_OBJECT

public:
    explicit SetupAnswers(QObject *parent = nullptr);

    const QList<Persona> &personas() const { return m_personas; }
    void setPersonas(const QList<Persona> &personas);
    std::optional<bool> meetings() const { return m_meetings; }
    void setMeetings(std::optional<bool> on);
    std::optional<bool> monthly() const { return m_monthly; }
    void setMonthly(std::optional<bool> on);
    std::optional<bool> focus() const { return m_focus; }
    void setFocus(std::optional<bool> on);
    const QSet<QString> &starters() const { return m_starters; }
    void setStarters(const QSet<QString> &titles);
    void toggleStarter(const QString &title);

    // The saved personas, no answers, nothing ticked.
    void reset();
    void toggle(Persona persona);
    // Fills only the questions not answered yet, from the personas' features.
    void fillDefaults();

    // The personas, or "other" when none is chosen.
    QList<Persona> effectivePersonas() const;
    QSet<Feature> features(bool claudeFound, bool clientFound) const;
    QList<NotchTab> tabs() const;
    QList<HomeBlock> homeBlocks() const;
    QList<Starter> offeredStarters() const;
    QList<Starter> chosenStarters() const;

    static constexpr int maxStarters = 8;

Q_SIGNALS:
    void changed();

private:
    QList<Persona> m_personas;
    std::optional<bool> m_meetings;
    std::optional<bool> m_monthly;
    std::optional<bool> m_focus;
    QSet<QString> m_starters;
};
