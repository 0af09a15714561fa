/*
 * Serves an automation::Dispatch object as a D-Bus virtual object. Introspect is answered at once;
 * every other method call is queued with a delayed reply and run one per turn of the top-level
 * loop. Each call is routed by interface: Properties maps Get, Set and GetAll onto property reads
 * and writes, the dispatch interface finds ids by name and invokes by id, and any other interface
 * calls a method of the object's own interface by name. Values cross between QVariant and
 * automation::Variant through fromDBus, fits, coerce and toDBus. The server tracks calling clients
 * and drops their queued calls when they leave. Changes reported from outside, or made by
 * successful writes, are gathered and sent as one PropertiesChanged signal.
 */
#include "AutomationServer.h"

#include "core/AutomationError.h"
#include "automation/Dispatch.h"
#include "ui/EventModel.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMetaType>
#include <QTimer>

#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

using automation::DispId;
using automation::MemberInfo;
using automation::MemberKind;
using automation::ParamType;
using automation::TypeInfo;
using automation::Variant;
using automation::VarType;

namespace {

// Standard bus names, used both to route incoming calls and to name the error replies;
// kPropertiesChanged is the member name of the signal built in sendChangeSignal.
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kErrorInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kErrorUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kErrorUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
const QString kErrorUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
const QString kErrorReadOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
const QString kErrorFailed = QStringLiteral("org.freedesktop.DBus.Error.Failed");
const QString kPropertiesChanged = QStringLiteral("PropertiesChanged");

// Integer maps to the 16-bit "n"; Long, Enum and Color map to the 32-bit "i"; Single and Double
// both map to "d". Variant and any type not listed get "v". callMethod compares these letters with
// the call's signature, so a client must send exactly these D-Bus types.
QString signatureOf(ParamType type)
{
    switch (type) {
    case ParamType::Boolean: return QStringLiteral("b");
    case ParamType::Integer: return QStringLiteral("n");
    case ParamType::Long:
    case ParamType::Enum:
    case ParamType::Color: return QStringLiteral("i");
    case ParamType::Single:
    case ParamType::Double: return QStringLiteral("d");
    case ParamType::String: return QStringLiteral("s");
    default: return QStringLiteral("v");
    }
}

// A value that a client sent, in the automation type it stands for.
std::optional<Variant> fromDBus(const QVariant& value)
{
    // A value wrapped in a QDBusVariant, such as a Set value or an element of an "av" list, is
    // unwrapped first, so both forms convert alike.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    // Any D-Bus type not listed, such as an array, map or object path, gives nothing, and every
    // caller turns that into an InvalidArgs reply.
    switch (plain.metaType().id()) {
    case QMetaType::Bool: return Variant(plain.toBool());
    // D-Bus "n" and "y" both become Integer. "i" and "q" become Long, because a ushort up to 65535
    // does not fit in 16 bits.
    case QMetaType::Short: return Variant(static_cast<std::int16_t>(plain.value<short>()));
    case QMetaType::UChar: return Variant(static_cast<std::int16_t>(plain.value<uchar>()));
    case QMetaType::Int: return Variant(static_cast<std::int32_t>(plain.toInt()));
    case QMetaType::UShort: return Variant(static_cast<std::int32_t>(plain.value<ushort>()));
    // A uint32 or a 64-bit value becomes a Long when it lies in the 32-bit range, and a Double
    // otherwise. For example, a uint32 of 4000000000 is above 2147483647, so it arrives as a
    // Double.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double number = plain.toDouble();
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(number));
        return Variant(number);
    }
    case QMetaType::Double: return Variant(plain.toDouble());
    case QMetaType::QString: return Variant(plain.toString());
    default: return std::nullopt;
    }
}

// Whether a value a client sent may stand for a parameter of the type:
// numbers for numbers (their range is checked by the conversion), a boolean
// for a Boolean, a string for a String. Text may stand for a number or a
// Boolean too: qdbus sends every value it is given as text, and the
// conversion reads it as late binding does (13 for text that is no number,
// 6 for one out of range).
bool fits(const Variant& value, ParamType type)
{
    const bool isText = value.type() == VarType::String;
    switch (type) {
    case ParamType::Boolean: return value.type() == VarType::Boolean || isText;
    case ParamType::String: return isText;
    case ParamType::Integer:
    case ParamType::Long:
    case ParamType::Single:
    case ParamType::Double:
    case ParamType::Enum:
    // The extra test keeps a Boolean from standing for a number, whatever isNumeric says of it.
    case ParamType::Color: return (value.isNumeric() && value.type() != VarType::Boolean) || isText;
    // A Variant parameter takes any value that fromDBus could convert. Void, and any type not
    // listed, takes none.
    case ParamType::Variant: return true;
    default: return false;
    }
}

