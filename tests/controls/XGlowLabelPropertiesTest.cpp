// Properties, late binding and stored data of the glowing label.
#include "GlowingLabelFixture.h"

#include "tarvo/TypeLibrary.h"

#include "automation/PropertyBag.h"
#include "support/ErrorNumber.h"

using namespace tarvo;
using namespace tarvo::testing;
using automation::MemberKind;
using automation::PropertyBag;
using automation::StdFont;
using automation::Variant;
using automation::ErrorNumber::InvalidPropertyValue;
using automation::ErrorNumber::Overflow;
using automation::ErrorNumber::TypeMismatch;

namespace {

// Every property in the order of the stored keys, each with a valid value
// that differs from its default.
struct Setting {
    // Name as the late-binding layer and the stored keys spell it; other tests find a setting by
    // comparing this name with QString equality.
    const char* name;
    Variant value;
};

// Builds a fresh list on each call, so each call creates its own font object. Callers that call it
// more than once index the results in step, which relies on the order staying the same.
// RejectedWriteTest and BadStoredValueTest pick their entry out of it by name.
std::vector<Setting> changedSettings()
{
    // Font is the only Object value here, which is why sameValue treats objects as fonts. Interval
    // is nonzero, so tests that apply every setting expect the timer to end up running.
    return {
        {"BackColor", std::int32_t{0x00102030}},
        {"ForeColor", std::int32_t{0x00405060}},
        {"Enabled", false},
        {"Font", StdFont::create(QStringLiteral("DejaVu Serif"), 12, true)},
        {"BackStyle", std::int16_t{0}},
        {"BorderStyle", std::int16_t{1}},
        {"Alignment", std::int16_t{2}},
        {"Appearance", std::int16_t{0}},
        {"Caption", QStringLiteral("Stored")},
        {"Interval", std::int32_t{50}},
    };
}

// Values equal by type and value; fonts by their look, since stored data
// brings back a copy.
bool sameValue(const Variant& actual, const Variant& expected)
{
    // Any expected value that is not an Object must match in both type and value. A 16-bit style
    // written and read back as a Long would therefore fail.
    if (expected.type() != automation::VarType::Object)
        return actual.sameAs(expected);
    // Both sides are cast to StdFont. A null or non-font object on either side makes the result
    // false, so an empty Font read back never counts as a match.
    const auto actualFont = std::dynamic_pointer_cast<StdFont>(actual.toObject());
    const auto expectedFont = std::dynamic_pointer_cast<StdFont>(expected.toObject());
    return actualFont && expectedFont && actualFont->sameLook(*expectedFont);
}

// Text for failure messages. An object prints only as "a font"; any other value prints as its type
// name, a space, then its value as text.
std::string describe(const Variant& value)
{
    if (value.type() == automation::VarType::Object)
        return "a font";
    return (value.typeName() + QStringLiteral(" ") + value.toString()).toStdString();
}

// Checks the values a new instance starts with. The font must be the very object the host
// supplies, compared by pointer rather than by look. With Interval at 0, the timer named Timer1
// must not be running.
void expectDefaults(XGlowLabel& label, const TestHost& host)
{
    EXPECT_EQ(label.BackColor(), 0x8000000Fu);
    EXPECT_EQ(label.ForeColor(), 0x80000012u);
    EXPECT_TRUE(label.Enabled());
    EXPECT_EQ(label.Font(), host.font);
    EXPECT_EQ(label.BackStyle(), 1);
    EXPECT_EQ(label.BorderStyle(), 0);
    EXPECT_EQ(label.Alignment(), 0);
    EXPECT_EQ(label.Appearance(), 1);
    EXPECT_EQ(label.Caption(), QStringLiteral("Label1"));
    EXPECT_EQ(label.Interval(), 0);
    EXPECT_FALSE(label.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
}

// Stored data passes through its byte form, as a host's file holds it.
PropertyBag stored(const PropertyBag& bag) { return PropertyBag::fromBytes(bag.toBytes()); }

} // namespace

// ---- The interface ----

TEST(GlowingLabelTypeInfo, MembersInInterfaceOrderWithTheirIdsAndWriteArguments)
{
    // One row per interface entry. A property accounts for two members, its getter and then its
    // writer; a method accounts for only one.
    struct Expected {
        const char* name;
        std::int32_t id;
        MemberKind write;
    };
    // Rows are in interface order, not id order. The ids fall by one from BackColor down to
    // Interval, while Font and Refresh have ids of their own.
    const Expected expected[] = {
        {"BackColor", 0x68030008, MemberKind::PropertyPut},   {"ForeColor", 0x68030007, MemberKind::PropertyPut},
        {"Enabled", 0x68030006, MemberKind::PropertyPut},     {"Font", -512, MemberKind::PropertyPutRef},
        {"BackStyle", 0x68030005, MemberKind::PropertyPut},   {"BorderStyle", 0x68030004, MemberKind::PropertyPut},
        {"Refresh", 0x6003000B, MemberKind::Method},          {"Alignment", 0x68030003, MemberKind::PropertyPut},
        {"Appearance", 0x68030002, MemberKind::PropertyPut}, {"Caption", 0x68030001, MemberKind::PropertyPut},
        {"Interval", 0x68030000, MemberKind::PropertyPut},
    };
    const automation::TypeInfo& info = XGlowLabel::classTypeInfo();
    EXPECT_EQ(info.interfaceName, QStringLiteral("_XGlowLabel"));
    EXPECT_EQ(info.interfaceId, QUuid(QStringLiteral("{58AE1F7E-29A3-11D4-B0AB-006208C10000}")));

    // Walks info.members in step with the table. Ten properties at two members each plus Refresh
    // give twenty-one members in all.
    std::size_t index = 0;
    for (const Expected& member : expected) {
        const QString name = QString::fromLatin1(member.name);
        // Refresh has no getter, so only properties consume a PropertyGet member before their
        // writer.
        if (member.write != MemberKind::Method) {
            ASSERT_LT(index, info.members.size());
            const automation::MemberInfo& get = info.members[index++];
            EXPECT_EQ(get.name, name);
            EXPECT_EQ(get.id, member.id) << member.name;
            EXPECT_EQ(get.kind, MemberKind::PropertyGet) << member.name;
        }
        // The ASSERT stops the test before it indexes past the end when the type info has fewer
        // members than the table.
        ASSERT_LT(index, info.members.size());
        const automation::MemberInfo& write = info.members[index++];
        EXPECT_EQ(write.name, name);
        EXPECT_EQ(write.id, member.id) << member.name;
        EXPECT_EQ(write.kind, member.write) << member.name;
        EXPECT_FALSE(write.description.isEmpty()) << member.name;
        // Each property writer takes exactly one parameter, named New_ plus the property name, for
        // example New_Caption. The method is exempt from this check.
        if (member.write != MemberKind::Method) {
            ASSERT_EQ(write.params.size(), 1u);
            EXPECT_EQ(write.params[0].name, QStringLiteral("New_") + name);
        }
    }
    // After the loop, no members may remain beyond those the table accounts for. Font's writer is
    // PropertyPutRef, so a lookup of -512 as a plain PropertyPut must find nothing.
    EXPECT_EQ(index, info.members.size());
    EXPECT_EQ(info.find(-512, MemberKind::PropertyPut), nullptr); // Font: by reference only
}

TEST(GlowingLabelTypeInfo, EventsPassTheirArgumentsByReference)
{
    const automation::TypeInfo& events = XGlowLabel::eventTypeInfo();
    EXPECT_EQ(events.interfaceName, QStringLiteral("__XGlowLabel"));
    EXPECT_EQ(events.interfaceId, QUuid(QStringLiteral("{58AE1F80-29A3-11D4-B0AB-006208C10000}")));
    const QStringList names{QStringLiteral("Click"), QStringLiteral("DblClick"), QStringLiteral("MouseDown"),
                            QStringLiteral("MouseMove"), QStringLiteral("MouseUp")};
    // Click and DblClick carry no arguments and the three mouse events four each. Ids count up
    // from 1 in list order, and every argument is passed by reference.
    ASSERT_EQ(events.members.size(), 5u);
    for (std::size_t i = 0; i < events.members.size(); ++i) {
        EXPECT_EQ(events.members[i].name, names[static_cast<qsizetype>(i)]);
        EXPECT_EQ(events.members[i].id, static_cast<std::int32_t>(i + 1));
        // i below 2 selects Click and DblClick. For example, i = 2 is MouseDown, with id 3 and
        // four arguments.
        EXPECT_EQ(events.members[i].params.size(), i < 2 ? 0u : 4u);
        for (const automation::ParamInfo& param : events.members[i].params)
            EXPECT_TRUE(param.byRef);
    }
}

// ---- Writes ----

TEST_F(GlowingLabelTest, EveryPropertyWrittenByNameReadsBackAndNotifiesItsName)
{
    XGlowLabel* label = newLabel();
    for (const Setting& setting : changedSettings()) {
        const QString name = QString::fromLatin1(setting.name);
        // Clearing before each write means each write must report exactly its own name, once, and
        // nothing else.
        notifications.clear();
        label->putProperty(name, setting.value);
        const Variant read = label->getProperty(name);
        // The read-back must keep the written type as well as the value, so the 16-bit styles must
        // come back as 16-bit values.
        EXPECT_TRUE(sameValue(read, setting.value)) << setting.name << ": " << describe(read);
        EXPECT_EQ(notifications, QStringList{name});
    }
    // The Interval of 50 among the settings leaves the timer running once the loop ends.
    EXPECT_TRUE(label->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
}

TEST_F(GlowingLabelTest, IntervalWrittenByDispatchIdAsTheMainWindowDoes)
{
    XGlowLabel* label = newLabel();
    std::vector<Variant> args{Variant(std::int32_t{50})};
    // Writes by numeric dispatch id with a single argument, using Interval's id from the interface
    // table. The new value must reach the timer's own interval and start it.
    label->invoke(0x68030000, MemberKind::PropertyPut, args);
    EXPECT_EQ(label->Interval(), 50);
    EXPECT_EQ(timerOf(label)->interval(), 50);
    EXPECT_TRUE(timerOf(label)->isActive());
    EXPECT_EQ(notifications, QStringList{QStringLiteral("Interval")});
    // Name lookup ignores case: the lower-case name reads the same property.
    const Variant read = label->getProperty(QStringLiteral("interval"));
    EXPECT_TRUE(read.sameAs(Variant(std::int32_t{50})));
}

TEST_F(GlowingLabelTest, QObjectPropertiesReachTheSameValues)
{
    XGlowLabel* label = newLabel();
    // Qt properties take Qt types: an int for Alignment and a QColor for BackColor. The colour is
    // stored as a number with red in the low byte, so QColor(0xEF, 0xCD, 0xAB) becomes 0x00ABCDEF.
    EXPECT_TRUE(label->setProperty("Alignment", 2));
    EXPECT_TRUE(label->setProperty("BackColor", QColor(0xEF, 0xCD, 0xAB)));
    EXPECT_EQ(label->Alignment(), 2);
    EXPECT_EQ(label->BackColor(), 0x00ABCDEFu);
    EXPECT_EQ(label->property("BackColor").value<QColor>(), QColor(0xEF, 0xCD, 0xAB));
    // A value that is no choice fails with 380 from C++; through Qt's
    // property system, which has no error path, it is refused without one.
    EXPECT_EQ(errorNumberOf([&] { label->setAlignment(3); }), InvalidPropertyValue);
    EXPECT_EQ(errorNumberOf([&] { label->setProperty("Alignment", 3); }), 0);
    // The refused Qt write leaves the earlier 2 in place.
    EXPECT_EQ(label->property("Alignment").toInt(), 2);
}

TEST_F(GlowingLabelTest, QtFaceShowsColoursAsDrawnAndStoresAQColorAsAFixedColour)
{
    XGlowLabel* label = newLabel();
    // Read through Qt, the default colours come back as the QColor that the fixture's systemColor
    // gives for the stored number, not as the number itself.
    EXPECT_EQ(label->property("BackColor").value<QColor>(), systemColor(0x8000000F));
    EXPECT_EQ(label->property("ForeColor").value<QColor>(), systemColor(0x80000012));

    EXPECT_TRUE(label->setProperty("ForeColor", QColor(0x11, 0x22, 0x33)));
    EXPECT_EQ(label->ForeColor(), 0x00332211u);
    EXPECT_EQ(notifications, QStringList{QStringLiteral("ForeColor")});
    // An invalid QColor is refused on both paths. Either way the earlier colour stays and no
    // second notification is sent.
    EXPECT_EQ(errorNumberOf([&] { label->setForeColor(QColor()); }), InvalidPropertyValue);
    EXPECT_EQ(errorNumberOf([&] { label->setProperty("ForeColor", QColor()); }), 0);
    EXPECT_EQ(label->ForeColor(), 0x00332211u);
    EXPECT_EQ(notifications.size(), 1);

    const QMetaObject* meta = label->metaObject();
    // Resetting through the meta-property restores the default number itself.
    EXPECT_TRUE(meta->property(meta->indexOfProperty("ForeColor")).reset(label));
    EXPECT_EQ(label->ForeColor(), 0x80000012u);
    // Appearance reads through Qt as the LabelAppearance enum, and its default of 1 shows as
    // ThreeD.
    EXPECT_EQ(label->property("Appearance").value<XGlowLabel::LabelAppearance>(), XGlowLabel::ThreeD);
}

TEST_F(GlowingLabelTest, QtWriteOfARefusedIntervalWarnsAndKeepsTheInterval)
{
    XGlowLabel* label = newLabel();
    label->setInterval(50);
    notifications.clear();
    EXPECT_TRUE(label->setProperty("Interval", 70000)); // Qt's write ran ...
    EXPECT_EQ(label->Interval(), 50);                   // ... and the timer refused it
    // trySetInterval reports a refusal by returning false, here for -1. Like the refused Qt write,
    // it keeps the interval at 50 and notifies nothing, since notifications was cleared before
    // both.
    EXPECT_FALSE(label->trySetInterval(-1));
    EXPECT_TRUE(notifications.isEmpty());
    // A value the timer accepts returns true and takes effect at once.
    EXPECT_TRUE(label->trySetInterval(100));
    EXPECT_EQ(label->Interval(), 100);
}

// One refused write: the property, the offending value, and the error number the write must raise.
struct RejectedWrite {
    const char* property;
    Variant value;
    int error;
};
// Lets gtest show a failing case as its property name and a short description of the value.
void PrintTo(const RejectedWrite& c, std::ostream* out) { *out << c.property << " " << describe(c.value); }

class RejectedWriteTest : public GlowingLabelTest, public ::testing::WithParamInterface<RejectedWrite> {};

TEST_P(RejectedWriteTest, KeepsTheOldValueNotifiesNothingAndTheNextSaveWritesTheOldValue)
{
    XGlowLabel* label = newLabel();
    const QString name = QString::fromLatin1(GetParam().property);
    // The property starts from its changed value rather than its default. This shows the refused
    // write keeps whatever was there, and it makes save store that value, since save writes only
    // values that differ from the defaults.
    Variant old;
    for (const Setting& setting : changedSettings()) {
        if (name == QString::fromLatin1(setting.name))
            old = setting.value;
    }
    label->putProperty(name, old);
    notifications.clear();

    EXPECT_EQ(errorNumberOf([&] { label->putProperty(name, GetParam().value); }), GetParam().error);
    EXPECT_TRUE(sameValue(label->getProperty(name), old));
    EXPECT_TRUE(notifications.isEmpty());

    PropertyBag bag;
    label->save(bag);
    // The saved key must hold the kept value, not the refused one.
    EXPECT_TRUE(sameValue(bag.readProperty(name), old)) << describe(bag.readProperty(name));
}

// A value outside the allowed choices gives InvalidPropertyValue, and 70000 does not fit
// BackStyle's 16 bits, giving Overflow. Text for a Boolean is a TypeMismatch, and plain text
// written to Font gives NotSupported because Font is written by reference only. Interval refuses
// both 65536 and -1. Each test name joins the property with the case index, for example
// BackStyle2.
INSTANTIATE_TEST_SUITE_P(
    OutOfRangeOrOfTheWrongKind, RejectedWriteTest,
    ::testing::Values(RejectedWrite{"BackStyle", std::int16_t{2}, InvalidPropertyValue},
                      RejectedWrite{"BackStyle", std::int16_t{-1}, InvalidPropertyValue},
                      RejectedWrite{"BackStyle", std::int32_t{70000}, Overflow},
                      RejectedWrite{"BorderStyle", std::int16_t{2}, InvalidPropertyValue},
                      RejectedWrite{"Alignment", std::int16_t{3}, InvalidPropertyValue},
                      RejectedWrite{"Appearance", std::int16_t{2}, InvalidPropertyValue},
                      RejectedWrite{"Interval", std::int32_t{65536}, InvalidPropertyValue},
                      RejectedWrite{"Interval", std::int32_t{-1}, InvalidPropertyValue},
                      RejectedWrite{"BackColor", std::int32_t{0x12345678}, InvalidPropertyValue},
                      RejectedWrite{"ForeColor", static_cast<std::int32_t>(0x800000FFu), InvalidPropertyValue},
                      RejectedWrite{"Enabled", "perhaps", TypeMismatch},
                      RejectedWrite{"Font", automation::ObjectRef{}, InvalidPropertyValue},
                      RejectedWrite{"Font", "Tahoma", automation::ErrorNumber::NotSupported}),
    [](const auto& info) { return std::string(info.param.property) + std::to_string(info.index); });

// ---- Stored data ----

TEST_F(GlowingLabelTest, UnchangedNewInstanceHasTheDefaultsAndStoresNothing)
{
    // A new instance writes no keys at all on save; the failure message lists any names it did
    // write.
    XGlowLabel* label = newLabel();
    expectDefaults(*label, host);
    PropertyBag bag;
    label->save(bag);
    EXPECT_TRUE(bag.isEmpty()) << bag.names().join(u',').toStdString();
    EXPECT_TRUE(notifications.isEmpty());
}

TEST_F(GlowingLabelTest, EmptyStoredDataGivesEveryDefaultWithoutNotifications)
{
    XGlowLabel* label = newLabel();
    // Every property is first moved off its default. Loading the empty bag must then put each
    // default back, not merely leave the values alone.
    for (const Setting& setting : changedSettings())
        label->putProperty(QString::fromLatin1(setting.name), setting.value);
    notifications.clear();

    // The empty bag still passes through its byte form. Loading sends no propertyChanged even
    // though all ten values change.
    label->load(stored(PropertyBag()));
    expectDefaults(*label, host);
    EXPECT_TRUE(notifications.isEmpty());
}

TEST_F(GlowingLabelTest, MainWindowStoredDataInLowerCaseGivesItsFontAndCaption)
{
    PropertyBag bag;
    // Keys as the main window writes them: lower case, with the two extent keys alongside. Loading
    // must match font and caption without regard to case.
    bag.writeProperty(QStringLiteral("_extentx"), std::int32_t{2138});
    bag.writeProperty(QStringLiteral("_extenty"), std::int32_t{656});
    bag.writeProperty(QStringLiteral("font"), StdFont::create(QStringLiteral("Verdana"), 10.8, true));
    bag.writeProperty(QStringLiteral("caption"), QStringLiteral("Tovin"));

    auto* label = new XGlowLabel(&host);
    // Connects the notification list by hand for this instance built straight from the host.
    QObject::connect(label, &ui::UserControl::propertyChanged, [this](const QString& name) { notifications << name; });
    label->load(stored(bag));

    const automation::FontRef font = label->Font();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), QStringLiteral("Verdana"));
    // A size of 10.8 is held as 108000 ten-thousandths.
    EXPECT_EQ(font->sizeTenThousandths(), 108000);
    EXPECT_TRUE(font->bold());
    EXPECT_EQ(label->Caption(), QStringLiteral("Tovin"));
    // Putting back the host's font and the default caption must leave every value at its default,
    // showing the load changed nothing but those two.
    label->setFontRef(host.font);
    label->setCaption(QStringLiteral("Label1"));
    expectDefaults(*label, host);
}

