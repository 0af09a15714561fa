#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <deque>

class QDBusServiceWatcher;

namespace automation {
class Dispatch;
}

// Serves an automation object on the D-Bus session bus.
//
//   name      Vexlo.Application
//   path      /Vexlo/Application
//   Vexlo._Application   the object's properties and methods under their own
//                        names and types (Boolean b, Integer n, Long i,
//                        String s); Save(s FileName, s Description) ->
//                        (b result, s FileName, s Description)
//   Vexlo.Dispatch       GetIDsOfNames(s name) -> i
//                        Invoke(i dispid, s kind, av args) -> (v result, av args)
//                        with kind "method", "get" or "put"; the returned
//                        args carry the by-reference results; an Empty
//                        result travels as the empty string
//   org.freedesktop.DBus.Properties
//                        Get, Set and GetAll of Vexlo._Application's
//                        properties (also under the empty interface name);
//                        GetAll leaves out a property whose read fails or
//                        may ask the user; PropertiesChanged as each
//                        property's EmitsChangedSignal annotation says
//                        (see ChangeSignal)
//
// A new value of a property may come as text, as qdbus sends every value
// whatever the property's type: it is read as late binding reads text (a
// number in the user's locale, "True" or "False"), so text that stands for
// no such value fails like any bad value of the object.
//
// A failure becomes the D-Bus error Vexlo.Error.E<number> whose message is
// the error's description. A call whose D-Bus arguments do not fit the
// member (their number, their D-Bus types, an unknown kind of Invoke) is
// refused with org.freedesktop.DBus.Error.InvalidArgs; UnknownMethod is for
// a member that no interface of the object has. The elements of Invoke's
// args are late-bound arguments: each must be a boolean, a number or a
// string (else InvalidArgs), and their number and values are checked by the
// object, which fails with its own numbered errors (449, 450, 13, 6), as an
// unknown dispatch id fails with 438. A D-Bus string cannot hold
// the character 0: a result text holding one (a password drawn with
// non-printable characters may) fails the call with Vexlo.Error.E5. The
// interface description that clients see is made from the object's
// type-info table.
//
// Calls are served one at a time, in arrival order, between the user's own
// actions, each on a turn of the top-level event loop of its own: a call that
// arrives while another call or a handler of the window waits (a dialog is
// open, a password is being generated) waits its turn and is answered later;
// it never runs inside another (ui/EventModel.h).
//
// A client holds the object from its first call until its connection to the
// bus closes. The calls it left waiting are then dropped unanswered: they
// open no dialog and change nothing. A call that has started runs to its end.
class AutomationServer : public QDBusVirtualObject {
    Q_OBJECT

public:
    static constexpr const char* kServiceName = "Vexlo.Application";
    static constexpr const char* kObjectPath = "/Vexlo/Application";
    static constexpr const char* kInterfaceName = "Vexlo._Application";
    static constexpr const char* kDispatchInterfaceName = "Vexlo.Dispatch";

    AutomationServer(automation::Dispatch& object, QDBusConnection connection);
    ~AutomationServer() override;

    // Registers the object and takes the service name. False when there is no
    // bus or another process already serves the name; the program then runs
    // without serving.
    bool start();

    bool hasClients() const { return !m_clients.isEmpty(); }

    // How clients learn that a property changed: the property's
    // org.freedesktop.DBus.Property.EmitsChangedSignal annotation, and the
    // PropertiesChanged signals sent for it.
    enum class ChangeSignal {
        None,         // "false": no signal; clients read it again when they need it
        Value,        // "true": PropertiesChanged with the new value
        Invalidation, // "invalidates": PropertiesChanged naming it, without a value
        Constant,     // "const": it never changes
    };
    // A property not given here has ChangeSignal::None.
    void setChangeSignal(const QString& property, ChangeSignal how);

    // The property may have changed. The signal goes out right after the
    // call being served (before its reply), or else on the next turn of the
    // event loop; a Value property is read then, and only a value that
    // differs from the one last sent is sent. A write through Properties.Set
    // or Invoke is reported here by the server itself.
    void propertyChanged(const QString& property);
    // The same, for a property that must not be read now (its read would
    // load the window again): it is sent as invalidated.
    void propertyChangedUnread(const QString& property);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;
    // The whole introspection document of the object, standard interfaces included.
    QString introspectionDocument() const;

signals:
    // The last client's connection closed.
    void lastClientGone();

private:
    void scheduleProcessing();
    void processQueue();
    void dropCallsOf(const QString& uniqueName);
    QDBusMessage execute(const QDBusMessage& message);
    void addClient(const QString& uniqueName);
    void removeClient(const QString& uniqueName);
    ChangeSignal changeSignalOf(const QString& property) const;
    void noteWrite(const QDBusMessage& call);
    void scheduleChangeSignal();
    void sendChangeSignal();

    automation::Dispatch& m_object;
    QDBusConnection m_connection;
    QDBusServiceWatcher* m_watcher;
    QSet<QString> m_clients;
    std::deque<QDBusMessage> m_queue;
    bool m_running = false;
    bool m_processingScheduled = false;
    bool m_registered = false;
    QHash<QString, ChangeSignal> m_changeSignals;
    QSet<QString> m_changed;
    QSet<QString> m_changedUnread;
    QVariantMap m_lastSent; // the value last sent of each Value property
    bool m_changeSignalScheduled = false;
};
