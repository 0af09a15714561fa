// The program as a server on the bus: its clients, its lifetime, bad calls
// and the order in which it serves calls.
#include "GVariantText.h"
#include "ProcessTable.h"
#include "PropertyChangeRecorder.h"
#include "VexloProcessTest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

using AutomationServerTest = VexloProcessTest;

// The standard D-Bus properties interface; the tests build its member names by appending ".Get",
// ".Set" or ".GetAll", and they address it directly in hand-built QDBusMessage calls.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Sent as the first argument of every Properties call, and expected as the interface of each
// recorded change signal.
const QString kMainInterface = QStringLiteral("Vexlo._Application");
// Name of an extra bus connection opened through bus().connection; once it has made a call it
// counts as a client of the object until bus().disconnect(kHolder) closes it.
const QString kHolder = QStringLiteral("holder");

// Unwraps the reply's first value with e2e::unboxed and turns it into text, so a number compares
// as a string such as "21".
QString readValue(const BusReply& reply) { return e2e::unboxed(reply.value()).toString(); }

// A value written through one call is read back through later calls, and both ProcID reads name
// the one running process that owns the single visible window.
TEST_F(AutomationServerTest, TwoClientConnectionsShareOneWindow)
{
    ASSERT_TRUE(startVexlo());
    // Each client program is a connection of its own.
    ASSERT_TRUE(client().set(QStringLiteral("PassLength"), QStringLiteral("<int16 21>")).ok);
    EXPECT_EQ(readValue(client().get(QStringLiteral("PassLength"))), QStringLiteral("21"));
    // Two separate reads both report the pid of the process started by startVexlo, so no second
    // instance answered.
    EXPECT_EQ(readValue(client().get(QStringLiteral("ProcID"))).toLongLong(), vexloPid());
    EXPECT_EQ(readValue(client().get(QStringLiteral("ProcID"))).toLongLong(), vexloPid());
    // Exactly one visible window with the program's title belongs to that process, so the extra
    // connections opened no window.
    EXPECT_EQ(desktop().visibleWindows(QString::fromLatin1(kTitle), vexloPid()).size(), 1);
}

// Terminate unloads the window but leaves the process running while the holder connection remains;
// a read reloads the window hidden, and closing the holder lets the process exit.
TEST_F(AutomationServerTest, TerminatedWindowReloadsHiddenAndTheLastClientEndsTheProcess)
{
    ASSERT_TRUE(startVexlo());
    {
        // This connection holds the object from its first call on.
        QDBusConnection holder = bus().connection(kHolder);
        // Built by hand on the named connection so that the hold outlives this block; only the
        // local handle goes out of scope, and the connection stays open under kHolder.
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService),
                                                           QString::fromLatin1(kObjectPath), kProperties,
                                                           QStringLiteral("Get"));
        // AllowUI is read only to make the call; the rows of the change test below show that
        // writing it changes nothing.
        call << kMainInterface << QStringLiteral("AllowUI");
        const QDBusMessage reply = holder.call(call);
        // On failure the assertion prints the error text of the reply.
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The window must close within 5 seconds of Terminate.
    ASSERT_TRUE(client().call(QStringLiteral("Vexlo._Application.Terminate")).ok);
    EXPECT_TRUE(desktop().waitForWindowGone(QString::fromLatin1(kTitle), mainWindow(), 5000));
    // The round trip gives the program time to finish handling Terminate, so a process that was
    // about to exit would already have been caught by the next check.
    ASSERT_TRUE(roundTrip()) << "the process ended while a client holds the object";
    ASSERT_TRUE(e2e::isRunning(vexloPid())) << "the process ended while a client holds the object";

    // A read loads the window again, hidden, in the same process.
    const BusReply visible = client().get(QStringLiteral("Visible"));
    // The read has to succeed, which is only possible if the program loaded its window again.
    ASSERT_TRUE(visible.ok) << visible;
    // Visible reads false: the reloaded window stays hidden.
    EXPECT_EQ(e2e::unboxed(visible.value()), QVariant(false)) << visible;
    // The service name is still owned by the same pid, so no new process was started to answer the
    // read.
    EXPECT_EQ(bus().ownerPid(QString::fromLatin1(kService)), vexloPid());
    // No window of that title is visible for the process.
    EXPECT_TRUE(desktop().visibleWindows(QString::fromLatin1(kTitle), vexloPid()).isEmpty());

    // A second Terminate, while the holder still remains, again leaves the process alive.
    ASSERT_TRUE(client().call(QStringLiteral("Vexlo._Application.Terminate")).ok);
    ASSERT_TRUE(roundTrip());
    ASSERT_TRUE(e2e::isRunning(vexloPid()));

    // Closing the holder removes the last client, and the process must exit within 10 seconds.
    bus().disconnect(kHolder);
    EXPECT_TRUE(e2e::waitForExit(vexloPid(), 10000)) << "the process outlived its last client";
}

