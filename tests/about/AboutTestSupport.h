#pragma once

#include "core/AutomationError.h"
#include "automation/Dispatch.h"
#include "support/ErrorNumber.h"
#include "support/ScratchHiveTest.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// An automation object with named read-write properties and the type name
// the test gives it: an application object ("App") or a form to centre.
class FakeObject : public automation::Dispatch {
public:
    FakeObject(QString typeName, std::map<QString, automation::Variant> properties)
        : m_properties(std::move(properties))
    {
        m_info.typeName = std::move(typeName);
        automation::DispId id = 1;
        for (const auto& entry : m_properties) {
            m_info.members.push_back(automation::propertyGet(entry.first, id, automation::ParamType::Variant));
            m_info.members.push_back(automation::propertyPut(entry.first, id, automation::ParamType::Variant));
            ++id;
        }
    }

    const automation::TypeInfo& typeInfo() const override { return m_info; }
    automation::Variant value(const QString& name) const { return m_properties.at(name); }

protected:
    automation::Variant invokeMember(const automation::MemberInfo& member,
                                     std::vector<automation::Variant>& params) override
    {
        if (member.kind == automation::MemberKind::PropertyGet)
            return m_properties.at(member.name);
        m_properties[member.name] = params.at(0);
        return {};
    }

private:
    automation::TypeInfo m_info;
    std::map<QString, automation::Variant> m_properties;
};

// The application object of a program at version 1.1.0.
inline std::shared_ptr<FakeObject> appObject(const QString& typeName = QStringLiteral("App"),
                                             automation::Variant major = std::int16_t{1})
{
    return std::make_shared<FakeObject>(
        typeName, std::map<QString, automation::Variant>{
                      {QStringLiteral("ProductName"), QStringLiteral("Vexlo 1.1")},
                      {QStringLiteral("Major"), major},
                      {QStringLiteral("Minor"), std::int16_t{1}},
                      {QStringLiteral("Revision"), std::int16_t{0}},
                      {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright test notice")},
                  });
}


#ifdef VEXLO_REGSVR
// A program that does not link Quorrel: the register tool registers the
// library into the test's own hive, current while the test runs.
class RegisterToolTest : public ScratchHiveTest {
protected:
    // Runs the register tool on the library, into the test's hive, and reads
    // the hive again. Returns the tool's exit code, -1 when it did not end.
    int runRegisterTool(const QStringList& options = {})
    {
        QProcess tool;
        tool.start(QStringLiteral(VEXLO_REGSVR),
                   options + QStringList{QStringLiteral("/s"), QStringLiteral("/hive:") + hive->filePath(),
                                         QStringLiteral(QUORREL_LIBRARY_FILE)});
        if (!tool.waitForFinished(30000))
            return -1;
        hive->load();
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
};
#endif
