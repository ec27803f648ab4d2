#pragma once

#include "agents/AgentModels.h"

#include <QColor>
#include <QWidget>

class QLabel;

// The colour of a limit's bar and figures: red when almost gone, amber when low, else green.
QColor limitColor(double left);

// One usage limit: its name and what is left, a bar, and when it resets.
class LimitRow final : public QWidget
{
    Q_OBJECT

public:
    // `limit` as normalised by the caller.
    explicit LimitRow(const AgentModels::Limit &limit, QWidget *parent = nullptr);

    QString leftText() const;
    QString resetLine() const;
    double barWidth() const;

    static constexpr double barHeight = 4;
    static constexpr double narrowestBar = 3;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AgentModels::Limit m_limit;
    double m_left;
    QLabel *m_name;
    QLabel *m_percent;
    QLabel *m_resets;
};
