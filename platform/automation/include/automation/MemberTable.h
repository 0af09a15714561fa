#pragma once

#include "platform_export.h"

#include "automation/Dispatch.h"
#include "automation/PropertyBag.h"
#include "automation/StdFont.h"
#include "automation/StdPicture.h"
#include "core/AutomationError.h"

#include <QString>
#include <QUuid>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// A class's members described once. Each row of a MemberTable names a
// property or method with its dispatch id, type, help string and C++
// accessors, and for a stored property its key and default. From the rows
// come the class's type info, its late binding (invokeMember), its property
// bag's read and write, and a new instance's values.
//
//   using Table = automation::MemberTable<XShpLabel>;
//   Table::property<&XShpLabel::ForeColor, &XShpLabel::setForeColor>(
//       "ForeColor", Id::ForeColor, ParamType::Color, "Returns/sets ...")
//       .stored<&kDefaultForeColor>()
//
// The table lists each property's read and write (in the order the class's
// interface has them), and each method with its parameters. Late binding
// runs the row's accessor; a stored property's key is its name. Setters
// send their own change notifications, so that C++ callers, QObject
// property writes and late binding all notify alike; a host's read of
// stored data, and a new instance's values, go through the same setters with
// notifications held back (ui::UserControl::load and initNew).
//
// A new instance takes the default of every stored property, except those
// marked keptWhenNew(), whose value the object holds elsewhere already (in
// the widget itself or one of its parts).
//
// Values cross between Variant and C++ by the accessor's C++ type: a
// std::uint32_t is an OLE colour (a Long), std::int16_t an Integer,
// std::int32_t a Long, and FontRef, PictureRef and ObjectRef objects.
namespace automation {

// How a table lists a property's read and its write.
enum class PropertyOrder { ReadThenWrite, WriteThenRead };

// A by-reference parameter, as events and the library methods declare them.
VEXLO_PLATFORM_EXPORT ParamInfo byRefParam(const char* name, ParamType type);
VEXLO_PLATFORM_EXPORT ParamInfo optionalByRefParam(const char* name, ParamType type, Variant defaultValue);
// Button, Shift, X and Y of the mouse events.
VEXLO_PLATFORM_EXPORT std::vector<ParamInfo> mouseEventParams();
// A member of an event interface, which the object raises and never runs.
VEXLO_PLATFORM_EXPORT MemberInfo eventMember(const char* name, DispId id, std::vector<ParamInfo> params, const char* description);

// A help string; a row without one has a null string.
inline QString helpString(const char* description)
{
    return description ? QString::fromLatin1(description) : QString();
}

// ---- Conversions between Variant and the accessors' C++ types ----

template <typename T>
inline constexpr bool kUnsupportedAccessorType = false;

// A value already converted to the row's type, as the accessor takes it.
template <typename T>
T fromVariant(const Variant& value)
{
    if constexpr (std::is_same_v<T, Variant>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return value.toInteger();
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return value.toLong();
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return variantToColor(value);
    else if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<T, ObjectRef>)
        return value.toObject();
    else if constexpr (std::is_same_v<T, FontRef>)
        return variantToFont(value);
    else if constexpr (std::is_same_v<T, PictureRef>)
        return std::dynamic_pointer_cast<StdPicture>(value.toObject());
    else
        static_assert(kUnsupportedAccessorType<T>, "no Variant form for this accessor type");
}

template <typename T>
Variant toVariant(const T& value)
{
    if constexpr (std::is_same_v<T, std::uint32_t>)
        return colorToVariant(value);
    else if constexpr (std::is_same_v<T, FontRef> || std::is_same_v<T, PictureRef>)
        return ObjectRef(value);
    else
        return Variant(value);
}

namespace detail {

template <typename Method>
struct MethodTraits;

template <typename Owner, typename Result, typename... Args>
struct MethodTraits<Result (Owner::*)(Args...)> {
    using ResultType = Result;
    using ArgTuple = std::tuple<std::remove_cvref_t<Args>...>;
    static constexpr std::size_t kArity = sizeof...(Args);
    template <std::size_t I>
    static constexpr bool kWritesBack = std::is_lvalue_reference_v<std::tuple_element_t<I, std::tuple<Args...>>>
                                        && !std::is_const_v<std::remove_reference_t<std::tuple_element_t<I, std::tuple<Args...>>>>;
};

template <typename Owner, typename Result, typename... Args>
struct MethodTraits<Result (Owner::*)(Args...) const> : MethodTraits<Result (Owner::*)(Args...)> {};

// Calls `Method` with the converted parameters; a parameter the method takes
// by non-const reference is written back into its Variant.
template <auto Method, typename Class, std::size_t... I>
Variant callMethod(Class& object, std::vector<Variant>& params, std::index_sequence<I...>)
{
    using Traits = MethodTraits<decltype(Method)>;
    typename Traits::ArgTuple args{fromVariant<std::tuple_element_t<I, typename Traits::ArgTuple>>(params[I])...};
    Variant result;
    if constexpr (std::is_void_v<typename Traits::ResultType>)
        (object.*Method)(std::get<I>(args)...);
    else
        result = toVariant(std::remove_cvref_t<typename Traits::ResultType>((object.*Method)(std::get<I>(args)...)));
    ((Traits::template kWritesBack<I> ? params[I].assign(toVariant(std::get<I>(args))) : void()), ...);
    return result;
}

} // namespace detail

template <typename Class>
class MemberTable {
public:
    using Getter = Variant (*)(Class&);
    using Setter = void (*)(Class&, const Variant&);
    using Caller = Variant (*)(Class&, std::vector<Variant>&);
    using DefaultOf = Variant (*)(Class&);

