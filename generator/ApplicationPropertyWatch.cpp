/*
 * Tells the automation server when a property of Application may have changed: changed for a value
 * that moved, and changedUnread for each window-backed property when the window is unloaded.
 * Because unloading ends the controls, each loaded signal connects the new window's controls
 * again. changeSignals states, per property name, how its changes are reported.
 */
#include "ApplicationPropertyWatch.h"

#include "frmMain.h"
#include "frmMainWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// These names must match the names in Application's member table, as changed and changedUnread
// carry them.
const QString kPassLength = QStringLiteral("PassLength");
const QString kSeed = QStringLiteral("Seed");
const QString kNonPrintableChars = QStringLiteral("NonPrintableChars");
const QString kSymbolChars = QStringLiteral("SymbolChars");
const QString kVisible = QStringLiteral("Visible");

} // namespace

ApplicationPropertyWatch::ApplicationPropertyWatch(frmMain& form) : m_form(form)
{
    // Each load brings new controls, so the connections are made again for every load.
    connect(&form, &frmMain::loaded, this, [this] { watch(m_form.window()); });
    connect(&form, &frmMain::unloaded, this, &ApplicationPropertyWatch::reportUnloaded);
    // A form loaded before this object exists has already sent loaded, so its window is watched at
    // once.
    if (form.isLoaded())
        watch(form.window());
}

// AllowUI and ProcID are marked Constant, and nothing here reports them. PassLength and Seed are
// marked Invalidation, where the other watched properties are Value.
std::vector<std::pair<QString, AutomationServer::ChangeSignal>> ApplicationPropertyWatch::changeSignals()
{
    using How = AutomationServer::ChangeSignal;
    return {
        {QStringLiteral("AllowUI"), How::Constant},
        {QStringLiteral("ProcID"), How::Constant},
        {QStringLiteral("MemoryName"), How::Value},
        {kPassLength, How::Invalidation},
        {kSeed, How::Invalidation},
        {kNonPrintableChars, How::Value},
        {kSymbolChars, How::Value},
        {kVisible, How::Value},
    };
}

// The connections end with the window's controls when it is unloaded.
void ApplicationPropertyWatch::watch(frmMainWindow& window)
{
    // Builds one slot per property name, with the name captured by value.
    const auto report = [this](const QString& property) { return [this, property] { emit changed(property); }; };
    connect(window.txtPassLen, &QLineEdit::textChanged, this, report(kPassLength));
    connect(window.txtSeed, &QLineEdit::textChanged, this, report(kSeed));
    // Either seed option's toggle reports Seed, since the checked option decides between -1 and
    // the box's number.
    for (QRadioButton* option : window.optSeed)
        connect(option, &QRadioButton::toggled, this, report(kSeed));
    connect(window.chkNonPrintChars, &QCheckBox::stateChanged, this, report(kNonPrintableChars));
    connect(window.chkSymbolChars, &QCheckBox::stateChanged, this, report(kSymbolChars));
    // Visible has no change signal of its own, so show and hide events are caught through this
    // filter.
    window.installEventFilter(this);
}

// Every property that reads a window control is named. MemoryName is a form field and survives an
// unload.
void ApplicationPropertyWatch::reportUnloaded()
{
    for (const QString& property : {kPassLength, kSeed, kNonPrintableChars, kSymbolChars, kVisible})
        emit changedUnread(property);
}

// Only show() and hide() change what the window reports as visible; the
// window system's own show and hide events (a minimised window, a mapped
// one) leave it as it is.
bool ApplicationPropertyWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Only show and hide events sent by the program itself are reported.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !event->spontaneous())
        emit changed(kVisible);
    // The event is passed on unchanged; the filter only watches.
    return QObject::eventFilter(watched, event);
}