// The value a client sent, in the automation type of its parameter; nothing
// when its D-Bus type cannot stand for that type.
std::optional<Variant> typedArgument(const QVariant& sent, ParamType type)
{
    // fromDBus runs first, so a D-Bus type with no automation counterpart fails before the type
    // check. Only a value that passes both steps reaches coerce.
    const auto value = fromDBus(sent);
    if (!value || !fits(*value, type))
        return std::nullopt;
    return automation::coerce(*value, type);
}

// A D-Bus string ends at its first NUL character, so a text holding one (a
// password drawn with non-printable characters may) would reach the client
// cut short. Such a text fails the call instead.
QString carriableText(const QString& text)
{
    // Every String that toDBus builds passes through here, whether the declared type was String or
    // a Variant that happened to hold text.
    if (text.contains(QChar(u'\0')))
        automation::raiseError(automation::ErrorNumber::InvalidProcedureCall,
                               QStringLiteral("The text holds the character 0, which a D-Bus string cannot carry"));
    return text;
}

// The declared type decides the D-Bus type first. A property declared Integer therefore always
// goes out as int16, narrowed by the cast, whatever the Variant holds. The value's own type
// decides only when the declared type is Variant or any other type not listed.
QVariant toDBus(const Variant& value, ParamType type)
{
    switch (type) {
    case ParamType::Boolean: return QVariant::fromValue(value.toBool());
    case ParamType::Integer: return QVariant::fromValue(static_cast<short>(value.toInteger()));
    case ParamType::Long:
    case ParamType::Enum:
    case ParamType::Color: return QVariant::fromValue(static_cast<int>(value.toLong()));
    case ParamType::Single:
    case ParamType::Double: return QVariant::fromValue(value.toDouble());
    case ParamType::String: return QVariant::fromValue(carriableText(value.toString()));
    default: break;
    }
    switch (value.type()) {
    case VarType::Boolean: return QVariant::fromValue(value.toBool());
    case VarType::Integer: return QVariant::fromValue(static_cast<short>(value.toInteger()));
    case VarType::Long: return QVariant::fromValue(static_cast<int>(value.toLong()));
    case VarType::Single:
    case VarType::Double: return QVariant::fromValue(value.toDouble());
    case VarType::String: return QVariant::fromValue(carriableText(value.toString()));
    // An Error value goes out as its code, as a 32-bit number. Any type not listed, such as an
    // empty value, goes out as an empty string.
    case VarType::Error: return QVariant::fromValue(static_cast<int>(value.errorCode()));
    default: return QVariant::fromValue(QString());
    }
}

// Maps the kind text of an Invoke call. The match is exact, so "Get" or "PUT" give nothing, and
// invokeById refuses them.
std::optional<MemberKind> kindOf(const QString& name)
{
    if (name == QLatin1String("method"))
        return MemberKind::Method;
    if (name == QLatin1String("get"))
        return MemberKind::PropertyGet;
    if (name == QLatin1String("put"))
        return MemberKind::PropertyPut;
    return std::nullopt;
}

// Member and parameter names are escaped before they are placed inside XML attribute values in
// introspect.
QString escaped(QString text) { return text.toHtmlEscaped(); }

// The property's type: the result of its read, or the value of its write.
ParamType propertyType(const TypeInfo& info, const QString& name)
{
    // A property with both a read and a write takes its read's result type. A write-only property
    // takes the last parameter of its put, the same parameter that setProperty treats as the
    // written value. A property with neither gets Variant, which is "v".
    if (const MemberInfo* get = info.find(name, MemberKind::PropertyGet))
        return get->result;
    const MemberInfo* put = info.find(name, MemberKind::PropertyPut);
    return put && !put->params.empty() ? put->params.back().type : ParamType::Variant;
}

QDBusMessage noSuchMethod(const QDBusMessage& call)
{
    return call.createErrorReply(kErrorUnknownMethod,
                                 QStringLiteral("No method %1.%2").arg(call.interface(), call.member()));
}

