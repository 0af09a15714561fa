/*
 * Shows the program's message boxes, text prompts and save-file choices with Qt dialogs, or hands
 * each request to a provider that setDialogProvider installed in their place. The free function
 * messageBox packs its arguments into a request and passes it to dialogs(), which picks the
 * installed provider, else a QtDialogProvider built on first use. Each dialog runs
 * application-modal through runModal. After a prompt or file choice closes, a check for the
 * program's end raises a user interrupt rather than return an answer nobody gave.
 */
#include "ui/Dialogs.h"

#include "ui/EventModel.h"

#include "core/AutomationError.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace ui {
namespace {

// Set by setDialogProvider; null means the Qt dialogs answer. Nothing here deletes it, so the
// caller keeps the provider alive while it is installed.
DialogProvider* g_provider = nullptr;

// Texts of the system break lines with a carriage return alone.
QString displayText(QString text)
{
    // CRLF becomes one LF first, so "a\r\nb" gives "a\nb"; replacing the lone CR first would give
    // "a\n\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Maps the program's icon to Qt's; None, and any value outside the enum, gives no icon.
QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The buttons of each kind in the order they are added, each paired with the answer its click
// returns; a value outside the enum gets OK alone.
std::vector<std::pair<QMessageBox::StandardButton, MessageResult>> buttonsOf(MessageButtons buttons)
{
    using B = QMessageBox;
    using R = MessageResult;
    switch (buttons) {
    case MessageButtons::OK: return {{B::Ok, R::OK}};
    case MessageButtons::OKCancel: return {{B::Ok, R::OK}, {B::Cancel, R::Cancel}};
    case MessageButtons::AbortRetryIgnore: return {{B::Abort, R::Abort}, {B::Retry, R::Retry}, {B::Ignore, R::Ignore}};
    case MessageButtons::YesNoCancel: return {{B::Yes, R::Yes}, {B::No, R::No}, {B::Cancel, R::Cancel}};
    case MessageButtons::YesNo: return {{B::Yes, R::Yes}, {B::No, R::No}};
    case MessageButtons::RetryCancel: return {{B::Retry, R::Retry}, {B::Cancel, R::Cancel}};
    }
    return {{B::Ok, R::OK}};
}

// What closing the box without a button means: the platform's Cancel, or the
// only answer there is.
MessageResult escapeResult(MessageButtons buttons)
{
    // YesNo has no Cancel, so closing means No; AbortRetryIgnore closes as Abort; OKCancel,
    // YesNoCancel and RetryCancel close as Cancel.
    switch (buttons) {
    case MessageButtons::OK: return MessageResult::OK;
    case MessageButtons::YesNo: return MessageResult::No;
    case MessageButtons::AbortRetryIgnore: return MessageResult::Abort;
    default: return MessageResult::Cancel;
    }
}

} // namespace

DialogProvider::~DialogProvider() = default;

DialogProvider& dialogs()
{
    // Built on the first call and used whenever no provider is installed.
    static QtDialogProvider real;
    return g_provider ? *g_provider : real;
}

DialogProvider* setDialogProvider(DialogProvider* provider)
{
    // The provider installed before is returned, so a caller can put it back afterwards.
    DialogProvider* previous = g_provider;
    g_provider = provider;
    return previous;
}

MessageResult messageBox(const QString& title, const QString& text, MessageIcon icon, MessageButtons buttons,
                         QWidget* owner)
{
    return dialogs().messageBox(MessageBoxRequest{title, text, icon, buttons, owner});
}

MessageResult QtDialogProvider::messageBox(const MessageBoxRequest& request)
{
    QMessageBox box(qtIcon(request.icon), request.title, displayText(request.text), QMessageBox::NoButton,
                    request.owner);
    // Plain text, so that markup in the message is shown as written and not rendered.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    const auto buttons = buttonsOf(request.buttons);
    // Each added button is kept with its answer, so the button clicked can be matched after the
    // box closes.
    std::vector<std::pair<QAbstractButton*, MessageResult>> answers;
    for (const auto& [standard, result] : buttons) {
        QPushButton* button = box.addButton(standard);
        answers.emplace_back(button, result);
        if (answers.size() == 1)
            box.setDefaultButton(button); // the first button is the default, as on the platform
    }
    runModal(box);
    // clickedButton is null when the box is closed without a button, so no pair matches and the
    // escape answer is used.
    for (const auto& [button, result] : answers) {
        if (box.clickedButton() == button)
            return result;
    }
    return escapeResult(request.buttons);
}

// Once the program is ending nobody is there to answer. A message box then
// takes the answer of its close box; a prompt whose cancel could not be told
// from an empty answer, or a file choice, fails the operation instead.
namespace {
void refuseOnceEnding()
{
    if (waitsEnded())
        automation::raiseError(automation::ErrorNumber::UserInterrupt);
}
} // namespace

std::optional<QString> QtDialogProvider::inputBox(const InputBoxRequest& request)
{
    QInputDialog dialog(request.owner);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(displayText(request.prompt));
    dialog.setTextValue(request.defaultText);
    dialog.setWindowModality(Qt::ApplicationModal);
    const int result = runModal(dialog);
    // Checked before the result, so once the program is ending even an accepted prompt fails.
    refuseOnceEnding();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogProvider::saveFileName(const SaveDialogRequest& request)
{
    QFileDialog dialog(request.owner, request.title, request.initialDirectory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    // An index out of range, negative included, leaves the filter selection as setNameFilters made
    // it.
    if (request.filterIndex >= 0 && request.filterIndex < request.nameFilters.size())
        dialog.selectNameFilter(request.nameFilters.at(request.filterIndex));
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    dialog.setWindowModality(Qt::ApplicationModal);
    const int result = runModal(dialog);
    refuseOnceEnding();
    // Accepted with no file selected counts as cancelled.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace ui
