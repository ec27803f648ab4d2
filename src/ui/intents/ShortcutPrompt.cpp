/*
 * Asks for one parameter in a dialog and hands the result to a callback. ask collects the
 * suggested choices, opens the dialog and returns at once; the answer comes later, when the dialog
 * finishes. The constructor creates one editor to suit the parameter's type, and value tells by
 * which editor pointer is set how to read it.
 */
#include "ui/intents/ShortcutPrompt.h"

#include "intents/EntityQueries.h"
#include "intents/IntentData.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

ShortcutPrompt::ShortcutPrompt(const IntentParameter &parameter, const QString &title, const QList<QVariantMap> &choices,
                               QWidget *parent)
    : QDialog(parent)
    , m_parameter(parameter)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(parameter.prompt, this));
    QWidget *editor = nullptr;
    switch (parameter.type) {
    case ParameterType::Entity:
    case ParameterType::Page:
        m_choice = new QComboBox(this);
        // The title is what the user sees; the id travels along as item data and is what value
        // returns.
        for (const QVariantMap &choice : choices)
            m_choice->addItem(choice.value(QStringLiteral("title")).toString(), choice.value(QStringLiteral("id")));
        editor = m_choice;
        break;
    case ParameterType::Integer:
        m_number = new QSpinBox(this);
        m_number->setRange(1, 999);
        editor = m_number;
        break;
    case ParameterType::Length:
        // Asked in minutes; the intent takes seconds.
        m_number = new QSpinBox(this);
        // The top is one year, 525600 minutes, which value turns into 31536000 seconds.
        m_number->setRange(1, 365 * 24 * 60);
        m_number->setValue(25);
        m_number->setSuffix(tr(" min"));
        editor = m_number;
        break;
    case ParameterType::Date: {
        m_date = new QDateTimeEdit(this);
        m_date->setCalendarPopup(true);
        // Suggests the full hour that begins within the next hour: at 14:40 it offers 15:00. Date
        // and hour come from the same shifted time, so 23:30 gives 00:00 of the following day.
        const QDateTime inAnHour = QDateTime::currentDateTime().addSecs(3600);
        m_date->setDateTime(QDateTime(inAnHour.date(), QTime(inAnHour.time().hour(), 0)));
        editor = m_date;
        break;
    }
    case ParameterType::Text:
        m_text = new QLineEdit(this);
        editor = m_text;
        break;
    }
    layout->addWidget(editor);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An empty list leaves the box without a current item, so OK is switched off and the dialog
    // can only be cancelled.
    if (m_choice && m_choice->count() == 0) {
        m_choice->setPlaceholderText(tr("Nothing to choose"));
        buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    }
    // The editor is dereferenced here, so each parameter type must set it in the switch above.
    editor->setFocus();
}

std::optional<QVariant> ShortcutPrompt::value() const
{
    if (m_text)
        return QVariant(m_text->text());
    if (m_choice)
        return m_choice->currentIndex() < 0 ? std::nullopt : std::optional<QVariant>(m_choice->currentData());
    // With a fixed offset the ISO text carries that offset, as in 15:00:00+02:00; a plain local
    // time would be written without one.
    if (m_date)
        return QVariant(m_date->dateTime().toOffsetFromUtc(m_date->dateTime().offsetFromUtc()).toString(Qt::ISODate));
    // Integer and Length share the spin box, so the type decides: 25 minutes become 1500.0 as a
    // double, while an integer is returned as it stands.
    if (m_parameter.type == ParameterType::Length)
        return QVariant(static_cast<double>(m_number->value()) * 60);
    return QVariant(qint64(m_number->value()));
}

void ShortcutPrompt::ask(const IntentParameter &parameter, const QString &title, const QString &dataFolder,
                         ShortcutRunner::Answer answer)
{
    QList<QVariantMap> choices;
    // An empty type name means there is nothing to look up. A query without a result is taken as
    // an empty list.
    const QString type = ShortcutRunner::entityTypeOf(parameter.name);
    if (!type.isEmpty()) {
        IntentData data(IntentRequest::here(), dataFolder);
        choices = queryEntityMaps(data, type, EntityRequest::Suggested).value_or(QList<QVariantMap>{});
    }
    auto *dialog = new ShortcutPrompt(parameter, title, choices);
    // The dialog owns itself and is deleted after closing. finished is emitted before that, so the
    // handler can still read value; any result other than Accepted answers with nothing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
        answer(result == QDialog::Accepted ? dialog->value() : std::nullopt);
    });
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
}