// The member exists, but not with the arguments sent.
QDBusMessage wrongArguments(const QDBusMessage& call, const QString& signature)
{
    // For example, a Properties.Get sent with one string is answered
    // "org.freedesktop.DBus.Properties.Get takes (ss), not (s)".
    return call.createErrorReply(kErrorInvalidArgs, QStringLiteral("%1.%2 takes (%3), not (%4)")
                                                        .arg(call.interface(), call.member(), signature,
                                                             call.signature()));
}

// The D-Bus signature of a member of a standard interface served here;
// nothing for a member the interface lacks.
std::optional<QString> expectedSignature(const QDBusMessage& call,
                                        std::initializer_list<std::pair<const char*, const char*>> members)
{
    // The search is linear and names compare exactly. The first entry whose name matches gives the
    // signature.
    for (const auto& [name, signature] : members) {
        if (call.member() == QLatin1String(name))
            return QString::fromLatin1(signature);
    }
    return std::nullopt;
}

// what is the name of the property or parameter. The message shows the D-Bus type the client
// should have sent.
QDBusMessage wrongType(const QDBusMessage& call, const QString& what, ParamType type)
{
    return call.createErrorReply(kErrorInvalidArgs,
                                 QStringLiteral("%1 takes a value of D-Bus type \"%2\"").arg(what, signatureOf(type)));
}

QDBusMessage getProperty(automation::Dispatch& object, const QDBusMessage& call, const QString& name)
{
    // Only a property with a get member can be read. A write-only property gets the same
    // UnknownProperty reply as one that does not exist.
    const MemberInfo* get = object.typeInfo().find(name, MemberKind::PropertyGet);
    if (!get)
        return call.createErrorReply(kErrorUnknownProperty, QStringLiteral("No property \"%1\"").arg(name));
    std::vector<Variant> args;
    const Variant value = object.invoke(get->id, MemberKind::PropertyGet, args);
    // Get's reply signature is "v", so the value is wrapped in a QDBusVariant. toDBus uses the
    // declared result type, so the client sees the type that introspection advertised.
    return call.createReply(QVariant::fromValue(QDBusVariant(toDBus(value, get->result))));
}

QDBusMessage setProperty(automation::Dispatch& object, const QDBusMessage& call, const QString& name,
                         const QVariant& sent)
{
    const TypeInfo& info = object.typeInfo();
    const MemberInfo* put = info.find(name, MemberKind::PropertyPut);
    // A property that has a get but no put exists but cannot be written, so it gets
    // PropertyReadOnly. A name with neither gets UnknownProperty.
    if (!put)
        return call.createErrorReply(info.find(name, MemberKind::PropertyGet) ? kErrorReadOnly : kErrorUnknownProperty,
                                     QStringLiteral("Property \"%1\" cannot be written").arg(name));
    const ParamType type = put->params.back().type;
    const auto value = typedArgument(sent, type);
    if (!value)
        return wrongType(call, name, type);
    std::vector<Variant> args{*value};
    // The empty reply is built only after invoke returns. An error raised by the write propagates
    // out of this function, and execute turns it into an error reply instead.
    object.invoke(put->id, MemberKind::PropertyPut, args);
    return call.createReply();
}

// Properties whose read fails, or may ask the user, are left out.
QVariantMap allProperties(automation::Dispatch& object)
{
    QVariantMap all;
    for (const MemberInfo& property : object.typeInfo().members) {
        // Write-only properties are skipped as well, because they have no PropertyGet member.
        if (property.kind != MemberKind::PropertyGet || property.mayAskUser)
            continue;
        // A property whose read fails is left out silently. GetAll then answers with whatever
        // could be read rather than failing as a whole.
        try {
            std::vector<Variant> args;
            all.insert(property.name, toDBus(object.invoke(property.id, property.kind, args), property.result));
        } catch (const automation::AutomationError&) {
        }
    }
    return all;
}

