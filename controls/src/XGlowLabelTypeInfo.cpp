// The member table of XGlowLabel: its default interface _XGlowLabel, in the
// order of the interface's methods (each property's read before its write),
// with the stored keys in the same order; and its event interface
// __XGlowLabel.
#include "XGlowLabelPrivate.h"
#include "tarvo/TypeLibrary.h"

#include "automation/MemberTable.h"

namespace tarvo {
namespace {

using automation::MemberInfo;
using automation::ParamType;
using automation::eventMember;
using automation::mouseEventParams;
using namespace glowlabel;
using Table = automation::MemberTable<XGlowLabel>;

// The same name is the member table's type name and, through fromLatin1, the event type info's
// name, so both type infos report one class name.
constexpr char kTypeName[] = "XGlowLabel";

// Late binding and the stored data keep the OLE colour; the QColor
// overloads are the control's Qt face.
constexpr auto colorSetter(void (XGlowLabel::*setter)(std::uint32_t)) { return setter; }

// Each property row pairs a getter with a setter, and .stored<&default>() makes it a persisted key
// with that default. Font takes its default from the ambientFont member rather than a constant and
// is marked writtenBySet; Refresh is a method row with no parameters and no key. Moving a row
// changes both the method order and the key order.
std::vector<Table::Row> classRows()
{
    namespace Id = XGlowLabelDispId;
    // colorSetter's parameter type selects the std::uint32_t overload from the overloaded
    // setBackColor and setForeColor, so the table binds the OLE colour setter and not the QColor
    // one.
    return {
        Table::property<&XGlowLabel::BackColor, colorSetter(&XGlowLabel::setBackColor)>(
            "BackColor", Id::BackColor, ParamType::Color,
            "Returns/sets the background color used to display text and graphics in an object.")
            .stored<&kDefaultBackColor>(),
        Table::property<&XGlowLabel::ForeColor, colorSetter(&XGlowLabel::setForeColor)>(
            "ForeColor", Id::ForeColor, ParamType::Color,
            "Returns/sets the foreground color used to display text and graphics in an object.")
            .stored<&kDefaultForeColor>(),
        Table::property<&XGlowLabel::Enabled, &XGlowLabel::setEnabledProperty>(
            "Enabled", Id::Enabled, ParamType::Boolean,
            "Returns/sets a value that determines whether an object can respond to user-generated events.")
            .stored<&kDefaultEnabled>(),
        Table::property<&XGlowLabel::Font, &XGlowLabel::setFontRef>("Font", Id::Font, ParamType::Font,
                                                                     "Returns a Font object.")
            .writtenBySet()
            .stored<&XGlowLabel::ambientFont>(),
        Table::property<&XGlowLabel::BackStyle, &XGlowLabel::setBackStyle>(
            "BackStyle", Id::BackStyle, ParamType::Integer,
            "Indicates whether a Label or the background of a Shape is transparent or opaque.")
            .stored<&kDefaultBackStyle>(),
        Table::property<&XGlowLabel::BorderStyle, &XGlowLabel::setBorderStyle>(
            "BorderStyle", Id::BorderStyle, ParamType::Integer, "Returns/sets the border style for an object.")
            .stored<&kDefaultBorderStyle>(),
        Table::method<&XGlowLabel::Refresh>("Refresh", Id::Refresh, ParamType::Void, {},
                                            "Forces a complete repaint of a object."),
        Table::property<&XGlowLabel::Alignment, &XGlowLabel::setAlignment>(
            "Alignment", Id::Alignment, ParamType::Integer,
            "Returns/sets the alignment of a CheckBox or OptionButton, or a control's text.")
            .stored<&kDefaultAlignment>(),
        Table::property<&XGlowLabel::Appearance, &XGlowLabel::setAppearance>(
            "Appearance", Id::Appearance, ParamType::Integer,
            "Returns/sets whether or not an object is painted at run time with 3-D effects.")
            .stored<&kDefaultAppearance>(),
        Table::property<&XGlowLabel::Caption, &XGlowLabel::setCaption>(
            "Caption", Id::Caption, ParamType::String,
            "Returns/sets the text displayed in an object's title bar or below an object's icon.")
            .stored<&kDefaultCaption>(),
        // An interval equal to the default is stored as the default (not at all).
        Table::property<&XGlowLabel::Interval, &XGlowLabel::setInterval>(
            "Interval", Id::Interval, ParamType::Long,
            "Returns/sets the number of milliseconds between calls to a Timer control's Timer event.")
            .stored<&kDefaultInterval>(),
    };
}

// The five events in dispatch order. Click and DblClick carry no parameters, and the three mouse
// events share the parameter list that mouseEventParams builds.
std::vector<MemberInfo> eventMembers()
{
    namespace Id = XGlowLabelEventId;
    return {
        eventMember("Click", Id::Click, {},
                    "Occurs when the user presses and then releases a mouse button over an object."),
        eventMember(
            "DblClick", Id::DblClick, {},
            "Occurs when the user presses and releases a mouse button and then presses and releases it again over "
            "an object."),
        eventMember("MouseDown", Id::MouseDown, mouseEventParams(),
                    "Occurs when the user presses the mouse button while an object has the focus."),
        eventMember("MouseMove", Id::MouseMove, mouseEventParams(), "Occurs when the user moves the mouse."),
        eventMember("MouseUp", Id::MouseUp, mouseEventParams(),
                    "Occurs when the user releases the mouse button while an object has the focus."),
    };
}
} // namespace

// A function-local static, so classRows runs once, on the first call, and C++ makes that first
// initialisation thread-safe. Every later call returns the same table.
const automation::MemberTable<XGlowLabel>& XGlowLabel::memberTable()
{
    // ReadThenWrite tells the table that each property's read comes before its write, which
    // matches the order the rows were listed in.
    static const Table table(kTypeName, "_XGlowLabel", kXGlowLabelInterfaceId, automation::PropertyOrder::ReadThenWrite,
                             classRows());
    return table;
}

// The class type info is taken from the member table, so it cannot drift from the rows that
// dispatch and persist.
const automation::TypeInfo& XGlowLabel::classTypeInfo() { return memberTable().typeInfo(); }

// Events are only described here, never invoked or stored, so they get their own static TypeInfo
// outside the member table. It shares kTypeName but has its own interface id.
const automation::TypeInfo& XGlowLabel::eventTypeInfo()
{
    static const automation::TypeInfo info{QString::fromLatin1(kTypeName), QStringLiteral("__XGlowLabel"),
                                           kXGlowLabelEventsId, eventMembers()};
    return info;
}

// Every instance reports the one shared class type info.
const automation::TypeInfo& XGlowLabel::typeInfo() const { return classTypeInfo(); }

} // namespace tarvo
