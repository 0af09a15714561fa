// Every interface the program and its two libraries publish, member by
// member, against a listing kept beside this test: names, ids, kinds, types,
// help strings, parameters and their order. Clients bind to these (the
// type library, late binding, the automation object's D-Bus interface), so
// any change here is a change of interface.
#include "Application.h"
#include "frmMain.h"

#include "quorrel/COrlaAboutDlg.h"
#include "quorrel/GMisc.h"
#include "tarvo/XGlowLabel.h"
#include "tarvo/XShpLabel.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

QString valueText(const automation::Variant& value)
{
    const QString type = value.typeName();
    if (value.type() == automation::VarType::Object)
        return type + (value.toObject() ? QStringLiteral(" obj") : QStringLiteral(" nothing"));
    if (value.type() == automation::VarType::Empty || value.type() == automation::VarType::Null)
        return type;
    return type + QLatin1Char(':') + value.toString();
}

void list(QTextStream& out, const automation::TypeInfo& info)
{
    out << "TYPE " << info.typeName << " " << info.interfaceName << " " << info.interfaceId.toString() << "\n";
    for (const automation::MemberInfo& member : info.members) {
        out << "  " << member.name << " id=" << member.id << " kind=" << static_cast<int>(member.kind)
            << " result=" << static_cast<int>(member.result) << " ask=" << member.mayAskUser
            << " descNull=" << member.description.isNull() << " desc=" << member.description << "\n";
        for (const automation::ParamInfo& param : member.params)
            out << "    " << param.name << " type=" << static_cast<int>(param.type) << " byRef=" << param.byRef
                << " opt=" << param.optional << " def=" << valueText(param.defaultValue) << "\n";
    }
}

} // namespace

TEST(TypeInfoGoldenTest, EveryInterfaceIsAsListed)
{
    frmMain form;
    Application application(form);
    QString listing;
    QTextStream out(&listing);
    list(out, tarvo::XShpLabel::classTypeInfo());
    list(out, tarvo::XShpLabel::eventTypeInfo());
    list(out, tarvo::XGlowLabel::classTypeInfo());
    list(out, tarvo::XGlowLabel::eventTypeInfo());
    list(out, quorrel::COrlaAboutDlg::classTypeInfo());
    list(out, quorrel::GMisc::classTypeInfo());
    list(out, application.typeInfo());
    out.flush();

    QFile expected(QStringLiteral(VEXLO_TYPE_INFO_LISTING));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(listing.toStdString(), QString::fromUtf8(expected.readAll()).toStdString());
}
