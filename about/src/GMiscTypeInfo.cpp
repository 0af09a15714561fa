// The member table of GMisc: its default interface _GMisc, in the order of
// the interface's methods. Every parameter is passed by reference.
#include "quorrel/GMisc.h"
#include "quorrel/TypeLibrary.h"

#include "automation/MemberTable.h"

namespace quorrel {
namespace {

using automation::ObjectRef;
using automation::ParamInfo;
using automation::ParamType;
using automation::Variant;
using automation::byRefParam;
using automation::optionalByRefParam;
using Table = automation::MemberTable<GMisc>;

// The parameters DoAboutBox2 and DoAboutBox3 share.
std::vector<ParamInfo> aboutBoxParams()
{
    // AppObj, Owner and Icon are required. Font defaults to a null object, Notes to empty text and
    // SysInfo to true, the same defaults as GMisc.h.
    return {byRefParam("AppObj", ParamType::Object),
            byRefParam("Owner", ParamType::Object),
            byRefParam("Icon", ParamType::Picture),
            optionalByRefParam("Font", ParamType::Font, Variant(ObjectRef())),
            optionalByRefParam("Notes", ParamType::String, Variant(QString())),
            optionalByRefParam("SysInfo", ParamType::Boolean, Variant(true))};
}

std::vector<Table::Row> classRows()
{
    namespace Id = GMiscDispId;
    // DoAboutBox3 takes the shared list plus one trailing optional Hyperlink, so its first six
    // parameters line up with DoAboutBox2's.
    std::vector<ParamInfo> aboutBox3 = aboutBoxParams();
    aboutBox3.push_back(optionalByRefParam("Hyperlink", ParamType::String, Variant(QString())));
    // DoAboutBox requires Font, unlike DoAboutBox2 and DoAboutBox3 where Font is optional. Only
    // its last two parameters, Notes and bSysInfo, may be left out.
    return {
        Table::method<&GMisc::DoAboutBox>(
            "DoAboutBox", Id::DoAboutBox, ParamType::Void,
            {byRefParam("ProductName", ParamType::String), byRefParam("Version", ParamType::String),
             byRefParam("CopyrightMsg", ParamType::String), byRefParam("Font", ParamType::Font),
             byRefParam("Icon", ParamType::Picture), optionalByRefParam("Notes", ParamType::String, Variant(QString())),
             optionalByRefParam("bSysInfo", ParamType::Boolean, Variant(true))},
            "Displays an about box."),
        Table::method<&GMisc::DoAboutBox2>("DoAboutBox2", Id::DoAboutBox2, ParamType::Void, aboutBoxParams()),
        Table::method<&GMisc::DoAboutBox3>("DoAboutBox3", Id::DoAboutBox3, ParamType::Void, std::move(aboutBox3)),
        Table::method<&GMisc::FmtBool>("FmtBool", Id::FmtBool, ParamType::Boolean,
                                       {byRefParam("vNum", ParamType::Variant),
                                        optionalByRefParam("bDefault", ParamType::Boolean, Variant(false))},
                                       "Converts a string or integer to a boolean value."),
        Table::method<&GMisc::FmtVersion>("FmtVersion", Id::FmtVersion, ParamType::String,
                                          {byRefParam("Major", ParamType::Integer),
                                           byRefParam("Minor", ParamType::Integer),
                                           byRefParam("Revision", ParamType::Integer)}),
        Table::method<&GMisc::CenterForm>("CenterForm", Id::CenterForm, ParamType::Void,
                                          {byRefParam("F", ParamType::Object)}),
    };
}

} // namespace

// This is a function-local static built on the first call. fillAndShow reaches FmtVersion through
// this same table by its dispatch id, so the table must already list FmtVersion.
const automation::MemberTable<GMisc>& GMisc::memberTable()
{
    static const Table table("GMisc", "_GMisc", kGMiscInterfaceId, automation::PropertyOrder::WriteThenRead,
                             classRows());
    return table;
}

// Needs no object, so the _GMisc type information exists before instance() is first called.
const automation::TypeInfo& GMisc::classTypeInfo() { return memberTable().typeInfo(); }

const automation::TypeInfo& GMisc::typeInfo() const { return classTypeInfo(); }

} // namespace quorrel