TEST_F(GlowingLabelTest, ChangedPropertiesRoundTripThroughStoredData)
{
    XGlowLabel* label = newLabel();
    for (const Setting& setting : changedSettings())
        label->putProperty(QString::fromLatin1(setting.name), setting.value);
    PropertyBag bag;
    label->save(bag);
    // Each of the ten changed properties gives exactly one key.
    EXPECT_EQ(bag.names().size(), 10);
    // Interval goes into the stored data as a Long.
    EXPECT_EQ(bag.readProperty(QStringLiteral("Interval")).type(), automation::VarType::Long);

    // A second instance reading the bytes must end with every changed value, with fonts matched by
    // look, and with its timer running from the stored Interval.
    auto* copy = new XGlowLabel(&host);
    copy->load(stored(bag));
    for (const Setting& setting : changedSettings()) {
        const Variant read = copy->getProperty(QString::fromLatin1(setting.name));
        EXPECT_TRUE(sameValue(read, setting.value)) << setting.name << ": " << describe(read);
    }
    EXPECT_TRUE(timerOf(copy)->isActive());
}

// One bad stored value: the key it goes under, the value, and the error that load must raise.
struct BadStoredValue {
    const char* key;
    Variant value;
    int error;
};
void PrintTo(const BadStoredValue& c, std::ostream* out) { *out << c.key << " " << describe(c.value); }