// org.freedesktop.DBus.Properties, for the properties of the object's own
// interface, which the empty interface name also stands for.
QDBusMessage callProperties(automation::Dispatch& object, const QDBusMessage& call)
{
    // Only these three members are served, each with exactly this signature. Set's value is a
    // variant, so it can carry any type; typedArgument checks that type later.
    const auto signature = expectedSignature(call, {{"Get", "ss"}, {"Set", "ssv"}, {"GetAll", "s"}});
    if (!signature)
        return noSuchMethod(call);
    if (call.signature() != *signature)
        return wrongArguments(call, *signature);
    const QString ownInterface = QLatin1String(AutomationServer::kInterfaceName);
    const QVariantList in = call.arguments();
    const QString interface = in.at(0).toString();
    // An empty interface name is accepted as the object's own interface. Any other name is refused
    // before a property is touched.
    if (!interface.isEmpty() && interface != ownInterface)
        return call.createErrorReply(kErrorUnknownInterface, QStringLiteral("Properties live on %1").arg(ownInterface));
    const QString member = call.member();
    if (member == QLatin1String("Get"))
        return getProperty(object, call, in.at(1).toString());
    if (member == QLatin1String("Set"))
        return setProperty(object, call, in.at(1).toString(), in.at(2));
    // After the checks above, the only member left is GetAll.
    return call.createReply(QVariant::fromValue(allProperties(object)));
}

QDBusMessage invokeById(automation::Dispatch& object, const QDBusMessage& call, DispId id, const QString& kindName,
                        const QVariantList& sent)
{
    // The kind is checked before any argument is converted, so a wrong kind is reported even when
    // the arguments are also wrong.
    const auto kind = kindOf(kindName);
    if (!kind)
        return call.createErrorReply(kErrorInvalidArgs,
                                     QStringLiteral("The kind of a call is \"method\", \"get\" or \"put\""));
    std::vector<Variant> args;
    // Arguments are not matched to the member's parameter types here. Each one converts by its own
    // D-Bus type, and a single type that fromDBus rejects refuses the whole call. invoke then
    // decides whether the values suit the member.
    for (const QVariant& value : sent) {
        const auto plain = fromDBus(value);
        if (!plain)
            return call.createErrorReply(kErrorInvalidArgs,
                                         QStringLiteral("Arguments are booleans, numbers or strings"));
        args.push_back(*plain);
    }
    // args is passed as a modifiable vector. The list sent back below is read after invoke
    // returns, so it holds whatever the member left in its arguments.
    const Variant result = object.invoke(id, *kind, args);
    // QtDBus sends each element of a list as a variant of its own: the
    // elements are the plain values.
    QVariantList out;
    for (const Variant& arg : args)
        out << toDBus(arg, ParamType::Variant);
    // The reply matches "vav": the result wrapped as one variant, then every argument, not just
    // the by-reference ones.
    return call.createReply(
        {QVariant::fromValue(QDBusVariant(toDBus(result, ParamType::Variant))), QVariant::fromValue(out)});
}

// Vexlo.Dispatch: members found by name and called by dispatch id.
QDBusMessage callDispatch(automation::Dispatch& object, const QDBusMessage& call)
{
    const auto signature = expectedSignature(call, {{"GetIDsOfNames", "s"}, {"Invoke", "isav"}});
    if (!signature)
        return noSuchMethod(call);
    if (call.signature() != *signature)
        return wrongArguments(call, *signature);
    const QVariantList in = call.arguments();
    if (call.member() == QLatin1String("GetIDsOfNames"))
        return call.createReply(QVariant::fromValue(static_cast<int>(object.idOfName(in.at(0).toString()))));
    // The "av" argument arrives as a QDBusArgument, and qdbus_cast unpacks it into a plain list.
    // The kind and the arguments are checked in invokeById.
    return invokeById(object, call, in.at(0).toInt(), in.at(1).toString(), qdbus_cast<QVariantList>(in.at(2)));
}

// The property that a successful call wrote: a Properties.Set, or a put
// through Invoke. Empty for any other call.
QString writtenProperty(const TypeInfo& info, const QDBusMessage& call)
{
    const QVariantList in = call.arguments();
    // Only successful calls are passed in, from processQueue. The size tests still keep at()
    // within range for any message given.
    const MemberInfo* put = nullptr;
    if (call.interface() == kPropertiesInterface && call.member() == QLatin1String("Set") && in.size() == 3)
        put = info.find(in.at(1).toString(), MemberKind::PropertyPut);
    else if (call.interface() == QLatin1String(AutomationServer::kDispatchInterfaceName)
             && call.member() == QLatin1String("Invoke") && in.size() == 3
             && in.at(1).toString() == QLatin1String("put"))
        put = info.find(in.at(0).toInt(), MemberKind::PropertyPut);
    // The put's own name is returned, not the text sent. find may match a member spelt differently
    // (callMethod checks for this), so the name noted is the one that changeSignalOf is keyed by.
    return put ? put->name : QString();
}