    // One property or method.
    struct Row {
        QString name;
        DispId id = 0;
        ParamType type = ParamType::Void; // a property's type, or a method's result
        QString description;
        Getter get = nullptr;
        Setter set = nullptr;  // none for a read-only property
        Caller call = nullptr; // methods only
        std::vector<ParamInfo> params = {};
        MemberKind writeKind = MemberKind::PropertyPut;
        bool writeByRef = false;
        bool mayAskUserOnRead = false;
        // Stored in the property bag when `key` is set.
        QString key;
        ParamType storedType = ParamType::Variant;
        DefaultOf defaultOf = nullptr;
        Setter restore = nullptr;
        bool keptByNewInstance = false;

        // The write is a Set: it takes the object itself (PropertyPutRef).
        Row& writtenBySet()
        {
            writeKind = MemberKind::PropertyPutRef;
            return *this;
        }
        // The write's argument is declared by reference.
        Row& writeArgumentByRef()
        {
            writeByRef = true;
            return *this;
        }
        // Reading may ask the user something (see MemberInfo::mayAskUser).
        Row& readMayAskUser()
        {
            mayAskUserOnRead = true;
            return *this;
        }
        // Stored under the property's name. `Default` is a constant of the
        // stored form, or a member function of the class that gives it.
        template <auto Default>
        Row& stored()
        {
            return storedAs<Default>(type);
        }
        // Stored in another form than the property's type: a value read
        // from the bag is converted to `form` before it is applied, and
        // the value written is the property's converted to `form`.
        template <auto Default>
        Row& storedAs(ParamType form)
        {
            key = name;
            storedType = form;
            defaultOf = &defaultThunk<Default>;
            if (!restore)
                restore = set;
            return *this;
        }
        // A read from the bag applies the value through `Apply` instead of
        // the property's setter.
        template <auto Apply>
        Row& restoredBy()
        {
            restore = &setThunk<Apply>;
            return *this;
        }
        // A new instance keeps the value it has: initProperties leaves this
        // stored property alone.
        Row& keptWhenNew()
        {
            keptByNewInstance = true;
            return *this;
        }
    };

    template <auto Get, auto Set>
    static Row property(const char* name, DispId id, ParamType type, const char* description = nullptr)
    {
        Row row = readOnlyProperty<Get>(name, id, type, description);
        row.set = &setThunk<Set>;
        return row;
    }

    template <auto Get>
    static Row readOnlyProperty(const char* name, DispId id, ParamType type, const char* description = nullptr)
    {
        Row row;
        row.name = QString::fromLatin1(name);
        row.id = id;
        row.type = type;
        row.description = helpString(description);
        row.get = &getThunk<Get>;
        return row;
    }

    template <auto Method>
    static Row method(const char* name, DispId id, ParamType result, std::vector<ParamInfo> params = {},
                      const char* description = nullptr)
    {
        Row row;
        row.name = QString::fromLatin1(name);
        row.id = id;
        row.type = result;
        row.description = helpString(description);
        row.call = &callThunk<Method>;
        row.params = std::move(params);
        return row;
    }

    MemberTable(const char* typeName, const char* interfaceName, const QUuid& interfaceId, PropertyOrder order,
                std::vector<Row> rows)
        : m_rows(std::move(rows)),
          m_typeInfo{QString::fromLatin1(typeName), QString::fromLatin1(interfaceName), interfaceId,
                     membersOf(m_rows, order)}
    {
    }