// A client that wants no reply leaves the bus as soon as its call is sent,
// possibly before the program gets to watch it: it must not keep the program
// alive. Holding the program still until the client has gone makes that
// order certain.
TEST_F(AutomationServerTest, TerminateFromAClientThatLeftAtOnceEndsTheProcess)
{
    ASSERT_TRUE(startVexlo());
    // SIGSTOP freezes the program so that the client's call and its departure both happen before
    // the program can react to either.
    ASSERT_EQ(::kill(static_cast<pid_t>(vexloPid()), SIGSTOP), 0);
    const bool sent = client().sendWithoutReply(QStringLiteral("Vexlo._Application.Terminate"));
    ::kill(static_cast<pid_t>(vexloPid()), SIGCONT);
    // The send result is checked only after SIGCONT, so the process is always resumed even when
    // sending failed.
    ASSERT_TRUE(sent);
    // The window closes first, then the process must exit with no client left to keep it running.
    EXPECT_TRUE(desktop().waitForWindowGone(QString::fromLatin1(kTitle), mainWindow(), 5000));
    EXPECT_TRUE(e2e::waitForExit(vexloPid(), 10000)) << "the process stayed without window and clients";
}

// Every row must fail with its expected error name and a non-empty message; after each row
// PassLength must still read its starting value 10, and at the end the same process must still own
// the name.
TEST_F(AutomationServerTest, BadCallsGetClearErrorsAndServingGoesOn)
{
    ASSERT_TRUE(startVexlo());
    // One bad call: a trace label, the sending path, the full interface.member name, its arguments
    // and the D-Bus error name it must produce.
    struct Row {
        const char* what;
        bool typedByHand; // sent by dbus-send, which checks nothing
        QString method;
        // Checked rows use gdbus value text such as "<'abc'>"; hand-typed rows use dbus-send's
        // "type:value" form such as "int32:5".
        QStringList arguments;
        const char* error;
    };
    // Full member names for the two properties calls and for the dispatch call used by several
    // rows.
    const QString get = kProperties + QStringLiteral(".Get");
    const QString set = kProperties + QStringLiteral(".Set");
    const QString invoke = QStringLiteral("Vexlo.Dispatch.Invoke");
    // Values that can be converted but are unusable fail with Vexlo.Error.E13 (text that is not a
    // number or Boolean), E6 (out of range) or E438 (unknown dispatch id); wrong types or argument
    // counts fail with the standard D-Bus errors. 1745027076 is 0x68030004, the PassLength id,
    // sent without its kind and argument list.
    const Row rows[] = {
        {"unknown method", false, QStringLiteral("Vexlo._Application.Frobnicate"), {},
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"unknown property", false, get, {kMainInterface, QStringLiteral("Colour")},
         "org.freedesktop.DBus.Error.UnknownProperty"},
        {"read-only property", false, set, {kMainInterface, QStringLiteral("ProcID"), QStringLiteral("<42>")},
         "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {"a list for a number", false, set, {kMainInterface, QStringLiteral("PassLength"), QStringLiteral("<[1]>")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"text that is no number", false, set,
         {kMainInterface, QStringLiteral("PassLength"), QStringLiteral("<'abc'>")}, "Vexlo.Error.E13"},
        {"text for a Boolean that is none", false, set,
         {kMainInterface, QStringLiteral("SymbolChars"), QStringLiteral("<'maybe'>")}, "Vexlo.Error.E13"},
        {"text for a number out of range", false, set,
         {kMainInterface, QStringLiteral("PassLength"), QStringLiteral("<'99999'>")}, "Vexlo.Error.E6"},
        {"a number for a text", false, set, {kMainInterface, QStringLiteral("MemoryName"), QStringLiteral("<5>")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"unknown interface of a property", false, get, {QStringLiteral("Vexlo.Other"), QStringLiteral("Seed")},
         "org.freedesktop.DBus.Error.UnknownInterface"},
        {"property read without its name", true, get, {QStringLiteral("string:Vexlo._Application")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"unknown member of the properties", true, kProperties + QStringLiteral(".Frobnicate"), {},
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"number for a text", true, QStringLiteral("Vexlo._Application.Save"), {QStringLiteral("int32:5")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"argument too many", true, QStringLiteral("Vexlo._Application.Generate"), {QStringLiteral("string:x")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"dispatch call without its kind and arguments", true, invoke, {QStringLiteral("int32:1745027076")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"dispatch call with a text for its id", true, invoke,
         {QStringLiteral("string:PassLength"), QStringLiteral("string:get")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"dispatch argument that is a list", false, invoke,
         {QStringLiteral("0x68030004"), QStringLiteral("'put'"), QStringLiteral("[<[1]>]")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"name lookup with a number", true, QStringLiteral("Vexlo.Dispatch.GetIDsOfNames"), {QStringLiteral("int32:5")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"unknown member of the dispatch interface", true, QStringLiteral("Vexlo.Dispatch.Frobnicate"), {},
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"description asked with an argument", true, QStringLiteral("org.freedesktop.DBus.Introspectable.Introspect"),
         {QStringLiteral("string:x")}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"unknown kind of call", false, invoke,
         {QStringLiteral("0x68030004"), QStringLiteral("'call'"), QStringLiteral("[]")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"unknown dispatch id", false, invoke,
         {QStringLiteral("0x12345"), QStringLiteral("'method'"), QStringLiteral("[]")}, "Vexlo.Error.E438"},
        {"text for a number by id", false, invoke,
         {QStringLiteral("0x68030004"), QStringLiteral("'put'"), QStringLiteral("[<'abc'>]")}, "Vexlo.Error.E13"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Hand-typed rows go through sendUnchecked so that argument shapes the checked path would
        // reject still reach the program.
        const BusReply reply = row.typedByHand ? client().sendUnchecked(row.method, row.arguments)
                                               : client().call(row.method, row.arguments);
        EXPECT_FALSE(reply.ok) << reply;
        EXPECT_EQ(reply.errorName, QString::fromLatin1(row.error)) << reply;
        // A bare error name is not enough; each failure must also carry a readable message.
        EXPECT_FALSE(reply.errorMessage.isEmpty()) << reply;

        const BusReply read = client().get(QStringLiteral("PassLength"));
        // 10 is the length the program starts with; any row whose write had taken effect would
        // show here.
        EXPECT_EQ(readValue(read), QStringLiteral("10")) << read;
    }
    // The same pid still owns the service name, so no bad call crashed or restarted the program.
    EXPECT_EQ(bus().ownerPid(QString::fromLatin1(kService)), vexloPid());
}

// The empty interface name stands for the object's own interface.
TEST_F(AutomationServerTest, PropertiesAnswerUnderTheEmptyInterfaceName)
{
    ASSERT_TRUE(startVexlo());
    const QString set = kProperties + QStringLiteral(".Set");
    // The Set has to succeed with '' as its interface and write 17.
    ASSERT_TRUE(client().call(set, {QStringLiteral("''"), QStringLiteral("PassLength"), QStringLiteral("<int16 17>")}).ok);
    const BusReply read = client().call(kProperties + QStringLiteral(".Get"), {QStringLiteral("''"), QStringLiteral("PassLength")});
    // A Get under '' returns the value just written.
    EXPECT_EQ(readValue(read), QStringLiteral("17")) << read;
    // The reader of gdbus's text reads no dictionaries: the text is looked at.
    const BusReply all = client().call(kProperties + QStringLiteral(".GetAll"), {QStringLiteral("''")});
    // GetAll output is checked as raw gdbus text for the entry PassLength with value int16 17.
    EXPECT_TRUE(all.output.contains(QStringLiteral("'PassLength': <int16 17>"))) << all;
}

// A client that watches the object learns of every write as the object's
// description announces it: with the new value, by the property's name
// alone, or not at all.
TEST_F(AutomationServerTest, PropertiesChangedFollowsEveryWriteAsAnnounced)
{
    // Each row makes one call and then compares the change signals the watcher received: none, or
    // exactly one carrying the expected values and invalidated names.
    ASSERT_TRUE(startVexlo());
    const QString watcher = QStringLiteral("watcher");
    // The recorder collects the PropertiesChanged signals that reach the watcher connection;
    // take() returns them and clears the list.
    PropertyChangeRecorder recorder;
    // Listening starts before the watcher's first call, so no signal sent after that call can be
    // missed.
    ASSERT_TRUE(recorder.listen(bus().connection(watcher), QString::fromLatin1(kService),
                                QString::fromLatin1(kObjectPath)));
    {
        // The watcher holds the object, so that a hidden window stays hidden.
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService),
                                                           QString::fromLatin1(kObjectPath), kProperties,
                                                           QStringLiteral("Get"));
        // This read makes the watcher a client of the object, and, as the earlier test shows, a
        // hidden window then stays hidden.
        call << kMainInterface << QStringLiteral("AllowUI");
        const QDBusMessage reply = bus().connection(watcher).call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // The round trip on the watcher's own connection makes sure any signal caused so far has
    // reached the recorder before it is checked.
    ASSERT_TRUE(roundTrip(watcher));
    // The read that made the watcher a holder must itself announce nothing.
    EXPECT_TRUE(recorder.take().empty()) << "a signal without a change";

    const QString set = kProperties + QStringLiteral(".Set");
    // Builds the three Set arguments for the main interface: the property name and its value in
    // gdbus text.
    const auto setting = [](const char* property, const char* value) {
        return QStringList{kMainInterface, QString::fromLatin1(property), QString::fromLatin1(value)};
    };
    // values lists properties sent with their new value, invalidated lists properties announced by
    // name only; when both are empty, no signal may arrive.
    struct Row {
        const char* what;
        QString method;
        QStringList arguments;
        QVariantMap values;
        QStringList invalidated;
    };
    // Writing SymbolChars true a second time announces nothing; 'True' as text becomes the Boolean
    // true; PassLength and Seed are only invalidated; AllowUI never signals; id 0x68030005 writes
    // MemoryName; hiding and Show both send Visible.
    const Row rows[] = {
        {"a text", set, setting("MemoryName", "<'Mail client'>"),
         {{QStringLiteral("MemoryName"), QStringLiteral("Mail client")}}, {}},
        {"a Boolean", set, setting("SymbolChars", "<true>"), {{QStringLiteral("SymbolChars"), true}}, {}},
        {"the same value again", set, setting("SymbolChars", "<true>"), {}, {}},
        {"a Boolean as text", set, setting("NonPrintableChars", "<'True'>"),
         {{QStringLiteral("NonPrintableChars"), true}}, {}},
        {"a length, whose box may hold no number", set, setting("PassLength", "<int16 12>"), {},
         {QStringLiteral("PassLength")}},
        {"a seed, whose read may ask the user", set, setting("Seed", "<int16 7>"), {}, {QStringLiteral("Seed")}},
        {"a constant", set, setting("AllowUI", "<false>"), {}, {}},
        {"a write by dispatch id", QStringLiteral("Vexlo.Dispatch.Invoke"),
         {QStringLiteral("0x68030005"), QStringLiteral("'put'"), QStringLiteral("[<'Other'>]")},
         {{QStringLiteral("MemoryName"), QStringLiteral("Other")}}, {}},
        {"hiding the window", set, setting("Visible", "<false>"), {{QStringLiteral("Visible"), false}}, {}},
        {"a method that shows it", QStringLiteral("Vexlo._Application.Show"), {},
         {{QStringLiteral("Visible"), true}}, {}},
    };
    // Rows build on each other: the repeated SymbolChars row depends on the row before it, and
    // Show depends on the hide before it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const BusReply reply = client().call(row.method, row.arguments);
        ASSERT_TRUE(reply.ok) << reply;
        // Without this round trip, take() could run before the signal for this write arrives and
        // the row would wrongly pass or fail.
        ASSERT_TRUE(roundTrip(watcher));
        const std::vector<PropertyChangeRecorder::Change> changes = recorder.take();
        if (row.values.isEmpty() && row.invalidated.isEmpty()) {
            EXPECT_TRUE(changes.empty()) << "a signal for no change";
            continue;
        }
        // Exactly one signal per write: a second one would announce the same change twice.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].interface, kMainInterface);
        EXPECT_EQ(changes[0].values, row.values);
        EXPECT_EQ(changes[0].invalidated, row.invalidated);
    }

    // A write that fails changes nothing and announces nothing.
    const BusReply refused = client().call(set, setting("PassLength", "<int16 -32768>"));
    // -32768 is refused with E6, as in the earlier PassLength test.
    EXPECT_EQ(refused.errorName, QStringLiteral("Vexlo.Error.E6")) << refused;
    ASSERT_TRUE(roundTrip(watcher));
    // A failed write must announce nothing.
    EXPECT_TRUE(recorder.take().empty()) << "a signal for a failed write";
}

// What the user changes in the window reaches a watching client too, on its
// own, without any call.
TEST_F(AutomationServerTest, AWatchingClientLearnsOfTheUsersChanges)
{
    ASSERT_TRUE(startVexlo());
    const QString watcher = QStringLiteral("watcher");
    PropertyChangeRecorder recorder;
    ASSERT_TRUE(recorder.listen(bus().connection(watcher), QString::fromLatin1(kService),
                                QString::fromLatin1(kObjectPath)));
    // Whatever arrived before the user acts is flushed and thrown away, so only changes the user
    // makes are counted.
    ASSERT_TRUE(roundTrip(watcher));
    recorder.take();

    // The length box has the focus in a window just shown; Alt+S checks
    // "Allow symbol characters".
    ASSERT_TRUE(desktop().typeText(mainWindow(), QStringLiteral("5")));
    // The key press goes to the main window; the comment above names the check box it toggles.
    ASSERT_TRUE(desktop().pressKeys(mainWindow(), {QStringLiteral("alt+s")}));

    // Typed keys reach the program at their own pace, so both flags are collected across several
    // takes.
    bool lengthInvalidated = false;
    bool symbolsSent = false;
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to 10 seconds and stops as soon as both announcements have been
    // seen.
    while (!(lengthInvalidated && symbolsSent) && clock.elapsed() < 10000) {
        QThread::msleep(20);
        for (const PropertyChangeRecorder::Change& change : recorder.take()) {
            // The typed length is expected only as an invalidation, never with a value.
            lengthInvalidated = lengthInvalidated || change.invalidated.contains(QStringLiteral("PassLength"));
            // The symbol check box must be sent with its new value, true.
            symbolsSent = symbolsSent || change.values.value(QStringLiteral("SymbolChars")) == QVariant(true);
        }
    }
    EXPECT_TRUE(lengthInvalidated) << "typing into the length box was not announced";
    EXPECT_TRUE(symbolsSent) << "checking the symbol box was not announced";
}

// The window's controls are gone: what they held is invalidated, and no
// read loads the window again for the signal (the program then ends with
// its last client).
TEST_F(AutomationServerTest, AnUnloadedWindowInvalidatesThePropertiesItHeld)
{
    // The kHolder connection both listens and holds the object, so the process outlives Terminate
    // long enough to emit its signal.
    ASSERT_TRUE(startVexlo());
    PropertyChangeRecorder recorder;
    ASSERT_TRUE(recorder.listen(bus().connection(kHolder), QString::fromLatin1(kService),
                                QString::fromLatin1(kObjectPath)));
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService),
                                                           QString::fromLatin1(kObjectPath), kProperties,
                                                           QStringLiteral("Get"));
        // The read makes kHolder a client, as in the terminate test above.
        call << kMainInterface << QStringLiteral("AllowUI");
        const QDBusMessage reply = bus().connection(kHolder).call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    ASSERT_TRUE(roundTrip(kHolder));
    // The signals recorded so far are discarded, so that only what Terminate causes is checked.
    recorder.take();

    ASSERT_TRUE(client().call(QStringLiteral("Vexlo._Application.Terminate")).ok);
    // After this round trip, the signal sent for Terminate has reached the recorder.
    ASSERT_TRUE(roundTrip(kHolder));
    const std::vector<PropertyChangeRecorder::Change> changes = recorder.take();
    // One signal with no values: the window's properties are invalidated, never re-read.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].values.isEmpty());
    // Exactly these five names in this order; MemoryName and AllowUI are not in the list.
    EXPECT_EQ(changes[0].invalidated,
              (QStringList{QStringLiteral("NonPrintableChars"), QStringLiteral("PassLength"), QStringLiteral("Seed"),
                           QStringLiteral("SymbolChars"), QStringLiteral("Visible")}));

    bus().disconnect(kHolder);
    // Exit after the last client leaves shows the signal did not load the window again.
    EXPECT_TRUE(e2e::waitForExit(vexloPid(), 10000)) << "the window was loaded again";
}

// While a Save waits on its message box, a read from another connection stays unanswered, and once
// the box closes the Save finishes no later than the read.
TEST_F(AutomationServerTest, CallsAreServedOneAtATime)
{
    ASSERT_TRUE(startVexlo());
    // Generate first, so that Save has a password and reaches its success message box.
    ASSERT_TRUE(client().call(QStringLiteral("Vexlo._Application.Generate")).ok); // a password to save
    const QList<quint64> before = vexloWindows();
    // start() returns without waiting for a reply, so the test can act while the Save is blocked
    // on its message box.
    auto save = client().start(QStringLiteral("Vexlo._Application.Save"),
                               {u'\'' + filePath(QStringLiteral("one.txt")) + u'\'', QStringLiteral("'first'")});
    // The message box is the first new window with the program's title; 0 means none appeared
    // within 10 seconds.
    const quint64 message = desktop().waitForNewWindow(QString::fromLatin1(kTitle), before, 10000);
    ASSERT_NE(message, 0u) << "the success message did not show";

    // The read and the round trip after it travel on one connection, in order.
    const QString reader = QStringLiteral("reader");
    // The read goes on a separate connection, so that it cannot be delayed by the Save's pending
    // call on client().
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kObjectPath),
                                                      kProperties, QStringLiteral("Get"));
    get << kMainInterface << QStringLiteral("PassLength");
    // Sent without waiting; its completion is polled below.
    QDBusPendingCall read = bus().connection(reader).asyncCall(get);
    ASSERT_TRUE(roundTrip(reader));
    // The read must still be pending while the Save is blocked on the user.
    EXPECT_FALSE(read.isFinished()) << "a call ran while another waited for the user";
    EXPECT_FALSE(save->isFinished());

    // Return closes the message box, letting the Save finish and the queued read run.
    ASSERT_TRUE(desktop().closeWithKey(QString::fromLatin1(kTitle), message, QStringLiteral("Return")));
    QElapsedTimer clock;
    clock.start();
    qint64 saveDone = -1;
    qint64 readDone = -1;
    // Records, in nanoseconds, when each call is first seen finished; waitForFinished(5) blocks
    // for at most 5 ms, so both calls are checked often until both finish or 20 seconds pass.
    while ((saveDone < 0 || readDone < 0) && clock.elapsed() < 20000) {
        if (saveDone < 0 && save->waitForFinished(5))
            saveDone = clock.nsecsElapsed();
        if (readDone < 0 && read.isFinished())
            readDone = clock.nsecsElapsed();
    }
    ASSERT_GE(saveDone, 0);
    ASSERT_GE(readDone, 0);
    // Equal times are allowed, since both can be noticed in the same pass through the loop.
    EXPECT_LE(saveDone, readDone) << "the later call returned first";
    EXPECT_TRUE(save->reply().ok);
    // Wait on the pending call before reading its reply or error.
    read.waitForFinished();
    ASSERT_FALSE(read.isError()) << read.error().message().toStdString();
    // 10 is the starting length, untouched by the Save.
    EXPECT_EQ(read.reply().arguments().value(0).value<QDBusVariant>().variant().toInt(), 10);
}

// A second copy started with the same environment and folder shows its own window and keeps
// running, while the service name and ProcID still belong to the first.
TEST_F(AutomationServerTest, SecondProgramShowsItsWindowAndLeavesTheNameToTheFirst)
{
    ASSERT_TRUE(startVexlo());
    QProcess second;
    second.setProcessEnvironment(environment());
    second.setWorkingDirectory(filePath(QString()));
    // No arguments: the second copy starts the way a user would start it.
    second.start(QStringLiteral(VEXLO_PROGRAM), QStringList());
    ASSERT_TRUE(second.waitForStarted());

    // The window is looked up by the second process's pid, so the first copy's window does not
    // count.
    EXPECT_NE(desktop().waitForWindow(QString::fromLatin1(kTitle), second.processId(), 10000), 0u)
        << "the second program shows no window";
    EXPECT_EQ(second.state(), QProcess::Running);
    // The bus name stays with the first process.
    EXPECT_EQ(bus().ownerPid(QString::fromLatin1(kService)), vexloPid());
    EXPECT_EQ(readValue(client().get(QStringLiteral("ProcID"))).toLongLong(), vexloPid());

    // Kill the second copy and wait, so it does not outlive the test.
    second.kill();
    second.waitForFinished();
}

// Calls that a client left waiting when it went away open nothing: nobody
// would receive their answers.
TEST_F(AutomationServerTest, CallsOfAClientThatLeftAreDroppedUnrun)
{
    // Three Saves from a connection that then leaves are queued behind a Save blocked on its
    // message box; once the box closes none of them may run.
    ASSERT_TRUE(startVexlo());
    ASSERT_TRUE(client().call(QStringLiteral("Vexlo._Application.Generate")).ok); // a password to save
    const QList<quint64> before = vexloWindows();
    auto save = client().start(QStringLiteral("Vexlo._Application.Save"),
                               {u'\'' + filePath(QStringLiteral("one.txt")) + u'\'', QStringLiteral("'first'")});
    const quint64 message = desktop().waitForNewWindow(QString::fromLatin1(kTitle), before, 10000);
    ASSERT_NE(message, 0u) << "the success message did not show";

    // Each of these would open the save dialog, and the last one a question.
    const QString leaver = QStringLiteral("leaver");
    {
        QDBusConnection connection = bus().connection(leaver);
        for (int i = 0; i < 3; ++i) {
            QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService),
                                                               QString::fromLatin1(kObjectPath), kMainInterface,
                                                               QStringLiteral("Save"));
            // An empty file name and an empty description.
            call << QString() << QString();
            // The pending replies are thrown away, since the connection is about to close.
            connection.asyncCall(call);
        }
    }
    // The calls have reached the program; then the client goes, and the
    // program has heard of it before the message box closes.
    ASSERT_TRUE(roundTrip(leaver));
    // The unique name is read before disconnecting, because the connection no longer has it
    // afterward.
    const QString leaverName = bus().connection(leaver).baseService();
    bus().disconnect(leaver);
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 10 seconds until the bus no longer reports an owner for the unique name,
    // meaning the bus has seen the client leave.
    while (bus().ownerPid(leaverName) != 0 && clock.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_EQ(bus().ownerPid(leaverName), 0);
    // A round trip on the default client gives the program time to process the client's departure
    // before the message box is closed.
    ASSERT_TRUE(roundTrip());

    // Closing the box lets the program move on to its queue, where the leaver's calls are waiting.
    ASSERT_TRUE(desktop().closeWithKey(QString::fromLatin1(kTitle), message, QStringLiteral("Return")));
    EXPECT_TRUE(save->reply().ok);
    // Served in order: a dropped call would have run before this one.
    EXPECT_EQ(readValue(client().get(QStringLiteral("PassLength"))), QStringLiteral("10"));
    // No "Save Password To" window may appear, so none of the leaver's Save calls ran.
    EXPECT_TRUE(desktop().visibleWindows(QStringLiteral("Save Password To"), vexloPid()).isEmpty())
        << "a call of the client that left opened the save dialog";
    // Only the main window remains once the message box has closed.
    EXPECT_EQ(desktop().visibleWindows(QString::fromLatin1(kTitle), vexloPid()).size(), 1);
}

// A window hidden by a client that then leaves would keep an invisible
// process alive for good: it is shown again for the user to close.
TEST_F(AutomationServerTest, AHiddenWindowIsShownWhenTheLastClientLeaves)
{
    // A holder hides the window and leaves; instead of exiting, the process shows the window
    // again.
    ASSERT_TRUE(startVexlo());
    {
        QDBusConnection holder = bus().connection(kHolder);
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kObjectPath),
                                                           kProperties, QStringLiteral("Set"));
        // Set takes its value wrapped in a variant, so false is wrapped in a QDBusVariant.
        call << kMainInterface << QStringLiteral("Visible") << QVariant::fromValue(QDBusVariant(false));
        const QDBusMessage reply = holder.call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // The window must disappear once Visible is set to false.
    ASSERT_TRUE(desktop().waitForWindowGone(QString::fromLatin1(kTitle), mainWindow(), 5000));
    // After the round trip, the hidden state has been processed and stays in effect while the
    // holder is connected.
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(desktop().visibleWindows(QString::fromLatin1(kTitle), vexloPid()).isEmpty())
        << "the window showed while a client still held the object";

    // Closing the holder removes the last client; the window must show again within 10 seconds.
    bus().disconnect(kHolder);
    EXPECT_NE(desktop().waitForWindow(QString::fromLatin1(kTitle), vexloPid(), 10000), 0u)
        << "the hidden window stayed hidden with no client left";
    // Unlike after Terminate, the process keeps running, now with a visible window for the user to
    // close.
    EXPECT_TRUE(e2e::isRunning(vexloPid()));
}

} // namespace
