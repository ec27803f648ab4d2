/*
 * Builds the About box under a style that asks for icons on dialog buttons, then checks its title,
 * dark colours, two texts and single OK button, and last that a click on OK closes it. The style
 * is set on the whole application, so the old one's name is kept first and set again at the end.
 */
#include "ui/windows/AppMenu.h"

#include "app/Updates.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A desktop style of the kind that puts icons on dialog buttons.
class IconButtonsStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        // Says yes to this one hint whatever the wrapped style answers; other hints pass through
        // unchanged.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST(AboutBox, NameVersionOneLineAndAPlainOK)
{
    const QString styleName = QApplication::style()->name();
    // The application takes ownership of the new style and the proxy of its base, so nothing is
    // deleted here. The base is created afresh by name, because setStyle() may delete the style
    // that was running.
    QApplication::setStyle(new IconButtonsStyle(QStyleFactory::create(styleName)));
    QWidget window;
    std::unique_ptr<QMessageBox> box(makeAboutBox(&window));
    box->show();
    QApplication::processEvents();

    EXPECT_EQ(box->windowTitle(), "About Ombrel");
    // Dark as the window it comes from, whatever the desktop's own colours.
    EXPECT_LT(qGray(box->palette().color(QPalette::Window).rgb()), 60);
    EXPECT_GT(qGray(box->palette().color(QPalette::WindowText).rgb()), 200);
    EXPECT_EQ(box->text(), "Ombrel " + appVersion());
    const QString line = box->informativeText();
    EXPECT_FALSE(line.isEmpty()) << "one line of what the app is";
    EXPECT_FALSE(line.contains('\n'));

    const QList<QAbstractButton *> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), "OK");
    EXPECT_TRUE(buttons.first()->icon().isNull()) << "the OK button carries no icon, whatever the style";
    EXPECT_EQ(box->buttonRole(buttons.first()), QMessageBox::AcceptRole);
    EXPECT_EQ(box->defaultButton(), buttons.first());
    buttons.first()->click();
    EXPECT_FALSE(box->isVisible());
    box.reset();
    QApplication::setStyle(styleName);
}

} // namespace