    const TypeInfo& typeInfo() const { return m_typeInfo; }
    const std::vector<Row>& rows() const { return m_rows; }

    // Runs a member of the type info on `object`; `params` are converted
    // to the declared types already.
    Variant invoke(Class& object, const MemberInfo& member, std::vector<Variant>& params) const
    {
        const Row& row = rowOf(member.id);
        switch (member.kind) {
        case MemberKind::Method: return row.call(object, params);
        case MemberKind::PropertyGet: return row.get(object);
        case MemberKind::PropertyPut:
        case MemberKind::PropertyPutRef: row.set(object, params.at(0)); return {};
        }
        raiseError(ErrorNumber::NotSupported);
    }

    // Gives a new instance the default of each stored property not kept
    // when new, in the order of the rows, by the path a read of stored data
    // takes: the default in its stored form, applied as the read applies a
    // value.
    void initProperties(Class& object) const
    {
        for (const Row& row : m_rows) {
            if (row.key.isEmpty() || row.keptByNewInstance)
                continue;
            row.restore(object, coerce(row.defaultOf(object), row.storedType));
        }
    }

    // Applies each stored key in the order of the rows. The first value
    // that cannot be converted or applied stops the read with its error,
    // leaving the later properties as they were.
    void readProperties(Class& object, const PropertyBag& bag) const
    {
        for (const Row& row : m_rows) {
            if (row.key.isEmpty())
                continue;
            const Variant value = bag.readProperty(row.key, row.defaultOf(object));
            row.restore(object, coerce(value, row.storedType));
        }
    }

    // Stores each property that differs from its default, in the order of
    // the rows. A value equal to the default is handed over as the default
    // itself, so that one stored in another form than its default's (a Long
    // with an Integer default) is not stored either.
    void writeProperties(Class& object, PropertyBag& bag) const
    {
        for (const Row& row : m_rows) {
            if (row.key.isEmpty())
                continue;
            const Variant defaultValue = row.defaultOf(object);
            const Variant value = coerce(row.get(object), row.storedType);
            const bool isDefault = value.sameAs(coerce(defaultValue, row.storedType));
            bag.writeProperty(row.key, isDefault ? defaultValue : value, defaultValue);
        }
    }

private:
    template <auto Get>
    static Variant getThunk(Class& object)
    {
        return toVariant(std::remove_cvref_t<decltype((object.*Get)())>((object.*Get)()));
    }

    template <auto Set>
    static void setThunk(Class& object, const Variant& value)
    {
        using Argument = std::tuple_element_t<0, typename detail::MethodTraits<decltype(Set)>::ArgTuple>;
        (object.*Set)(fromVariant<Argument>(value));
    }

    template <auto Method>
    static Variant callThunk(Class& object, std::vector<Variant>& params)
    {
        using Traits = detail::MethodTraits<decltype(Method)>;
        return detail::callMethod<Method>(object, params, std::make_index_sequence<Traits::kArity>());
    }

    template <auto Default>
    static Variant defaultThunk(Class& object)
    {
        if constexpr (std::is_member_function_pointer_v<decltype(Default)>)
            return toVariant((object.*Default)());
        else
            return toVariant(*Default);
    }

    static std::vector<MemberInfo> membersOf(const std::vector<Row>& rows, PropertyOrder order)
    {
        std::vector<MemberInfo> members;
        for (const Row& row : rows) {
            if (row.call) {
                members.push_back(MemberInfo{row.name, row.id, MemberKind::Method, row.type, row.params,
                                             row.description});
                continue;
            }
            MemberInfo read = propertyGet(row.name, row.id, row.type, row.description);
            read.mayAskUser = row.mayAskUserOnRead;
            const bool writable = row.set != nullptr;
            if (writable && order == PropertyOrder::WriteThenRead)
                members.push_back(propertyPut(row.name, row.id, row.type, row.description, row.writeKind,
                                              row.writeByRef));
            members.push_back(std::move(read));
            if (writable && order == PropertyOrder::ReadThenWrite)
                members.push_back(propertyPut(row.name, row.id, row.type, row.description, row.writeKind,
                                              row.writeByRef));
        }
        return members;
    }

    const Row& rowOf(DispId id) const
    {
        for (const Row& row : m_rows) {
            if (row.id == id)
                return row;
        }
        raiseError(ErrorNumber::NotSupported);
    }

    std::vector<Row> m_rows;
    TypeInfo m_typeInfo;
};

} // namespace automation
