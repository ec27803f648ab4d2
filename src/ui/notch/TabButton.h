#pragma once

#include "ui/controls/ShapedButton.h"
#include "vocabulary/NotchTab.h"

#include <QPointer>

#include <optional>

class AppModel;
class QVariantAnimation;
class TabBadge;

// The button of one notch tab: its symbol, and its title too when it is the selected tab and
// `titled`; a count at the top right, or an amber dot when there is no count. A click records
// the tab as picked and selects it. The selection and the marks follow the model.
class TabButton final : public ShapedButton
{
    Q_OBJECT

public:
    TabButton(NotchTab tab, AppModel &model, bool titled, std::optional<int> badge, bool alert,
              QWidget *parent = nullptr);
    ~TabButton() override;

    // The button with its badge and dot taken from the model; named "tab-<raw value>".
    static TabButton *make(NotchTab tab, AppModel &model, bool titled, QWidget *parent = nullptr);

    NotchTab tab() const { return m_tab; }
    bool isTitled() const { return m_titled; }
    void setTitled(bool titled);
    std::optional<int> badge() const { return m_badge; }
    bool alert() const { return m_alert; }
    bool isSelected() const;
    // Shows the title: selected and titled.
    bool showsTitle() const { return m_titled && isSelected(); }

    // Reads the badge and the dot from the model again.
    void refreshMarks();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void clicked();
    void selectionChanged();
    void setMarks(std::optional<int> badge, bool alert);
    void placeBadge();
    // How selected the button looks, 0 to 1; eases towards the model's selection.
    qreal selectionLook() const;

    NotchTab m_tab;
    AppModel &m_model;
    bool m_titled;
    std::optional<int> m_badge;
    bool m_alert;
    bool m_wasSelected = false;
    QVariantAnimation *m_selectionAnimation = nullptr;
    // The count overhangs the button's corner, so it is drawn by a sibling laid over it.
    QPointer<TabBadge> m_badgeView;
};
