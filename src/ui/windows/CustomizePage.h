#pragma once

#include <QScrollArea>

class AppModel;
class HomeEditor;
class NotchTabsEditor;
class QLabel;

// The page where the person shapes the notch: which tabs it has and in what order (the tabs
// editor) and which blocks Home shows (the Home editor), under a short introduction; the look
// settings are the last section. When the page goes away the tabs' "New"
// marks are cleared. Children: "customizeIntro", "tabsEditor", "homeHidden", "homeEditor".
class CustomizePage final : public QScrollArea
{
    Q_OBJECT

public:
    explicit CustomizePage(AppModel &model, QWidget *parent = nullptr);
    ~CustomizePage() override;

    NotchTabsEditor *tabsEditor() const { return m_tabs; }
    HomeEditor *homeEditor() const { return m_home; }

    static constexpr int homeEditorHeight = 380;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshHomeWarning();
    void disappeared();

    AppModel &m_model;
    NotchTabsEditor *m_tabs = nullptr;
    HomeEditor *m_home = nullptr;
    QLabel *m_homeHidden = nullptr;
    bool m_shown = false;
};
