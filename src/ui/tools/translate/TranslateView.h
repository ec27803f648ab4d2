#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class SymbolButton;
class Translator;
template<typename T>
class PillMenu;

// The translator's page: the text and its translation with the language menus, swap, copy and
// the status line; compact on Home. Without the apertium program it says that it needs it.
//
// Children by objectName: "translateInput", "translateOutput", "translateStatus", "translateSwap",
// "translateClear", "translateSource", "translateTarget", "translateMissing", "translateDownload".
class TranslateView final : public QWidget
{
    Q_OBJECT

public:
    TranslateView(Translator &translator, bool compact, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    Translator &m_translator;
    bool m_compact;
    QPlainTextEdit *m_input = nullptr;
    QLabel *m_output = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_dot = nullptr;
    SymbolButton *m_swap = nullptr;
    SymbolButton *m_clear = nullptr;
    QWidget *m_copy = nullptr;
    QWidget *m_download = nullptr;
    PillMenu<QString> *m_sourceMenu = nullptr;
    PillMenu<QString> *m_targetMenu = nullptr;
};