// Gives the value of the EmitsChangedSignal annotation. None, and any value not listed, gives
// "false".
QString annotationValue(AutomationServer::ChangeSignal how)
{
    switch (how) {
    case AutomationServer::ChangeSignal::Value: return QStringLiteral("true");
    case AutomationServer::ChangeSignal::Invalidation: return QStringLiteral("invalidates");
    case AutomationServer::ChangeSignal::Constant: return QStringLiteral("const");
    case AutomationServer::ChangeSignal::None: break;
    }
    return QStringLiteral("false");
}

// The input signature of a method is the letters of its parameters in order; the result is not
// included. For example, a method taking a Long and a String expects "is".
QString signatureOf(const MemberInfo& method)
{
    QString signature;
    for (const auto& param : method.params)
        signature += signatureOf(param.type);
    return signature;
}

// The method's result, when it has one, then its by-reference arguments as
// the method left them.
QVariantList methodResults(const MemberInfo& method, const Variant& result, const std::vector<Variant>& args)
{
    // The output order matches the out arguments written by introspect. For example, a Double
    // result and a by-reference String parameter give "ds". args has one element per parameter
    // here, because callMethod only accepts a signature with one letter per parameter.
    QVariantList out;
    if (method.result != ParamType::Void)
        out << toDBus(result, method.result);
    for (std::size_t i = 0; i < method.params.size(); ++i) {
        if (method.params[i].byRef)
            out << toDBus(args[i], method.params[i].type);
    }
    return out;
}

// The object's own interface (or no interface named): its methods under their
// own names, with arguments of their own types.
QDBusMessage callMethod(automation::Dispatch& object, const QDBusMessage& call)
{
    const QString member = call.member();
    // No interface name, or the object's own name, is served here. Standard interfaces other than
    // Properties and Introspectable also end here, and are refused by this check.
    if (!call.interface().isEmpty() && call.interface() != QLatin1String(AutomationServer::kInterfaceName))
        return call.createErrorReply(kErrorUnknownInterface, QStringLiteral("No interface %1").arg(call.interface()));
    const MemberInfo* method = object.typeInfo().find(member, MemberKind::Method);
    // find may return a member spelt differently from the name sent. D-Bus member names are exact,
    // so such a match is refused.
    if (!method || method->name != member)
        return call.createErrorReply(kErrorUnknownMethod, QStringLiteral("No method %1").arg(member));
    const QString expected = signatureOf(*method);
    // The match is exact, so an int32 sent for an Integer parameter is refused even though fits
    // would allow it. Text can stand for a number only through Properties.Set or a Variant
    // parameter.
    if (call.signature() != expected)
        return call.createErrorReply(kErrorInvalidArgs, QStringLiteral("%1 takes (%2)").arg(member, expected));
    const QVariantList in = call.arguments();
    std::vector<Variant> args;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const auto& param = method->params[static_cast<std::size_t>(i)];
        const auto value = typedArgument(in.at(i), param.type);
        if (!value)
            return wrongType(call, param.name, param.type);
        args.push_back(*value);
    }
    // args are passed so that the method can change its by-reference arguments; methodResults
    // reads them back.
    const Variant result = object.invoke(method->id, MemberKind::Method, args);
    return call.createReply(methodResults(*method, result, args));
}

} // namespace

// The watcher reports only unregistrations. Each one removes the client from m_clients.
AutomationServer::AutomationServer(automation::Dispatch& object, QDBusConnection connection)
    : m_object(object),
      m_connection(std::move(connection)),
      m_watcher(new QDBusServiceWatcher(this))
{
    m_watcher->setConnection(m_connection);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &AutomationServer::removeClient);
}

AutomationServer::~AutomationServer()
{
    // Only a registration that start completed is undone. A failed start left nothing registered,
    // or had already undone its object.
    if (m_registered) {
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
        m_connection.unregisterService(QString::fromLatin1(kServiceName));
    }
}

// The object is registered before the bus name, so it exists as soon as clients can find the name.
bool AutomationServer::start()
{
    if (!m_connection.isConnected())
        return false;
    // SingleNode serves only this exact path. Calls arrive in handleMessage, and the XML comes
    // from introspect.
    if (!m_connection.registerVirtualObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::SingleNode))
        return false;
    const auto reply = m_connection.interface()->registerService(QString::fromLatin1(kServiceName),
                                                                 QDBusConnectionInterface::DontQueueService,
                                                                 QDBusConnectionInterface::DontAllowReplacement);
    // With DontQueueService and DontAllowReplacement, a name that is already owned fails at once.
    // The object is then unregistered again, and m_registered stays false, so sendChangeSignal
    // sends nothing.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    m_registered = true;
    return true;
}

