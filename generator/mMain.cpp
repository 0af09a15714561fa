#include "mMain.h"

#include "AppInfo.h"
#include "Application.h"
#include "ApplicationPropertyWatch.h"
#include "AutomationServer.h"
#include "CommandLine.h"
#include "frmMain.h"
#include "frmMainWindow.h"

#include "core/AutomationError.h"
#include "system/CoreDumps.h"
#include "system/ProgramFolder.h"
#include "TerminationSignals.h"
#include "ui/Dialogs.h"
#include "ui/EventModel.h"
#include "ui/Fonts.h"
#include "ui/LateAccessibility.h"
#include "ui/SecretClipboard.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mMain {
namespace {

const char* const kClipboardKeeper = "vexlo-clipboard";
// The longest the automation server waits for the window's first paint.
constexpr int kServeAtTheLatestMs = 500;

// Runs an action once, in the event loop, right after a widget has painted
// for the first time (or after a timeout, whichever comes first): work the
// user need not wait for goes after the window is on the screen.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* widget, std::function<void()> action) : m_action(std::move(action))
    {
        widget->installEventFilter(this);
        QTimer::singleShot(kServeAtTheLatestMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

private:
    // Runs from a timer: nothing may pass from here into the event loop.
    void run()
    {
        auto action = std::exchange(m_action, nullptr);
        if (!action)
            return;
        try {
            action();
        } catch (const std::exception& error) {
            qWarning("Vexlo: the work after the first paint failed: %s", error.what());
        } catch (...) {
            qWarning("Vexlo: the work after the first paint failed");
        }
    }
    std::function<void()> m_action;
};

// Ends the program from the top-level loop, once every wait has ended: an
// exit inside a wait would end the waits' own loops too and cut a
// generation's pacing or a dialog short.
void endProgram(QObject* context)
{
    ui::runAtTopLevel(context, [] { QCoreApplication::exit(0); });
}

} // namespace

int Main(int argc, char** argv)
{
    // --help, --version and a wrong command line are answered before any
    // GUI object exists: they need no display and open no window.
    if (const std::optional<int> status = CommandLine::answer(argc, argv))
        return *status;
    // Passwords pass through this process's memory: no core file, no gcore.
    sysapi::forbidCoreDumps();
    // Natively or through Xwayland, by what the Wayland compositor offers;
    // a QT_QPA_PLATFORM of the user's wins. Qt is told through its own
    // "-platform" argument: the environment, which the programs Vexlo starts
    // inherit, stays as it was.
    QByteArray platform = ui::preferredPlatform();
    QByteArray platformOption = QByteArrayLiteral("-platform");
    std::vector<char*> arguments(argv, argv + argc);
    if (!platform.isEmpty())
        arguments.insert(arguments.begin() + std::min(argc, 1), {platformOption.data(), platform.data()});
    int argumentCount = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    ui::FontPreparation fonts; // meanwhile, on another core
    QApplication app(argumentCount, arguments.data());
    fonts.wait();
    ui::initSecretClipboard(sysapi::programFolder() + u'/' + QLatin1String(kClipboardKeeper));
    QApplication::setApplicationName(QStringLiteral("Vexlo"));
    QApplication::setApplicationVersion(QStringLiteral(VEXLO_VERSION));
    QApplication::setWindowIcon(programIcon());
    // Desktop shells match the window to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopId));
    // A screen reader that connects after the window took the focus still reads it.
    ui::retellActiveWindowWhenAccessibilityStarts();
    // The process lives while the window is loaded or a client holds the
    // automation object; the Close button ends it at once.
    QApplication::setQuitOnLastWindowClosed(false);

    frmMain form;
    Application application(form);
    ApplicationPropertyWatch propertyWatch(form);
    std::unique_ptr<AutomationServer> server;

    // A desktop session that ends, a kill or Ctrl+C: the open dialogs close
    // unanswered, the running handler finishes, and the program ends through
    // its event loop, so a copied password still reaches the keeper below.
    sysapi::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &sysapi::TerminationSignals::received, &app, [&app] {
        ui::endWaits();
        endProgram(&app);
    });

    QObject::connect(&form, &frmMain::endProgramRequested, &app, [&app] { endProgram(&app); });
    QObject::connect(&form, &frmMain::unloaded, &app, [&app, &server] {
        if (!server || !server->hasClients())
            endProgram(&app);
    });

    try {
        form.Show();
    } catch (const automation::AutomationError& error) {
        ui::messageBox(QString::fromLatin1(kAppTitle),
                       QStringLiteral("Error %1: %2").arg(error.number()).arg(error.description()),
                       ui::MessageIcon::Critical);
        return 1;
    }

    // The window comes first; the program offers itself on the session bus
    // once the window is on the screen. Calls of a client that started the
    // program wait for the name meanwhile. Without a session bus, or with
    // another copy serving the name, the window still works; it is just not
    // offered to other programs.
    AfterFirstPaint serveWhenShown(&form.window(), [&] {
        server = std::make_unique<AutomationServer>(application, QDBusConnection::sessionBus());
        for (const auto& [property, how] : ApplicationPropertyWatch::changeSignals())
            server->setChangeSignal(property, how);
        QObject::connect(&propertyWatch, &ApplicationPropertyWatch::changed, server.get(),
                         &AutomationServer::propertyChanged);
        QObject::connect(&propertyWatch, &ApplicationPropertyWatch::changedUnread, server.get(),
                         &AutomationServer::propertyChangedUnread);
        // With the last client gone, nobody can show a hidden window again:
        // it is shown, so the user can close it; an unloaded one ends the
        // program.
        QObject::connect(server.get(), &AutomationServer::lastClientGone, &app, [&app, &form, &server] {
            ui::runAtTopLevel(&app, [&app, &form, &server] {
                if (server->hasClients())
                    return;
                if (!form.isLoaded())
                    endProgram(&app);
                else if (!form.isVisible())
                    form.Show();
            });
        });
        server->start();
    });
    const int exitCode = QApplication::exec();
    // A copied password stays on the clipboard after the program has ended.
    // When it cannot, the user learns why from the program's log.
    QString reason;
    if (ui::handOverClipboard(&reason) == ui::HandOver::Failed)
        qWarning("Vexlo: the copied password could not stay on the clipboard after Vexlo ended: %s", qPrintable(reason));
    return exitCode;
}

} // namespace mMain