class BadStoredValueTest : public GlowingLabelTest, public ::testing::WithParamInterface<BadStoredValue> {};

// Stored data with every key changed but one bad value: the keys before it
// are applied, the bad one and those after it keep a new instance's values.
TEST_P(BadStoredValueTest, StopsTheLoadAtThatKeyWithItsError)
{
    const QString badKey = QString::fromLatin1(GetParam().key);
    PropertyBag bag;
    for (const Setting& setting : changedSettings()) {
        const QString key = QString::fromLatin1(setting.name);
        bag.writeProperty(key, key == badKey ? GetParam().value : setting.value);
    }
    // fresh records the new instance's values in settings order, before the load, so that keys the
    // load applied can be told from those it left untouched.
    XGlowLabel* label = newLabel();
    std::vector<Variant> fresh;
    for (const Setting& setting : changedSettings())
        fresh.push_back(label->getProperty(QString::fromLatin1(setting.name)));

    EXPECT_EQ(errorNumberOf([&] { label->load(stored(bag)); }), GetParam().error);

    // reached turns true at the bad key and stays true. With Font bad, for example, BackColor,
    // ForeColor and Enabled must hold their stored values, while Font through Interval keep the
    // fresh ones.
    bool reached = false;
    const std::vector<Setting> settings = changedSettings();
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const QString key = QString::fromLatin1(settings[i].name);
        reached = reached || key == badKey;
        const Variant read = label->getProperty(key);
        EXPECT_TRUE(sameValue(read, reached ? fresh[i] : settings[i].value)) << settings[i].name << ": " << describe(read);
    }
    // Even the keys applied before the failure send no notification.
    EXPECT_TRUE(notifications.isEmpty());
}

// Under a stored key, text for Font fails with TypeMismatch, whereas a plain text write to Font by
// name gives NotSupported. BorderStyle 40000 overflows, and Interval refuses 70000 here as it does
// on a write.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfFailure, BadStoredValueTest,
    ::testing::Values(BadStoredValue{"BackColor", std::int32_t{0x12345678}, InvalidPropertyValue},
                      BadStoredValue{"Enabled", "perhaps", TypeMismatch},
                      BadStoredValue{"Font", automation::ObjectRef{}, InvalidPropertyValue},
                      BadStoredValue{"Font", "Verdana", TypeMismatch},
                      BadStoredValue{"BackStyle", std::int16_t{7}, InvalidPropertyValue},
                      BadStoredValue{"BorderStyle", std::int32_t{40000}, Overflow},
                      BadStoredValue{"Alignment", std::int16_t{3}, InvalidPropertyValue},
                      BadStoredValue{"Appearance", std::int16_t{-1}, InvalidPropertyValue},
                      BadStoredValue{"Interval", std::int32_t{70000}, InvalidPropertyValue}),
    [](const auto& info) { return std::string(info.param.key) + std::to_string(info.index); });