bool AutomationServer::handleMessage(const QDBusMessage& message, const QDBusConnection& /*connection*/)
{
    // Signals and replies are not handled here; only method calls are.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // The description of the object touches nothing: it is answered at once,
    // also while a call waits for the user.
    if (message.interface() == kIntrospectableInterface) {
        // Any member other than Introspect is answered UnknownMethod. Introspect with arguments is
        // refused, since it takes none.
        if (message.member() != QLatin1String("Introspect"))
            m_connection.send(noSuchMethod(message));
        else if (!message.signature().isEmpty())
            m_connection.send(wrongArguments(message, QString()));
        else
            m_connection.send(message.createReply(introspectionDocument()));
        return true;
    }
    // The sender's unique name is tracked before queuing, so the client's going can drop this
    // call.
    addClient(message.service());
    // The delayed reply stops QtDBus from answering by itself. processQueue sends the real reply
    // once the call has run.
    message.setDelayedReply(true);
    m_queue.push_back(message);
    scheduleProcessing();
    return true;
}

void AutomationServer::addClient(const QString& uniqueName)
{
    // A message with no sender name, such as one on a peer-to-peer connection, is not tracked. A
    // name already tracked is not watched twice.
    if (uniqueName.isEmpty() || m_clients.contains(uniqueName))
        return;
    m_clients.insert(uniqueName);
    m_watcher->addWatchedService(uniqueName);
    // A client that wants no reply may leave before the watch is in place,
    // and its going is then never reported. The bus answers this question
    // after it has set up the watch: a client gone by then is dropped here.
    auto* check = new QDBusPendingCallWatcher(
        m_connection.interface()->asyncCall(QStringLiteral("NameHasOwner"), uniqueName), this);
    // The watcher is a child of this server, so the callback cannot outlive it.
    connect(check, &QDBusPendingCallWatcher::finished, this, [this, uniqueName](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<bool> present = *call;
        // If the question itself failed, the reply is invalid and the client is kept.
        if (present.isValid() && !present.value())
            removeClient(uniqueName);
    });
}

void AutomationServer::removeClient(const QString& uniqueName)
{
    // This runs for every unregistration reported, and for the NameHasOwner check. A name removed
    // twice emits nothing the second time, because remove returns false.
    m_watcher->removeWatchedService(uniqueName);
    dropCallsOf(uniqueName);
    // lastClientGone is emitted only when a tracked name leaves and no tracked name remains.
    if (m_clients.remove(uniqueName) && m_clients.isEmpty())
        emit lastClientGone();
}

void AutomationServer::dropCallsOf(const QString& uniqueName)
{
    // Calls still waiting are dropped without a reply, since no one is left to receive it. A call
    // that is already running still sends its reply.
    std::erase_if(m_queue, [&uniqueName](const QDBusMessage& call) { return call.service() == uniqueName; });
}

void AutomationServer::scheduleProcessing()
{
    // At most one turn is pending at a time. An empty queue schedules nothing.
    if (m_processingScheduled || m_queue.empty())
        return;
    m_processingScheduled = true;
    ui::runAtTopLevel(this, [this] { processQueue(); });
}

// One call a turn of the top-level loop, so the user's own input, queued
// meanwhile, gets its turn between two calls.
void AutomationServer::processQueue()
{
    // The flag is cleared first, so the scheduleProcessing call at the end can schedule the next
    // turn.
    m_processingScheduled = false;
    // A turn that arrives while a call is still running takes no call. That call's own turn
    // reschedules when it ends, so the queue is not stalled.
    if (m_running || m_queue.empty())
        return;
    const QDBusMessage message = m_queue.front();
    m_queue.pop_front();
    m_running = true;
    const QDBusMessage reply = execute(message);
    m_running = false;
    // Only a call that succeeded counts as a write. A refused Set signals nothing.
    if (reply.type() != QDBusMessage::ErrorMessage)
        noteWrite(message);
    // A client that waits for the reply has the changes the call made by then.
    sendChangeSignal();
    // The reply is sent after the signal, then the next call is scheduled.
    m_connection.send(reply);
    scheduleProcessing();
}

void AutomationServer::setChangeSignal(const QString& property, ChangeSignal how)
{
    // A later setting for the same property replaces the earlier one.
    m_changeSignals.insert(property, how);
}

