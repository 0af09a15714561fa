// The member table of COrlaAboutDlg: its default interface _COrlaAboutDlg,
// in the order of the interface's methods (each property's write before its
// read).
#include "quorrel/COrlaAboutDlg.h"
#include "quorrel/TypeLibrary.h"

#include "automation/MemberTable.h"

namespace quorrel {
namespace {

using automation::ParamType;
using automation::byRefParam;
using Table = automation::MemberTable<COrlaAboutDlg>;

// Each row binds a name and dispatch id to an accessor pair or a method. Show is the only method
// row. Font and Picture are the two object-typed properties and the only rows marked writtenBySet.
std::vector<Table::Row> classRows()
{
    namespace Id = COrlaAboutDlgDispId;
    using C = COrlaAboutDlg;
    // Most rows carry a help string as their last argument. Hyperlink and Font have none, and
    // FmtVersion-style rows without text simply omit it.
    return {
        Table::property<&C::Hyperlink, &C::setHyperlink>("Hyperlink", Id::Hyperlink, ParamType::String),
        Table::property<&C::Notes, &C::setNotes>("Notes", Id::Notes, ParamType::String,
                                                 "Returns/sets extra notes to be placed in the about box."),
        Table::property<&C::SysInfo, &C::setSysInfo>("SysInfo", Id::SysInfo, ParamType::Boolean,
                                                     "Indicates whether to show the System Information button."),
        Table::property<&C::Version, &C::setVersion>("Version", Id::Version, ParamType::String,
                                                     "Retruns/sets the version number string."),
        Table::method<&C::Show>("Show", Id::Show, ParamType::Void, {byRefParam("Owner", ParamType::Object)},
                                "Displays the about box."),
        Table::property<&C::Font, &C::setFont>("Font", Id::Font, ParamType::Font).writtenBySet(),
        Table::property<&C::Picture, &C::setPicture>("Picture", Id::Picture, ParamType::Picture,
                                                     "Returns/sets the picture which is displayed on the dialog box.")
            .writtenBySet(),
        Table::property<&C::CopyrightMsg, &C::setCopyrightMsg>("CopyrightMsg", Id::CopyrightMsg, ParamType::String,
                                                               "Returns/sets the copyright message string."),
        Table::property<&C::ProductName, &C::setProductName>("ProductName", Id::ProductName, ParamType::String,
                                                             "Returns/sets the product name."),
    };
}

} // namespace

const automation::MemberTable<COrlaAboutDlg>& COrlaAboutDlg::memberTable()
{
    // This is a function-local static: the table is built on the first call and then shared by
    // typeInfo, classTypeInfo and every invokeMember. WriteThenRead states the same
    // write-before-read order that the rows are listed in.
    static const Table table("COrlaAboutDlg", "_COrlaAboutDlg", kCOrlaAboutDlgInterfaceId,
                             automation::PropertyOrder::WriteThenRead, classRows());
    return table;
}

// classTypeInfo needs no object, so type information exists before any instance is made. typeInfo
// on an instance returns the same data.
const automation::TypeInfo& COrlaAboutDlg::classTypeInfo() { return memberTable().typeInfo(); }

const automation::TypeInfo& COrlaAboutDlg::typeInfo() const { return classTypeInfo(); }

} // namespace quorrel
