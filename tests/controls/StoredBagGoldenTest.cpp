// The stored settings of the main window's six Tarvo controls, byte for byte:
// each bag the window is built with loads into a fresh control of its class
// to the values listed here, and saves again to the bytes kept beside this
// test; so does a new instance of each class. A change of keys, order,
// defaults or conversions shows here first.
//
// To record the saved bytes again after a deliberate change of the stored
// form, run the test with VEXLO_RECORD_GOLDEN set: it rewrites the saved
// fixtures in the source folder and fails, so that nobody records by accident.
#include "ControlTestSupport.h"

#include "tarvo/XGlowLabel.h"
#include "tarvo/XShpLabel.h"

#include "automation/PropertyBag.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace tarvo;
using namespace tarvo::testing;
using automation::MemberKind;
using automation::PropertyBag;
using automation::StdFont;
using automation::Variant;
using automation::VarType;

namespace {

const QDir kGoldenFolder(QStringLiteral(TARVO_GOLDEN_FOLDER));

QByteArray readFixture(const QString& name)
{
    QFile file(kGoldenFolder.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool recording() { return qEnvironmentVariableIsSet("VEXLO_RECORD_GOLDEN"); }

void record(const QString& name, const QByteArray& bytes)
{
    QFile file(kGoldenFolder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ADD_FAILURE() << "recorded " << name.toStdString();
}

// A saved bag against its fixture.
void expectSavedBytes(const QString& fixture, const QByteArray& saved)
{
    if (recording()) {
        record(fixture, saved);
        return;
    }
    EXPECT_EQ(saved.toHex().toStdString(), readFixture(fixture).toHex().toStdString()) << fixture.toStdString();
}

QString describeFont(const StdFont& font, const automation::FontRef& ambient)
{
    if (&font == ambient.get())
        return QStringLiteral("ambient font object");
    return QStringLiteral("font %1 %2pt weight %3 charset %4%5%6%7")
        .arg(font.name())
        .arg(font.sizeTenThousandths() / 10000.0)
        .arg(font.weight())
        .arg(font.charset())
        .arg(font.italic() ? QStringLiteral(" italic") : QString())
        .arg(font.underline() ? QStringLiteral(" underline") : QString())
        .arg(font.strikethrough() ? QStringLiteral(" strikethrough") : QString());
}

// "Name = type value" for every readable property, in the order of the
// default interface, read by late binding.
QStringList describeProperties(automation::Dispatch& control, const automation::FontRef& ambient)
{
    QStringList lines;
    for (const automation::MemberInfo& member : control.typeInfo().members) {
        if (member.kind != MemberKind::PropertyGet)
            continue;
        const Variant value = control.getProperty(member.name);
        QString text;
        switch (value.type()) {
        case VarType::Object: {
            const auto font = std::dynamic_pointer_cast<StdFont>(value.toObject());
            text = font ? describeFont(*font, ambient) : QStringLiteral("Nothing");
            break;
        }
        case VarType::Long: text = QStringLiteral("Long %1").arg(value.toLong()); break;
        case VarType::Integer: text = QStringLiteral("Integer %1").arg(value.toInteger()); break;
        case VarType::Boolean: text = QStringLiteral("Boolean %1").arg(value.toBool() ? "True" : "False"); break;
        case VarType::String: text = QStringLiteral("String \"%1\"").arg(value.toString()); break;
        default: text = QStringLiteral("type %1").arg(static_cast<int>(value.type())); break;
        }
        lines << member.name + QStringLiteral(" = ") + text;
    }
    return lines;
}

std::string joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// A step indicator's values: its number, and whether it is enabled.
QStringList stepIndicatorValues(const QString& caption, bool enabled)
{
    return {
        QStringLiteral("ForeColor = Long -2147483639"),
        enabled ? QStringLiteral("Enabled = Boolean True") : QStringLiteral("Enabled = Boolean False"),
        QStringLiteral("Font = font Tahoma 8.4pt weight 400 charset 0"),
        QStringLiteral("BorderStyle = Long 0"),
        QStringLiteral("BorderColor = Long 0"),
        QStringLiteral("BorderWidth = Integer 1"),
        QStringLiteral("Caption = String \"%1\"").arg(caption),
        QStringLiteral("FillColor = Long -2147483646"),
        QStringLiteral("FillStyle = Long 0"),
        QStringLiteral("DisabledBorderColor = Long 0"),
        QStringLiteral("DisabledBorderStyle = Long 0"),
        QStringLiteral("DisabledBorderWidth = Integer 1"),
        QStringLiteral("DisabledFillColor = Long -2147483645"),
        QStringLiteral("DisabledFillStyle = Long 0"),
        QStringLiteral("DisabledFont = font Tahoma 8.4pt weight 400 charset 0"),
        QStringLiteral("DisabledForeColor = Long -2147483629"),
    };
}

struct StoredControl {
    const char* name; // the bag's name, as the window stores it
    QStringList values;
};

class StoredBagGoldenTest : public ::testing::Test {
protected:
    // Loads the window's bag into a fresh control, checks its values and
    // saves it again.
    template <typename Control>
    void checkStoredControl(const StoredControl& stored)
    {
        SCOPED_TRACE(stored.name);
        const QString name = QString::fromLatin1(stored.name);
        const QByteArray bytes = readFixture(name + QStringLiteral(".bag"));
        ASSERT_FALSE(bytes.isEmpty()) << "missing fixture " << stored.name;

        auto* control = new Control(&host);
        QStringList notifications;
        QObject::connect(control, &ui::UserControl::propertyChanged,
                         [&notifications](const QString& property) { notifications << property; });
        control->load(PropertyBag::fromBytes(bytes));
        EXPECT_EQ(joined(describeProperties(*control, host.font)), joined(stored.values));
        EXPECT_TRUE(notifications.isEmpty()) << "a load sends no propertyChanged";

        PropertyBag saved;
        control->save(saved);
        expectSavedBytes(name + QStringLiteral(".saved.bag"), saved.toBytes());
    }

    template <typename Control>
    void checkNewInstance(const QString& fixture)
    {
        auto* control = new Control(&host);
        control->initNew();
        PropertyBag saved;
        control->save(saved);
        expectSavedBytes(fixture, saved.toBytes());
    }

    TestHost host;
};

} // namespace

// The window's own bags are what its design program writes today.
TEST_F(StoredBagGoldenTest, DesignBagsAreTheWindowsBytes)
{
    const QDir built(QStringLiteral(VEXLO_DESIGN_FOLDER));
    for (const char* name : {"XGlowLabel1", "slbSteps0", "slbSteps1", "slbSteps2", "slbSteps3", "slbSteps4"}) {
        const QString file = QString::fromLatin1(name) + QStringLiteral(".bag");
        QFile design(built.filePath(file));
        ASSERT_TRUE(design.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(design.readAll().toHex().toStdString(), readFixture(file).toHex().toStdString()) << name;
    }
}

TEST_F(StoredBagGoldenTest, GlowLabelLoadsToItsValuesAndSavesTheSameBytes)
{
    checkStoredControl<XGlowLabel>({"XGlowLabel1",
                                    {
                                        QStringLiteral("BackColor = Long -2147483633"),
                                        QStringLiteral("ForeColor = Long -2147483630"),
                                        QStringLiteral("Enabled = Boolean True"),
                                        QStringLiteral("Font = font Verdana 10.8pt weight 700 charset 0"),
                                        QStringLiteral("BackStyle = Integer 1"),
                                        QStringLiteral("BorderStyle = Integer 0"),
                                        QStringLiteral("Alignment = Integer 0"),
                                        QStringLiteral("Appearance = Integer 1"),
                                        QStringLiteral("Caption = String \"Tovin\""),
                                        QStringLiteral("Interval = Long 0"),
                                    }});
}

TEST_F(StoredBagGoldenTest, StepIndicatorsLoadToTheirValuesAndSaveTheSameBytes)
{
    const StoredControl indicators[] = {
        {"slbSteps0", stepIndicatorValues(QStringLiteral("1"), true)},
        {"slbSteps1", stepIndicatorValues(QStringLiteral("2"), false)},
        {"slbSteps2", stepIndicatorValues(QStringLiteral("3"), false)},
        {"slbSteps3", stepIndicatorValues(QStringLiteral("4"), false)},
        {"slbSteps4", stepIndicatorValues(QStringLiteral("5"), false)},
    };
    for (const StoredControl& indicator : indicators)
        checkStoredControl<XShpLabel>(indicator);
}

TEST_F(StoredBagGoldenTest, NewInstancesSaveTheSameBytes)
{
    checkNewInstance<XGlowLabel>(QStringLiteral("XGlowLabel.new.bag"));
    checkNewInstance<XShpLabel>(QStringLiteral("XShpLabel.new.bag"));
}