AutomationServer::ChangeSignal AutomationServer::changeSignalOf(const QString& property) const
{
    // A property that was never set up is not reported at all.
    return m_changeSignals.value(property, ChangeSignal::None);
}

void AutomationServer::propertyChanged(const QString& property)
{
    // The sets merge repeated changes to one property into one entry before sending.
    m_changed.insert(property);
    scheduleChangeSignal();
}

void AutomationServer::propertyChangedUnread(const QString& property)
{
    m_changedUnread.insert(property);
    scheduleChangeSignal();
}

void AutomationServer::noteWrite(const QDBusMessage& call)
{
    // Writes made by a client are noted here, so they are reported even when no watch reports
    // them.
    const QString property = writtenProperty(m_object.typeInfo(), call);
    if (!property.isEmpty())
        m_changed.insert(property);
}

// A change made while a call runs goes out with the call's reply.
void AutomationServer::scheduleChangeSignal()
{
    // While a call runs, no timer is started. The names wait in the sets, and processQueue sends
    // them right after the call returns.
    if (m_changeSignalScheduled || m_running)
        return;
    m_changeSignalScheduled = true;
    // The zero-delay timer gathers every change raised in the same turn into one signal. The
    // second m_running test covers a call that started before the timer fired; processQueue sends
    // those names instead.
    QTimer::singleShot(0, this, [this] {
        m_changeSignalScheduled = false;
        if (!m_running)
            sendChangeSignal();
    });
}

// One PropertiesChanged for everything that changed since the last one.
void AutomationServer::sendChangeSignal()
{
    // Both sets are emptied even when the server is not registered, so changes made before start
    // do not pile up.
    const QSet<QString> changed = std::exchange(m_changed, {});
    const QSet<QString> unread = std::exchange(m_changedUnread, {});
    if (!m_registered)
        return;
    // The names are the union of both sets, sorted so the order of the signal does not depend on
    // how the set hashes.
    QStringList names = (changed | unread).values();
    names.sort();
    QVariantMap values;
    QStringList invalidated;
    for (const QString& name : names) {
        const ChangeSignal how = changeSignalOf(name);
        if (how == ChangeSignal::None || how == ChangeSignal::Constant)
            continue;
        const MemberInfo* get = m_object.typeInfo().find(name, MemberKind::PropertyGet);
        // A property is read only if it reports values, has a get, cannot ask the user, and was
        // not reported unread. A name reported both ways is not read. Every other name is sent as
        // invalidated without being read.
        const bool readable = how == ChangeSignal::Value && get && !get->mayAskUser && !unread.contains(name);
        std::optional<QVariant> value;
        if (readable) {
            try {
                std::vector<Variant> args;
                value = toDBus(m_object.invoke(get->id, MemberKind::PropertyGet, args), get->result);
            } catch (const std::exception&) {
                // Sent as invalidated: a client reads it again and learns why.
            }
        }
        if (!value) {
            // An invalidated name is forgotten, so its next value read is sent whatever it is.
            m_lastSent.remove(name);
            invalidated << name;
        } else if (!m_lastSent.contains(name) || m_lastSent.value(name) != *value) {
            m_lastSent.insert(name, *value);
            values.insert(name, *value);
        }
    }
    // No signal is sent when every name was skipped or unchanged.
    if (values.isEmpty() && invalidated.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kPropertiesInterface, kPropertiesChanged);
    // The map marshals as "a{sv}" and the list as "as", which matches the signal declared in
    // introspectionDocument.
    signal << QString::fromLatin1(kInterfaceName) << values << invalidated;
    m_connection.send(signal);
}

// A refused call is answered with its D-Bus error; a failure of the object,
// or a text that D-Bus cannot carry, with Vexlo.Error.E<number>.
QDBusMessage AutomationServer::execute(const QDBusMessage& message)
{
    try {
        // Properties and the dispatch interface are matched first. Every other interface goes to
        // callMethod, which refuses names other than the object's own.
        if (message.interface() == kPropertiesInterface)
            return callProperties(m_object, message);
        if (message.interface() == QLatin1String(kDispatchInterfaceName))
            return callDispatch(m_object, message);
        return callMethod(m_object, message);
    } catch (const automation::AutomationError& error) {
        // The error name ends with "E" and the error's number. The description travels as the
        // message.
        return message.createErrorReply(QStringLiteral("Vexlo.Error.E%1").arg(error.number()), error.description());
    } catch (const std::exception& error) {
        // Any other exception that derives from std::exception gives a Failed error with its
        // what() text.
        return message.createErrorReply(kErrorFailed, QString::fromLocal8Bit(error.what()));
    }
}

