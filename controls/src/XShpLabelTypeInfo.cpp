// The member table of XShpLabel: its default interface _XShpLabel, in the
// order of the interface's methods (each property's read before its write),
// with the stored keys in the same order; and its event interface
// __XShpLabel.
#include "XShpLabelPrivate.h"
#include "tarvo/TypeLibrary.h"

#include "automation/MemberTable.h"

namespace tarvo {
namespace {

using automation::MemberInfo;
using automation::ParamInfo;
using automation::ParamType;
using automation::byRefParam;
using automation::eventMember;
using automation::mouseEventParams;
using namespace shplabel;
using Table = automation::MemberTable<XShpLabel>;

// Serves twice, as the class name given to the member table and, through QString::fromLatin1, as
// the name in the event type info, so both describe the same class.
constexpr char kTypeName[] = "XShpLabel";
// Font and DisabledFont pass this member function to stored<> where every other stored row passes
// the address of a shplabel constant, so their stored default is taken from the instance's
// ambientFont rather than from a fixed value.
constexpr auto kAmbientFont = &XShpLabel::ambientFont;

// Late binding and the stored data keep the OLE colour; the QColor
// overloads are the control's Qt face.
constexpr auto colorSetter(void (XShpLabel::*setter)(std::uint32_t)) { return setter; }

// Rows follow the interface's method order, so Refresh sits between BorderStyle and BorderColor.
// The Enum properties are kept as Integer through storedAs. Each Disabled row reuses its enabled
// counterpart's default, except DisabledFillColor and DisabledForeColor, which have their own
// constants. The Disabled rows carry empty help strings.
std::vector<Table::Row> classRows()
{
    namespace Id = XShpLabelDispId;
    // Moving a row changes both the order of the type info's members and the order of the stored
    // keys, which share this single sequence.
    return {
        Table::property<&XShpLabel::ForeColor, colorSetter(&XShpLabel::setForeColor)>(
            "ForeColor", Id::ForeColor, ParamType::Color,
            "Returns/sets the foreground color used to display text and graphics in an object.")
            .stored<&kDefaultForeColor>(),
        // A stored state is applied without the repaint of a write. The
        // widget holds it, and a new instance keeps the widget's own.
        Table::property<&XShpLabel::Enabled, &XShpLabel::setEnabledProperty>(
            "Enabled", Id::Enabled, ParamType::Boolean,
            "Returns/sets a value that determines whether an object can respond to user-generated events.")
            .stored<&kDefaultEnabled>()
            .restoredBy<&QWidget::setEnabled>()
            .keptWhenNew(),
        Table::property<&XShpLabel::Font, &XShpLabel::setFontRef>("Font", Id::Font, ParamType::Font,
                                                                   "Returns a Font object.")
            .writtenBySet()
            .stored<kAmbientFont>(),
        Table::property<&XShpLabel::BorderStyle, &XShpLabel::setBorderStyle>(
            "BorderStyle", Id::BorderStyle, ParamType::Enum, "Returns/sets the border style for an object.")
            .storedAs<&kDefaultBorderStyle>(ParamType::Integer),
        Table::method<&XShpLabel::Refresh>("Refresh", Id::Refresh, ParamType::Void, {},
                                           "Forces a complete repaint of a object."),
        Table::property<&XShpLabel::BorderColor, colorSetter(&XShpLabel::setBorderColor)>(
            "BorderColor", Id::BorderColor, ParamType::Color, "Returns/sets the color of an object's border.")
            .stored<&kDefaultBorderColor>(),
        Table::property<&XShpLabel::BorderWidth, &XShpLabel::setBorderWidth>(
            "BorderWidth", Id::BorderWidth, ParamType::Integer, "Returns or sets the width of a control's border.")
            .stored<&kDefaultBorderWidth>(),
        Table::property<&XShpLabel::Caption, &XShpLabel::setCaption>(
            "Caption", Id::Caption, ParamType::String,
            "Returns/sets the text displayed in an object's title bar or below an object's icon.")
            .stored<&kDefaultCaption>()
            .keptWhenNew(), // the caption part's own text
        Table::property<&XShpLabel::FillColor, colorSetter(&XShpLabel::setFillColor)>(
            "FillColor", Id::FillColor, ParamType::Color,
            "Returns/sets the color used to fill in shapes, circles, and boxes.")
            .stored<&kDefaultFillColor>(),
        Table::property<&XShpLabel::FillStyle, &XShpLabel::setFillStyle>(
            "FillStyle", Id::FillStyle, ParamType::Enum, "Returns/sets the fill style of a shape.")
            .storedAs<&kDefaultFillStyle>(ParamType::Integer),
        Table::property<&XShpLabel::DisabledBorderColor, colorSetter(&XShpLabel::setDisabledBorderColor)>(
            "DisabledBorderColor", Id::DisabledBorderColor, ParamType::Color, "")
            .stored<&kDefaultBorderColor>(),
        Table::property<&XShpLabel::DisabledBorderStyle, &XShpLabel::setDisabledBorderStyle>(
            "DisabledBorderStyle", Id::DisabledBorderStyle, ParamType::Enum, "")
            .storedAs<&kDefaultBorderStyle>(ParamType::Integer),
        Table::property<&XShpLabel::DisabledBorderWidth, &XShpLabel::setDisabledBorderWidth>(
            "DisabledBorderWidth", Id::DisabledBorderWidth, ParamType::Integer, "")
            .stored<&kDefaultBorderWidth>(),
        Table::property<&XShpLabel::DisabledFillColor, colorSetter(&XShpLabel::setDisabledFillColor)>(
            "DisabledFillColor", Id::DisabledFillColor, ParamType::Color, "")
            .stored<&kDefaultDisabledFillColor>(),
        Table::property<&XShpLabel::DisabledFillStyle, &XShpLabel::setDisabledFillStyle>(
            "DisabledFillStyle", Id::DisabledFillStyle, ParamType::Enum, "")
            .storedAs<&kDefaultFillStyle>(ParamType::Integer),
        Table::property<&XShpLabel::DisabledFont, &XShpLabel::setDisabledFontRef>(
            "DisabledFont", Id::DisabledFont, ParamType::Font, "")
            .writtenBySet()
            .stored<kAmbientFont>(),
        Table::property<&XShpLabel::DisabledForeColor, colorSetter(&XShpLabel::setDisabledForeColor)>(
            "DisabledForeColor", Id::DisabledForeColor, ParamType::Color, "")
            .stored<&kDefaultDisabledForeColor>(),
    };
}

// KeyDown and KeyUp share this list. Both parameters are Integer and passed by reference, matching
// KeyPress's single KeyAscii parameter.
std::vector<ParamInfo> keyParams()
{
    return {byRefParam("KeyCode", ParamType::Integer), byRefParam("Shift", ParamType::Integer)};
}

// Lists the eight events of __XShpLabel. Click and DblClick carry no parameters, and the three
// mouse events share mouseEventParams. No row names a C++ member, since these are raised rather
// than invoked.
std::vector<MemberInfo> eventMembers()
{
    namespace Id = XShpLabelEventId;
    return {
        eventMember("Click", Id::Click, {},
                    "Occurs when the user presses and then releases a mouse button over an object."),
        eventMember(
            "DblClick", Id::DblClick, {},
            "Occurs when the user presses and releases a mouse button and then presses and releases it again over "
            "an object."),
        eventMember("KeyDown", Id::KeyDown, keyParams(),
                    "Occurs when the user presses a key while an object has the focus."),
        eventMember("KeyPress", Id::KeyPress, {byRefParam("KeyAscii", ParamType::Integer)},
                    "Occurs when the user presses and releases an ANSI key."),
        eventMember("KeyUp", Id::KeyUp, keyParams(),
                    "Occurs when the user releases a key while an object has the focus."),
        eventMember("MouseDown", Id::MouseDown, mouseEventParams(),
                    "Occurs when the user presses the mouse button while an object has the focus."),
        eventMember("MouseMove", Id::MouseMove, mouseEventParams(), "Occurs when the user moves the mouse."),
        eventMember("MouseUp", Id::MouseUp, mouseEventParams(),
                    "Occurs when the user releases the mouse button while an object has the focus."),
    };
}
} // namespace

// The table is a function-local static, so it is built from classRows once, on the first call, and
// every later call returns the same object.
const automation::MemberTable<XShpLabel>& XShpLabel::memberTable()
{
    // ReadThenWrite matches the row order above, where each property's read precedes its write.
    // Application's table passes WriteThenRead for the opposite layout.
    static const Table table(kTypeName, "_XShpLabel", kXShpLabelInterfaceId, automation::PropertyOrder::ReadThenWrite,
                             classRows());
    return table;
}

// Derived from the member table, so the type info that callers see and the rows that dispatch
// calls cannot disagree.
const automation::TypeInfo& XShpLabel::classTypeInfo() { return memberTable().typeInfo(); }

// Built directly from eventMembers instead of through a MemberTable, since no event row binds a
// member of XShpLabel. It is a static, built once on the first call.
const automation::TypeInfo& XShpLabel::eventTypeInfo()
{
    static const automation::TypeInfo info{QString::fromLatin1(kTypeName), QStringLiteral("__XShpLabel"),
                                           kXShpLabelEventsId, eventMembers()};
    return info;
}

// The virtual accessor reports the class interface, never the event interface, for any instance.
const automation::TypeInfo& XShpLabel::typeInfo() const { return classTypeInfo(); }

} // namespace tarvo
