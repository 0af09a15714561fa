#include "ui/SecretClipboard.h"

#include "core/AutomationError.h"
#include "DataControlClipboard.h"

#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ui {
namespace {

QMimeData* secretMimeData(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(kPasswordManagerHintFormat), QByteArrayLiteral("secret"));
    return data;
}

bool writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += result;
    }
    return true;
}

// A keeper that ends before it has read the text must not end this
// program with SIGPIPE.
bool writeToKeeper(int descriptor, const QByteArray& bytes)
{
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const bool written = writeAll(descriptor, bytes);
    if (!written) {
        const timespec noWait{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

// How long the keeper may take to own the clipboard.
constexpr int kKeeperAnswerMs = 3000;

// Waits up to `milliseconds` for the keeper's first line: "ready", or
// "failed: " and the reason. Empty when nothing came.
QByteArray readAnswer(int descriptor, int milliseconds)
{
    QByteArray received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!received.contains('\n')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd entry{descriptor, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {};
        char buffer[256];
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return received;
        received.append(buffer, count);
    }
    return received.left(received.indexOf('\n'));
}

struct KeeperState {
    QString program;
    // The keeper of the last copy through data-control; it holds the
    // clipboard until another program takes it.
    pid_t dataControlKeeper = 0;
    std::optional<bool> dataControl;
    bool inputSeen = false;
    QList<pid_t> started;
};

KeeperState& keeperState()
{
    static KeeperState state;
    return state;
}

// Keepers that ended while the program runs are reaped, not left as zombies.
void reapKeepers()
{
    KeeperState& state = keeperState();
    for (qsizetype i = state.started.size() - 1; i >= 0; --i) {
        if (::waitpid(state.started[i], nullptr, WNOHANG) != 0) {
            if (state.started[i] == state.dataControlKeeper)
                state.dataControlKeeper = 0;
            state.started.removeAt(i);
        }
    }
}

bool isWayland() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

// Natively on a compositor with data-control, every copy goes through the keeper.
bool copiesThroughKeeper()
{
    KeeperState& state = keeperState();
    if (state.program.isEmpty() || !isWayland())
        return false;
    if (!state.dataControl)
        state.dataControl = offeredDataControl() != DataControlProtocol::None;
    return *state.dataControl;
}

struct KeeperStart {
    bool ready = false;
    QString reason;
};

// Starts the keeper with the arguments, hands it the text through a pipe
// and waits for its answer. A keeper that does not take the clipboard is
// ended.
KeeperStart startKeeper(const QStringList& arguments, const QByteArray& text)
{
    KeeperState& state = keeperState();
    reapKeepers();
    int toKeeper[2];
    int fromKeeper[2];
    if (::pipe2(toKeeper, O_CLOEXEC) != 0)
        return {false, QStringLiteral("no pipe to the keeper")};
    if (::pipe2(fromKeeper, O_CLOEXEC) != 0) {
        ::close(toKeeper[0]);
        ::close(toKeeper[1]);
        return {false, QStringLiteral("no pipe from the keeper")};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toKeeper[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromKeeper[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the keeper outlives this program and its terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const QByteArray program = QFile::encodeName(state.program);
    QList<QByteArray> encoded;
    for (const QString& argument : arguments)
        encoded << argument.toLocal8Bit();
    QList<char*> argv{const_cast<char*>(program.constData())};
    for (QByteArray& argument : encoded)
        argv << argument.data();
    argv << nullptr;
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(toKeeper[0]);
    ::close(fromKeeper[1]);

    KeeperStart result;
    if (spawned != 0) {
        result.reason = QStringLiteral("the keeper %1 could not start: %2")
                            .arg(state.program, QString::fromLocal8Bit(std::strerror(spawned)));
    } else {
        state.started << pid;
        const bool sent = writeToKeeper(toKeeper[1], text);
        ::close(toKeeper[1]);
        toKeeper[1] = -1;
        const QByteArray answer = sent ? readAnswer(fromKeeper[0], kKeeperAnswerMs) : QByteArray();
        result.ready = answer == "ready";
        if (!result.ready) {
            ::kill(pid, SIGTERM);
            if (answer.startsWith("failed: "))
                result.reason = QString::fromUtf8(answer.mid(8));
            else
                result.reason = QStringLiteral("the keeper did not take the clipboard");
        }
        if (result.ready && arguments.contains(QStringLiteral("--data-control")))
            state.dataControlKeeper = pid;
    }
    if (toKeeper[1] >= 0)
        ::close(toKeeper[1]);
    ::close(fromKeeper[0]);
    return result;
}

// Notes the user's first key press or click: until then Qt sets the
// Wayland selection with no input serial.
class InputWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
            keeperState().inputSeen = true;
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Qt sends the serial of the last input in one of this program's windows;
// the compositor honours it only while that window still has the focus.
bool mayTakeWaylandSelection()
{
    return keeperState().inputSeen && QGuiApplication::focusWindow() != nullptr
        && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

void initSecretClipboard(const QString& keeperProgram)
{
    keeperState().program = keeperProgram;
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(new InputWatcher(application));
}

void setSecretClipboardText(const QString& text)
{
    if (copiesThroughKeeper()) {
        QByteArray utf8 = text.toUtf8();
        const KeeperStart keeper = startKeeper({QStringLiteral("--data-control")}, utf8);
        wipeBytes(utf8);
        if (!keeper.ready)
            automation::raiseError(automation::ErrorNumber::CantOpenClipboard, QStringLiteral("Can't open Clipboard: %1").arg(keeper.reason));
        // This program's own selection, if any, has been replaced.
        return;
    }
    if (isWayland() && !mayTakeWaylandSelection())
        automation::raiseError(automation::ErrorNumber::CantOpenClipboard,
                               QStringLiteral("Can't open Clipboard: the Wayland compositor lets a program set the "
                                              "clipboard only while it has the keyboard focus, after a key press or "
                                              "click in its window"));
    QGuiApplication::clipboard()->setMimeData(secretMimeData(text), QClipboard::Clipboard);
}

HandOver handOverClipboard(QString* reason)
{
    KeeperState& state = keeperState();
    reapKeepers();
    if (copiesThroughKeeper())
        return state.dataControlKeeper != 0 ? HandOver::Kept : HandOver::NothingToKeep;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard())
        return HandOver::NothingToKeep;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return HandOver::NothingToKeep;
    // The keeper serves the clipboard this program had. Natively on a
    // compositor without data-control a program without focus cannot own
    // the Wayland clipboard; the X11 one, through Xwayland, it can.
    QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("wayland")) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            *reason = QStringLiteral("the Wayland compositor offers no data-control protocol and there is no X display");
            return HandOver::Failed;
        }
        platform = QStringLiteral("xcb");
    }
    QByteArray utf8 = data->text().toUtf8();
    const KeeperStart keeper = startKeeper({QStringLiteral("-platform"), platform}, utf8);
    wipeBytes(utf8);
    if (keeper.ready)
        return HandOver::Kept;
    *reason = keeper.reason;
    return HandOver::Failed;
}

QByteArray preferredPlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    if (offeredDataControl() != DataControlProtocol::None)
        return QByteArrayLiteral("wayland;xcb");
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return QByteArrayLiteral("xcb");
    return {};
}

namespace {

QList<ClipboardFormat> secretFormats(const QByteArray& utf8)
{
    return {{"text/plain;charset=utf-8", utf8},
            {"text/plain", utf8},
            {"UTF8_STRING", utf8},
            {kPasswordManagerHintFormat, "secret"}};
}

void answer(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int keepThroughDataControl(QByteArray text)
{
    // A reader that goes away mid-transfer must not end the keeper.
    std::signal(SIGPIPE, SIG_IGN);
    DataControlSelection selection;
    QString error;
    const bool taken = selection.take(secretFormats(text), &error);
    // From here the selection's formats alone hold the text; the last of
    // them wipes it when the selection ends.
    wipeBytes(text);
    if (!taken) {
        answer("failed: " + error.toUtf8());
        return 1;
    }
    answer("ready");
    return selection.serveUntilReplaced() ? 0 : 1;
}

int keepThroughQt(int argc, char** argv, QByteArray text)
{
    QGuiApplication app(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(secretMimeData(QString::fromUtf8(text)), QClipboard::Clipboard);
    wipeBytes(text);
    if (!clipboard->ownsClipboard()) {
        answer("failed: the clipboard could not be taken on " + QGuiApplication::platformName().toUtf8());
        return 1;
    }
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    answer("ready");
    return QGuiApplication::exec();
}

} // namespace

int runClipboardKeeper(int argc, char** argv)
{
    QByteArray text;
    char buffer[4096];
    for (ssize_t count; (count = ::read(STDIN_FILENO, buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::explicit_bzero(buffer, sizeof buffer);
            wipeBytes(text);
            return 1;
        }
        text.append(buffer, count);
    }
    ::explicit_bzero(buffer, sizeof buffer);
    if (argc > 1 && std::strcmp(argv[1], "--data-control") == 0)
        return keepThroughDataControl(std::move(text));
    return keepThroughQt(argc, argv, std::move(text));
}

} // namespace ui