// The standard interfaces are fixed text. introspect adds the object's own interface and the
// dispatch interface before the node closes.
QString AutomationServer::introspectionDocument() const
{
    return QStringLiteral(
               "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
               "<node>\n"
               "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
               "    <method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method>\n"
               "  </interface>\n"
               "  <interface name=\"org.freedesktop.DBus.Peer\">\n"
               "    <method name=\"Ping\"/>\n"
               "    <method name=\"GetMachineId\"><arg name=\"machine_uuid\" type=\"s\" direction=\"out\"/></method>\n"
               "  </interface>\n"
               "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
               "    <method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"out\"/></method>\n"
               "    <method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"properties\" type=\"a{sv}\" direction=\"out\"/></method>\n"
               "    <method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/></method>\n"
               "    <signal name=\"PropertiesChanged\"><arg name=\"interface_name\" type=\"s\"/>"
               "<arg name=\"changed_properties\" type=\"a{sv}\"/><arg name=\"invalidated_properties\" type=\"as\"/></signal>\n"
               "  </interface>\n")
           + introspect(QString::fromLatin1(kObjectPath)) + QStringLiteral("</node>\n");
}

// The path is ignored because the object is registered as a single node, so there is only one
// path.
QString AutomationServer::introspect(const QString& /*path*/) const
{
    const TypeInfo& info = m_object.typeInfo();
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(QLatin1String(kInterfaceName));
    QStringList properties;
    // Properties are collected in the order they first appear, each once, even when both a get and
    // a put exist for one name.
    for (const MemberInfo& member : info.members) {
        if (member.kind != MemberKind::Method && !properties.contains(member.name))
            properties << member.name;
    }
    for (const QString& name : properties) {
        // The access comes from which kinds exist. A name collected above has at least one of
        // them, so "write" covers the remaining case.
        const bool readable = info.find(name, MemberKind::PropertyGet);
        const bool writable = info.find(name, MemberKind::PropertyPut);
        xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\">\n"
                              "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"%4\"/>\n"
                              "    </property>\n")
                   .arg(escaped(name), signatureOf(propertyType(info, name)),
                        readable && writable ? QStringLiteral("readwrite")
                                             : readable ? QStringLiteral("read") : QStringLiteral("write"),
                        annotationValue(changeSignalOf(name)));
    }
    // Methods appear in member order. Their in arguments come first, then the result, then
    // by-reference parameters again as out arguments, in the same order that methodResults
    // replies.
    for (const MemberInfo& member : info.members) {
        if (member.kind != MemberKind::Method)
            continue;
        xml += QStringLiteral("    <method name=\"%1\">\n").arg(escaped(member.name));
        for (const auto& param : member.params)
            xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n")
                       .arg(escaped(param.name), signatureOf(param.type));
        if (member.result != ParamType::Void)
            xml += QStringLiteral("      <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n").arg(signatureOf(member.result));
        for (const auto& param : member.params) {
            if (param.byRef)
                xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"out\"/>\n")
                           .arg(escaped(param.name), signatureOf(param.type));
        }
        xml += QStringLiteral("    </method>\n");
    }
    xml += QStringLiteral("  </interface>\n");
    // The dispatch interface does not depend on the object, so its description is fixed text with
    // only the interface name filled in.
    xml += QStringLiteral("  <interface name=\"%1\">\n"
                          "    <method name=\"GetIDsOfNames\">\n"
                          "      <arg name=\"name\" type=\"s\" direction=\"in\"/>\n"
                          "      <arg name=\"dispid\" type=\"i\" direction=\"out\"/>\n"
                          "    </method>\n"
                          "    <method name=\"Invoke\">\n"
                          "      <arg name=\"dispid\" type=\"i\" direction=\"in\"/>\n"
                          "      <arg name=\"kind\" type=\"s\" direction=\"in\"/>\n"
                          "      <arg name=\"args\" type=\"av\" direction=\"in\"/>\n"
                          "      <arg name=\"result\" type=\"v\" direction=\"out\"/>\n"
                          "      <arg name=\"args\" type=\"av\" direction=\"out\"/>\n"
                          "    </method>\n"
                          "  </interface>\n")
               .arg(QLatin1String(kDispatchInterfaceName));
    return xml;
}
